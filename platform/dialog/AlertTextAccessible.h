#pragma once
// A static text of an alert to assistive technology: its text, and the label
// of the alert.
#include <QAccessibleWidget>

class QLabel;

class AlertTextAccessible final : public QAccessibleWidget {
 public:
  explicit AlertTextAccessible(QLabel* label);

  QString text(QAccessible::Text t) const override;
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
};
