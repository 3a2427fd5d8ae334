#pragma once
#include <cstdint>
#include <string>

namespace dremo {

// The reminder an entry's way text chooses. Each of "1", "2" and "3" is
// compared with the whole text on its own; any other text, the empty one
// included, chooses none.
enum class Reminder { kNone, kMessage, kSound, kApplication };

Reminder ReminderOf(const std::string& way) noexcept;

// One entry of the day's list. Texts are UTF-8, kept exactly as typed.
class BusinessNode {
 public:
  std::string bus;      // the business text
  std::string way;      // "1" message, "2" beep, "3" run a program; empty when none was chosen
  std::string chour;    // the hour as typed
  std::string app;      // the command line as typed
  std::string cminute;  // the minute as typed
  int32_t hour = 0;     // ToInt(chour)
  int32_t minute = 0;   // ToInt(cminute)
  int32_t iway = 0;     // ToInt(way); never read
  Reminder reminder = Reminder::kNone;  // ReminderOf(way)
  BusinessNode* next = nullptr;
};

// The label the table shows for a way text, or nullptr when it shows none.
const char* WayLabel(const std::string& way) noexcept;

}  // namespace dremo
