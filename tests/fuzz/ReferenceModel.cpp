#include "ReferenceModel.h"

#include <cstdlib>
#include <limits>

namespace dremo::fuzz {

int32_t ModelToInt(const std::string& text) {
  // strtoll reads like atoi (blanks, a sign, digits) and stops at the first
  // other character, an embedded NUL included; it saturates at the 64-bit
  // limits, which lie beyond the 32-bit ones.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

ModelDate DateOfDay(int64_t day) {
  // Days to the proleptic Gregorian calendar, counting from 1 March 0000.
  const int64_t z = day + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return ModelDate{static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

void ReferenceModel::Add(const std::string& bus, const std::string& way, const std::string& chour,
                         const std::string& app, const std::string& cminute) {
  ModelEntry e{bus, way, chour, app, cminute, ModelToInt(chour), ModelToInt(cminute)};
  if (started == 1 && fault != ModelFault::AppendWhileStarted) {
    entries.insert(entries.begin(), e);  // newest first, in front of the rest
  } else {
    entries.push_back(e);
  }
}

void ReferenceModel::Start(const ModelReading& now) {
  started = 1;
  if (previous.has_value() || fault == ModelFault::StartIsNoReading) return;
  previous = now;
  previousIsStart = true;
}

void ReferenceModel::Check(const ModelReading& now, std::vector<std::string>& events) {
  const std::optional<ModelReading> before = previous;
  const bool sinceStart = previousIsStart;
  previous = now;  // remembered on every check, whatever follows
  previousIsStart = false;

  if (entries.empty()) return;

  const bool dayChanged = before.has_value() && before->day != now.day;
  if (now.minuteOfDay == 0 || dayChanged) {
    entries.clear();
    events.push_back("erase count=0");
    return;
  }

  const int32_t nowHour = now.minuteOfDay / 60;
  const int32_t nowMinute = now.minuteOfDay % 60;
  auto due = [&](const ModelEntry& e) {
    if (e.hour == nowHour && e.minute == nowMinute) return true;
    if (!before.has_value() || fault == ModelFault::NoCatchUp) return false;
    const bool realTime = e.hour >= 0 && e.hour <= 23 && e.minute >= 0 && e.minute <= 59;
    if (!realTime) return false;
    const int32_t at = e.hour * 60 + e.minute;
    // Start's own minute is still unseen; a check's was seen by that check.
    const bool afterBefore = sinceStart ? before->minuteOfDay <= at : before->minuteOfDay < at;
    return afterBefore && at < now.minuteOfDay;
  };

  std::size_t i = 0;
  while (i < entries.size()) {
    const ModelEntry e = entries[i];
    if (!due(e)) {
      ++i;
      continue;
    }
    events.push_back("fire " + e.bus + " count=" + std::to_string(entries.size()));
    if (e.way == "1") events.push_back("message");
    if (e.way == "2") events.push_back("beep");
    if (e.way == "3") events.push_back("run " + e.app);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    events.push_back("redraw count=" + std::to_string(entries.size()));
    if (entries.empty()) {
      if (fault != ModelFault::KeepStartedWhenEmptied) started = 0;
      return;
    }
  }
}

}  // namespace dremo::fuzz
