/*
 * Describes the main window as data: headings and icon, then the grid of entry cells, then the
 * mask box and buttons, and the menus. The grid is generated by crossing the row tops with the
 * column table, with names and captions taken from the grid's cell functions. Control and menu
 * item names must match those in the binding table, which finds its targets by them.
 */
#include "forms/form.h"
#include "forms/grid.h"
#include "forms/texts.h"

namespace forms {
namespace {

// Indexed by row - 1, so it needs a top for each row from kFirstRow to kLastRow. Rows are 24
// pixels apart, which leaves 3 between fields 21 high.
constexpr int kRowTops[] = {56, 80, 104, 128, 152, 176};

struct Column {
    Kind kind;
    int left;
    int width;
    int height;
    Secrecy secrecy = {};
};

// One per Cell, in the order of the grid's columns.
constexpr Column kColumns[] = {
    {Kind::Edit, 24, 121, 21},
    {Kind::Edit, 152, 121, 21},
    {Kind::Edit, 280, 121, 21, {.copiesPrivate = true, .tipHidesCharacter = true}},
    {Kind::CheckBox, 416, 17, 17},
    {Kind::CheckBox, 456, 17, 17},
    {Kind::CheckBox, 496, 17, 17},
};

Form Describe() {
    const Frame frame{
        .minimiseBox = true, .maximiseBox = false, .staysOnTop = false, .taskBarEntry = true};
    Form form{"TPassword", "Password", "Quillet", 534, 279, frame, {}, {}};
    auto& controls = form.controls;
    controls = {
        {Kind::Label, "Label1", "Welcome to the Quillet!", 24, 16, kFitsText, 19, Font::Heading},
        {Kind::Label, "Label4", "Service:", 24, 40, 39, 13},
        {Kind::Label, "Label2", "Login Name:", 152, 40, 60, 13},
        {Kind::Label, "Label3", "Password:", 280, 40, 49, 13},
        {Kind::Label, "Label5", "Work", 408, 40, 26, 13},
        {Kind::Label, "Label6", "Home", 448, 40, 28, 13},
        {Kind::Label, "Label7", "School", 488, 40, 33, 13},
        {Kind::Picture, "Image1", "", 336, 0, 33, 33, Font::Design, "", kIconAccessibleName},
    };
    // Rows outside, columns inside: the tab order runs across a row before it goes down to the
    // next.
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        for (const Cell cell : kCells) {
            const Column& column = kColumns[cell.Column()];
            const std::string name = CellControlName(cell, row);
            // A location box's caption is its name, too narrow to be seen;
            // row 1's School box is the one named otherwise.
            const std::string caption = column.kind == Kind::CheckBox ? CellCaption(cell, row) : "";
            // For row 2 the password cell becomes "Password2" at left 280, top 80, with an empty
            // caption and both secrecy flags set.
            controls.push_back(
                {column.kind, name, caption, column.left, kRowTops[row - 1], column.width,
                 column.height, Font::Design, "", CellAccessibleName(cell, row),
                 cell == store::TextCell::Password ? kMaybeMasked : "", column.secrecy});
        }
    }
    // Appended after the grid so that these come last in the tab order; the clear button follows
    // Help although it stands higher. FindControl must find Label6, since its result is used
    // without a null check.
    const std::vector<Control> commands = {
        // Read out as its caption, and described as the help window
        // describes it.
        {Kind::CheckBox, "Encrypt", "&Mask Passwords", 152, 208, 113, 17, Font::Design, "", "",
         FindControl(HelpForm(), "Label6")->caption},
        {Kind::Button, "SaveandExit", "Save and Exit", 104, 240, 75, 25},
        {Kind::Button, "QuitButton", "Cancel", 184, 240, 75, 25},
        {Kind::Button, "HelpButton", "Help", 264, 240, 75, 25},
        {Kind::Button, "ClearAllFieldsButton", "&Clear All Fields", 416, 208, 89, 25},
    };
    controls.insert(controls.end(), commands.begin(), commands.end());
    form.menus = {
        {"File1", "&File", {{"Save1", "&Save"}, {"N1", ""}, {"Exit1", "&Exit"}}},
        {"Help1", "&Help", {{"About1", "&About"}}},
    };
    return form;
}

} // namespace

const Form& MainForm() {
    static const Form form = Describe();
    return form;
}

} // namespace forms
