#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TaskList.h"

namespace dremo::test {

// The per-minute counts compared with the entries of the list, minute by
// minute; walks at most count + 1 entries.
inline ::testing::AssertionResult CountsMatchEntries(const TaskList& list) {
  std::map<int32_t, int32_t> expected;  // minute of the day, -1 outside the day
  int64_t reached = 0;
  for (const BusinessNode* e = list.beg; e != nullptr && reached <= list.count; e = e->next, ++reached) {
    const bool inDay = e->hour >= 0 && e->hour < 24 && e->minute >= 0 && e->minute < 60;
    ++expected[inDay ? e->hour * 60 + e->minute : -1];
  }
  for (int32_t m = -1; m < MinuteCounts::kMinutesPerDay; ++m) {
    const int32_t counted = m < 0 ? list.minutes.OutsideTheDay() : list.minutes.At(m);
    const auto it = expected.find(m);
    const int32_t listed = it == expected.end() ? 0 : it->second;
    if (counted != listed) {
      return ::testing::AssertionFailure()
             << (m < 0 ? std::string("outside the day") : "at " + std::to_string(m / 60) + ":" + std::to_string(m % 60))
             << " the counts hold " << counted << " but the list has " << listed;
    }
  }
  return ::testing::AssertionSuccess();
}

// Checks the invariants of the list, the per-minute counts included. The walk
// stops after count + 1 steps, so a cycle shows as a failure instead of a hang.
inline ::testing::AssertionResult ListIsConsistent(const TaskList& list) {
  if ((list.beg == nullptr) != (list.count == 0)) {
    return ::testing::AssertionFailure()
           << "beg is " << (list.beg ? "set" : "null") << " but count is " << list.count;
  }
  std::set<const BusinessNode*> seen;
  const BusinessNode* last = nullptr;
  int64_t reached = 0;
  for (const BusinessNode* e = list.beg; e != nullptr; e = e->next) {
    if (!seen.insert(e).second) return ::testing::AssertionFailure() << "an entry is reachable twice";
    if (++reached > static_cast<int64_t>(list.count) + 1) break;
    last = e;
  }
  if (reached != list.count) {
    return ::testing::AssertionFailure()
           << "count is " << list.count << " but " << reached << " entries are reachable";
  }
  if (list.started == 0 && list.count > 0 && list.tek != last) {
    return ::testing::AssertionFailure() << "started is 0 and tek is not the last entry";
  }
  return CountsMatchEntries(list);
}

// The business texts of the list in order.
inline std::vector<std::string> Buses(const TaskList& list) {
  std::vector<std::string> out;
  for (const BusinessNode* e = list.beg; e != nullptr && out.size() <= 1000000; e = e->next) {
    out.push_back(e->bus);
  }
  return out;
}

inline bool Contains(const TaskList& list, const BusinessNode* entry) {
  for (const BusinessNode* e = list.beg; e != nullptr; e = e->next) {
    if (e == entry) return true;
  }
  return false;
}

// A text in double quotes with control characters written as escapes, for
// readable test names.
inline std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\v': out += "\\v"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Adds an entry with the given text, way "1" and the given time texts.
inline void Add(TaskList& list, const std::string& bus, const std::string& chour = "10",
                const std::string& cminute = "30", const std::string& way = "1") {
  list.AddTask(bus, way, chour, "", cminute);
}

}  // namespace dremo::test
