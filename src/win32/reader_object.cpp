/*
 * Wraps the system's accessible object for a window and answers some questions itself: a described
 * control's name, description, role and state, and the list of child windows. Other calls are
 * forwarded to the wrapped object. MakeReaderObject creates the wrapper with one reference, and
 * Release deletes it at zero. Children go out through ObjectOf, from get_accChild and Next alike,
 * so both depend on OleaccLibrary. The enumeration position is part of the object, so clients
 * enumerating the same object move each other's place unless they use Clone.
 */
#include "win32/reader_object.h"

#include "win32/controls.h"
#include "win32/oleacc_library.h"
#include "win32/reader_words.h"

#include <new>

namespace win32 {
namespace {

// The type is tested first because lVal means something only for VT_I4. Any other child id is left
// to the system's object.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Labels, pictures and panels are never reported as focusable, even when enabled and visible.
bool TakesFocus(forms::Kind kind) {
    return kind == forms::Kind::Edit || kind == forms::Kind::CheckBox ||
           kind == forms::Kind::Button;
}

// A COM object is deleted by its own Release alone, never through an
// interface pointer, so the interfaces' plain destructors are as COM has
// them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ReaderObject final : public IAccessible, public IOleWindow, public IEnumVARIANT {
public:
    // Takes a reference of its own on `standard`, which must not be null; the caller keeps its
    // reference and still has to release it.
    ReaderObject(IAccessible* standard, HWND window, const forms::Control* described,
                 std::vector<HWND> children)
        : standard_(standard), window_(window), described_(described),
          children_(std::move(children)) {
        standard_->AddRef();
    }
    // A copy would hold standard_ without a reference to it, and the destructors would release it
    // twice.
    ReaderObject(const ReaderObject&) = delete;
    ReaderObject& operator=(const ReaderObject&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        // Each of the three bases brings its own IUnknown. COM compares objects by their IUnknown
        // pointer, so that question must lead to the same base every time, here IAccessible.
        // Without children IEnumVARIANT is refused, which leaves get_accChildCount and
        // get_accChild, and these then forward to the system's object.
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
            IsEqualIID(id, __uuidof(IAccessible))) {
            *out = static_cast<IAccessible*>(this);
        } else if (IsEqualIID(id, __uuidof(IOleWindow))) {
            // WindowFromAccessibleObject asks for it.
            *out = static_cast<IOleWindow*>(this);
        } else if (IsEqualIID(id, __uuidof(IEnumVARIANT)) && !children_.empty()) {
            // AccessibleChildren asks for it.
            *out = static_cast<IEnumVARIANT*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out carries a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because no member may be read after `delete this`.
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
        // The call ends in the system's object, not in the overrides below, so a name asked for
        // this way is the system's and not SpokenName's.
        return standard_->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }

    // IAccessible: what the description says.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // A control with an empty spoken name answers S_FALSE; it does not fall back on the
        // system's name.
        return described_ != nullptr && IsSelf(child)
                   ? AnswerText(forms::SpokenName(*described_), name)
                   : standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return described_ != nullptr && IsSelf(child)
                   ? AnswerText(described_->accessibleDescription, description)
                   : standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (described_ == nullptr || !IsSelf(child)) {
            return standard_->get_accRole(child, role);
        }
        if (role == nullptr) {
            return E_POINTER;
        }
        role->vt = VT_I4;
        role->lVal = SpokenRole(described_->kind);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (described_ == nullptr || !IsSelf(child)) {
            return standard_->get_accState(child, state);
        }
        if (state == nullptr) {
            return E_POINTER;
        }
        // The type is set beforehand so that it can be tested even if the call leaves the variant
        // alone. A failure or another type counts as state 0, and StateOfControl then adds what it
        // knows; otherwise the system's other bits are kept.
        VARIANT system;
        system.vt = VT_EMPTY;
        const long given = SUCCEEDED(standard_->get_accState(child, &system)) && system.vt == VT_I4
                               ? system.lVal
                               : 0;
        state->vt = VT_I4;
        state->lVal = StateOfControl(given);
        return S_OK;
    }

    // IAccessible: the controls on a window or panel.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        // An empty list means this object has no children of its own to offer, so the system's
        // count stands. get_accChild makes the same test, which keeps count and children in step.
        if (children_.empty()) {
            return standard_->get_accChildCount(count);
        }
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<long>(children_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (children_.empty() || child.vt != VT_I4) {
            return standard_->get_accChild(child, out);
        }
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        // Child ids start at 1: with three children, 3 gives index 2, while 0 and 4 are invalid.
        // The lower bound comes first so that a negative id is never cast to size_t.
        if (child.lVal < 1 || static_cast<size_t>(child.lVal) > children_.size()) {
            return E_INVALIDARG;
        }
        return ObjectOf(children_[static_cast<size_t>(child.lVal - 1)], out);
    }

