#pragma once
#include <cstdint>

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

// The entries one check performs: those due at its reading, in list order,
// each handed over with the entry before it and its row. Whoever walks
// performs and removes each entry that Next hands over and tells Removed
// what followed it; the list's other entries keep their places.
class DueWalk {
 public:
  // True when the check ends the day instead of walking: the whole list is
  // to be discarded and the table erased.
  bool EndsTheDay() const { return endsTheDay_; }

  // The next due entry, or null when the walk is over. When the removals
  // have emptied the list, started falls back to 0 and the walk is over.
  BusinessNode* Next();
  // The entry before the one Next handed over (null: it is the first) and
  // the row it stands at, counted from 0.
  BusinessNode* Before() const { return before_; }
  int32_t Row() const { return row_; }
  // The entry Next handed over is gone from the list; successor followed it.
  void Removed(BusinessNode* successor);

 private:
  friend class DueCheck;
  // Which minutes the walk performs: the reading's own, and with a catch-up
  // those from first to before the reading's.
  struct Window {
    int32_t hour = 0;
    int32_t minute = 0;
    bool catchUp = false;
    int32_t first = 0;
    int32_t last = 0;  // the first minute past the catch-up
    bool Holds(const BusinessNode& e) const;
  };
  DueWalk() = default;
  DueWalk(TaskList& list, const Window& window) : list_(&list), window_(window), at_(list.beg) {}

  TaskList* list_ = nullptr;  // null: nothing (more) to walk
  Window window_;
  bool endsTheDay_ = false;
  bool removedAny_ = false;
  BusinessNode* before_ = nullptr;
  BusinessNode* at_ = nullptr;       // the entry the walk stands on
  BusinessNode* handed_ = nullptr;   // the entry Next handed over, until it is removed
  int32_t row_ = 0;                  // the row of at_
};

// The due-entry check. It remembers the reading of its previous check, so that
// an entry whose minute passed while no check could run (a modal dialog open,
// a suspended machine) is still performed by the next check on the same day.
// The list is walked only when its per-minute counts hold an entry at a minute
// the walk could find due, so that a tick with nothing due costs the same
// however long the list is.
class DueCheck {
 public:
  // One check of the list at the reading now, which becomes the previous
  // reading: whether the day ends, or which entries are due.
  DueWalk Walk(TaskList& list, const ClockReading& now);

  // Before an entry is added at the reading now: true when the date has
  // changed since the previous check (no check has run since, a dialog was
  // open over midnight). The old day's list is then to be discarded before
  // the add, as the next check would do, so that it does not take the new
  // day's entry with it; now becomes the previous reading.
  bool NewDayBeforeAdd(const ClockReading& now);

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

}  // namespace dremo
