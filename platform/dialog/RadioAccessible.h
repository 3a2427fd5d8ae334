#pragma once
// A template's radio button to assistive technology: the radio-button role,
// its checked state, its text as its name, and the titled group box around it
// as its label.
#include <QAccessibleWidget>

class QAbstractButton;

class RadioAccessible final : public QAccessibleWidget {
 public:
  explicit RadioAccessible(QAbstractButton* radio);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
  QStringList actionNames() const override;
  void doAction(const QString& name) override;

 private:
  QAbstractButton* button() const;
};
