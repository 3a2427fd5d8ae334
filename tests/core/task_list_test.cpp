/*
 * Drives TaskList through adding, removing and discarding entries, and compares the order of the
 * texts, the count and the end pointers with what is expected. ListIsConsistent walks the links
 * after the changes, so a broken chain or a wrong per-minute count fails too. Memory is checked by
 * reading LiveAllocations before and after a step; such a reading is only meaningful if nothing
 * else allocates or frees in between. The last suite makes AddTask fail at one allocation after
 * another and compares the list with a snapshot.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "TaskList.h"
#include "alloc_hook.h"
#include "core_test_util.h"

namespace dremo {
namespace {

using test::Add;
using test::Buses;
using test::ListIsConsistent;
using Order = std::vector<std::string>;

TEST(TaskList, NewListIsEmptyAndDiscardingItChangesNothing) {
  TaskList list;
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.started, 0);
  EXPECT_EQ(list.beg, nullptr);
  list.DiscardTasks();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.beg, nullptr);
  EXPECT_TRUE(ListIsConsistent(list));
}

TEST(TaskList, AppendsBeforeStartAndInsertsAtFrontAfterIt) {
  TaskList list;
  for (const char* bus : {"A", "B", "C"}) {
    Add(list, bus);
    ASSERT_TRUE(ListIsConsistent(list)) << "after adding " << bus;
  }
  EXPECT_EQ(Buses(list), (Order{"A", "B", "C"}));
  EXPECT_EQ(list.count, 3);
  ASSERT_NE(list.tek, nullptr);
  EXPECT_EQ(list.tek->bus, "C");

  // A nonzero started switches AddTask from appending to front insertion, so D and then E end up
  // in reverse order of adding.
  list.started = 1;
  Add(list, "D");
  ASSERT_TRUE(ListIsConsistent(list));
  EXPECT_EQ(Buses(list), (Order{"D", "A", "B", "C"}));
  Add(list, "E");
  ASSERT_TRUE(ListIsConsistent(list));
  EXPECT_EQ(Buses(list), (Order{"E", "D", "A", "B", "C"}));
  EXPECT_EQ(list.count, 5);
  EXPECT_EQ(list.started, 1);
}

TEST(TaskList, FrontInsertionIntoEmptyListMakesOneEntry) {
  TaskList list;
  list.started = 1;
  Add(list, "X");
  ASSERT_TRUE(ListIsConsistent(list));
  ASSERT_NE(list.beg, nullptr);
  EXPECT_EQ(list.beg->bus, "X");
  EXPECT_EQ(list.beg->next, nullptr);
  EXPECT_EQ(list.count, 1);
}

// The texts stay exactly as typed while the numbers are read from them: the blank and the zero in
// " 09" still give 9, and "5min" gives 5 because the conversion stops at the first character that
// is no digit.
TEST(TaskList, AddKeepsTextsAsTypedAndConvertsNumbers) {
  TaskList list;
  list.AddTask("call Bob", "3", " 09", "xterm -e 'top'", "5min");
  const BusinessNode& e = *list.beg;
  EXPECT_EQ(e.bus, "call Bob");
  EXPECT_EQ(e.way, "3");
  EXPECT_EQ(e.chour, " 09");
  EXPECT_EQ(e.app, "xterm -e 'top'");
  EXPECT_EQ(e.cminute, "5min");
  EXPECT_EQ(e.hour, 9);
  EXPECT_EQ(e.minute, 5);
  EXPECT_EQ(e.iway, 3);
  EXPECT_EQ(e.reminder, Reminder::kApplication);
}

// Removing from A, B, C at each position.
struct RemoveCase {
  const char* name;
  int index;             // the entry removed
  Order after;           // the order left
  const char* successor; // returned entry, nullptr for none
  // With started at 0, tek must be the last entry, so only removing C moves it, back to B.
  const char* tek;       // tek afterwards
};

std::ostream& operator<<(std::ostream& os, const RemoveCase& c) { return os << c.name; }

class TaskListRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(TaskListRemove, UnlinksFreesAndKeepsTheRest) {
  const RemoveCase& c = GetParam();
  TaskList list;
  for (const char* bus : {"A", "B", "C"}) Add(list, bus);
  BusinessNode* prev = nullptr;
  BusinessNode* entry = list.beg;
  // RemoveTask needs the predecessor as well as the entry; for index 0 the loop does not run and
  // prev stays null, which stands for the front.
  for (int i = 0; i < c.index; ++i) {
    prev = entry;
    entry = entry->next;
  }
  const std::int64_t live = test::LiveAllocations();
  BusinessNode* successor = list.RemoveTask(prev, entry);
  // Less than, not an exact difference: how many blocks an entry owns depends on which of its
  // texts fit into the string's internal buffer.
  EXPECT_LT(test::LiveAllocations(), live) << "the entry was not freed";

  ASSERT_TRUE(ListIsConsistent(list));
  EXPECT_EQ(Buses(list), c.after);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.beg->bus, c.after.front());
  if (c.successor == nullptr) {
    EXPECT_EQ(successor, nullptr);
  } else {
    ASSERT_NE(successor, nullptr);
    EXPECT_EQ(successor->bus, c.successor);
  }
  ASSERT_NE(list.tek, nullptr);
  EXPECT_EQ(list.tek->bus, c.tek);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, TaskListRemove,
    ::testing::Values(RemoveCase{"Front", 0, {"B", "C"}, "B", "C"},
                      RemoveCase{"Middle", 1, {"A", "C"}, "C", "C"},
                      RemoveCase{"End", 2, {"A", "B"}, nullptr, "B"}),
    [](const ::testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

TEST(TaskList, RemovingTheOnlyEntryEmptiesTheList) {
  TaskList list;
  Add(list, "A");
  EXPECT_EQ(list.RemoveTask(nullptr, list.beg), nullptr);
  EXPECT_EQ(list.beg, nullptr);
  EXPECT_EQ(list.tek, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(ListIsConsistent(list));
}

TEST(TaskList, AddAfterRemovingTheLastAppendsBehindTheNewLast) {
  TaskList list;
  for (const char* bus : {"A", "B", "C"}) Add(list, bus);
  // Passes B as the predecessor and C as the entry. If tek still pointed at C afterwards, the next
  // append would link F behind a freed entry.
  list.RemoveTask(list.beg->next, list.beg->next->next);
  ASSERT_TRUE(ListIsConsistent(list));
  Add(list, "F");
  ASSERT_TRUE(ListIsConsistent(list));
  EXPECT_EQ(Buses(list), (Order{"A", "B", "F"}));
  EXPECT_EQ(list.tek->bus, "F");
}

TEST(TaskList, DiscardFreesEveryEntryAndKeepsStarted) {
  TaskList list;
  const std::int64_t live = test::LiveAllocations();
  for (const char* bus : {"A", "B", "C"}) Add(list, bus);
  list.started = 1;
  Add(list, "D");
  list.DiscardTasks();
  EXPECT_EQ(test::LiveAllocations(), live);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.beg, nullptr);
  EXPECT_EQ(list.started, 1);
  EXPECT_TRUE(ListIsConsistent(list));

  // The next add is a front insertion into the empty list and reads nothing
  // of the freed entries.
  Add(list, "G");
  ASSERT_TRUE(ListIsConsistent(list));
  EXPECT_EQ(Buses(list), (Order{"G"}));
  EXPECT_EQ(list.beg->next, nullptr);
}

TEST(TaskList, DestroyingTheListFreesEveryEntry) {
  // Read before the list exists, so that blocks the list itself may own must be gone as well.
  const std::int64_t live = test::LiveAllocations();
  {
    TaskList list;
    // Long texts, so that each text is a block of its own too.
    const std::string longText(40, 'x');
    for (int i = 0; i < 5; ++i) list.AddTask(longText, "1", longText, longText, longText);
    list.started = 1;
    // The last entry goes in at the front, so the destructor meets entries linked in both ways.
    list.AddTask(longText, "2", "7", "", "8");
    // Without this, the final comparison would also hold if the hook counted nothing.
    ASSERT_GT(test::LiveAllocations(), live);
  }
  EXPECT_EQ(test::LiveAllocations(), live);
}

// An allocation that fails inside AddTask, at the entry or at any of its texts,
// leaves all six members and every entry as they were and frees what it took.
struct AllocFailCase {
  const char* name;
  int started;
  int entriesBefore;
  Order afterSuccess;
};

std::ostream& operator<<(std::ostream& os, const AllocFailCase& c) { return os << c.name; }

class TaskListAllocationFailure : public ::testing::TestWithParam<AllocFailCase> {};

// Round n lets the n-th allocation of AddTask fail. If an add took six allocations, rounds 1 to 6
// would throw and round 7 would succeed, adding the entry once and ending the loop.
TEST_P(TaskListAllocationFailure, LeavesTheListAsItWas) {
  const AllocFailCase& c = GetParam();
  TaskList list;
  const char* names[] = {"A", "B"};
  for (int i = 0; i < c.entriesBefore; ++i) Add(list, names[i]);
  // Set only after the entries are in, so that A and B are appended in that order in every case.
  list.started = c.started;
  // Texts too long for the small-string buffer: each copy is an allocation.
  const std::string longText(64, 'n');
  const std::string bus = "N" + longText, chour = "12" + longText, cminute = "30" + longText;

  int failures = 0;
  for (int n = 1; n < 100; ++n) {
    const int32_t count = list.count;
    const int32_t started = list.started;
    BusinessNode* beg = list.beg;
    BusinessNode* tek = list.tek;
    BusinessNode* tekpr = list.tekpr;
    const Order order = Buses(list);
    // Taken after the order snapshot, whose own blocks live on until the end of the round and so
    // count in both readings.
    const std::int64_t live = test::LiveAllocations();
    bool threw = false;
    {
      // The inner scope disarms the trap before the checks below allocate. In the successful round
      // the failure is still pending, and the destructor cancels it.
      test::ScopedAllocationFailure trap(n);
      try {
        list.AddTask(bus, longText, chour, longText, cminute);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    }
    // Read before SCOPED_TRACE and Buses allocate, which would falsify the comparison.
    const std::int64_t liveAfter = test::LiveAllocations();
    if (!threw) break;
    ++failures;
    SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
    EXPECT_EQ(liveAfter, live) << "the failed add kept memory";
    EXPECT_EQ(list.count, count);
    EXPECT_EQ(list.started, started);
    EXPECT_EQ(list.beg, beg);
    EXPECT_EQ(list.tek, tek);
    EXPECT_EQ(list.tekpr, tekpr);
    EXPECT_EQ(Buses(list), order);
    ASSERT_TRUE(ListIsConsistent(list));
  }
  // The entry and each of its five texts are allocations of their own.
  EXPECT_GE(failures, 6);
  ASSERT_TRUE(ListIsConsistent(list));
  Order got = Buses(list);
  // Cuts the long text of the added entry down to "N" to match the table; the one-letter names
  // stay.
  for (std::string& text : got) {
    if (text.size() > 1) text = "N";
  }
  EXPECT_EQ(got, c.afterSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TaskListAllocationFailure,
    ::testing::Values(AllocFailCase{"FirstEntry", 0, 0, {"N"}},
                      AllocFailCase{"Append", 0, 2, {"A", "B", "N"}},
                      AllocFailCase{"FrontInsertion", 1, 2, {"N", "A", "B"}}),
    [](const ::testing::TestParamInfo<AllocFailCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dremo
