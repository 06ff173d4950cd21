// The name a table row gives its case: the row's `name` field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace relogio::testing {

/// Names each case of a table after its row's `name` field; the last argument of
/// INSTANTIATE_TEST_SUITE_P.
inline constexpr struct RowName {
    template <typename Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
} rowName{};

} // namespace relogio::testing
