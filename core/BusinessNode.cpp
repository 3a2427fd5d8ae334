/*
 * Compares way texts whole, for the reminder and for its label alike: "01" or "1 " gives neither
 * action nor label.
 */
#include "BusinessNode.h"

namespace dremo {

void BusinessNode::FireTask(ReminderActions& actions) const {
  if (way == "1") actions.ShowMessage();
  if (way == "2") actions.Beep();
  if (way == "3") actions.RunCommandLine(app);
}

const char* WayLabel(const std::string& way) noexcept {
  if (way == "1") return "Message";
  if (way == "2") return "Sound";
  if (way == "3") return "Application";
  return nullptr;
}

}  // namespace dremo
