/*
 * Describes the help window as data: its frame, an OK button, an icon, an introduction inside a
 * panel and a table of field descriptions. Describe fills the form once and HelpForm hands out
 * that same object on every call. The main window's description reads one of these captions too,
 * so the two are not independent.
 */
#include "forms/form.h"
#include "forms/texts.h"

namespace forms {
namespace {

Form Describe() {
    const Frame frame{
        .minimiseBox = true, .maximiseBox = true, .staysOnTop = true, .taskBarEntry = false};
    Form form{"THelp", "Help", "Help", 481, 248, frame, {}, {}};
    // Places of the labels that name Panel1 count from the panel's corner, not the window's:
    // Label8 at top 16 lies 16 pixels below the panel's own top. The field descriptions pair a
    // heading at left 8 with its text at left 144, one pair every 16 pixels from 128 to 192.
    // Label6 must keep its name, because the main form finds it by that.
    form.controls = {
        // OK first: it is the only control that takes the focus.
        {Kind::Button, "Button1", "OK", 144, 216, 75, 25, Font::Design},
        {Kind::Picture, "Image1", "", 8, 8, 33, 33, Font::Design, "", kIconAccessibleName},
        {Kind::Label, "Label20", "Quillet v. 1.0", 80, 8, kFitsText, 13},
        // White, with a sunken client edge; it takes no focus.
        {Kind::Panel, "Panel1", "", 8, 48, 465, 49, Font::Design, "", kIntroductionAccessibleName},
        {Kind::Label, "Label10", "Store: BBS, Online Service, and WWW passwords in your Quillet!",
         0, 0, kFitsText, 13, Font::Design, "Panel1"},
        {Kind::Label, "Label8",
         "Quillet is a place to store all of your Internet passwords so that you don't need to ", 0,
         16, kFitsText, 13, Font::Design, "Panel1"},
        {Kind::Label, "Label19", "remember them.  Just look them up!", 0, 32, 167, 13, Font::Design,
         "Panel1"},
        {Kind::Label, "Label21", "Field Descriptions for Quillet", 8, 104, kFitsText, 19,
         Font::Heading},
        {Kind::Label, "Label23", ":", 310, 108, 3, 13},
        {Kind::Label, "Label9", "SERVICE:", 8, 128, 49, 13, Font::Underlined},
        {Kind::Label, "Label1", "What online service, or networks that you have accounts with.",
         144, 128, 295, 13},
        {Kind::Label, "Label11", "LOGIN NAME:", 8, 144, 70, 13, Font::Underlined},
        {Kind::Label, "Label3", "Your login name/user name describing who you are to that service.",
         144, 144, 315, 13},
        {Kind::Label, "Label12", "PASSWORD:", 8, 160, 66, 13, Font::Underlined},
        {Kind::Label, "Label4", "Your password for that service.", 144, 160, 146, 13},
        {Kind::Label, "Label13", "WORK, HOME, SCHOOL: ", 8, 176, 128, 13, Font::Underlined},
        {Kind::Label, "Label5", "Whether you primarily use the service at work, home or school.",
         144, 176, 295, 13},
        {Kind::Label, "Label14", "MASK PASSWORDS:", 8, 192, 106, 13, Font::Underlined},
        {Kind::Label, "Label6",
         "Protects password fields from on-lookers by using an asterisk mask.", 144, 192, 316, 13},
    };
    return form;
}

} // namespace

const Form& HelpForm() {
    // Built on the first call, which may come from within MainForm's own first call; Describe must
    // therefore not call MainForm.
    static const Form form = Describe();
    return form;
}

} // namespace forms
