/*
 * Answers assistive technology's questions about one radio button by starting from
 * QAccessibleWidget's answers and adding what the live button knows. Nothing is stored here, so
 * name, state and actions are read afresh at each call.
 */
#include "dialog/RadioAccessible.h"

#include <QAbstractButton>

#include "dialog/DialogControls.h"
#include "dialog/GroupBoxFrame.h"

RadioAccessible::RadioAccessible(QAbstractButton* radio) : QAccessibleWidget(radio, QAccessible::RadioButton) {}

// The constructor takes only a QAbstractButton, so the static cast holds.
QAbstractButton* RadioAccessible::button() const { return static_cast<QAbstractButton*>(widget()); }

QString RadioAccessible::text(QAccessible::Text t) const {
  // An accessible name set explicitly wins; otherwise the button's text serves, passed through
  // StripPrefix.
  if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return StripPrefix(button()->text());
  return QAccessibleWidget::text(t);
}

QAccessible::State RadioAccessible::state() const {
  QAccessible::State st = QAccessibleWidget::state();
  st.checkable = true;
  st.checked = button()->isChecked();
  st.pressed = button()->isDown();
  return st;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> RadioAccessible::relations(
    QAccessible::Relation match) const {
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> rels = QAccessibleWidget::relations(match);
  if (match & QAccessible::Label) {
    if (GroupBoxFrame* box = GroupBoxFrame::TitledAround(widget()))
      rels.append({QAccessible::queryAccessibleInterface(box), QAccessible::Label});
  }
  return rels;
}

QStringList RadioAccessible::actionNames() const {
  QStringList names;
  // A disabled button doesn't list the toggle action, and doAction tests again because the state
  // may change in between.
  if (widget()->isEnabled()) names << toggleAction();
  return names + QAccessibleWidget::actionNames();
}

void RadioAccessible::doAction(const QString& name) {
  if (name != toggleAction()) {
    QAccessibleWidget::doAction(name);
    return;
  }
  // A click, as by the mouse: the dialog hears of it.
  if (widget()->isEnabled()) button()->click();
}
