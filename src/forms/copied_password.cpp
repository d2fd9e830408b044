/*
 * Holds the process-wide delay before a copied password is cleared: 30 seconds, converted to
 * milliseconds, until the setter replaces it.
 */
#include "forms/copied_password.h"

namespace forms {
namespace {

std::chrono::milliseconds& Lifetime() {
    static std::chrono::milliseconds lifetime = kCopiedPasswordLifetime;
    return lifetime;
}

} // namespace

std::chrono::milliseconds CopiedPasswordLifetime() {
    return Lifetime();
}

void SetCopiedPasswordLifetimeForTests(std::chrono::milliseconds lifetime) {
    Lifetime() = lifetime;
}

} // namespace forms
