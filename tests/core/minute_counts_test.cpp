/*
 * Checks that the per-minute counts of a TaskList follow its entries through adding, removing and
 * discarding. The parameterized test puts one entry with a varying time between two at noon, and
 * the last test asks for ranges that reach beyond the day.
 */
#include <gtest/gtest.h>

#include <string>

#include "MinuteCounts.h"
#include "TaskList.h"
#include "core_test_util.h"

namespace dremo {
namespace {

using test::CountsMatchEntries;

// Where an entry's typed time is counted: its minute of the day, or apart
// (-1) when its hour or minute lies outside a day.
struct CountedAt {
  const char* chour;
  const char* cminute;
  int32_t minuteOfDay;
};

class MinuteCountsTest : public ::testing::TestWithParam<CountedAt> {};

TEST_P(MinuteCountsTest, EntryIsCountedAtItsTimeOrApart) {
  const CountedAt& c = GetParam();
  TaskList list;
  list.AddTask("before", "1", "12", "", "0");
  list.AddTask("it", "1", c.chour, "", c.cminute);
  list.AddTask("after", "1", "12", "", "0");
  ASSERT_TRUE(CountsMatchEntries(list));
  const int32_t noon = 12 * 60;
  if (c.minuteOfDay < 0) {
    EXPECT_EQ(list.minutes.OutsideTheDay(), 1);
  } else {
    // The two neighbours already stand at 12:00, so an entry typed for noon makes three there.
    EXPECT_EQ(list.minutes.At(c.minuteOfDay), c.minuteOfDay == noon ? 3 : 1);
    EXPECT_TRUE(list.minutes.AnyBetween(c.minuteOfDay, c.minuteOfDay));
  }
  // No other minute holds it: 10:60 is not 11:00.
  int32_t inDay = 0;
  for (int32_t m = 0; m < MinuteCounts::kMinutesPerDay; ++m) inDay += list.minutes.At(m);
  EXPECT_EQ(inDay, c.minuteOfDay < 0 ? 2 : 3);

  // RemoveTask takes the predecessor first: beg is "before", and its next is the entry under test.
  list.RemoveTask(list.beg, list.beg->next);
  EXPECT_TRUE(CountsMatchEntries(list));
  EXPECT_EQ(list.minutes.OutsideTheDay(), 0);
  EXPECT_EQ(list.minutes.At(noon), 2);
  list.DiscardTasks();
  EXPECT_TRUE(CountsMatchEntries(list));
  EXPECT_FALSE(list.minutes.AnyBetween(0, MinuteCounts::kMinutesPerDay - 1));
}

// Hour and minute must each be in range on their own: "-1" and "600" would add up to -60 + 600 =
// 540, which is 9:00, yet the entry is counted apart. An empty text reads as 0, so two of them
// mean 0:00.
INSTANTIATE_TEST_SUITE_P(
    Times, MinuteCountsTest,
    ::testing::Values(CountedAt{"0", "0", 0}, CountedAt{"23", "59", 23 * 60 + 59},
                      CountedAt{" 9", "05min", 9 * 60 + 5}, CountedAt{"", "", 0},
                      CountedAt{"12", "0", 12 * 60}, CountedAt{"10", "60", -1},
                      CountedAt{"9", "61", -1}, CountedAt{"24", "0", -1}, CountedAt{"-1", "600", -1},
                      CountedAt{"0", "-1", -1}, CountedAt{"2147483647", "2147483647", -1},
                      CountedAt{"-2147483648", "0", -1}, CountedAt{"99999999999", "0", -1}));

TEST(MinuteCounts, AnyBetweenKeepsToTheDay) {
  TaskList list;
  list.AddTask("first", "1", "0", "", "0");
  list.AddTask("last", "1", "23", "", "59");
  list.AddTask("odd", "1", "25", "", "0");
  const MinuteCounts& m = list.minutes;
  EXPECT_TRUE(m.AnyBetween(-100, 0));
  EXPECT_TRUE(m.AnyBetween(1439, 5000));
  EXPECT_FALSE(m.AnyBetween(1, 1438));
  EXPECT_FALSE(m.AnyBetween(1439, 0)) << "last before first is no minute at all";
  // 25:00 would be minute 1500, inside this range, but it is counted apart and so isn't found
  // here.
  EXPECT_FALSE(m.AnyBetween(1440, 2000));
  EXPECT_EQ(m.At(-1), 0);
  EXPECT_EQ(m.At(1440), 0);
}

}  // namespace
}  // namespace dremo