    // IAccessible: the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    // The text the field shows: with the mask on, asterisks, as on screen.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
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
        // Start and end pass through unchanged, so ids here are the system's and not positions in
        // children_.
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
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IEnumVARIANT: the children, each a full object.
    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        ULONG given = 0;
        // Starts where the last call stopped and fills `out` without gaps, leaving out children
        // whose object cannot be had. If three are wanted of three and the second fails, two are
        // given, next_ ends at 3 and the answer is S_FALSE.
        while (given < wanted && next_ < children_.size()) {
            IDispatch* child = nullptr;
            // The position moves on before the result is known; otherwise a failing child would be
            // tried forever.
            const HRESULT found = ObjectOf(children_[next_++], &child);
            if (FAILED(found)) {
                continue;
            }
            out[given].vt = VT_DISPATCH;
            // The reference from ObjectOf passes to the caller, who clears the variant.
            out[given].pdispVal = child;
            ++given;
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // The position may go past the end: with three children and next_ at 2, skipping 2 gives 4
        // and S_FALSE, and Next then finds nothing until Reset.
        next_ += count;
        return next_ <= children_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        // The copy takes its own reference on the system's object, has its own list of children,
        // and starts with one reference, which goes to the caller.
        auto* copy = new (std::nothrow) ReaderObject(standard_, window_, described_, children_);
        if (copy == nullptr) {
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
        // The copy goes on from the same child, and from then on the two advance separately.
        copy->next_ = next_;
        *out = static_cast<IEnumVARIANT*>(copy);
        return S_OK;
    }

private:
    // Private, so that code outside the class cannot delete the object or put one on the stack.
    // Gives back the reference the constructor took.
    ~ReaderObject() { standard_->Release(); }

    // The system's state of the control with what it has beside: Wine's
    // objects know no ticked box, and the description knows which fields
    // hold a password.
    long StateOfControl(long state) const {
        // Clears as well as sets, so a bit the system reported wrongly or too early does not
        // survive.
        const auto set = [&state](long flag, bool on) {
            state = on ? (state | flag) : (state & ~flag);
        };
        // A disabled control is unavailable and not focusable; a hidden one is only not focusable.
        // GetFocus knows only the calling thread's windows, so the focused bit is right only on
        // the thread that owns the control.
        const bool enabled = IsWindowEnabled(window_) != FALSE;
        set(STATE_SYSTEM_UNAVAILABLE, !enabled);
        set(STATE_SYSTEM_FOCUSABLE,
            enabled && IsWindowVisible(window_) != FALSE && TakesFocus(described_->kind));
        set(STATE_SYSTEM_FOCUSED, GetFocus() == window_);
        if (described_->kind == forms::Kind::CheckBox) {
            set(STATE_SYSTEM_CHECKED, IsTicked(window_));
        }
        // Only ever added: where this says no, a protected bit from the system's own answer stays.
        if (KeepsCopiesPrivate(window_)) {
            state |= STATE_SYSTEM_PROTECTED;
        }
        return state;
    }

    // A child as it answers a reader itself.
    static HRESULT ObjectOf(HWND child, IDispatch** out) {
        // AccessibleObjectFromWindow sends the child WM_GETOBJECT, so the child's own window
        // procedure decides which object answers. The caller owns the reference returned in `out`.
        const Oleacc* oleacc = OleaccLibrary();
        if (oleacc == nullptr) {
            return E_FAIL;
        }
        return oleacc->objectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IDispatch), reinterpret_cast<void**>(out));
    }

    // Owned: one reference, from constructor to destructor.
    IAccessible* standard_;
    HWND window_;
    // Borrowed, and null where no description applies; the calls about the control itself then go
    // to the system's object.
    const forms::Control* described_;
    // Fixed at construction. These are bare handles, which do not keep the windows alive.
    std::vector<HWND> children_;
    // Index of the child Next looks at first; it can be past the end after Skip.
    size_t next_ = 0;
    // Starts at 1 for whoever created the object, so neither MakeReaderObject nor Clone calls
    // AddRef.
    LONG references_ = 1;
};
#pragma GCC diagnostic pop

} // namespace

IAccessible* MakeReaderObject(IAccessible* standard, HWND window, const forms::Control* described,
                              const std::vector<HWND>& children) {
    // The nothrow form covers only the object's own memory; copying `children` can still throw,
    // and that happens before the constructor takes its reference on `standard`, so nothing is
    // left to release.
    try {
        auto* made = new (std::nothrow) ReaderObject(standard, window, described, children);
        return made != nullptr ? static_cast<IAccessible*>(made) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

} // namespace win32
