#include "win32/accessibility.h"

#include <iterator>
#include <map>
#include <new>
#include <string>

#include <ole2.h>
// The annotation service's identifiers, defined here: no import library.
#include <initguid.h>
#include <oleacc.h>

namespace win32 {
namespace {

// quillet.exe imports only what every Windows has, so oleacc, oleaut32 and
// ole32 are looked up at run time, and only when a reader first asks.
struct Oleacc {
    LPFNCREATESTDACCESSIBLEOBJECT createStandard = nullptr;
    LPFNLRESULTFROMOBJECT lresultFromObject = nullptr;
    BSTR(WINAPI* sysAllocString)(const OLECHAR*) = nullptr;
    HRESULT(WINAPI* createInstance)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*) = nullptr;
};

template <typename Function> Function Look(HMODULE library, const char* name) {
    return library == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const Oleacc* Library() {
    static const Oleacc* const library = []() -> const Oleacc* {
        static Oleacc oleacc;
        // The answer is marshalled to the reader's process, which needs this
        // thread in a COM apartment; S_FALSE when it already is.
        HMODULE ole32 = LoadLibraryA("ole32.dll");
        const auto initialize = Look<HRESULT(WINAPI*)(LPVOID)>(ole32, "CoInitialize");
        oleacc.createInstance = Look<decltype(oleacc.createInstance)>(ole32, "CoCreateInstance");
        HMODULE accessibility = LoadLibraryA("oleacc.dll");
        oleacc.createStandard =
            Look<LPFNCREATESTDACCESSIBLEOBJECT>(accessibility, "CreateStdAccessibleObject");
        oleacc.lresultFromObject = Look<LPFNLRESULTFROMOBJECT>(accessibility, "LresultFromObject");
        oleacc.sysAllocString =
            Look<BSTR(WINAPI*)(const OLECHAR*)>(LoadLibraryA("oleaut32.dll"), "SysAllocString");
        if (initialize == nullptr || FAILED(initialize(nullptr)) ||
            oleacc.createStandard == nullptr || oleacc.lresultFromObject == nullptr ||
            oleacc.sysAllocString == nullptr || oleacc.createInstance == nullptr) {
            return nullptr;
        }
        return &oleacc;
    }();
    return library;
}

// The roles that the Linux build's widgets have (Qt's roles are MSAA's).
long SpokenRole(forms::Kind kind) {
    switch (kind) {
    case forms::Kind::Label:
        return ROLE_SYSTEM_STATICTEXT;
    case forms::Kind::Picture:
        return ROLE_SYSTEM_GRAPHIC;
    case forms::Kind::Panel:
        return ROLE_SYSTEM_BORDER;
    case forms::Kind::Edit:
        return ROLE_SYSTEM_TEXT;
    case forms::Kind::CheckBox:
        return ROLE_SYSTEM_CHECKBUTTON;
    case forms::Kind::Button:
        break;
    }
    return ROLE_SYSTEM_PUSHBUTTON;
}

bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// ANSI bytes, as the controls show them, in UTF-16.
std::wstring Wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

// A COM string; nullptr when out of memory.
BSTR Allocate(const std::string& text) noexcept {
    try {
        return Library()->sysAllocString(Wide(text).c_str());
    } catch (...) {
        return nullptr;
    }
}

HRESULT Answer(const std::string& text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (text.empty()) {
        // MSAA's "has none".
        *out = nullptr;
        return S_FALSE;
    }
    *out = Allocate(text);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's own object for the control, with the name, description and
// role of the description; everything else (value, state, place, keyboard
// shortcut, default action, children) is the system's. A COM object is
// deleted by its own Release alone, never through an interface pointer, so
// the interfaces' plain destructors are as COM has them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DescribedControl final : public IAccessible, public IOleWindow {
public:
    DescribedControl(IAccessible* standard, HWND control, const forms::Control& described)
        : standard_(standard), control_(control), described_(described) {
        standard_->AddRef();
    }
    DescribedControl(const DescribedControl&) = delete;
    DescribedControl& operator=(const DescribedControl&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
            IsEqualIID(id, __uuidof(IAccessible))) {
            *out = static_cast<IAccessible*>(this);
        } else if (IsEqualIID(id, __uuidof(IOleWindow))) {
            // WindowFromAccessibleObject asks for it.
            *out = static_cast<IOleWindow*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch: late-bound clients get the system's object.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong) override {
        return standard_->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }

    // IAccessible: ours.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return IsSelf(child) ? Answer(forms::SpokenName(described_), name)
                             : standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return IsSelf(child) ? Answer(described_.accessibleDescription, description)
                             : standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) {
            return standard_->get_accRole(child, role);
        }
        if (role == nullptr) {
            return E_POINTER;
        }
        role->vt = VT_I4;
        role->lVal = SpokenRole(described_.kind);
        return S_OK;
    }

