/*
 * Answers role() from the DialogWindow itself, so the role given to the base constructor doesn't
 * decide it.
 */
#include "dialog/DialogWindowAccessible.h"

#include "dialog/DialogWindow.h"

DialogWindowAccessible::DialogWindowAccessible(DialogWindow* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

QAccessible::Role DialogWindowAccessible::role() const {
  return static_cast<DialogWindow*>(widget())->AccessibleRole();
}
