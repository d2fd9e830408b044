// quillet.exe as a screen reader meets it: started in a fresh working
// directory and read from this process, another one, through MSAA
// (AccessibleObjectFromWindow on each control's window), one row per
// control of both windows, generated from the description. What is
// expected is what the Linux build reads out through AT-SPI.
#include "screen_reader_client.h"

namespace {

using namespace reader_client;

[[maybe_unused]] const auto* const running =
    ::testing::AddGlobalTestEnvironment(new RunningQuillet);

class ReadByAScreenReader : public ::testing::TestWithParam<Row> {};

TEST_P(ReadByAScreenReader, AsOnLinux) {
    const forms::Control& want = *GetParam().control;
    HWND window = RunningQuillet::Control(*GetParam().form, want.name);
    ASSERT_NE(window, nullptr);
    const Read read = ReadAccessible(window);
    ASSERT_EQ(read.found, S_OK);
    EXPECT_EQ(read.name, forms::SpokenName(want));
    EXPECT_EQ(read.description, want.accessibleDescription);
    EXPECT_EQ(read.role, LinuxRole(want.kind));
    // The designed name ("Workbox1") is never what is read out.
    EXPECT_EQ(read.name.find(want.name), std::string::npos) << read.name;
}

INSTANTIATE_TEST_SUITE_P(Quillet, ReadByAScreenReader, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             return row.param.form->className + "_" + row.param.control->name;
                         });

// The lines the Linux case reads, from the same tables.
TEST(ScreenReader, ReadsTheLinuxWords) {
    const auto read = [](const forms::Form& form, const char* name) {
        return ReadAccessible(RunningQuillet::Control(form, name));
    };
    using store::Location;
    using store::TextCell;
    const forms::Form& main = forms::MainForm();
    EXPECT_EQ(read(main, "Service1").name, forms::CellAccessibleName(TextCell::Service, 1));
    EXPECT_EQ(read(main, "Name4").name, forms::CellAccessibleName(TextCell::LoginName, 4));
    EXPECT_EQ(read(main, "Password6").description, forms::kMaybeMasked);
    EXPECT_EQ(read(main, "Workbox1").name, forms::CellAccessibleName(Location::Work, 1));
    EXPECT_EQ(read(main, "SchoolBox1").name, forms::CellAccessibleName(Location::School, 1));
    EXPECT_EQ(read(main, "Schoolbox2").role, ROLE_SYSTEM_CHECKBUTTON);
    const forms::Control& clear = *forms::FindControl(main, "ClearAllFieldsButton");
    EXPECT_EQ(read(main, "ClearAllFieldsButton").name, forms::SpokenName(clear));
    const forms::Control& encrypt = *forms::FindControl(main, "Encrypt");
    const Read mask = read(main, "Encrypt");
    EXPECT_EQ(mask.name, forms::SpokenName(encrypt));
    EXPECT_EQ(mask.description, encrypt.accessibleDescription);
    const forms::Form& helpForm = forms::HelpForm();
    EXPECT_EQ(read(helpForm, "Button1").name,
              forms::SpokenName(*forms::FindControl(helpForm, "Button1")));
    const Read icon = read(helpForm, "Image1");
    EXPECT_EQ(icon.name, forms::kIconAccessibleName);
    EXPECT_EQ(icon.role, ROLE_SYSTEM_GRAPHIC);
    // The windows keep the system's own object: named by their captions.
    const Read help = ReadAccessible(RunningQuillet::Window(helpForm));
    EXPECT_EQ(help.name, helpForm.caption);
    EXPECT_EQ(help.role, ROLE_SYSTEM_CLIENT);
}

// A password field's value is what it shows: asterisks while the mask is
// on, never the password behind them.
TEST(ScreenReader, MaskedPasswordIsReadAsShown) {
    const forms::Form& main = forms::MainForm();
    HWND field = RunningQuillet::Control(main, "Password1");
    HWND mask = RunningQuillet::Control(main, "Encrypt");
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("secret"));
    SendMessageA(mask, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(field) != "secret"; }, 5000));
    const Read masked = ReadAccessible(field);
    EXPECT_EQ(masked.value.find("secret"), std::string::npos) << masked.value;
    EXPECT_EQ(masked.value, WindowText(field));
    EXPECT_EQ(masked.name, forms::CellAccessibleName(store::TextCell::Password, 1));
    SendMessageA(mask, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(field) == "secret"; }, 5000));
    EXPECT_EQ(ReadAccessible(field).value, "secret");
}

} // namespace
