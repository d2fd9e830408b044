/*
 * Drives the main window with pointer moves and clicks and checks when a masked password turns
 * readable. Each test starts from the same two masked records, moves the pointer or sets a field,
 * lets the message queue run, then compares the field's text. A field once shown stays shown until
 * the pointer reaches the background, so the order of moves within a test matters.
 */
#include "form_rows.h"
#include "record_text.h"
#include "win32/controls.h"
#include "window_fixture_win32.h"

namespace {

const std::string kMasked =
    RecordText("TRUE", {"mail|~|me|~|secret|~|;", "bank|~|you|~|hunter2|~|Work|~|;"});

// Real pointer moves, routed by the system: password fields show, the bare
// background hides, and every other control (labels and the picture too)
// keeps the moves to itself.
class PointerTest : public Win32WindowTest {
protected:
    void SetUp() override {
        Win32WindowTest::SetUp();
        Start(kMasked);
    }
    bool Shows(int row, const std::string& text) {
        // Moves arrive through the message queue, so the text is polled instead of read once.
        return PumpUntil([&] { return Main().PasswordText(row) == text; });
    }
};

TEST_F(PointerTest, StartsMaskedFromTheFile) {
    EXPECT_TRUE(Main().MaskFlag());
    // One asterisk per character: six for "secret", seven for "hunter2".
    EXPECT_EQ(Main().PasswordText(1), "******");
    EXPECT_EQ(Main().PasswordText(2), "*******");
    EXPECT_EQ(Main().PlainPassword(2), "hunter2");
}

TEST_F(PointerTest, FieldShowsAndOnlyTheBackgroundHides) {
    PointerTo(CentreOf("Password1"));
    ASSERT_TRUE(Shows(1, "secret")) << "the pointer over Password1 shows it";
    // Every other control, labels and the picture too, keeps its moves.
    for (const forms::Control& control : forms::MainForm().controls) {
        if (control.name.rfind("Password", 0) == 0) {
            continue;
        }
        PointerTo(CentreOf(control.name));
        // The expected text is already there, so Shows would succeed at once; pumping first lets a
        // wrong hide happen.
        Pump();
        EXPECT_EQ(Main().PasswordText(1), "secret") << "a move over " << control.name << " hid it";
    }
    PointerTo(CentreOf("Password2"));
    ASSERT_TRUE(Shows(2, "hunter2")) << "passing to Password2 leaves Password1 shown";
    EXPECT_EQ(Main().PasswordText(1), "secret");
    PointerTo(10, 200);
    EXPECT_TRUE(Shows(1, "******")) << "the background hides every field";
    EXPECT_EQ(Main().PasswordText(2), "*******");
}

TEST_F(PointerTest, DragFromTheBackgroundKeepsTheMovesThere) {
    PointerTo(10, 200);
    LeftButton(true);
    // While the main window holds the capture, moves over Password1 go to it, not to the field.
    EXPECT_EQ(GetCapture(), Main().Handle());
    const forms::Point field = CentreOf("Password1");
    PointerTo(field);
    PointerTo(field.x + 2, field.y + 2);
    Pump();
    EXPECT_EQ(Main().PasswordText(1), "******") << "the drag reached the field";
    LeftButton(false);
    EXPECT_EQ(GetCapture(), nullptr);
    PointerTo(field.x, field.y + 4);
    EXPECT_TRUE(Shows(1, "secret"));
}

TEST_F(PointerTest, UntickRestoresAndMovesThenDoNothing) {
    // "typed" differs from mask and password alike, so "secret" afterwards must come from the
    // stored value.
    Main().SetPasswordText(1, "typed");
    SendMessageA(Find("Encrypt"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_FALSE(Main().MaskFlag());
    EXPECT_EQ(Main().PasswordText(1), "secret");
    PointerTo(10, 200);
    Pump();
    EXPECT_EQ(Main().PasswordText(1), "secret");
}

} // namespace
