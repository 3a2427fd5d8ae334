#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DueCheck.h"
#include "TaskList.h"
#include "check_walk.h"
#include "core_test_util.h"

namespace dremo {
namespace {

using test::Buses;
using test::ListIsConsistent;
using test::TickGuard;
using Events = std::vector<std::string>;

ClockReading At(int32_t hour, int32_t minute, int32_t day = 22, int32_t month = 12,
                int32_t year = 2026) {
  return ClockReading{year, month, day, hour, minute};
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

// Records what the check asks of its view, with the list as the view sees it
// at that moment.
class RecordingOps : public test::CheckRecorder {
 public:
  explicit RecordingOps(TaskList& list) : list_(list) {}
  Events events;

  void FireTask(const BusinessNode& entry, const BusinessNode* before, int32_t row) override {
    // The reminder runs before the removal: the entry must still be in the
    // list, which a paint during a reminder dialog walks.
    EXPECT_TRUE(test::Contains(list_, &entry)) << entry.bus << " left the list before its reminder";
    EXPECT_TRUE(ListIsConsistent(list_));
    // The walk hands over where the entry stands, which its removal and the
    // table's notices use.
    EXPECT_EQ(before != nullptr ? before->next : list_.beg, &entry) << entry.bus << ": not the entry after before";
    EXPECT_EQ(RowOf(&entry), row) << entry.bus;
    events.push_back("fire " + entry.bus);
  }
  void RedrawTable() override {
    EXPECT_TRUE(ListIsConsistent(list_));
    events.push_back("redraw " + Join(Buses(list_)));
  }
  void EraseTable() override {
    EXPECT_TRUE(ListIsConsistent(list_));
    events.push_back("erase count=" + std::to_string(list_.count));
  }

 private:
  int32_t RowOf(const BusinessNode* entry) const {
    int32_t row = 0;
    for (const BusinessNode* e = list_.beg; e != nullptr && e != entry; e = e->next) ++row;
    return row;
  }

  TaskList& list_;
};

class DueCheckTest : public ::testing::Test {
 protected:
  void Add(const std::string& bus, const std::string& chour, const std::string& cminute) {
    list.AddTask(bus, "1", chour, "", cminute);
  }
  // Before an add, as the view does: a new day's first entry ends the old
  // day's list.
  bool DiscardIfNewDay(const ClockReading& now) {
    if (!check.NewDayBeforeAdd(now)) return false;
    list.DiscardTasks();
    return true;
  }
  Events Run(const ClockReading& now) {
    ops.events.clear();
    test::RunCheck(check, list, now, ops);
    EXPECT_TRUE(ListIsConsistent(list));
    return ops.events;
  }

  TaskList list;
  DueCheck check;
  RecordingOps ops{list};
};

TEST_F(DueCheckTest, PerformsEveryDueEntryInListOrderWithARedrawAfterEachRemoval) {
  Add("A", "10", "30");
  Add("B", "10", "31");
  Add("C", "10", "30");
  Add("D", "11", "30");
  list.started = 1;
  EXPECT_EQ(Run(At(10, 30)), (Events{"fire A", "redraw B C D", "fire C", "redraw B D"}));
  EXPECT_EQ(Buses(list), (std::vector<std::string>{"B", "D"}));
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.started, 1);
  // Performed entries are gone: a later check in the same minute does nothing.
  EXPECT_EQ(Run(At(10, 30)), Events{});
}

TEST_F(DueCheckTest, LastRemovalEmptiesTheListAndStartedFallsToZero) {
  Add("A", "7", "5");
  Add("B", "07", " 5");
  list.started = 1;
  EXPECT_EQ(Run(At(7, 5)), (Events{"fire A", "redraw B", "fire B", "redraw "}));
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.beg, nullptr);
  EXPECT_EQ(list.started, 0);

  // Entries added afterwards are appended and still performed when due.
  Add("E", "7", "6");
  Add("F", "7", "8");
  EXPECT_EQ(Buses(list), (std::vector<std::string>{"E", "F"}));
  EXPECT_EQ(Run(At(7, 6)), (Events{"fire E", "redraw F"}));
}

TEST_F(DueCheckTest, MidnightDiscardsWithoutPerformingAndKeepsStarted) {
  Add("A", "0", "0");
  Add("B", "10", "30");
  list.started = 1;
  EXPECT_EQ(Run(At(0, 0)), (Events{"erase count=0"}));
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.beg, nullptr);
  EXPECT_EQ(list.started, 1);

  // An entry added during 00:00 goes with the next check in that minute.
  Add("C", "0", "0");
  EXPECT_EQ(Run(At(0, 0)), (Events{"erase count=0"}));
  EXPECT_EQ(list.count, 0);
}

