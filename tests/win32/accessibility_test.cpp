// How the controls answer a reader's first request: through the system's
// annotation service where it takes the names (Windows), with the program's
// own object where it refuses them (Wine 8). The service here records what
// it is given, or refuses as Wine's does.
#include "forms/form.h"
#include "forms/texts.h"
#include "win32/accessibility.h"
#include "win32/controls.h"
#include "window_fixture_win32.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include <ole2.h>
#include <oleacc.h>

namespace {

// What one window was given. An empty name or a role of 0 means that no such property was
// recorded.
struct Annotation {
    std::wstring name;
    std::wstring description;
    long role = 0;
};

// COM's interfaces have plain destructors; the fixture owns this one, and
// its Release never deletes it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecordedAnnotations final : public IAccPropServices {
public:
    // `answer` decides the two SetHwndProp calls below: a failure code is returned as it is and
    // nothing is recorded, while a success code lets them check their arguments and record them.
    explicit RecordedAnnotations(HRESULT answer) : answer_(answer) {}

    std::map<HWND, Annotation> set;
    std::set<HWND> cleared;

    // Hands out the object without counting the reference, since AddRef and Release keep no count:
    // its lifetime is that of the fixture's unique_ptr.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, IID_IAccPropServices)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Takes just a role, as a VT_I4, on the client object itself. The refusal is tested first, so
    // a service built with E_NOTIMPL answers E_NOTIMPL even to a malformed call, and one built
    // with S_OK answers that call with E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND hwnd, DWORD object, DWORD child, MSAAPROPID id,
                                          VARIANT value) override {
        if (FAILED(answer_) || !IsClient(object, child) || !IsEqualGUID(id, PROPID_ACC_ROLE) ||
            value.vt != VT_I4) {
            return FAILED(answer_) ? answer_ : E_INVALIDARG;
        }
        set[hwnd].role = value.lVal;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND hwnd, DWORD object, DWORD child, MSAAPROPID id,
                                             LPCWSTR text) override {
        if (FAILED(answer_) || !IsClient(object, child)) {
            return FAILED(answer_) ? answer_ : E_INVALIDARG;
        }
        // Name and description arrive in separate calls and meet in one entry for the window,
        // whichever comes first. The text is copied into the entry, so the caller's buffer need
        // not outlive the call.
        if (IsEqualGUID(id, PROPID_ACC_NAME)) {
            set[hwnd].name = text;
        } else if (IsEqualGUID(id, PROPID_ACC_DESCRIPTION)) {
            set[hwnd].description = text;
        } else {
            return E_INVALIDARG;
        }
        return S_OK;
    }
    // Succeeds whatever `answer_` is, and notes the window but not which properties were cleared.
    // Clearing a window twice leaves one entry, so the comparison in TearDown does not depend on
    // the number of calls.
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND hwnd, DWORD, DWORD, const MSAAPROPID*,
                                             int) override {
        cleared.insert(hwnd);
        return S_OK;
    }

    // From here on the methods are overridden because the interface declares them pure. They
    // record nothing, and a caller that turned to one of them would get E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                                            IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                                IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**,
                                                        DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*,
                                                          DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                                 IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                                           DWORD*) override {
        return E_NOTIMPL;
    }

private:
    // OBJID_CLIENT is a negative LONG (-4), while the parameter is unsigned; the cast gives both
    // sides the same form, 0xFFFFFFFC.
    static bool IsClient(DWORD object, DWORD child) {
        return object == static_cast<DWORD>(OBJID_CLIENT) && child == CHILDID_SELF;
    }

    HRESULT answer_;
};
#pragma GCC diagnostic pop

// Adds a recording service to the two windows. A test calls Start, then UseService, then sends its
// first request; before it ends it puts into `annotated` the windows that TearDown must find
// cleared.
class ReaderTest : public Win32WindowTest {
protected:
    // The windows gone, what was annotated is cleared, and nothing else.
    void TearDown() override {
        // The windows go first, with the service still installed, so that what is cleared on their
        // account is recorded before the sets are compared.
        Win32WindowTest::TearDown();
        if (service_ != nullptr) {
            // The sets must be equal: a window left uncleared fails, and so does one cleared
            // without being listed. A test that leaves `annotated` empty thereby expects no
            // clearing at all.
            EXPECT_EQ(service_->cleared, annotated);
        }
        // The program was given a raw pointer, so it is withdrawn here, before the fixture's
        // destruction frees the service.
        win32::UseAnnotationService(nullptr);
    }

    RecordedAnnotations& UseService(HRESULT answer) {
        service_ = std::make_unique<RecordedAnnotations>(answer);
        win32::UseAnnotationService(service_.get());
        return *service_;
    }

