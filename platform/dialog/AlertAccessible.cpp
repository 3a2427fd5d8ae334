#include "dialog/AlertAccessible.h"

#include <QLabel>
#include <QStringList>

#include "dialog/AlertTextAccessible.h"
#include "dialog/DialogWindow.h"
#include "dialog/DialogWindowAccessible.h"

// Called with each class name up the object's hierarchy; the window has no
// meta-object of its own, so it comes as "QDialog".
QAccessibleInterface* MakeDialogWindowAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("QDialog")) {
    auto* window = dynamic_cast<DialogWindow*>(object);
    return window != nullptr ? new DialogWindowAccessible(window) : nullptr;
  }
  if (className == QLatin1String("QLabel")) {
    auto* label = static_cast<QLabel*>(object);
    return DialogWindow::IsAlert(label->parentWidget()) ? new AlertTextAccessible(label) : nullptr;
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
