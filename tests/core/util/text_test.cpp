#include <gtest/gtest.h>
#include "core/util/text.hpp"
TEST(Text, Placeholder) { EXPECT_EQ(telvor::formatNumber(0, true, 3.14), "3.1"); }
