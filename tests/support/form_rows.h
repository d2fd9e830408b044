#pragma once

#include "forms/form.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Every control of both windows as one row of a table, named after its
// window and its designed name, so that each is reported on its own.
struct FormRow {
    const forms::Form* form;
    const forms::Control* control;
};

inline void PrintTo(const FormRow& row, std::ostream* out) {
    *out << row.form->className << "." << row.control->name;
}

inline std::vector<FormRow> AllFormRows() {
    std::vector<FormRow> rows;
    for (const forms::Form* form : {&forms::MainForm(), &forms::HelpForm()}) {
        for (const forms::Control& control : form->controls) {
            rows.push_back({form, &control});
        }
    }
    return rows;
}

inline std::string FormRowName(const ::testing::TestParamInfo<FormRow>& row) {
    return row.param.form->className + "_" + row.param.control->name;
}

// The centre of a main-window control, as the pointer tests aim at it.
inline forms::Point CentreOf(const std::string& name) {
    const forms::Control* control = forms::FindControl(forms::MainForm(), name);
    EXPECT_NE(control, nullptr) << "no control named " << name;
    return control != nullptr ? forms::Centre(*control) : forms::Point{-1, -1};
}

// A kind of control that takes the focus, and so a place in the Tab walk.
inline bool TakesFocus(forms::Kind kind) {
    return kind == forms::Kind::Edit || kind == forms::Kind::CheckBox ||
           kind == forms::Kind::Button;
}
