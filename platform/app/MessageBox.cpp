#include "app/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "app/WinApp.h"
#include "dialog/TitleBar.h"
#include "dialog/WaylandModal.h"

namespace {

// A message box with an owner blocks it: shown, it tells a Wayland
// compositor so, as the dialogs do, to be placed over its owner. Where the
// compositor draws no title bars it carries its own.
class OwnedMessageBox final : public QMessageBox {
 public:
  OwnedMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* owner)
      : QMessageBox(icon, title, text, buttons, owner) {
    if (AfxDrawOwnTitleBars()) CarryOwnTitleBar();
  }

  void setVisible(bool visible) override {
    const bool showing = visible && !isVisible();
    QMessageBox::setVisible(visible);
    if (showing && isVisible() && parentWidget() != nullptr) AfxMarkModalOnWayland(this);
  }

 private:
  // Frameless, under a bar with the boxes the box's flags ask for (a close
  // box, which answers as Escape does). The box sizes itself from its
  // layout, which keeps below the bar.
  void CarryOwnTitleBar() {
    const int boxes = TitleBar::BoxesAskedBy(windowFlags());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setContentsMargins(0, TitleBar::HeightFor(this), 0, 0);
    new TitleBar(this, boxes);
  }
};

}  // namespace

CString AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  if (app != nullptr && !app->m_pszAppName.isEmpty()) return app->m_pszAppName;
  return QCoreApplication::applicationName();
}

QWidget* AfxGetDialogOwner() {
  CWnd* main = AfxGetMainWnd();
  QWidget* w = main != nullptr ? main->GetSafeHwnd() : nullptr;
  return w != nullptr && w->isVisible() ? w : nullptr;
}

int AfxMessageBox(const CString& text, UINT nType) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (nType & 0xF0) {
    case MB_ICONSTOP: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (nType & 0x0F) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    default: break;
  }
  OwnedMessageBox box(icon, AfxGetAppName(), text, buttons, AfxGetDialogOwner());
  // The buttons in the order they are shown: MB_DEFBUTTON2 makes the second
  // the default (No of Yes/No), for a question whose Yes cannot be undone.
  if ((nType & MB_DEFBUTTON2) != 0 && box.buttons().size() >= 2) {
    const QMessageBox::StandardButton second = (nType & 0x0F) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No;
    box.setDefaultButton(second);
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: break;
  }
  // Closed from the window manager: the answer of the Escape key.
  return buttons == QMessageBox::Ok ? IDOK : IDCANCEL;
}
