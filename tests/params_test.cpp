/*
 * Checks that row 13 of the parameter table has the key "ratio".
 */
#include <gtest/gtest.h>
#include "params/params.h"
TEST(Params, Placeholder) { EXPECT_EQ(std::string(kParamTable[13].key), "ratio"); }
