/*
 * Answers Qt's accessibility queries for a template dialog's group boxes and radio buttons, and
 * names other framed controls after their box. The installed factory picks an interface by the
 * object's type, and null leaves the object to other factories. Box and radio button find each
 * other through GroupBoxFrame::Around at each query, so neither stores the relation and both
 * follow the current geometry. NameFramedControl instead writes a name once, so the rectangles
 * must be final before it runs.
 */
#include "dialog/DialogAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QRadioButton>

#include "dialog/AlertAccessible.h"
#include "dialog/DialogControls.h"
#include "dialog/DialogWindow.h"
#include "dialog/GroupBoxFrame.h"

namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// Around gives the innermost box, so when that one has no title the answer is null, even if a
// titled box surrounds it.
GroupBoxFrame* TitledBoxAround(const QWidget* control) {
  GroupBoxFrame* box = GroupBoxFrame::Around(control);
  return box != nullptr && !box->Title().isEmpty() ? box : nullptr;
}

class GroupingAccessible final : public QAccessibleWidget {
 public:
  explicit GroupingAccessible(GroupBoxFrame* box) : QAccessibleWidget(box, QAccessible::Grouping, box->Title()) {}

  // The radio buttons it labels.
  Relations relations(QAccessible::Relation match) const override {
    Relations rels = QAccessibleWidget::relations(match);
    if (!(match & QAccessible::Labelled) || widget()->parentWidget() == nullptr) return rels;
    // The framed radio buttons are the box's siblings, not its children, so the search starts at
    // the parent.
    const QList<QRadioButton*> radios =
        widget()->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QRadioButton* radio : radios) {
      // A radio button in a nested box belongs to the inner one and is not listed by the outer.
      if (GroupBoxFrame::Around(radio) == widget())
        rels.append({QAccessible::queryAccessibleInterface(radio), QAccessible::Labelled});
    }
    return rels;
  }
};

// A template's radio button: the radio-button role, its checked state, its
// text as its name, and the titled group box around it as its label.
class RadioAccessible final : public QAccessibleWidget {
 public:
  explicit RadioAccessible(QAbstractButton* radio) : QAccessibleWidget(radio, QAccessible::RadioButton) {}

  QString text(QAccessible::Text t) const override {
    // An accessible name set on the widget wins over the text; from the text the mnemonic's '&' is
    // removed, so "&Daily" is read as "Daily".
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return StripPrefix(button()->text());
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    st.checkable = true;
    st.checked = button()->isChecked();
    st.pressed = button()->isDown();
    return st;
  }

  Relations relations(QAccessible::Relation match) const override {
    Relations rels = QAccessibleWidget::relations(match);
    if (match & QAccessible::Label) {
      if (GroupBoxFrame* box = TitledBoxAround(widget()))
        rels.append({QAccessible::queryAccessibleInterface(box), QAccessible::Label});
    }
    return rels;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << toggleAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name != toggleAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    // A click, as by the mouse: the dialog hears of it.
    if (widget()->isEnabled()) button()->click();
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* DialogControlAccessible(const QString&, QObject* object) {
  if (auto* box = qobject_cast<GroupBoxFrame*>(object)) return new GroupingAccessible(box);
  auto* radio = qobject_cast<QRadioButton*>(object);
  // DialogWindow has no Q_OBJECT, so qobject_cast cannot be used to recognise it. Radio buttons
  // with another parent keep Qt's own interface.
  if (radio != nullptr && dynamic_cast<DialogWindow*>(radio->parentWidget()) != nullptr)
    return new RadioAccessible(radio);
  return nullptr;
}

}  // namespace

void InstallDialogAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeDialogWindowAccessible);
    QAccessible::installFactory(DialogControlAccessible);
    return true;
  }();
  (void)installed;
}

void NameFramedControl(QWidget* control) {
  // Buttons and labels speak their own text, and a box has its title.
  if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control) || qobject_cast<GroupBoxFrame*>(control))
    return;
  const GroupBoxFrame* box = TitledBoxAround(control);
  if (box == nullptr || !control->accessibleName().isEmpty()) return;
  control->setAccessibleName(box->Title());
  // The part that takes the focus (the month grid of a calendar) is what a
  // screen reader announces.
  if (QWidget* proxy = control->focusProxy()) proxy->setAccessibleName(box->Title());
}