TEST_F(DueCheckTest, EmptyListDrawsNothingButItsReadingIsRemembered) {
  EXPECT_EQ(Run(At(10, 30)), Events{});
  ASSERT_TRUE(check.HasPrevious());
  EXPECT_EQ(check.Previous().MinuteOfDay(), 10 * 60 + 30);
  EXPECT_EQ(Run(At(0, 0)), Events{}) << "an empty list is not erased at 00:00";

  // The reading of an empty-list check counts for the catch-up of the next.
  Run(At(10, 30));
  Add("late", "10", "31");
  EXPECT_EQ(Run(At(10, 33)), (Events{"fire late", "redraw "}));
}

TEST_F(DueCheckTest, TimesOutsideTheDayAreNeverPerformed) {
  for (const auto& [h, m] : std::vector<std::pair<const char*, const char*>>{
           {"24", "0"}, {"25", "10"}, {"-1", "30"}, {"10", "60"}, {"10", "-1"},
           {"0", "600"}, {"-1", "90"}, {"99999999999", "0"}, {"ten", "x"}}) {
    Add(std::string(h) + ":" + m, h, m);
  }
  Add("noon", "12", "0");
  const int32_t outside = list.count - 1;

  // Every minute of the day, one check each ...
  for (int32_t minute = 1; minute < 24 * 60; ++minute) {
    for (const std::string& e : Run(At(minute / 60, minute % 60))) {
      if (e.rfind("fire ", 0) == 0) {
        EXPECT_EQ(e, "fire noon");
      }
    }
  }
  EXPECT_EQ(list.count, outside);
  // ... and one long gap spanning almost the whole day.
  Add("one", "1", "0");
  DueCheck fresh;
  test::RunCheck(fresh, list, At(0, 1), ops);
  ops.events.clear();
  test::RunCheck(fresh, list, At(23, 59), ops);
  EXPECT_EQ(ops.events, (Events{"fire one", "redraw " + Join(Buses(list))}));
  EXPECT_EQ(list.count, outside);
}

// The catch-up of minutes no check saw. Entries are added after the previous
// check, so that none of them was performed by it.
struct CatchUpCase {
  const char* name;
  std::optional<ClockReading> previous;
  ClockReading now;
  std::vector<std::pair<const char*, const char*>> entries;  // hour, minute texts
  Events events;
  int32_t countAfter;
  bool previousIsStart = false;  // previous is the Start command's reading, not a check's
};

std::ostream& operator<<(std::ostream& os, const CatchUpCase& c) { return os << c.name; }

