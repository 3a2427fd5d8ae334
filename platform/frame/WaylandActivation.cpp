/*
 * Obtains an activation token from the compositor and spends it at once on the same surface.
 * Instance binds the global a single time; RequestFor then runs the exchange, blocking in a
 * roundtrip on the private queue so that the listener can fill in the token. Without a surface or
 * a token, nothing is activated and the result is false.
 */
#include "frame/WaylandActivation.h"

#include <QGuiApplication>
#include <QPointer>

#include <wayland-client.h>

#include <string>
#include <utility>

#include "base/WaylandClient.h"
#include "wayland/xdg-activation-v1-client-protocol.h"

namespace {

void OnTokenDone(void* data, xdg_activation_token_v1*, const char* token) {
  *static_cast<std::string*>(data) = token;
}
const xdg_activation_token_v1_listener kTokenListener = {OnTokenDone};

}  // namespace

WaylandActivation* WaylandActivation::Instance() {
  static QPointer<WaylandActivation> instance;
  static bool tried = false;
  // After a failed bind, or once the application has deleted the object and so cleared the
  // QPointer, tried keeps this returning null instead of binding again.
  if (instance != nullptr || tried) return instance;
  tried = true;
  std::unique_ptr<CWaylandGlobal> activation = CWaylandGlobal::Bind(&xdg_activation_v1_interface, 1, [](void* proxy) {
    xdg_activation_v1_destroy(static_cast<xdg_activation_v1*>(proxy));
  });
  if (activation != nullptr) instance = new WaylandActivation(std::move(activation));
  return instance;
}

// Belongs to the application, so it goes before Qt's connection does.
WaylandActivation::WaylandActivation(std::unique_ptr<CWaylandGlobal> activation)
    : QObject(qGuiApp), m_activation(std::move(activation)) {}

WaylandActivation::~WaylandActivation() = default;

bool WaylandActivation::Request(QWidget* window) { return RequestFor(AfxWaylandSurface(window)); }

bool WaylandActivation::RequestFor(wl_surface* surface) {
  if (surface == nullptr) return false;
  // Made from our xdg_activation_v1, the token's events come to our queue.
  xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(m_activation->Get<xdg_activation_v1>());
  if (token == nullptr) return false;
  std::string name;
  xdg_activation_token_v1_add_listener(token, &kTokenListener, &name);
  xdg_activation_token_v1_set_surface(token, surface);
  xdg_activation_token_v1_commit(token);
  // Dispatches OnTokenDone, which fills name; a token not delivered by the end of this roundtrip
  // counts as none.
  wl_display_roundtrip_queue(m_activation->Display(), m_activation->Queue());
  // Must go before name leaves scope, because the listener holds its address.
  xdg_activation_token_v1_destroy(token);
  if (name.empty()) return false;
  xdg_activation_v1_activate(m_activation->Get<xdg_activation_v1>(), name.c_str(), surface);
  wl_display_flush(m_activation->Display());
  return true;
}
