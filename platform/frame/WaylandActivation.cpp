#include "frame/WaylandActivation.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>
#include <string>

#include "wayland/xdg-activation-v1-client-protocol.h"

namespace {

void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) *static_cast<uint32_t*>(data) = name;
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnTokenDone(void* data, xdg_activation_token_v1*, const char* token) {
  *static_cast<std::string*>(data) = token;
}
const xdg_activation_token_v1_listener kTokenListener = {OnTokenDone};

QPlatformNativeInterface* WaylandNative() {
  if (qGuiApp == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
  return qGuiApp->platformNativeInterface();
}

// The global's name in the registry, 0 when the compositor lacks it; the
// registry's events go to queue.
uint32_t FindActivationGlobal(wl_display* display, wl_event_queue* queue, wl_registry** registry) {
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  *registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  uint32_t name = 0;
  wl_registry_add_listener(*registry, &kRegistryListener, &name);
  wl_display_roundtrip_queue(display, queue);
  return name;
}

}  // namespace

WaylandActivation* WaylandActivation::Instance() {
  static QPointer<WaylandActivation> instance;
  static bool tried = false;
  if (instance != nullptr || tried) return instance;
  tried = true;
  QPlatformNativeInterface* native = WaylandNative();
  auto* display = native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                                    : nullptr;
  if (display == nullptr) return nullptr;
  wl_event_queue* queue = wl_display_create_queue(display);
  wl_registry* registry = nullptr;
  const uint32_t name = FindActivationGlobal(display, queue, &registry);
  xdg_activation_v1* activation =
      name != 0 ? static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1))
                : nullptr;
  wl_registry_destroy(registry);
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

bool WaylandActivation::Request(QWidget* window) {
  QWindow* handle = window->windowHandle();
  QPlatformNativeInterface* native = WaylandNative();
  if (handle == nullptr || native == nullptr) return false;
  return RequestFor(static_cast<wl_surface*>(native->nativeResourceForWindow("surface", handle)));
}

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
