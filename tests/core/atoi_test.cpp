/*
 * Checks ToInt against a table of texts, each with the number it must give. Where that number fits
 * an int, std::atoi must agree as well; texts that overflow are held against the saturated limits
 * alone. A separate test covers a std::string with a NUL inside, which the table's C strings can't
 * carry.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "Atoi.h"
#include "core_test_util.h"

namespace dremo {
namespace {

struct ToIntCase {
  const char* text;
  int32_t expected;
  bool atoiAgrees;  // atoi converts it without overflow
};

std::ostream& operator<<(std::ostream& os, const ToIntCase& c) {
  return os << test::Quoted(c.text);
}

class ToIntTest : public ::testing::TestWithParam<ToIntCase> {};

TEST_P(ToIntTest, ReadsLikeAtoiAndSaturates) {
  const ToIntCase& c = GetParam();
  EXPECT_EQ(ToInt(c.text), c.expected);
  // atoi has undefined behaviour for a value that doesn't fit an int, so the overflowing rows must
  // not reach it.
  if (c.atoiAgrees) {
    EXPECT_EQ(ToInt(c.text), std::atoi(c.text));
  }
}

// The zero-padded 2147483647 shows that saturation depends on the value and not on the number of
// digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToIntTest,
    ::testing::Values(ToIntCase{"7", 7, true},
                      ToIntCase{"  +7", 7, true},
                      ToIntCase{"-3", -3, true},
                      ToIntCase{"-0", 0, true},
                      ToIntCase{"0x10", 0, true},
                      ToIntCase{"12abc", 12, true},
                      ToIntCase{"09", 9, true},
                      ToIntCase{"", 0, true},
                      ToIntCase{"ten", 0, true},
                      ToIntCase{"+", 0, true},
                      ToIntCase{"-", 0, true},
                      ToIntCase{"+-5", 0, true},
                      ToIntCase{"- 5", 0, true},
                      ToIntCase{"5 6", 5, true},
                      ToIntCase{"\t\n 5", 5, true},
                      ToIntCase{"\v\f\r-8", -8, true},
                      ToIntCase{"2147483647", INT32_MAX, true},
                      ToIntCase{"-2147483648", INT32_MIN, true},
                      ToIntCase{"000000000000000000002147483647", INT32_MAX, true},
                      ToIntCase{"2147483648", INT32_MAX, false},
                      ToIntCase{"-2147483649", INT32_MIN, false},
                      ToIntCase{"99999999999", INT32_MAX, false},
                      ToIntCase{"-99999999999", INT32_MIN, false},
                      ToIntCase{"99999999999999999999999999999999", INT32_MAX, false},
                      ToIntCase{"-99999999999999999999999999999999x", INT32_MIN, false}));

TEST(ToInt, StopsAtAnEmbeddedNul) {
  // Written as one literal, \034 would be a single octal escape, so the text is split after the
  // NUL. The length 5 keeps the bytes behind the NUL in the string.
  const std::string text("12\0" "34", 5);
  EXPECT_EQ(ToInt(text), 12);
}

}  // namespace
}  // namespace dremo