    // A reader's request for the client object of `control`, as oleacc
    // sends it.
    static LRESULT Ask(HWND control) {
        // Sent rather than posted, because the answer is the return value of the message itself.
        return SendMessageA(control, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    }

    // Every control of both windows, by its window.
    std::map<HWND, const forms::Control*> Controls() {
        std::map<HWND, const forms::Control*> controls;
        for (const auto& [window, form] : {std::pair{Main().Handle(), &forms::MainForm()},
                                           std::pair{HelpWindow().Handle(), &forms::HelpForm()}}) {
            // Bound by reference, so that the address stored is that of the form's own entry and
            // stays good after the loop.
            for (const forms::Control& control : form->controls) {
                controls[win32::FindControl(window, control.name)] = &control;
            }
        }
        return controls;
    }

    std::unique_ptr<RecordedAnnotations> service_;
    std::set<HWND> annotated;
};

TEST_F(ReaderTest, AnnotatedWhereTheSystemTakesTheNames) {
    Start();
    RecordedAnnotations& service = UseService(S_OK);
    // The control's own answer: the system makes its object, which reads
    // the annotations.
    EXPECT_EQ(Ask(Find("Workbox1")), 0);
    const auto controls = Controls();
    // The single request to Workbox1 must have annotated both windows. The count is taken before
    // the lookups below, which could add entries of their own.
    EXPECT_EQ(service.set.size(), controls.size()) << "every control of both windows";
    const auto annotation = [&](const forms::Form& form, const char* name) {
        HWND window = win32::FindControl(
            &form == &forms::MainForm() ? Main().Handle() : HelpWindow().Handle(), name);
        // For a window that was not annotated, operator[] makes an empty entry, so the comparison
        // fails on an empty name or role 0 instead of stopping the run.
        return service.set[window];
    };
    const forms::Form& main = forms::MainForm();
    // What is annotated is what the description says is read out.
    const auto spoken = [](const forms::Form& form, const char* name) {
        const std::string read = forms::SpokenName(*forms::FindControl(form, name));
        // Widens one char at a time, which gives the right text for ASCII only; a spoken name with
        // other characters would need a real conversion.
        return std::wstring(read.begin(), read.end());
    };
    EXPECT_EQ(annotation(main, "Workbox1").name, spoken(main, "Workbox1"));
    EXPECT_EQ(annotation(main, "Workbox1").role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(annotation(main, "Service2").name, spoken(main, "Service2"));
    EXPECT_EQ(annotation(main, "Service2").role, ROLE_SYSTEM_TEXT);
    const std::string masked = forms::kMaybeMasked;
    EXPECT_EQ(annotation(main, "Password3").description,
              std::wstring(masked.begin(), masked.end()));
    EXPECT_EQ(annotation(main, "Encrypt").name, spoken(main, "Encrypt"));
    EXPECT_EQ(annotation(main, "ClearAllFieldsButton").name, spoken(main, "ClearAllFieldsButton"));
    EXPECT_EQ(annotation(main, "ClearAllFieldsButton").role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(annotation(main, "Label4").name, spoken(main, "Label4"));
    EXPECT_EQ(annotation(main, "Label4").role, ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(annotation(forms::HelpForm(), "Image1").name, spoken(forms::HelpForm(), "Image1"));
    EXPECT_EQ(annotation(forms::HelpForm(), "Image1").role, ROLE_SYSTEM_GRAPHIC);
    // Controls that take no focus, such as this panel, are annotated as well, because a reader may
    // reach them by walking the tree.
    EXPECT_EQ(annotation(forms::HelpForm(), "Panel1").name, spoken(forms::HelpForm(), "Panel1"));
    EXPECT_EQ(annotation(forms::HelpForm(), "Panel1").role, ROLE_SYSTEM_BORDER);
    // A second request changes nothing.
    service.set.clear();
    // Service1 has not been asked before, but the request to Workbox1 already covered it. The
    // record was emptied first, so that a repeated annotation would show.
    EXPECT_EQ(Ask(Find("Service1")), 0);
    EXPECT_TRUE(service.set.empty());
    // Lists the controls' windows alone for TearDown, so clearing a property of either top-level
    // window would fail the test.
    for (const auto& entry : controls) {
        annotated.insert(entry.first);
    }
}

TEST_F(ReaderTest, AnsweredByOurOwnObjectWhereTheSystemRefuses) {
    Start();
    // With each attempt refused, `annotated` stays empty, and TearDown checks that nothing is
    // cleared either.
    const RecordedAnnotations& service = UseService(E_NOTIMPL);
    HWND box = Find("Homebox2");
    const LRESULT answer = Ask(box);
    // Zero would mean that no object was returned and a negative value would be an error code; a
    // positive one stands for an object that oleacc can unpack.
    ASSERT_GT(answer, 0);
    IAccessible* accessible = nullptr;
    // An answer may be unpacked only once. The pointer it yields carries a reference that the
    // Release near the end gives back, and the calls below need it, hence the fatal assertion.
    ASSERT_EQ(ObjectFromLresult(answer, IID_IAccessible, 0, reinterpret_cast<void**>(&accessible)),
              S_OK);
    VARIANT self{};
    // A zeroed VARIANT is VT_EMPTY, so the type has to be set for CHILDID_SELF to be read as a
    // child number, meaning the object itself.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
    const std::string home = forms::CellAccessibleName(store::Location::Home, 2);
    EXPECT_EQ(std::wstring(name), std::wstring(home.begin(), home.end()));
    // A BSTR returned through an out parameter belongs to the caller.
    SysFreeString(name);
    VARIANT role{};
    EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_CHECKBUTTON);
    // Starts as a non-null dummy, so that the null found afterwards proves that the call wrote it.
    BSTR description = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(accessible->get_accDescription(self, &description), S_FALSE) << "has none";
    EXPECT_EQ(description, nullptr);
    // The rest is the system's object: the box's place on the screen, and
    // its window.
    RECT place{};
    GetWindowRect(box, &place);
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    // Both calls use screen coordinates, but accLocation gives a size where the RECT gives far
    // edges: a box from 10 to 110 has a width of 100.
    EXPECT_EQ(accessible->accLocation(&left, &top, &width, &height, self), S_OK);
    EXPECT_EQ(left, place.left);
    EXPECT_EQ(top, place.top);
    EXPECT_EQ(width, place.right - place.left);
    EXPECT_EQ(height, place.bottom - place.top);
    HWND window = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(accessible, &window), S_OK);
    EXPECT_EQ(window, box);
    accessible->Release();
    EXPECT_TRUE(service.set.empty());
}

} // namespace
