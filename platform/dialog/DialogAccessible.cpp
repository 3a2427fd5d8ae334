/*
 * Registers two accessibility factories with Qt and names controls after the titled frame around
 * them. The factories serve Qt's requests for interfaces later on, whereas NameFramedControl acts
 * at once and compares rectangles, so its result depends on where the control is when it is
 * called.
 */
#include "dialog/DialogAccessible.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>

#include "dialog/AlertAccessible.h"
#include "dialog/DialogWindow.h"
#include "dialog/GroupBoxFrame.h"
#include "dialog/GroupingAccessible.h"
#include "dialog/RadioAccessible.h"

namespace {

QAccessibleInterface* DialogControlAccessible(const QString&, QObject* object) {
  if (auto* box = qobject_cast<GroupBoxFrame*>(object)) return new GroupingAccessible(box);
  auto* radio = qobject_cast<QRadioButton*>(object);
  if (radio != nullptr && dynamic_cast<DialogWindow*>(radio->parentWidget()) != nullptr)
    return new RadioAccessible(radio);
  // Null leaves the object to Qt's other factories, so its standard interface still applies.
  return nullptr;
}

}  // namespace

void InstallDialogAccessibility() {
  // The static's initialiser runs on the first call only, so each further DialogWindow constructor
  // can call this without installing the factories twice.
  static const bool installed = [] {
    QAccessible::installFactory(MakeDialogWindowAccessible);
    QAccessible::installFactory(DialogControlAccessible);
    return true;
  }();
  (void)installed;
}

void NameFramedControl(QWidget* control) {
  if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control) || qobject_cast<GroupBoxFrame*>(control))
    return;
  const GroupBoxFrame* box = GroupBoxFrame::TitledAround(control);
  // A name that was set before is kept.
  if (box == nullptr || !control->accessibleName().isEmpty()) return;
  control->setAccessibleName(box->Title());
  // The part that takes the focus (the month grid of a calendar) is what a
  // screen reader announces.
  if (QWidget* proxy = control->focusProxy()) proxy->setAccessibleName(box->Title());
}
