#include "frame/Attention.h"

#include "base/Afx.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWindow>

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

// Asks a Wayland compositor to activate the window (xdg-activation-v1);
// false when the window is not on Wayland or the compositor does not offer
// the protocol. Written at the end of this file, before the X11 part.
bool RequestWaylandActivation(QWidget* window);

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
  // Qt 6.4 has no alert on Wayland, and its own activation request goes out
  // only on behalf of a window of ours that has the focus; a compositor that
  // does not grant a request from the background marks the window instead
  // (sway: urgent, until the user comes to it), which is what is wanted here.
  if (RequestWaylandActivation(main)) return;
  UrgencyHint::Raise(main);
}

// ---------------------------------------------------------------------------
// Wayland: xdg-activation-v1 on Qt's connection, in an event queue of our
// own, so that Qt's dispatching never sees our objects.

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

namespace {

// The protocol's two interfaces, as wayland-scanner writes them from
// xdg-activation-v1.xml (requests and events in the XML's order).
extern const wl_interface kActivationTokenInterface;
const wl_interface* kNoTypes[] = {nullptr, nullptr};
const wl_interface* kTokenTypes[] = {&kActivationTokenInterface};
const wl_interface* kActivateTypes[] = {nullptr, &wl_surface_interface};
const wl_interface* kSerialTypes[] = {nullptr, &wl_seat_interface};
const wl_interface* kSurfaceTypes[] = {&wl_surface_interface};

const wl_message kActivationRequests[] = {
    {"destroy", "", kNoTypes},
    {"get_activation_token", "n", kTokenTypes},
    {"activate", "so", kActivateTypes},
};
const wl_interface kActivationInterface = {"xdg_activation_v1", 1, 3, kActivationRequests, 0, nullptr};

const wl_message kTokenRequests[] = {
    {"set_serial", "uo", kSerialTypes}, {"set_app_id", "s", kNoTypes}, {"set_surface", "o", kSurfaceTypes},
    {"commit", "", kNoTypes},           {"destroy", "", kNoTypes},
};
const wl_message kTokenEvents[] = {{"done", "s", kNoTypes}};
const wl_interface kActivationTokenInterface = {"xdg_activation_token_v1", 1, 5, kTokenRequests, 1, kTokenEvents};

enum : uint32_t { kGetActivationToken = 1, kActivate = 2 };
enum : uint32_t { kTokenSetSurface = 2, kTokenCommit = 3, kTokenDestroy = 4 };

void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, kActivationInterface.name) == 0) *static_cast<uint32_t*>(data) = name;
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnTokenDone(void* data, wl_proxy*, const char* token) { *static_cast<std::string*>(data) = token; }
// A listener is a table of functions, one per event.
struct TokenListener {
  void (*done)(void* data, wl_proxy* token, const char* name);
};
const TokenListener kTokenListener = {OnTokenDone};

// The compositor's xdg_activation_v1, bound once; null members when Qt does
// not run on Wayland or the compositor lacks the protocol.
class WaylandActivation {
 public:
  static WaylandActivation& Instance() {
    static WaylandActivation activation;
    return activation;
  }

  bool Request(wl_surface* surface) {
    if (activation_ == nullptr || surface == nullptr) return false;
    // A token of our own, with no input event of the user's behind it: the
    // compositor decides what an activation from the background does.
    auto* token = wl_proxy_marshal_constructor(activation_, kGetActivationToken, &kActivationTokenInterface, nullptr);
    if (token == nullptr) return false;
    std::string name;
    wl_proxy_add_listener(token, reinterpret_cast<void (**)(void)>(const_cast<TokenListener*>(&kTokenListener)),
                          &name);
    wl_proxy_marshal(token, kTokenSetSurface, surface);
    wl_proxy_marshal(token, kTokenCommit);
    wl_display_roundtrip_queue(display_, queue_);
    wl_proxy_marshal(token, kTokenDestroy);
    wl_proxy_destroy(token);
    if (name.empty()) return false;
    wl_proxy_marshal(activation_, kActivate, name.c_str(), surface);
    wl_display_flush(display_);
    return true;
  }

 private:
  WaylandActivation() {
    QPlatformNativeInterface* native = qGuiApp != nullptr ? qGuiApp->platformNativeInterface() : nullptr;
    if (native == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    display_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    if (display_ == nullptr) return;
    queue_ = wl_display_create_queue(display_);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    uint32_t name = 0;
    wl_registry_add_listener(registry, &kRegistryListener, &name);
    wl_display_roundtrip_queue(display_, queue_);
    if (name != 0) {
      activation_ = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kActivationInterface, 1));
    }
    wl_registry_destroy(registry);
  }

  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_proxy* activation_ = nullptr;
};

bool RequestWaylandActivation(QWidget* window) {
  QWindow* handle = window->windowHandle();
  QPlatformNativeInterface* native = qGuiApp != nullptr ? qGuiApp->platformNativeInterface() : nullptr;
  if (handle == nullptr || native == nullptr) return false;
  WaylandActivation& activation = WaylandActivation::Instance();
  return activation.Request(static_cast<wl_surface*>(native->nativeResourceForWindow("surface", handle)));
}

}  // namespace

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
