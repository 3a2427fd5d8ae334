#pragma once
#include <cstdint>
#include <utility>

#include "TaskList.h"

namespace dremo {

// One reading of the local clock, as the check uses it.
struct ClockReading {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12
  int32_t day = 0;    // 1 to 31
  int32_t hour = 0;   // 0 to 23
  int32_t minute = 0; // 0 to 59

  bool SameDate(const ClockReading& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
  int32_t MinuteOfDay() const { return hour * 60 + minute; }
};

// What the check needs of its view.
class DueCheckOps {
 public:
  virtual ~DueCheckOps() = default;
  // Performs the entry's reminder; may run a modal dialog.
  virtual void FireTask(const BusinessNode& entry) = 0;
  // Called after each removal, when count has already been lowered.
  virtual void RedrawTable() = 0;
  // Called after the list has been discarded.
  virtual void EraseTable() = 0;
};

// The due-entry walk. It remembers the reading of its previous check, so that
// an entry whose minute passed while no check could run (a modal dialog open,
// a suspended machine) is still performed by the next check on the same day.
// The list is walked only when its per-minute counts hold an entry at a minute
// the walk could find due, so that a tick with nothing due costs the same
// however long the list is.
class DueCheck {
 public:
  // One check of the list at the reading now.
  void Run(TaskList& list, const ClockReading& now, DueCheckOps& ops);

  // Before an entry is added at the reading now: when the date has changed
  // since the previous check (no check has run since, a dialog was open over
  // midnight), the old day's list is discarded now, as the next check would
  // do, so that it does not take the new day's entry with it; now becomes the
  // previous reading. Returns true when it discarded.
  bool DiscardIfNewDay(TaskList& list, const ClockReading& now);

  // The Start command at the reading now. Before the first check, Start's
  // reading stands in for the previous check's, with its own minute still
  // unseen: the first tick would have performed the entries of that minute,
  // and a dialog opened at once can hold that tick back past it.
  void RecordStart(const ClockReading& now);

  bool HasPrevious() const { return hasPrevious_; }
  const ClockReading& Previous() const { return previous_; }
  // True while the previous reading is Start's and no check has run since.
  bool PreviousIsStart() const { return previousIsStart_; }

 private:
  bool hasPrevious_ = false;
  bool previousIsStart_ = false;
  ClockReading previous_;
};

// The timer's tick guard: a tick does nothing while the new-task dialog is
// open (adding) or while a check is running (checking). Otherwise it runs
// check() with checking at 1 for its whole length; checking falls back to 0
// on every way out of it.
template <class F>
void GuardedTick(int32_t& adding, int32_t& checking, F&& check) {
  if (adding == 1) return;
  if (checking == 1) return;
  checking = 1;
  struct Reset {
    int32_t& flag;
    ~Reset() { flag = 0; }
  } reset{checking};
  check();
}

// The two guard flags held together, for code that owns its own.
struct TickGuard {
  int32_t adding = 0;
  int32_t checking = 0;

  template <class F>
  void Tick(F&& check) {
    GuardedTick(adding, checking, std::forward<F>(check));
  }
};

}  // namespace dremo