class DueCheckCatchUp : public DueCheckTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(DueCheckCatchUp, PerformsMinutesNoCheckSaw) {
  const CatchUpCase& c = GetParam();
  if (c.previous && c.previousIsStart) check.RecordStart(*c.previous);
  if (c.previous && !c.previousIsStart) Run(*c.previous);
  for (const auto& [h, m] : c.entries) Add(std::string(h) + ":" + m, h, m);
  list.started = 1;
  EXPECT_EQ(Run(c.now), c.events);
  EXPECT_EQ(list.count, c.countAfter);
  EXPECT_EQ(list.started, 1);
  ASSERT_TRUE(check.HasPrevious());
  EXPECT_TRUE(check.Previous().SameDate(c.now));
  EXPECT_EQ(check.Previous().MinuteOfDay(), c.now.MinuteOfDay());
  EXPECT_FALSE(check.PreviousIsStart());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DueCheckCatchUp,
    ::testing::Values(
        CatchUpCase{"FirstCheckOnlyExact",
                    std::nullopt, At(10, 30),
                    {{"10", "29"}, {"10", "30"}, {"0", "1"}, {"10", "31"}},
                    {"fire 10:30", "redraw 10:29 0:1 10:31"}, 3},
        CatchUpCase{"GapSameDate",
                    At(10, 30), At(10, 34),
                    {{"10", "34"}, {"10", "35"}, {"10", "32"}, {"10", "30"}, {"10", "31"},
                     {"10", "29"}},
                    {"fire 10:34", "redraw 10:35 10:32 10:30 10:31 10:29", "fire 10:32",
                     "redraw 10:35 10:30 10:31 10:29", "fire 10:31", "redraw 10:35 10:30 10:29"},
                    3},
        CatchUpCase{"GapAcrossTheHour",
                    At(9, 58), At(10, 1),
                    {{"9", "58"}, {"9", "59"}, {"10", "0"}, {"10", "1"}, {"10", "2"}},
                    {"fire 9:59", "redraw 9:58 10:0 10:1 10:2", "fire 10:0", "redraw 9:58 10:1 10:2",
                     "fire 10:1", "redraw 9:58 10:2"},
                    2},
        CatchUpCase{"EntryAtPreviousMinuteNotPerformed",
                    At(10, 30), At(10, 31),
                    {{"10", "30"}},
                    {}, 1},
        CatchUpCase{"SameMinuteAgainOnlyExact",
                    At(10, 30), At(10, 30),
                    {{"10", "30"}, {"10", "29"}},
                    {"fire 10:30", "redraw 10:29"}, 1},
        CatchUpCase{"ClockGoingBackwards",
                    At(10, 30), At(10, 20),
                    {{"10", "25"}, {"10", "20"}, {"10", "10"}, {"10", "30"}},
                    {"fire 10:20", "redraw 10:25 10:10 10:30"}, 3},
        CatchUpCase{"DateChangeDiscards",
                    At(10, 30, 22), At(10, 35, 23),
                    {{"10", "32"}, {"10", "35"}},
                    {"erase count=0"}, 0},
        CatchUpCase{"DateGoingBackwardsDiscards",
                    At(10, 30, 23), At(10, 35, 22),
                    {{"10", "32"}, {"10", "35"}},
                    {"erase count=0"}, 0},
        CatchUpCase{"OtherMonthDiscards",
                    At(10, 30, 22, 11), At(10, 35, 22, 12),
                    {{"10", "35"}},
                    {"erase count=0"}, 0},
        CatchUpCase{"OtherYearDiscards",
                    At(10, 30, 22, 12, 2025), At(10, 35, 22, 12, 2026),
                    {{"10", "35"}},
                    {"erase count=0"}, 0},
        CatchUpCase{"MidnightAfterAGapDiscards",
                    At(23, 58, 22), At(0, 0, 23),
                    {{"23", "59"}, {"0", "0"}},
                    {"erase count=0"}, 0}),
    [](const ::testing::TestParamInfo<CatchUpCase>& info) { return std::string(info.param.name); });

// Before the first check, Start's reading stands for the previous check's,
// with Start's own minute still unseen: a dialog opened right after Start can
// hold every tick back past the minutes that follow it.
CatchUpCase AfterStart(const char* name, ClockReading start, ClockReading now,
                       std::vector<std::pair<const char*, const char*>> entries, Events events,
                       int32_t countAfter) {
  return CatchUpCase{name, start, now, std::move(entries), std::move(events), countAfter, true};
}

INSTANTIATE_TEST_SUITE_P(
    AfterStart, DueCheckCatchUp,
    ::testing::Values(
        AfterStart("StartsOwnMinute", At(14, 0), At(14, 2),
                   {{"14", "0"}, {"14", "5"}},
                   {"fire 14:0", "redraw 14:5"}, 1),
        AfterStart("LaterMinutesPassed", At(14, 0), At(14, 3),
                   {{"14", "4"}, {"14", "1"}, {"14", "3"}, {"14", "2"}},
                   {"fire 14:1", "redraw 14:4 14:3 14:2", "fire 14:3", "redraw 14:4 14:2",
                    "fire 14:2", "redraw 14:4"}, 1),
        AfterStart("EarlierMinuteNotPerformed", At(14, 0), At(14, 2),
                   {{"13", "59"}, {"14", "1"}, {"0", "0"}},
                   {"fire 14:1", "redraw 13:59 0:0"}, 2),
        AfterStart("FirstCheckInStartsMinute", At(14, 0), At(14, 0),
                   {{"14", "0"}, {"13", "59"}, {"14", "1"}},
                   {"fire 14:0", "redraw 13:59 14:1"}, 2),
        AfterStart("AcrossTheHour", At(9, 59), At(10, 1),
                   {{"9", "58"}, {"9", "59"}, {"10", "0"}},
                   {"fire 9:59", "redraw 9:58 10:0", "fire 10:0", "redraw 9:58"}, 1),
        AfterStart("TimesOutsideTheDayStayOut", At(10, 0), At(11, 2),
                   {{"10", "60"}, {"9", "61"}, {"11", "0"}, {"-1", "660"}},
                   {"fire 11:0", "redraw 10:60 9:61 -1:660"}, 3),
        AfterStart("ClockGoingBackwards", At(14, 5), At(14, 2),
                   {{"14", "3"}, {"14", "5"}, {"14", "2"}},
                   {"fire 14:2", "redraw 14:3 14:5"}, 2),
        AfterStart("AnotherDayDiscards", At(14, 0, 22), At(14, 2, 23),
                   {{"14", "1"}},
                   {"erase count=0"}, 0),
        AfterStart("OverMidnightDiscards", At(23, 59, 22), At(0, 1, 23),
                   {{"23", "59"}, {"0", "0"}},
                   {"erase count=0"}, 0)),
    [](const ::testing::TestParamInfo<CatchUpCase>& info) { return std::string(info.param.name); });