    // IAccessible: the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return standard_->get_accChild(child, out);
    }
    // The text the field shows: with the mask on, asterisks, as on screen.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return standard_->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (window == nullptr) {
            return E_POINTER;
        }
        *window = control_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    ~DescribedControl() { standard_->Release(); }

    IAccessible* standard_;
    HWND control_;
    const forms::Control& described_;
    LONG references_ = 1;
};
#pragma GCC diagnostic pop

struct Spoken {
    WNDPROC original;
    const forms::Control* described;
    // The system's own object reads the names from the annotation service.
    bool annotated = false;
};

// The controls that speak as described, with the procedures they had.
std::map<HWND, Spoken>& Controls() {
    static std::map<HWND, Spoken> controls;
    return controls;
}

// Where the system has the annotation service (Windows XP on), the system's
// own objects carry the names, for MSAA and for UI Automation's own proxies
// of the controls alike; Wine 8 answers E_NOTIMPL, and our object answers.
IAccPropServices* chosenAnnotations = nullptr;

IAccPropServices* Annotations() {
    if (chosenAnnotations != nullptr) {
        return chosenAnnotations;
    }
    static IAccPropServices* const services = []() -> IAccPropServices* {
        const Oleacc* oleacc = Library();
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

bool Annotate(HWND control, const forms::Control& described) {
    IAccPropServices* services = Annotations();
    if (services == nullptr) {
        return false;
    }
    try {
        VARIANT role{};
        role.vt = VT_I4;
        role.lVal = SpokenRole(described.kind);
        const auto text = [&](const MSAAPROPID& property, const std::string& value) {
            return SUCCEEDED(services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                                      CHILDID_SELF, property, Wide(value).c_str()));
        };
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
    MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE};
    Annotations()->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                  properties, static_cast<int>(std::size(properties)));
}

// Set at the first request of a reader: annotated or answered from then on.
bool decided = false;

void Decide() {
    decided = true;
    for (auto& [control, spoken] : Controls()) {
        spoken.annotated = Annotate(control, *spoken.described);
    }
}

// The reader's answer for `control`; false when it cannot be made, and the
// control's own procedure answers instead.
bool AnswerReader(HWND control, WPARAM wParam, const forms::Control& described, LRESULT* answer) {
    const Oleacc* oleacc = Library();
    IAccessible* standard = nullptr;
    if (oleacc == nullptr ||
        FAILED(oleacc->createStandard(control, OBJID_CLIENT, __uuidof(IAccessible),
                                      reinterpret_cast<void**>(&standard))) ||
        standard == nullptr) {
        return false;
    }
    auto* ours = new (std::nothrow) DescribedControl(standard, control, described);
    standard->Release();
    if (ours == nullptr) {
        return false;
    }
    *answer =
        oleacc->lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(ours));
    ours->Release();
    return !FAILED(static_cast<HRESULT>(*answer));
}

LRESULT CALLBACK SpeakingProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& controls = Controls();
    const auto found = controls.find(control);
    if (found == controls.end()) {
        return DefWindowProcW(control, message, wParam, lParam);
    }
    if (message == WM_GETOBJECT && !decided) {
        Decide();
    }
    const Spoken spoken = found->second;
    LRESULT answer = 0;
    if (message == WM_GETOBJECT && !spoken.annotated && static_cast<LONG>(lParam) == OBJID_CLIENT &&
        AnswerReader(control, wParam, *spoken.described, &answer)) {
        return answer;
    }
    if (message == WM_NCDESTROY) {
        if (spoken.annotated) {
            ClearAnnotations(control);
        }
        controls.erase(found);
    }
    return CallWindowProcW(spoken.original, control, message, wParam, lParam);
}

} // namespace

void UseAnnotationService(IAccPropServices* services) {
    chosenAnnotations = services;
    decided = false;
    for (auto& entry : Controls()) {
        entry.second.annotated = false;
    }
}

void SpeakAsDescribed(HWND control, const forms::Control& described) {
    if (control == nullptr) {
        return;
    }
    // Unicode, like the fields' own procedure: an ANSI link in the chain
    // would pass what is typed on through the code page.
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
    // A control made after a reader came is annotated at once, if it can be.
    Controls()[control] = Spoken{original, &described, decided && Annotate(control, described)};
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpeakingProcedure));
}

} // namespace win32
