#pragma once

#include <chrono>

// A password copied from a password field does not stay on the clipboard:
// while the clipboard still holds exactly that copy, it is cleared this
// long after it, and when the program ends. Both builds read the delay
// here.
namespace forms {

inline constexpr std::chrono::seconds kCopiedPasswordLifetime{30};

// The delay in force: kCopiedPasswordLifetime, unless a test has set another.
std::chrono::milliseconds CopiedPasswordLifetime();

// For tests alone, which cannot wait half a minute per case; the program
// never calls it.
void SetCopiedPasswordLifetimeForTests(std::chrono::milliseconds lifetime);

} // namespace forms
