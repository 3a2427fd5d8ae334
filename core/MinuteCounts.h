#pragma once
#include <array>
#include <cstdint>

#include "BusinessNode.h"

namespace dremo {

// How many entries of the list stand at each minute of the day, kept by the
// list operations, so that a check can tell without walking the list that no
// entry can be due at its reading. An entry whose hour or minute lies outside
// a day (an hour of 24, a minute of 60 or of -1) can never be due; it is
// counted apart, never in the minute its numbers would add up to.
class MinuteCounts {
 public:
  static constexpr int32_t kMinutesPerDay = 24 * 60;

  // The minute of the day that hour and minute name, or -1 when they name no
  // time of a day.
  static int32_t MinuteOfDay(int32_t hour, int32_t minute) noexcept;

  void Add(const BusinessNode& entry) noexcept;
  void Remove(const BusinessNode& entry) noexcept;
  void Clear() noexcept;

  // Entries at minute of the day m (0 for a minute outside the day).
  int32_t At(int32_t m) const noexcept;
  // Every minute's count, minute 0 (00:00) first.
  const std::array<int32_t, kMinutesPerDay>& PerMinute() const noexcept { return perMinute_; }
  // Entries whose hour or minute lies outside a day.
  int32_t OutsideTheDay() const noexcept { return outside_; }
  // Whether any entry stands at a minute from first up to and including last
  // (none when last is before first); minutes outside the day hold none.
  bool AnyBetween(int32_t first, int32_t last) const noexcept;

 private:
  int32_t& Slot(const BusinessNode& entry) noexcept;

  std::array<int32_t, kMinutesPerDay> perMinute_{};
  int32_t outside_ = 0;
};

}  // namespace dremo