TEST_F(DueCheckTest, OnlyTheFirstStartBeforeAnyCheckCounts) {
  // A second Start before the first check keeps the first one's reading.
  Add("A", "14", "0");
  check.RecordStart(At(14, 0));
  check.RecordStart(At(14, 1));
  EXPECT_EQ(Run(At(14, 2)), (Events{"fire A", "redraw "}));

  // Once a check has read the clock, Start changes nothing of the catch-up:
  // the check's own minute stays seen.
  Add("B", "14", "2");
  check.RecordStart(At(14, 2));
  EXPECT_FALSE(check.PreviousIsStart());
  EXPECT_EQ(Run(At(14, 4)), Events{});
  EXPECT_EQ(Buses(list), std::vector<std::string>{"B"});
}

TEST_F(DueCheckTest, EntryConfirmedOnTheDayAfterStartOutlivesTheOldList) {
  Add("yesterday", "12", "0");
  check.RecordStart(At(23, 59, 22));
  EXPECT_TRUE(DiscardIfNewDay(At(0, 3, 23)));
  EXPECT_FALSE(check.PreviousIsStart());
  Add("breakfast", "8", "0");
  EXPECT_EQ(Run(At(0, 4, 23)), Events{});
  EXPECT_EQ(Buses(list), std::vector<std::string>{"breakfast"});
}

TEST_F(DueCheckTest, CheckAfterASkippedMinutePerformsItsEntry) {
  Add("A", "10", "30");
  Add("B", "10", "31");
  EXPECT_EQ(Run(At(10, 30)), (Events{"fire A", "redraw B"}));
  EXPECT_EQ(Run(At(10, 32)), (Events{"fire B", "redraw "}));
  EXPECT_EQ(list.started, 0);
}

// An entry added after midnight, when no check has run since the day before
// (the new-task dialog was open over midnight), belongs to the new day: the
// old day's list ends before it is added, and the next check keeps it.
TEST_F(DueCheckTest, EntryAddedOnANewDayOutlivesTheOldDaysList) {
  Add("yesterday", "12", "0");
  Run(At(23, 58, 22));
  EXPECT_TRUE(DiscardIfNewDay(At(0, 1, 23)));
  EXPECT_EQ(list.count, 0);
  Add("breakfast", "8", "0");
  EXPECT_EQ(Run(At(0, 2, 23)), Events{});
  EXPECT_EQ(Buses(list), std::vector<std::string>{"breakfast"});
  EXPECT_EQ(Run(At(8, 0, 23)), (Events{"fire breakfast", "redraw "}));
}

TEST_F(DueCheckTest, AddOnTheSameDayOrBeforeAnyCheckDiscardsNothing) {
  Add("A", "12", "0");
  EXPECT_FALSE(DiscardIfNewDay(At(23, 0, 22)));  // no check yet
  Run(At(10, 0, 22));
  EXPECT_FALSE(DiscardIfNewDay(At(10, 5, 22)));
  EXPECT_EQ(Buses(list), std::vector<std::string>{"A"});
  // The previous reading stays: the minutes since it are still caught up.
  EXPECT_EQ(check.Previous().minute, 0);
}

TEST(TickGuard, AddingHoldsTheTick) {
  TickGuard guard;
  int checks = 0;
  guard.adding = 1;
  guard.Tick([&] { ++checks; });
  EXPECT_EQ(checks, 0);
  guard.adding = 0;
  guard.Tick([&] { ++checks; });
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(guard.checking, 0);
}

TEST(TickGuard, CheckingHoldsAReentrantTick) {
  TickGuard guard;
  int outer = 0;
  int inner = 0;
  guard.Tick([&] {
    ++outer;
    EXPECT_EQ(guard.checking, 1);
    // A reminder dialog's nested loop dispatches further ticks.
    guard.Tick([&] { ++inner; });
    guard.Tick([&] { ++inner; });
    EXPECT_EQ(guard.checking, 1);
  });
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(guard.checking, 0);
}

TEST(TickGuard, CheckingFallsBackAfterAnException) {
  TickGuard guard;
  EXPECT_THROW(guard.Tick([] { throw std::runtime_error("reminder failed"); }), std::runtime_error);
  EXPECT_EQ(guard.checking, 0);
  int checks = 0;
  guard.Tick([&] { ++checks; });
  EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace dremo
