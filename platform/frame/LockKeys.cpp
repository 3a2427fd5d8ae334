#include "frame/LockKeys.h"

#include <QGuiApplication>
#include <QTimer>

#include <optional>
#include <utility>

#include "base/AfxRes.h"
#include "frame/WaylandLockKeys.h"

// The lock keys are read from the X server's keyboard extension. The X
// headers come last: their macros clash with Qt's names.
#include <X11/XKBlib.h>

namespace {

// The three lights' states, each 1, 0 or -1, as the core keyboard's
// indicators of those names stand.
struct X11Lights {
  int state[3] = {-1, -1, -1};
};

X11Lights ReadX11Lights(Display* display) {
  // The names' atoms are looked up once per display, all in one request.
  static Display* atomsFor = nullptr;
  static Atom atoms[3] = {0, 0, 0};
  if (atomsFor != display) {
    atomsFor = display;
    char caps[] = "Caps Lock", num[] = "Num Lock", scroll[] = "Scroll Lock";
    char* names[3] = {caps, num, scroll};
    XInternAtoms(display, names, 3, False, atoms);
  }
  X11Lights lights;
  for (int light = 0; light < 3; ++light) {
    Bool on = False;
    if (atoms[light] != 0 && XkbGetNamedIndicator(display, atoms[light], nullptr, &on, nullptr, nullptr))
      lights.state[light] = on ? 1 : 0;
  }
  return lights;
}

// The lights as read in this pass of the event loop: the panes ask for each
// light in turn, and several times while the window is made, and the server
// can tell nothing new before the next event. The reading is forgotten when
// the loop comes round again.
int X11LockKeyState(Display* display, UINT id) {
  static std::optional<X11Lights> thisPass;
  static Display* readFrom = nullptr;
  if (!thisPass || readFrom != display) {
    thisPass = ReadX11Lights(display);
    readFrom = display;
    QTimer::singleShot(0, qApp, [] { thisPass.reset(); });
  }
  return thisPass->state[id - ID_INDICATOR_CAPS];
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
