#pragma once

#include <string>
#include <vector>

// The two windows described once, as data: what each control is, where it
// stands, what it says and how a screen reader names it. Each window room
// builds its windows by one loop over this description, so a caption or a
// place changes here alone, for both builds. Places and sizes are pixels at
// 96 pixels per inch from the top left corner of the client area (of the
// panel, for a control inside one).
namespace forms {

enum class Kind { Label, Picture, Panel, Edit, CheckBox, Button };

// "MS Sans Serif" 8 pt (character height 11), the same underlined, and
// "Arial" 12 pt bold (16) in fixed black.
enum class Font { Design, Underlined, Heading };

// A label's width follows its text in its font; kFitsText where the design
// gives none.
constexpr int kFitsText = 0;
// A picture shows the program's icon at 32 x 32 in its top left corner.
constexpr int kPictureIconSize = 32;

// What a field keeps from whoever looks on or reads the clipboard; both
// builds act on it.
struct Secrecy {
    // What it copies or selects is marked private (kept out of clipboard
    // histories and monitors, taken off the clipboard again after a while,
    // the selection given up when it is hidden).
    bool copiesPrivate = false;
    // The tip at a refused edit does not show the refused character, which
    // whoever looks on would learn.
    bool tipHidesCharacter = false;

    bool operator==(const Secrecy&) const = default;
};

struct Control {
    Kind kind;
    std::string name;
    std::string caption;
    int left;
    int top;
    int width;
    int height;
    Font font = Font::Design;
    // The designed name of the panel that holds it; empty for the window.
    std::string parent = {};
    // What a screen reader says; empty: the caption.
    std::string accessibleName = {};
    std::string accessibleDescription = {};
    Secrecy secrecy = {};
};

struct MenuItem {
    std::string name;
    // Empty for a separator.
    std::string caption;
};

struct Menu {
    std::string name;
    std::string caption;
    std::vector<MenuItem> items;
};

// The window's frame: a single fixed border with a caption, the system
// menu and a close box, and besides these the boxes and ways below.
struct Frame {
    bool minimiseBox;
    bool maximiseBox;
    // Above every window that does not stay on top itself.
    bool staysOnTop;
    // An entry of its own in the task bar.
    bool taskBarEntry;
};

struct Form {
    // The class and the designed name of the window.
    std::string className;
    std::string name;
    std::string caption;
    int clientWidth;
    int clientHeight;
    Frame frame;
    // In creation order, which is the tab order of those that take the focus.
    std::vector<Control> controls;
    std::vector<Menu> menus;
};

// TPassword, the main window.
const Form& MainForm();
// THelp, the help window.
const Form& HelpForm();

struct Point {
    int x;
    int y;
};
// Where a pointer lands on the control: its centre (for a label that fits
// its text, a few pixels into it), in its parent's client area.
Point Centre(const Control& control);

// What a screen reader says for the control: its accessible name, else its
// caption as it is read (in all but a label, an "&" marks the access letter
// and "&&" stands for one "&").
std::string SpokenName(const Control& control);

// The control of `form` named `name`; nullptr when there is none.
const Control* FindControl(const Form& form, const std::string& name);
// Its place in form.controls; -1 when there is none.
int ControlIndex(const Form& form, const std::string& name);

} // namespace forms
