/*
 * Feeds short way texts to ReminderOf and compares the reminder chosen: only the bare digits 1 to
 * 3 select one, and a blank, zero or line feed beside them gives kNone.
 */
#include <gtest/gtest.h>

#include <string>

#include "BusinessNode.h"
#include "core_test_util.h"

namespace dremo {
namespace {

struct WayCase {
  const char* way;
  Reminder reminder;
};

// gtest prints a failing parameter through this operator; Quoted makes blanks and the line feed in
// "3\n" visible.
std::ostream& operator<<(std::ostream& os, const WayCase& c) { return os << "way " << test::Quoted(c.way); }

class WayTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(WayTest, ChoosesOnlyTheExactWay) { EXPECT_EQ(ReminderOf(GetParam().way), GetParam().reminder); }

INSTANTIATE_TEST_SUITE_P(
    Ways, WayTest,
    ::testing::Values(WayCase{"1", Reminder::kMessage},
                      WayCase{"2", Reminder::kSound},
                      WayCase{"3", Reminder::kApplication},
                      WayCase{"", Reminder::kNone},
                      WayCase{"4", Reminder::kNone},
                      WayCase{"0", Reminder::kNone},
                      WayCase{" 1", Reminder::kNone},
                      WayCase{"1 ", Reminder::kNone},
                      WayCase{"01", Reminder::kNone},
                      WayCase{"11", Reminder::kNone},
                      WayCase{"3\n", Reminder::kNone}));

}  // namespace
}  // namespace dremo
