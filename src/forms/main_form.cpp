/*
 * Describes the main window as data: the headings, the grid of entry cells, the command controls
 * and the menus. The grid is not written out but crossed from two tables, kRowTops for the height
 * of each row and kColumns for what the cells of a column share. Controls are appended in creation
 * order, so the grid comes before the mask box and the buttons. MainForm hands out one shared
 * object, whose control positions serve as the numbers by which MainWindow reaches its cells.
 */
#include "forms/form.h"
#include "forms/grid.h"

namespace forms {
namespace {

// Tops of the grid's rows, 24 pixels apart. Rows count from 1 and the array from 0, so row 3 takes
// kRowTops[2], which is 104; each row up to kLastRow needs an entry.
constexpr int kRowTops[] = {56, 80, 104, 128, 152, 176};

// What the cells of one grid column have in common; the row supplies the top, the number in the
// name and the end of the spoken name.
struct Column {
    Kind kind;
    int left;
    int width;
    int height;
    const char* accessibleName;
};

// One per Cell, in the order of the grid's columns.
constexpr Column kColumns[] = {
    {Kind::Edit, 24, 121, 21, "Service"},   {Kind::Edit, 152, 121, 21, "Login name"},
    {Kind::Edit, 280, 121, 21, "Password"}, {Kind::CheckBox, 416, 17, 17, "Work"},
    {Kind::CheckBox, 456, 17, 17, "Home"},  {Kind::CheckBox, 496, 17, 17, "School"},
};

// This description is fixed while the mask goes on and off, so it says what the field may show and
// not what it shows now.
constexpr const char* kMaybeMasked =
    "While Mask Passwords is ticked this field may show asterisks instead of the password.";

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
        {Kind::Picture, "Image1", "", 336, 0, 33, 33, Font::Design, "", "Quillet icon"},
    };
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        // The columns form the inner loop, so the focus goes across a row before it moves down to
        // the next.
        for (const Cell cell : kCells) {
            // The enumerator's value is the index, so a change to the order of Cell needs the same
            // change in kColumns.
            const Column& column = kColumns[static_cast<int>(cell)];
            const std::string name = CellName(cell, row);
            // A location box's caption is its name, too narrow to be seen;
            // row 1's School box is the one named otherwise.
            const std::string caption = column.kind == Kind::CheckBox ? CellCaption(cell, row) : "";
            // For row 2 and the password column this gives an edit field "Password2" at 280, 80,
            // sized 121 by 21 and read out as "Password, row 2".
            controls.push_back({column.kind, name, caption, column.left, kRowTops[row - 1],
                                column.width, column.height, Font::Design, "",
                                std::string(column.accessibleName) + ", row " + std::to_string(row),
                                cell == Cell::Password ? kMaybeMasked : ""});
        }
    }
    const std::vector<Control> commands = {
        {Kind::CheckBox, "Encrypt", "&Mask Passwords", 152, 208, 113, 17, Font::Design, "",
         "Mask Passwords", "Protects password fields from on-lookers by using an asterisk mask."},
        {Kind::Button, "SaveandExit", "Save and Exit", 104, 240, 75, 25},
        {Kind::Button, "QuitButton", "Cancel", 184, 240, 75, 25},
        {Kind::Button, "HelpButton", "Help", 264, 240, 75, 25},
        {Kind::Button, "ClearAllFieldsButton", "&Clear All Fields", 416, 208, 89, 25},
    };
    controls.insert(controls.end(), commands.begin(), commands.end());
    // N1 has an empty caption and so becomes the separator between Save and Exit. The binding
    // table refers to Save1, Exit1 and About1 by these names, so a renamed item must be renamed
    // there too.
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
