#include "win32/accessibility.h"

#include "win32/annotations.h"
#include "win32/oleacc_library.h"
#include "win32/reader_object.h"

#include <map>

namespace win32 {
namespace {

struct Spoken {
    const forms::Control* described;
    // The system's own object reads the names from the annotation service.
    bool annotated = false;
};

// The controls that speak as described.
std::map<HWND, Spoken>& Controls() {
    static std::map<HWND, Spoken> controls;
    return controls;
}

// Set at the first request of a reader: annotated or answered from then on.
bool decided = false;

void Decide() {
    decided = true;
    for (auto& [control, spoken] : Controls()) {
        spoken.annotated = Annotate(control, *spoken.described);
    }
}

// The controls directly on `window`, in tab order (the order they were
// made in), that speak as described.
std::vector<HWND> SpeakingChildren(HWND window) {
    std::vector<HWND> children;
    const auto& controls = Controls();
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (controls.count(child) != 0) {
            children.push_back(child);
        }
    }
    return children;
}

// The reader's answer for `window`'s client; false when it cannot be made,
// and the window's own procedure answers instead.
bool AnswerWith(HWND window, WPARAM wParam, const forms::Control* described, LRESULT* answer) {
    const Oleacc* oleacc = OleaccLibrary();
    IAccessible* standard = nullptr;
    if (oleacc == nullptr ||
        FAILED(oleacc->createStandard(window, OBJID_CLIENT, __uuidof(IAccessible),
                                      reinterpret_cast<void**>(&standard))) ||
        standard == nullptr) {
        return false;
    }
    IAccessible* ours = MakeReaderObject(standard, window, described, SpeakingChildren(window));
    standard->Release();
    if (ours == nullptr) {
        return false;
    }
    *answer = oleacc->lresultFromObject(__uuidof(IAccessible), wParam, ours);
    ours->Release();
    return !FAILED(static_cast<HRESULT>(*answer));
}

} // namespace

void UseAnnotationService(IAccPropServices* services) {
    ChooseAnnotationService(services);
    decided = false;
    for (auto& entry : Controls()) {
        entry.second.annotated = false;
    }
}

void SpeakAsDescribed(HWND control, const forms::Control& described) {
    if (control == nullptr) {
        return;
    }
    // A control made after a reader came is annotated at once, if it can be.
    Controls()[control] = Spoken{&described, decided && Annotate(control, described)};
}

bool AnswerReaderForControl(HWND control, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    auto& controls = Controls();
    const auto found = controls.find(control);
    if (found == controls.end()) {
        return false;
    }
    if (!decided) {
        Decide();
    }
    return !found->second.annotated && static_cast<LONG>(lParam) == OBJID_CLIENT &&
           AnswerWith(control, wParam, found->second.described, answer);
}

void StopSpeaking(HWND control) {
    auto& controls = Controls();
    const auto found = controls.find(control);
    if (found == controls.end()) {
        return;
    }
    if (found->second.annotated) {
        ClearAnnotations(control);
    }
    controls.erase(found);
}

bool AnswerReaderForWindow(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) {
        return false;
    }
    if (!decided) {
        Decide();
    }
    return AnswerWith(window, wParam, nullptr, answer);
}

} // namespace win32
