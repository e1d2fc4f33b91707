#pragma once
// Names of parameterised test cases, so a case reads "Links/Panel.Reads/tcp", not "…/\"tcp\"".
#include <gtest/gtest.h>

#include <string>

namespace testenv {

inline std::string LinkName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

}  // namespace testenv
