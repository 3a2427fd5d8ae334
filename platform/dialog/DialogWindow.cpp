#include "dialog/DialogWindow.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "dialog/Dialog.h"

namespace {

bool IsPlainEnter(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

// The window's role is asked each time, so that a role set after the
// interface was made still counts.
class DialogWindowAccessible final : public QAccessibleWidget {
 public:
  explicit DialogWindowAccessible(DialogWindow* window) : QAccessibleWidget(window, QAccessible::Dialog) {}
  QAccessible::Role role() const override { return static_cast<DialogWindow*>(widget())->AccessibleRole(); }
};

// Called with each class name up the object's hierarchy; the window has no
// meta-object of its own, so it comes as "QDialog".
QAccessibleInterface* DialogWindowAccessibleFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QDialog")) return nullptr;
  auto* window = dynamic_cast<DialogWindow*>(object);
  return window != nullptr ? new DialogWindowAccessible(window) : nullptr;
}

}  // namespace

DialogWindow::DialogWindow(CDialog* owner, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_owner(owner) {
  static const bool installed = [] {
    QAccessible::installFactory(DialogWindowAccessibleFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

void AnnounceAsAlert(QDialog* dialog) {
  auto* window = dynamic_cast<DialogWindow*>(dialog);
  if (window == nullptr) return;
  QStringList texts;
  for (QObject* child : window->children()) {
    auto* label = qobject_cast<QLabel*>(child);
    if (label != nullptr && !label->isHidden() && !label->text().isEmpty()) texts << label->text();
  }
  window->SetAccessibleRole(QAccessible::AlertMessage);
  window->setAccessibleDescription(texts.join(QLatin1Char(' ')));
}

void DialogWindow::reject() {
  if (m_owner)
    m_owner->OnCancel();
  else
    QDialog::reject();
}

void DialogWindow::accept() {
  if (m_owner)
    m_owner->OnOK();
  else
    QDialog::accept();
}

void DialogWindow::PressDefault() {
  for (QPushButton* pb : findChildren<QPushButton*>()) {
    if (pb->isDefault() && pb->isVisible()) {
      if (pb->isEnabled()) pb->click();
      return;
    }
  }
  if (m_owner) m_owner->OnCmdMsg(IDOK, BN_CLICKED);
}

void DialogWindow::keyPressEvent(QKeyEvent* e) {
  if (IsPlainEnter(e)) {
    PressDefault();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && IsPlainEnter(static_cast<QKeyEvent*>(event))) {
    PressDefault();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
