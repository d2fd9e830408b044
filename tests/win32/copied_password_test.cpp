// A copy from a password field leaves the clipboard after the delay, or at
// the end, while the clipboard is still the field's with that text; another
// owner's data and the other fields' copies stay.
#include "forms/copied_password.h"
#include "record_text.h"
#include "win32/copied_password.h"
#include "window_fixture_win32.h"

#include <chrono>
#include <ostream>
#include <string>
#include <windows.h>

namespace {

// An empty string comes back both when the clipboard cannot be opened and when it holds no
// CF_TEXT. The text is copied into the string while the memory is still locked.
std::string ClipboardText() {
    std::string text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

// The test itself stands for another program: a window of its own owns the
// clipboard with the same text.
void TakeClipboardOver(HWND owner, const std::string& text) {
    // Opening with `owner` and then emptying is what makes that window the clipboard's owner;
    // EmptyClipboard hands ownership to the window that opened it.
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    // From here the system owns the memory, so it is not freed here. The extra byte allocated
    // above holds the terminator CF_TEXT needs.
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

struct LifetimeCase {
    const char* name;
    const char* field;
    // Two ways send the clipboard message straight to the field; the other three go through the
    // keyboard, with a modifier held.
    enum Way { CopyMessage, CutMessage, CtrlC, CtrlInsert, ShiftDelete } way;
    // What happens between the copy and the last look at the clipboard.
    enum After { Nothing, AnotherOwner, ServiceCopy, End } after;
    const char* left; // what the clipboard holds in the end
};

std::ostream& operator<<(std::ostream& out, const LifetimeCase& c) {
    return out << c.name;
}

class CopiedPasswordTest : public Win32WindowTest,
                           public ::testing::WithParamInterface<LifetimeCase> {
protected:
    void SetUp() override {
        Win32WindowTest::SetUp();
        // Set before any copy is made, so that a case waits for a fraction of a second instead of
        // the program's own delay.
        forms::SetCopiedPasswordLifetimeForTests(kShort);
    }
    void TearDown() override {
        // Any copy still waiting is dropped first. The clipboard is then emptied so that one
        // case's text cannot satisfy the next, and the delay, which outlives this fixture object,
        // is put back for later tests.
        win32::ForgetCopiedPassword();
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        if (other_ != nullptr) {
            DestroyWindow(other_);
        }
        forms::SetCopiedPasswordLifetimeForTests(forms::kCopiedPasswordLifetime);
        Win32WindowTest::TearDown();
    }

    // With a modifier held as the control reads it, from the thread's key state.
    void KeyWith(UINT modifier, UINT key) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        // The high bit (0x80) marks a key as down. It must stay set until Key has delivered the
        // other key, and is cleared afterwards so that later keys arrive plain.
        state[modifier] = 0x80;
        SetKeyboardState(state);
        Key(key);
        state[modifier] = 0;
        SetKeyboardState(state);
    }

    void CopyFrom(const char* name, LifetimeCase::Way way) {
        HWND field = Find(name);
        SetFocus(field);
        // 0 to -1 selects the whole text; with nothing selected, a copy or cut would put nothing
        // on the clipboard.
        SendMessageA(field, EM_SETSEL, 0, -1);
        switch (way) {
        case LifetimeCase::CopyMessage:
            SendMessageA(field, WM_COPY, 0, 0);
            break;
        case LifetimeCase::CutMessage:
            SendMessageA(field, WM_CUT, 0, 0);
            break;
        case LifetimeCase::CtrlC:
            KeyWith(VK_CONTROL, 'C');
            break;
        case LifetimeCase::CtrlInsert:
            KeyWith(VK_CONTROL, VK_INSERT);
            break;
        case LifetimeCase::ShiftDelete:
            KeyWith(VK_SHIFT, VK_DELETE);
            break;
        }
        Pump();
    }

    HWND OtherOwner() {
        // A window never shown, but with a handle of its own, which is enough to be a different
        // clipboard owner. It is kept in other_ for TearDown to destroy.
        other_ = CreateWindowExA(0, "STATIC", "another program", WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        return other_;
    }

    static constexpr std::chrono::milliseconds kShort{200};

private:
    HWND other_ = nullptr;
};

TEST_P(CopiedPasswordTest, LeavesTheClipboardOnlyWhileItIsOurs) {
    const LifetimeCase& c = GetParam();
    Start(RecordText("FALSE", {"mail|~|me|~|secret|~|;"}));
    CopyFrom(c.field, c.way);
    // Without this check, the cases that expect an empty clipboard would pass even if the copy had
    // never worked.
    ASSERT_NE(ClipboardText(), "") << "nothing was copied";
    switch (c.after) {
    case LifetimeCase::Nothing:
        break;
    case LifetimeCase::AnotherOwner:
        // The text is the same as the password, so only the change of owner tells the two apart.
        TakeClipboardOver(OtherOwner(), "secret");
        break;
    case LifetimeCase::ServiceCopy:
        // This copy replaces the password before its delay is over; the wait below then runs past
        // that delay, and "mail" must survive it.
        CopyFrom("Service1", LifetimeCase::CopyMessage);
        break;
    case LifetimeCase::End:
        // The end comes long before the delay.
        forms::SetCopiedPasswordLifetimeForTests(std::chrono::hours(1));
        // Copied again so that the one-hour delay applies, which leaves only the call below to
        // clear the text. This way suits CopyMessage and not a cut, which would already have
        // emptied the field.
        CopyFrom(c.field, c.way);
        win32::ForgetCopiedPassword();
        break;
    }
    if (c.after != LifetimeCase::End) {
        // Three delays make 600 ms. The signed difference stays right when the tick count wraps:
        // from 0xFFFFFF00, `until` is 0x158 and the difference is still 600. Pumping in short
        // steps lets the thread's messages be handled during the wait.
        const DWORD until = GetTickCount() + 3 * static_cast<DWORD>(kShort.count());
        while (static_cast<LONG>(until - GetTickCount()) > 0) {
            Pump();
            Sleep(10);
        }
    }
    EXPECT_EQ(ClipboardText(), c.left);
    if (c.after == LifetimeCase::AnotherOwner) {
        // Nor does the end take it.
        win32::ForgetCopiedPassword();
        EXPECT_EQ(ClipboardText(), c.left);
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Copies, CopiedPasswordTest,
    ::testing::Values(LifetimeCase{"PasswordCopied", "Password1", LifetimeCase::CopyMessage,
                                   LifetimeCase::Nothing, ""},
                      LifetimeCase{"PasswordCut", "Password1", LifetimeCase::CutMessage,
                                   LifetimeCase::Nothing, ""},
                      LifetimeCase{"PasswordCopiedByCtrlC", "Password1", LifetimeCase::CtrlC,
                                   LifetimeCase::Nothing, ""},
                      LifetimeCase{"PasswordCopiedByCtrlInsert", "Password1",
                                   LifetimeCase::CtrlInsert, LifetimeCase::Nothing, ""},
                      LifetimeCase{"PasswordCutByShiftDelete", "Password1",
                                   LifetimeCase::ShiftDelete, LifetimeCase::Nothing, ""},
                      LifetimeCase{"PasswordCopiedThenTheEnd", "Password1",
                                   LifetimeCase::CopyMessage, LifetimeCase::End, ""},
                      LifetimeCase{"ServiceCopied", "Service1", LifetimeCase::CopyMessage,
                                   LifetimeCase::Nothing, "mail"},
                      LifetimeCase{"LoginNameCopiedByCtrlInsert", "Name1", LifetimeCase::CtrlInsert,
                                   LifetimeCase::Nothing, "me"},
                      LifetimeCase{"ServiceCopiedThenTheEnd", "Service1", LifetimeCase::CopyMessage,
                                   LifetimeCase::End, "mail"},
                      LifetimeCase{"AnotherOwnerTookItOver", "Password1", LifetimeCase::CopyMessage,
                                   LifetimeCase::AnotherOwner, "secret"},
                      LifetimeCase{"ServiceCopiedOverIt", "Password1", LifetimeCase::CopyMessage,
                                   LifetimeCase::ServiceCopy, "mail"}),
    [](const ::testing::TestParamInfo<LifetimeCase>& row) { return row.param.name; });

} // namespace
