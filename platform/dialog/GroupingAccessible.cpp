/*
 * Adds to a group box's accessible interface a Labelled relation for each sibling radio button
 * that it frames. The list is built anew on every call from the current geometry, after the base
 * class's own relations.
 */
#include "dialog/GroupingAccessible.h"

#include <QRadioButton>

#include "dialog/GroupBoxFrame.h"

GroupingAccessible::GroupingAccessible(GroupBoxFrame* box)
    : QAccessibleWidget(box, QAccessible::Grouping, box->Title()) {}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> GroupingAccessible::relations(
    QAccessible::Relation match) const {
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> rels = QAccessibleWidget::relations(match);
  // match is a set of flags, so the search for radio buttons is skipped unless Labelled is asked
  // for.
  if (!(match & QAccessible::Labelled) || widget()->parentWidget() == nullptr) return rels;
  const QList<QRadioButton*> radios =
      widget()->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
  for (QRadioButton* radio : radios) {
    // Around gives the innermost frame, so a radio button in a nested box is related to that box
    // and not to the outer one.
    if (GroupBoxFrame::Around(radio) == widget())
      rels.append({QAccessible::queryAccessibleInterface(radio), QAccessible::Labelled});
  }
  return rels;
}
