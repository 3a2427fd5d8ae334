#include "DueCheck.h"

namespace dremo {
namespace {

// Whether the walk could find any entry due: one at the reading's own minute,
// or, with a catch-up, one in the unseen minutes from first to before now. A
// reading outside the day (never the clock's) could match entries outside it,
// which are not counted by minute, so it is always walked.
bool AnyCanBeDue(const MinuteCounts& minutes, const ClockReading& now, bool catchUp, int32_t first) {
  const int32_t at = MinuteCounts::MinuteOfDay(now.hour, now.minute);
  if (at < 0) return true;
  return minutes.AnyBetween(at, at) || (catchUp && minutes.AnyBetween(first, at - 1));
}

}  // namespace

DueWalk DueCheck::Walk(TaskList& list, const ClockReading& now) {
  const bool hadPrevious = hasPrevious_;
  const bool beforeIsStart = previousIsStart_;
  const ClockReading before = previous_;
  hasPrevious_ = true;
  previousIsStart_ = false;
  previous_ = now;

  if (list.beg == nullptr) return DueWalk();

  // At 00:00, or when no check saw the day change, the day's list is over.
  const bool newDay = hadPrevious && !before.SameDate(now);
  if ((now.hour == 0 && now.minute == 0) || newDay) {
    DueWalk walk;
    walk.endsTheDay_ = true;
    return walk;
  }

  // Minutes after the previous check's and before this one's were not seen
  // by any check; their entries are due now. Start's own minute is unseen
  // too when its reading stands for the previous check.
  DueWalk::Window window;
  window.hour = now.hour;
  window.minute = now.minute;
  window.catchUp = hadPrevious;
  window.first = before.MinuteOfDay() + (beforeIsStart ? 0 : 1);
  window.last = now.MinuteOfDay();
  // An idle tick costs the same whatever the length of the list.
  if (!AnyCanBeDue(list.minutes, now, window.catchUp, window.first)) return DueWalk();
  return DueWalk(list, window);
}

bool DueWalk::Window::Holds(const BusinessNode& e) const {
  if (e.hour == hour && e.minute == minute) return true;
  if (!catchUp) return false;
  if (e.hour < 0 || e.hour > 23 || e.minute < 0 || e.minute > 59) return false;
  const int32_t at = e.hour * 60 + e.minute;
  return at >= first && at < last;
}

BusinessNode* DueWalk::Next() {
  if (list_ == nullptr) return nullptr;
  if (removedAny_ && list_->count == 0) {
    list_->started = 0;
    list_ = nullptr;
    return nullptr;
  }
  // An entry handed over and kept is passed like any other.
  if (handed_ != nullptr) {
    before_ = handed_;
    at_ = handed_->next;
    ++row_;
    handed_ = nullptr;
  }
  while (at_ != nullptr && !window_.Holds(*at_)) {
    before_ = at_;
    at_ = at_->next;
    ++row_;
  }
  if (at_ == nullptr) list_ = nullptr;
  handed_ = at_;
  return at_;
}

void DueWalk::Removed(BusinessNode* successor) {
  // The successor takes the removed entry's row; the entry before stays.
  at_ = successor;
  handed_ = nullptr;
  removedAny_ = true;
}

bool DueCheck::NewDayBeforeAdd(const ClockReading& now) {
  if (!hasPrevious_ || previous_.SameDate(now)) return false;
  previous_ = now;
  previousIsStart_ = false;
  return true;
}

void DueCheck::RecordStart(const ClockReading& now) {
  if (hasPrevious_) return;  // a check, or an earlier Start, has read the clock already
  hasPrevious_ = true;
  previousIsStart_ = true;
  previous_ = now;
}

}  // namespace dremo
