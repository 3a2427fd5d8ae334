#include "frame/LockKeys.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/AfxRes.h"
#include "frame/WaylandLockKeys.h"

// The lock keys are read from the X server's keyboard extension, on Qt's
// own connection to it.
#include <xcb/xcb.h>
// xkb.h names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// The three lights' states, each 1, 0 or -1, as the core keyboard's
// indicators of those names stand.
struct X11Lights {
  int state[3] = {-1, -1, -1};
};

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The indicators' names, in the order of their bits in the state.
std::vector<xcb_atom_t> IndicatorNames(const xcb_xkb_get_names_reply_t& reply) {
  xcb_xkb_get_names_value_list_t list{};
  xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(&reply), reply.nTypes, reply.indicators,
                                      reply.virtualMods, reply.groupNames, reply.nKeys, reply.nKeyAliases,
                                      reply.nRadioGroups, reply.which, &list);
  std::vector<xcb_atom_t> names(32, XCB_ATOM_NONE);
  if (list.indicatorNames == nullptr) return names;
  int next = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if ((reply.indicators & (1u << bit)) != 0) names[size_t(bit)] = list.indicatorNames[next++];
  }
  return names;
}

// The questions of one reading, all sent at once so that the lights cost
// one round trip to the server at most: the names' atoms, the keyboard's
// indicator names and their state.
struct X11Questions {
  xcb_connection_t* connection;
  xcb_intern_atom_cookie_t atoms[3];
  xcb_xkb_get_names_cookie_t names;
  xcb_xkb_get_indicator_state_cookie_t state;
};

std::optional<X11Questions> AskX11Lights(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
  if (xkb == nullptr || xkb->present == 0) return std::nullopt;
  // Qt has enabled the extension on its connection; asking again is harmless
  // and makes the requests below valid whatever Qt did.
  xcb_discard_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION).sequence);
  static const char* const kLightNames[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
  X11Questions asked{c, {}, {}, {}};
  for (int light = 0; light < 3; ++light)
    asked.atoms[light] = xcb_intern_atom(c, 1, uint16_t(std::strlen(kLightNames[light])), kLightNames[light]);
  asked.names = xcb_xkb_get_names(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_NAME_DETAIL_INDICATOR_NAMES);
  asked.state = xcb_xkb_get_indicator_state(c, XCB_XKB_ID_USE_CORE_KBD);
  xcb_flush(c);
  return asked;
}

X11Lights Answers(const X11Questions& asked) {
  xcb_connection_t* c = asked.connection;
  xcb_atom_t atoms[3];
  for (int light = 0; light < 3; ++light) {
    ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(c, asked.atoms[light], nullptr));
    atoms[light] = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
  }
  ReplyPtr<xcb_xkb_get_names_reply_t> names(xcb_xkb_get_names_reply(c, asked.names, nullptr));
  ReplyPtr<xcb_xkb_get_indicator_state_reply_t> state(xcb_xkb_get_indicator_state_reply(c, asked.state, nullptr));
  X11Lights lights;
  if (names == nullptr || state == nullptr) return lights;
  const std::vector<xcb_atom_t> indicators = IndicatorNames(*names);
  for (int light = 0; light < 3; ++light) {
    if (atoms[light] == XCB_ATOM_NONE) continue;
    const auto it = std::find(indicators.begin(), indicators.end(), atoms[light]);
    if (it == indicators.end()) continue;
    const auto bit = unsigned(it - indicators.begin());
    lights.state[light] = (state->state & (1u << bit)) != 0 ? 1 : 0;
  }
  return lights;
}

// A reading asked for ahead of its need (see AfxWatchLockKeys).
std::optional<X11Questions>& AskedAhead() {
  static std::optional<X11Questions> asked;
  return asked;
}

X11Lights ReadX11Lights(xcb_connection_t* c) {
  std::optional<X11Questions> asked;
  std::swap(asked, AskedAhead());
  if (!asked || asked->connection != c) asked = AskX11Lights(c);
  return asked ? Answers(*asked) : X11Lights();
}

// The lights as read in this pass of the event loop: the panes ask for each
// light in turn, and several times while the window is made, and the server
// can tell nothing new before the next event. The reading is forgotten when
// the loop comes round again.
int X11LockKeyState(xcb_connection_t* connection, UINT id) {
  static std::optional<X11Lights> thisPass;
  static xcb_connection_t* readFrom = nullptr;
  if (!thisPass || readFrom != connection) {
    thisPass = ReadX11Lights(connection);
    readFrom = connection;
    QTimer::singleShot(0, qApp, [] { thisPass.reset(); });
  }
  return thisPass->state[id - ID_INDICATOR_CAPS];
}

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

std::function<int(UINT)>& LockKeySource() {
  static std::function<int(UINT)> source;
  return source;
}

}  // namespace

int AfxGetLockKeyState(UINT id) {
  if (id < ID_INDICATOR_CAPS || id > ID_INDICATOR_SCRL) return -1;
  if (const auto& source = LockKeySource()) return source(id);
  if (xcb_connection_t* connection = X11Connection()) return X11LockKeyState(connection, id);
  if (WaylandLockKeys* wayland = WaylandLockKeys::Instance()) return wayland->State(id);
  return -1;
}

void AfxWatchLockKeys(QObject* receiver, std::function<void()> onChange) {
  // Under X11 the first reading is asked for now: its answer is there by the
  // time a pane needs it.
  if (xcb_connection_t* connection = X11Connection(); connection != nullptr && !LockKeySource() && !AskedAhead())
    AskedAhead() = AskX11Lights(connection);
  if (WaylandLockKeys* wayland = WaylandLockKeys::Instance())
    QObject::connect(wayland, &WaylandLockKeys::changed, receiver, std::move(onChange));
}

void AfxSetLockKeySource(std::function<int(UINT)> source) { LockKeySource() = std::move(source); }
