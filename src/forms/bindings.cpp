#include "forms/bindings.h"

#include "forms/commands.h"
#include "forms/grid.h"
#include "forms/password_mask.h"

namespace forms {
namespace {

std::vector<Binding<MainWindow>> DescribeMain() {
    std::vector<Binding<MainWindow>> bindings = {
        {"Password", Event::Create,
         [](MainWindow& w, int) {
             FormCreate(w);
         }},
        {"Password", Event::PointerMove,
         [](MainWindow& w, int) {
             FormMouseMove(w);
         }},
        {"Encrypt", Event::Click,
         [](MainWindow& w, int) {
             EncryptClick(w);
         }},
        {"Save1", Event::Click,
         [](MainWindow& w, int) {
             Save1Click(w);
         }},
        {"SaveandExit", Event::Click,
         [](MainWindow& w, int) {
             SaveandExitClick(w, w);
         }},
        {"QuitButton", Event::Click,
         [](MainWindow& w, int) {
             QuitButtonClick(w);
         }},
        {"Exit1", Event::Click,
         [](MainWindow& w, int) {
             QuitButtonClick(w);
         }},
        {"ClearAllFieldsButton", Event::Click,
         [](MainWindow& w, int) {
             ClearAllFieldsButtonClick(w);
         }},
        {"HelpButton", Event::Click,
         [](MainWindow& w, int) {
             HelpButtonClick(w);
         }},
        {"About1", Event::Click,
         [](MainWindow& w, int) {
             About1Click(w);
         }},
    };
    // Password1MouseMove to Password6MouseMove: one family over the rows.
    for (int row = store::kFirstRow; row <= store::kLastRow; ++row) {
        bindings.push_back({CellName(Cell::Password, row), Event::PointerMove,
                            [](MainWindow& w, int r) { PasswordMouseMove(w, r); }, row});
    }
    return bindings;
}

} // namespace

const std::vector<Binding<MainWindow>>& MainBindings() {
    static const std::vector<Binding<MainWindow>> bindings = DescribeMain();
    return bindings;
}

const std::vector<Binding<FormWindow>>& HelpBindings() {
    static const std::vector<Binding<FormWindow>> bindings = {
        {"Button1", Event::Click,
         [](FormWindow& w, int) {
             Button1Click(w);
         }},
    };
    return bindings;
}

} // namespace forms
