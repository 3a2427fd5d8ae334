/*
 * Presents an alert's label as static text named by the label's own text, and relates it to the
 * alert's window when label relations are asked for.
 */
#include "dialog/AlertTextAccessible.h"

#include <QLabel>

#include "dialog/DialogWindow.h"

AlertTextAccessible::AlertTextAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

QString AlertTextAccessible::text(QAccessible::Text t) const {
  // Read from the label at each call, so an accessible name set on the widget is not consulted.
  if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
  return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AlertTextAccessible::relations(
    QAccessible::Relation match) const {
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> rels = QAccessibleWidget::relations(match);
  if ((match & QAccessible::Label) && DialogWindow::IsAlert(widget()->window())) {
    if (QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(widget()->window()))
      rels.append(qMakePair(alert, QAccessible::Label));
  }
  return rels;
}
