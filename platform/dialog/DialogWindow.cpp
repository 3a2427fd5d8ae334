/*
 * Routes a dialog's closing and its Enter key to the CDialog that owns it. While an owner is
 * attached, accept and reject only notify it; after Detach they fall back to QDialog. Enter
 * arrives either at the window's keyPressEvent or through the event filter installed on single
 * controls, and both paths end in PressDefault.
 */
#include "dialog/DialogWindow.h"

#include <QKeyEvent>
#include <QPushButton>

#include "dialog/Dialog.h"
#include "dialog/DialogAccessible.h"
#include "dialog/WaylandModal.h"

namespace {

bool IsPlainEnter(const QKeyEvent* e) {
  // Enter on the keypad carries KeypadModifier, which is ignored here; Shift+Enter and the like do
  // not count.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

}  // namespace

DialogWindow::DialogWindow(CDialog* owner, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_owner(owner) {
  InstallDialogAccessibility();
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

void DialogWindow::setVisible(bool visible) {
  // Read before the base call changes it, so showing a visible window again does not mark it
  // twice.
  const bool showing = visible && !isVisible();
  QDialog::setVisible(visible);
  // Now the toplevel exists and has not been mapped: in time for the
  // compositor to place the dialog as modal.
  if (showing && isVisible()) AfxMarkModalOnWayland(this);
}

void DialogWindow::PressDefault() {
  for (QPushButton* pb : findChildren<QPushButton*>()) {
    if (pb->isDefault() && pb->isVisible()) {
      // A disabled default button still uses up the Enter: nothing is clicked and IDOK is not
      // sent.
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
    // True keeps the key from the watched control, which would otherwise act on it as well.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool DialogWindow::IsAlert(const QWidget* window) {
  auto* dialog = dynamic_cast<const DialogWindow*>(window);
  return dialog != nullptr && dialog->AccessibleRole() == QAccessible::AlertMessage;
}
