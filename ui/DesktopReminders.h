#pragma once
#include "ReminderActions.h"

// The desktop's reminders: the modal "MESSAGE" dialog, the beep, and the
// entry's command line started as a program (never through a shell), handed
// to the launcher's thread, which starts the programs in the order given
// while the check goes on. The dialog and the beep ask for the user's
// attention first.
class DesktopReminders : public dremo::ReminderActions {
 public:
  void ShowMessage() override;
  void Beep() override;
  void RunCommandLine(const std::string& commandLine) override;
};
