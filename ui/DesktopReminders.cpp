/*
 * Carries out an entry's reminder through the desktop's dialog, beep and launcher services.
 */
#include "DesktopReminders.h"

#include <QString>

#include "base/Afx.h"
#include "frame/Attention.h"
#include "services/Beep.h"
#include "services/Launch.h"
#include "Message.h"

void DesktopReminders::ShowMessage() {
  AfxRequestAttention();
  Message dlg;
  // DoModal holds the check here until the dialog closes; the entry is removed afterwards.
  dlg.DoModal();
}

void DesktopReminders::Beep() {
  AfxRequestAttention();
  MessageBeep(MB_OK);
}

void DesktopReminders::RunCommandLine(const std::string& commandLine) {
  WinExecInTurn(QString::fromStdString(commandLine), SW_SHOWNORMAL);
}
