#include "frame/X11UrgencyHint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// The X headers come last: their macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Sets or clears the urgency hint; false when the window is not on X11.
bool SetUrgencyHint(QWidget* window, bool urgent) {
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

// Clears the hint when the user comes to the window it was raised on.
class UrgencyWatcher final : public QObject {
 public:
  static UrgencyWatcher* For(QWidget* window) {
    static QPointer<UrgencyWatcher> watcher;
    if (watcher == nullptr || watcher->parent() != window) {
      watcher = new UrgencyWatcher(window);
      window->installEventFilter(watcher);
    }
    return watcher;
  }

  void Raised() { raised_ = true; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (raised_ && watched == parent() && event->type() == QEvent::WindowActivate) {
      SetUrgencyHint(static_cast<QWidget*>(parent()), false);
      raised_ = false;
    }
    return false;
  }

 private:
  explicit UrgencyWatcher(QWidget* window) : QObject(window) {}
  bool raised_ = false;
};

}  // namespace

bool AfxRaiseX11UrgencyHint(QWidget* window) {
  UrgencyWatcher* watcher = UrgencyWatcher::For(window);
  if (!SetUrgencyHint(window, true)) return false;
  watcher->Raised();
  return true;
}
