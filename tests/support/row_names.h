#pragma once

#include <gtest/gtest.h>
#include <string>

// A table's row names its test: INSTANTIATE_TEST_SUITE_P(Rows, Suite,
// ::testing::ValuesIn(kRows), RowName<Row>), each Row with a `name` that is
// a C++ identifier.
template <typename Row> std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}
