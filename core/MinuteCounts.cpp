/*
 * Keeps one tally per minute of the day; adding and removing find their counter through the same
 * lookup, so they cancel out.
 */
#include "MinuteCounts.h"

#include <algorithm>

namespace dremo {

int32_t MinuteCounts::MinuteOfDay(int32_t hour, int32_t minute) noexcept {
  // Both are tested before they are combined: 10:60 is no time, not 11:00.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return -1;
  return hour * 60 + minute;
}

int32_t& MinuteCounts::Slot(const BusinessNode& entry) noexcept {
  const int32_t m = MinuteOfDay(entry.hour, entry.minute);
  return m < 0 ? outside_ : perMinute_[static_cast<std::size_t>(m)];
}

void MinuteCounts::Add(const BusinessNode& entry) noexcept { ++Slot(entry); }

// The entry's hour and minute must be unchanged since Add, or a different counter is lowered.
void MinuteCounts::Remove(const BusinessNode& entry) noexcept { --Slot(entry); }

void MinuteCounts::Clear() noexcept {
  perMinute_.fill(0);
  outside_ = 0;
}

int32_t MinuteCounts::At(int32_t m) const noexcept {
  if (m < 0 || m >= kMinutesPerDay) return 0;
  return perMinute_[static_cast<std::size_t>(m)];
}

bool MinuteCounts::AnyBetween(int32_t first, int32_t last) const noexcept {
  // Clamping both ends keeps the index inside the array; a range of 0 to -1 runs no iteration.
  const int32_t from = std::max(first, int32_t{0});
  const int32_t to = std::min(last, kMinutesPerDay - 1);
  for (int32_t m = from; m <= to; ++m) {
    if (perMinute_[static_cast<std::size_t>(m)] != 0) return true;
  }
  return false;
}

}  // namespace dremo
