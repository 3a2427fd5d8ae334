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

void DueCheck::Run(TaskList& list, const ClockReading& now, DueCheckOps& ops) {
  const bool hadPrevious = hasPrevious_;
  const bool beforeIsStart = previousIsStart_;
  const ClockReading before = previous_;
  hasPrevious_ = true;
  previousIsStart_ = false;
  previous_ = now;

  if (list.beg == nullptr) return;

  // At 00:00, or when no check saw the day change, the day's list is over.
  const bool newDay = hadPrevious && !before.SameDate(now);
  if ((now.hour == 0 && now.minute == 0) || newDay) {
    list.DiscardTasks();
    ops.EraseTable();
    return;
  }

  // Minutes after the previous check's and before this one's were not seen
  // by any check; their entries are due now. Start's own minute is unseen
  // too when its reading stands for the previous check.
  const bool catchUp = hadPrevious;
  const int32_t from = before.MinuteOfDay() + (beforeIsStart ? 0 : 1);
  const int32_t to = now.MinuteOfDay();
  auto isDue = [&](const BusinessNode& e) {
    if (e.hour == now.hour && e.minute == now.minute) return true;
    if (!catchUp) return false;
    if (e.hour < 0 || e.hour > 23 || e.minute < 0 || e.minute > 59) return false;
    const int32_t at = e.hour * 60 + e.minute;
    return at >= from && at < to;
  };
  // An idle tick costs the same whatever the length of the list.
  if (!AnyCanBeDue(list.minutes, now, catchUp, from)) return;

  BusinessNode* prev = nullptr;
  BusinessNode* cur = list.beg;
  while (cur != nullptr) {
    if (isDue(*cur)) {
      ops.FireTask(*cur);
      cur = list.RemoveTask(prev, cur);
      ops.RedrawTable();
      if (list.count == 0) {
        list.started = 0;
        return;
      }
    } else {
      prev = cur;
      cur = cur->next;
    }
  }
}

bool DueCheck::DiscardIfNewDay(TaskList& list, const ClockReading& now) {
  if (!hasPrevious_ || previous_.SameDate(now)) return false;
  previous_ = now;
  previousIsStart_ = false;
  list.DiscardTasks();
  return true;
}

void DueCheck::RecordStart(const ClockReading& now) {
  if (hasPrevious_) return;  // a check, or an earlier Start, has read the clock already
  hasPrevious_ = true;
  previousIsStart_ = true;
  previous_ = now;
}

}  // namespace dremo
