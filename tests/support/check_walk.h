#pragma once
// The check as the view runs it, for tests of the core without a view: the
// walk's entries performed, removed and redrawn, each step told to a
// recorder. Header-only and free of Qt.
#include <cstdint>
#include <utility>

#include "core/DueCheck.h"
#include "core/TaskList.h"

namespace dremo::test {

// What a check asks of its view, as a test records it.
class CheckRecorder {
 public:
  virtual ~CheckRecorder() = default;
  // Before the removal of entry, whose predecessor the walk names before, at
  // the row the walk names.
  virtual void FireTask(const BusinessNode& entry, const BusinessNode* before, int32_t row) = 0;
  // After each removal, when count has already been lowered.
  virtual void RedrawTable() = 0;
  // After the list has been discarded.
  virtual void EraseTable() = 0;
};

inline void RunCheck(DueCheck& check, TaskList& list, const ClockReading& now, CheckRecorder& view) {
  DueWalk walk = check.Walk(list, now);
  if (walk.EndsTheDay()) {
    list.DiscardTasks();
    view.EraseTable();
    return;
  }
  while (BusinessNode* entry = walk.Next()) {
    view.FireTask(*entry, walk.Before(), walk.Row());
    walk.Removed(list.RemoveTask(walk.Before(), entry));
    view.RedrawTable();
  }
}

// The timer's two guard flags held together, as a test owns them.
struct TickGuard {
  int32_t adding = 0;
  int32_t checking = 0;

  template <class F>
  void Tick(F&& check) {
    GuardedTick(adding, checking, std::forward<F>(check));
  }
};

}  // namespace dremo::test
