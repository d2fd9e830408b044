/*
 * Stores a control's name, description and role with the system's annotation service, and removes
 * them again. Both Annotate and ClearAnnotations get the service from Annotations, which prefers
 * the one set by ChooseAnnotationService and otherwise creates the system's on first need. A false
 * from Annotate tells the caller that it cannot count on the service for this control.
 */
#include "win32/annotations.h"

// The annotation service's identifiers, defined here (no import library):
// before anything else includes oleacc.h.
#include <ole2.h>

#include <initguid.h>

#include <oleacc.h>

#include "win32/oleacc_library.h"
#include "win32/reader_words.h"

#include <iterator>

namespace win32 {
namespace {

// Borrowed: no reference is added or released here, so the caller must keep the service alive
// while it is set.
IAccPropServices* chosenAnnotations = nullptr;

IAccPropServices* Annotations() {
    if (chosenAnnotations != nullptr) {
        return chosenAnnotations;
    }
    // Tried once: a failure is kept as nullptr and not tried again, and a service that was made
    // stays for the whole run.
    static IAccPropServices* const services = []() -> IAccPropServices* {
        const Oleacc* oleacc = OleaccLibrary();
        IAccPropServices* made = nullptr;
        if (oleacc == nullptr ||
            FAILED(oleacc->createInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IAccPropServices, reinterpret_cast<void**>(&made)))) {
            return nullptr;
        }
        return made;
    }();
    return services;
}

} // namespace

void ChooseAnnotationService(IAccPropServices* services) {
    chosenAnnotations = services;
}

bool Annotate(HWND control, const forms::Control& described) {
    IAccPropServices* services = Annotations();
    if (services == nullptr) {
        return false;
    }
    // Building the strings can throw; that too becomes a plain false.
    try {
        VARIANT role{};
        role.vt = VT_I4;
        role.lVal = SpokenRole(described.kind);
        const auto text = [&](const MSAAPROPID& property, const std::string& value) {
            return SUCCEEDED(services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                                      CHILDID_SELF, property, Wide(value).c_str()));
        };
        // The chain stops at the first refusal. An empty description is skipped and counts as
        // success.
        return text(PROPID_ACC_NAME, forms::SpokenName(described)) &&
               (described.accessibleDescription.empty() ||
                text(PROPID_ACC_DESCRIPTION, described.accessibleDescription)) &&
               SUCCEEDED(services->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT),
                                               CHILDID_SELF, PROPID_ACC_ROLE, role));
    } catch (...) {
        return false;
    }
}

void ClearAnnotations(HWND control) {
    // Must list each property that Annotate sets, under the same object and child ids.
    MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE};
    if (IAccPropServices* services = Annotations()) {
        services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 properties, static_cast<int>(std::size(properties)));
    }
}

} // namespace win32
