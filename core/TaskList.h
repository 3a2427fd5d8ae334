#pragma once
#include <cstdint>
#include <string>

#include "BusinessNode.h"
#include "MinuteCounts.h"

namespace dremo {

// The state of the day's list, owned by the view. The six members are changed
// only through AddTask, RemoveTask and DiscardTasks (pos is the drawing
// cursor, which the list operations do not use).
//
// Invariants:
//  1. count equals the number of entries reachable from beg along next; beg is
//     null exactly when count is 0.
//  2. The last entry's next is null; no entry is reachable twice.
//  3. While started is 0 and the list is not empty, tek is the last entry.
//  4. minutes counts exactly the entries reachable from beg, each at its time.
struct TaskList {
  int32_t count = 0;
  int32_t started = 0;
  BusinessNode* beg = nullptr;
  BusinessNode* tekpr = nullptr;
  BusinessNode* tek = nullptr;
  BusinessNode* pos = nullptr;
  // Beside the six: the entries per minute of the day, kept by the same three
  // operations, for the check.
  MinuteCounts minutes;

  TaskList() = default;
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;
  ~TaskList() { DiscardTasks(); }

  // Adds one entry: at the front while started is 1, otherwise at the end.
  // When the entry cannot be allocated the exception leaves the list as it was.
  void AddTask(const std::string& bus, const std::string& way, const std::string& chour,
               const std::string& app, const std::string& cminute);

  // Unlinks and frees entry, whose predecessor is prev (null for the first
  // entry). Returns the entry that followed it.
  BusinessNode* RemoveTask(BusinessNode* prev, BusinessNode* entry);

  // Frees every entry. started, tek and tekpr keep their values.
  void DiscardTasks() noexcept;
};

}  // namespace dremo
