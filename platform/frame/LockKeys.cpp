/*
 * Finds a lock key's state by asking, in order, the source that was set, the X server and the
 * Wayland tracker, and gives -1 when none of them can tell. A set source hides the desktop's
 * answer entirely, while change notices still come from the Wayland tracker alone.
 */
#include "frame/LockKeys.h"

#include <QGuiApplication>

#include <utility>

#include "base/AfxRes.h"
#include "frame/WaylandLockKeys.h"

// The lock keys are read from the X server's keyboard extension. The X
// headers come last: their macros clash with Qt's names.
#include <X11/XKBlib.h>

namespace {

int X11LockKeyState(Display* display, UINT id) {
  // Atoms are looked up once per display.
  static Display* atomsFor = nullptr;
  static Atom atoms[3] = {0, 0, 0};
  if (atomsFor != display) {
    atomsFor = display;
    atoms[0] = XInternAtom(display, "Caps Lock", False);
    atoms[1] = XInternAtom(display, "Num Lock", False);
    atoms[2] = XInternAtom(display, "Scroll Lock", False);
  }
  // The index counts from ID_INDICATOR_CAPS, so the range check in AfxGetLockKeyState has to come
  // first and the table has to follow the order of the ids.
  const Atom atom = atoms[id - ID_INDICATOR_CAPS];
  Bool on = False;
  // A light that the server does not find gives -1, which callers can tell from a key that is off.
  if (atom == 0 || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return -1;
  return on ? 1 : 0;
}

std::function<int(UINT)>& LockKeySource() {
  static std::function<int(UINT)> source;
  return source;
}

}  // namespace

int AfxGetLockKeyState(UINT id) {
  if (id < ID_INDICATOR_CAPS || id > ID_INDICATOR_SCRL) return -1;
  if (const auto& source = LockKeySource()) return source(id);
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (Display* display = x11 != nullptr ? x11->display() : nullptr) return X11LockKeyState(display, id);
  if (WaylandLockKeys* wayland = WaylandLockKeys::Instance()) return wayland->State(id);
  return -1;
}

void AfxWatchLockKeys(QObject* receiver, std::function<void()> onChange) {
  if (WaylandLockKeys* wayland = WaylandLockKeys::Instance())
    QObject::connect(wayland, &WaylandLockKeys::changed, receiver, std::move(onChange));
}

void AfxSetLockKeySource(std::function<int(UINT)> source) { LockKeySource() = std::move(source); }
