#pragma once
// What the dialog tests share: the driver of a modal dialog, and a running
// dialog's controls by their ids.
#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

#include <functional>

#include "dialog/Dialog.h"
#include "modal.h"

// Runs `action` on the modal dialog as soon as it is shown and active. The
// action is meant to end the dialog; one that is still open when the action
// returns, or long after, is closed from outside so that the test fails
// instead of hanging.
class OnModal : public support::ModalDriver {
 public:
  explicit OnModal(std::function<void(QDialog*)> action)
      : ModalDriver(std::move(action), {QString(), /*firstOnly=*/true, /*waitUntilActive=*/true, /*watchdogMs=*/15000}) {}
};

inline QLineEdit* Edit(const CDialog& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
inline QAbstractButton* Button(const CDialog& dlg, int id) {
  return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id));
}
