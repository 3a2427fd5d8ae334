/*
 * Fires one BusinessNode per table row against a ReminderActions that only records, then compares
 * the recorded calls, in order, with the row's list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BusinessNode.h"
#include "core_test_util.h"

namespace dremo {
namespace {

class RecordingActions : public ReminderActions {
 public:
  std::vector<std::string> calls;
  void ShowMessage() override { calls.push_back("message"); }
  void Beep() override { calls.push_back("beep"); }
  // The command line goes into the record, so a lost quote or blank fails the comparison.
  void RunCommandLine(const std::string& commandLine) override {
    calls.push_back("run " + commandLine);
  }
};

struct WayCase {
  const char* way;
  const char* app;
  std::vector<std::string> calls;
};

std::ostream& operator<<(std::ostream& os, const WayCase& c) {
  return os << "way " << test::Quoted(c.way) << " app " << test::Quoted(c.app);
}

class FireTaskTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(FireTaskTest, PerformsOnlyTheExactWay) {
  const WayCase& c = GetParam();
  BusinessNode entry;
  entry.bus = "meeting";
  entry.way = c.way;
  entry.app = c.app;
  entry.iway = 1;  // never read: only the text decides
  RecordingActions actions;
  entry.FireTask(actions);
  EXPECT_EQ(actions.calls, c.calls);
}

// The way counts as a whole text: " 1", "01" and "3\n" would read as the numbers 1 and 3, yet must
// cause no call. Way "3" with an empty app still asks for a run, recorded as "run " with nothing
// behind it.
INSTANTIATE_TEST_SUITE_P(
    Ways, FireTaskTest,
    ::testing::Values(WayCase{"1", "xterm", {"message"}},
                      WayCase{"2", "xterm", {"beep"}},
                      WayCase{"3", "xterm -e 'ls -l'", {"run xterm -e 'ls -l'"}},
                      WayCase{"3", "", {"run "}},
                      WayCase{"", "xterm", {}},
                      WayCase{"4", "xterm", {}},
                      WayCase{"0", "xterm", {}},
                      WayCase{" 1", "xterm", {}},
                      WayCase{"1 ", "xterm", {}},
                      WayCase{"01", "xterm", {}},
                      WayCase{"11", "xterm", {}},
                      WayCase{"3\n", "xterm", {}}));

}  // namespace
}  // namespace dremo
