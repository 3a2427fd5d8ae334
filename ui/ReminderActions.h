#pragma once
#include <string>

namespace dremo {

// The three reminders an entry can perform: the view connects them to the
// reminder dialog, the desktop's beep and the program launcher; tests record
// them.
class ReminderActions {
 public:
  virtual ~ReminderActions() = default;
  virtual void ShowMessage() = 0;
  virtual void Beep() = 0;
  virtual void RunCommandLine(const std::string& commandLine) = 0;
};

}  // namespace dremo
