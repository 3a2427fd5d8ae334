#include "frame/Attention.h"

#include "base/Afx.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>

namespace {

QWidget* MainWindow() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  CWnd* main = AfxGetMainWnd();
  QWidget* widget = main != nullptr ? main->GetSafeHwnd() : nullptr;
  return widget != nullptr ? widget->window() : nullptr;
}

// Sets or clears the ICCCM urgency hint in the window's WM_HINTS; false when
// the window is not an X11 window. Written at the end of this file.
bool SetX11UrgencyHint(QWidget* window, bool urgent);

// Qt marks the window with _NET_WM_STATE_DEMANDS_ATTENTION, which the window
// manager and EWMH taskbars read; many docks and tiling managers read only
// the urgency hint in WM_HINTS, which the client itself must set and clear
// again once the user has come to the window.
class UrgencyHint final : public QObject {
 public:
  static void Raise(QWidget* window) {
    static QPointer<UrgencyHint> watcher;
    if (watcher == nullptr || watcher->parent() != window) {
      watcher = new UrgencyHint(window);
      window->installEventFilter(watcher);
    }
    if (SetX11UrgencyHint(window, true)) watcher->raised_ = true;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (raised_ && watched == parent() && event->type() == QEvent::WindowActivate) {
      SetX11UrgencyHint(static_cast<QWidget*>(parent()), false);
      raised_ = false;
    }
    return false;
  }

 private:
  explicit UrgencyHint(QWidget* window) : QObject(window) {}
  bool raised_ = false;
};

}  // namespace

void AfxRequestAttention() {
  QWidget* main = MainWindow();
  if (main == nullptr) return;
  // The user is looking at it already (the same test as QApplication::alert).
  if (main->isActiveWindow() && !main->isMinimized()) return;
  // 0: until the user activates the window.
  QApplication::alert(main, 0);
  UrgencyHint::Raise(main);
}

// ---------------------------------------------------------------------------
// X11. The X headers come last: their macros clash with Qt's names.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool SetX11UrgencyHint(QWidget* window, bool urgent) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr || window->windowHandle() == nullptr) return false;
  const Window id = static_cast<Window>(window->winId());
  // Keep the hints Qt wrote (input, initial state, group leader).
  XWMHints* hints = XGetWMHints(display, id);
  XWMHints fresh{};
  XWMHints* h = hints != nullptr ? hints : &fresh;
  if (urgent)
    h->flags |= XUrgencyHint;
  else
    h->flags &= ~XUrgencyHint;
  XSetWMHints(display, id, h);
  if (hints != nullptr) XFree(hints);
  XFlush(display);
  return true;
}

}  // namespace
