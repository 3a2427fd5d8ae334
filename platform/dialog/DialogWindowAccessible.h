#pragma once
// A dialog's window to assistive technology: its role is asked each time, so
// that a role set after the interface was made still counts.
#include <QAccessibleWidget>

class DialogWindow;

class DialogWindowAccessible final : public QAccessibleWidget {
 public:
  explicit DialogWindowAccessible(DialogWindow* window);
  QAccessible::Role role() const override;
};
