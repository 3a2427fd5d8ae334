#pragma once
// A template's group box to assistive technology: a grouping named by its
// title, the label of the radio buttons it frames.
#include <QAccessibleWidget>

class GroupBoxFrame;

class GroupingAccessible final : public QAccessibleWidget {
 public:
  explicit GroupingAccessible(GroupBoxFrame* box);

  // The radio buttons it labels.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
};
