#include "frame/Attention.h"

#include <QApplication>
#include <QWidget>

#include "base/Afx.h"
#include "frame/WaylandActivation.h"
#include "frame/X11UrgencyHint.h"

namespace {

QWidget* MainWindow() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  CWnd* main = AfxGetMainWnd();
  QWidget* widget = main != nullptr ? main->GetSafeHwnd() : nullptr;
  return widget != nullptr ? widget->window() : nullptr;
}

}  // namespace

void AfxRequestAttention() {
  QWidget* main = MainWindow();
  if (main == nullptr) return;
  // The user is looking at it already (the same test as QApplication::alert).
  if (main->isActiveWindow() && !main->isMinimized()) return;
  // 0: until the user activates the window.
  QApplication::alert(main, 0);
  // Qt 6.4 has no alert on Wayland, and its own activation request goes out
  // only on behalf of a window of ours that has the focus; a compositor that
  // does not grant a request from the background marks the window instead
  // (sway: urgent, until the user comes to it), which is what is wanted here.
  if (WaylandActivation* wayland = WaylandActivation::Instance(); wayland != nullptr && wayland->Request(main)) return;
  AfxRaiseX11UrgencyHint(main);
}
