#pragma once
#include <cstdint>
#include <string>

namespace dremo {

// The three ways an entry can remind its user. The view connects them to the
// reminder dialog, the desktop's beep and the program launcher; tests record
// them.
class ReminderActions {
 public:
  virtual ~ReminderActions() = default;
  virtual void ShowMessage() = 0;
  virtual void Beep() = 0;
  virtual void RunCommandLine(const std::string& commandLine) = 0;
};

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
  BusinessNode* next = nullptr;

  // Performs this entry's reminder: each way text is tested on its own, by
  // exact comparison of the whole text. Any other text performs nothing.
  void FireTask(ReminderActions& actions) const;
};

// The label the table shows for a way text, or nullptr when it shows none.
const char* WayLabel(const std::string& way) noexcept;

}  // namespace dremo
