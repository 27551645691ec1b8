// Names a parameterised GoogleTest case after the `name` of its table row.
#pragma once

#include <gtest/gtest.h>
#include <string>

struct CaseName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &test) const
    {
        return std::string(test.param.name);
    }
};
