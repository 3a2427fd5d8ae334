#pragma once
// The Qt dialog behind one CDialog::DoModal: Enter, Escape and the close box
// go to the CDialog object.
#include <QAccessible>
#include <QDialog>

class CDialog;

class DialogWindow final : public QDialog {
 public:
  DialogWindow(CDialog* owner, QWidget* parent, Qt::WindowFlags flags);

  // From now on the window calls nothing back.
  void Detach() { m_owner = nullptr; }

  // Escape, the close box and anything else that rejects go to OnCancel, which
  // decides whether the dialog ends.
  void reject() override;
  void accept() override;
  // Shown, the window tells a Wayland compositor that it is modal.
  void setVisible(bool visible) override;

  // Enter: the default push button, or IDOK when there is none.
  void PressDefault();

  // What the window is to assistive technology: a dialog unless the program
  // says otherwise.
  QAccessible::Role AccessibleRole() const { return m_role; }
  void SetAccessibleRole(QAccessible::Role role) { m_role = role; }
  // Whether window is a dialog's window made an alert.
  static bool IsAlert(const QWidget* window);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // The month calendar takes Enter for itself, and under some desktops'
  // themes a check box or a radio button does; in a dialog Enter belongs to
  // the default button.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CDialog* m_owner;
  QAccessible::Role m_role = QAccessible::Dialog;
};
