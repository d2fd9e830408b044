/*
 * Pairs each control name and event of the two windows with the handler that answers it.
 * DescribeMain lists the fixed rows and adds one per grid row for the password fields. BindAll in
 * the header walks the finished tables and calls each row's handler through On.
 */
#include "forms/bindings.h"

#include "forms/commands.h"
#include "forms/grid.h"
#include "forms/password_mask.h"

namespace forms {
namespace {

using Main = Binding<MainWindow>;

std::vector<Main> DescribeMain() {
    std::vector<Main> bindings = {
        {"Password", Event::Create, On<FormCreate>},
        {"Password", Event::PointerMove, On<FormMouseMove>},
        {"Encrypt", Event::Click, On<EncryptClick>},
        {"Save1", Event::Click, On<Save1Click>},
        {"SaveandExit", Event::Click, On<SaveandExitClick>},
        {"QuitButton", Event::Click, On<QuitButtonClick>},
        {"Exit1", Event::Click, On<QuitButtonClick>},
        {"ClearAllFieldsButton", Event::Click, On<ClearAllFieldsButtonClick>},
        {"HelpButton", Event::Click, On<HelpButtonClick>},
        {"About1", Event::Click, On<About1Click>},
    };
    // Password1MouseMove to Password6MouseMove: one family over the rows.
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        // For row 3 this binds "Password3" and stores 3, which On passes to a handler that takes a
        // row.
        bindings.push_back({CellControlName(store::TextCell::Password, row), Event::PointerMove,
                            On<PasswordMouseMove>, row});
    }
    return bindings;
}

} // namespace

const std::vector<Binding<MainWindow>>& MainBindings() {
    // Static because BindAll's handlers keep references to these rows; a local table would leave
    // them dangling.
    static const std::vector<Binding<MainWindow>> bindings = DescribeMain();
    return bindings;
}

const std::vector<Binding<FormWindow>>& HelpBindings() {
    static const std::vector<Binding<FormWindow>> bindings = {
        {"Button1", Event::Click, On<Button1Click>},
    };
    return bindings;
}

} // namespace forms
