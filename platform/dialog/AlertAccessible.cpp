#include "dialog/AlertAccessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QStringList>

#include "dialog/DialogWindow.h"

namespace {

bool IsAlert(const QWidget* window) {
  auto* dialog = dynamic_cast<const DialogWindow*>(window);
  return dialog != nullptr && dialog->AccessibleRole() == QAccessible::AlertMessage;
}

// The window's role is asked each time, so that a role set after the
// interface was made still counts.
class DialogWindowAccessible final : public QAccessibleWidget {
 public:
  explicit DialogWindowAccessible(DialogWindow* window) : QAccessibleWidget(window, QAccessible::Dialog) {}
  QAccessible::Role role() const override { return static_cast<DialogWindow*>(widget())->AccessibleRole(); }
};

// A static text of an alert: its text, and the label of the alert.
class AlertTextAccessible final : public QAccessibleWidget {
 public:
  explicit AlertTextAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> rels = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Label) && IsAlert(widget()->window())) {
      if (QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(widget()->window()))
        rels.append(qMakePair(alert, QAccessible::Label));
    }
    return rels;
  }
};

}  // namespace

// Called with each class name up the object's hierarchy; the window has no
// meta-object of its own, so it comes as "QDialog".
QAccessibleInterface* MakeDialogWindowAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("QDialog")) {
    auto* window = dynamic_cast<DialogWindow*>(object);
    return window != nullptr ? new DialogWindowAccessible(window) : nullptr;
  }
  if (className == QLatin1String("QLabel")) {
    auto* label = static_cast<QLabel*>(object);
    return IsAlert(label->parentWidget()) ? new AlertTextAccessible(label) : nullptr;
  }
  return nullptr;
}

void AnnounceAsAlert(QDialog* dialog) {
  auto* window = dynamic_cast<DialogWindow*>(dialog);
  if (window == nullptr) return;
  window->SetAccessibleRole(QAccessible::AlertMessage);
  QStringList texts;
  for (QObject* child : window->children()) {
    auto* label = qobject_cast<QLabel*>(child);
    if (label == nullptr || label->isHidden() || label->text().isEmpty()) continue;
    texts << label->text();
    // An interface made while the dialog was built (with a screen reader
    // running, setting a text makes one) is the plain label's: drop it, so
    // that the next question makes the alert's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label)) {
      if (dynamic_cast<AlertTextAccessible*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
  }
  window->setAccessibleDescription(texts.join(QLatin1Char(' ')));
}
