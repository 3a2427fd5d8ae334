/*
 * Maps an entry's way text to a reminder kind and takes the table label from that kind, so both
 * rest on one set of comparisons.
 */
#include "BusinessNode.h"

namespace dremo {

Reminder ReminderOf(const std::string& way) noexcept {
  if (way == "1") return Reminder::kMessage;
  if (way == "2") return Reminder::kSound;
  if (way == "3") return Reminder::kApplication;
  // A way of "03" ends here, although ToInt would read it as 3.
  return Reminder::kNone;
}

const char* WayLabel(const std::string& way) noexcept {
  switch (ReminderOf(way)) {
    case Reminder::kMessage:
      return "Message";
    case Reminder::kSound:
      return "Sound";
    case Reminder::kApplication:
      return "Application";
    case Reminder::kNone:
      break;
  }
  return nullptr;
}

}  // namespace dremo
