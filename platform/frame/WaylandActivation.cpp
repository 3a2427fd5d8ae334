#include "frame/WaylandActivation.h"

#include <QGuiApplication>
#include <QPointer>

#include <wayland-client.h>

#include <string>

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
  if (instance != nullptr || tried) return instance;
  tried = true;
  wl_display* display = AfxWaylandDisplay();
  if (display == nullptr) return nullptr;
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* activation = static_cast<xdg_activation_v1*>(AfxBindWaylandGlobal(display, queue, &xdg_activation_v1_interface, 1));
  if (activation == nullptr) {
    wl_event_queue_destroy(queue);
    return nullptr;
  }
  instance = new WaylandActivation(display, queue, activation);
  return instance;
}

// Belongs to the application, so it goes before Qt's connection does.
WaylandActivation::WaylandActivation(wl_display* display, wl_event_queue* queue, xdg_activation_v1* activation)
    : QObject(qGuiApp), m_display(display), m_queue(queue), m_activation(activation) {}

WaylandActivation::~WaylandActivation() {
  xdg_activation_v1_destroy(m_activation);
  wl_display_flush(m_display);
  wl_event_queue_destroy(m_queue);
}

bool WaylandActivation::Request(QWidget* window) { return RequestFor(AfxWaylandSurface(window)); }

bool WaylandActivation::RequestFor(wl_surface* surface) {
  if (surface == nullptr) return false;
  // Made from our xdg_activation_v1, the token's events come to our queue.
  xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(m_activation);
  if (token == nullptr) return false;
  std::string name;
  xdg_activation_token_v1_add_listener(token, &kTokenListener, &name);
  xdg_activation_token_v1_set_surface(token, surface);
  xdg_activation_token_v1_commit(token);
  wl_display_roundtrip_queue(m_display, m_queue);
  xdg_activation_token_v1_destroy(token);
  if (name.empty()) return false;
  xdg_activation_v1_activate(m_activation, name.c_str(), surface);
  wl_display_flush(m_display);
  return true;
}
