#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TaskList.h"

namespace dremo::test {

// Checks the three invariants of the list. The walk stops after count + 1
// steps, so a cycle shows as a failure instead of a hang.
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
  return ::testing::AssertionSuccess();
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
