/*
 * Reaches the Wayland connection that Qt holds and looks up the compositor's globals on it. A
 * lookup creates a registry on a separate queue, waits one roundtrip for the announcements and
 * notes the matching global's name; binding turns that name into a proxy. CWaylandGlobal then
 * keeps the proxy and its queue together until both are released.
 */
#include "base/WaylandClient.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace {

QPlatformNativeInterface* WaylandNative() {
  // A prefix test, since Qt also has platform names such as "wayland-egl".
  if (qGuiApp == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
  return qGuiApp->platformNativeInterface();
}

struct GlobalSearch {
  const char* interface;
  uint32_t version;
  uint32_t name = 0;
};

// Called for each global announced during the roundtrip. With version 3 wanted, an offer of 2
// leaves name at 0, which the callers read as not found.
void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
  auto* search = static_cast<GlobalSearch*>(data);
  if (std::strcmp(interface, search->interface) == 0 && version >= search->version) search->name = name;
}
// libwayland aborts when an event meets a null handler, so this one must exist though it has
// nothing to do.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

wl_display* AfxWaylandDisplay() {
  QPlatformNativeInterface* native = WaylandNative();
  return native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

wl_surface* AfxWaylandSurface(QWidget* window) {
  QPlatformNativeInterface* native = WaylandNative();
  QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
  if (native == nullptr || handle == nullptr) return nullptr;
  return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", handle));
}

bool AfxWaylandOffers(const char* interface) {
  wl_display* display = AfxWaylandDisplay();
  if (display == nullptr) return false;
  wl_event_queue* queue = wl_display_create_queue(display);
  // The registry inherits its queue from the wrapper at creation, so its events cannot land on
  // Qt's queue first. Setting the queue on the display itself would redirect Qt's own events.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  GlobalSearch search{interface, 0};
  wl_registry_add_listener(registry, &kRegistryListener, &search);
  wl_display_roundtrip_queue(display, queue);
  // The registry must go before the queue it is attached to, and before search, which its listener
  // points at, leaves scope.
  wl_registry_destroy(registry);
  wl_event_queue_destroy(queue);
  return search.name != 0;
}

void* AfxBindWaylandGlobal(wl_display* display, wl_event_queue* queue, const wl_interface* interface,
                           uint32_t version) {
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  GlobalSearch search{interface->name, version};
  wl_registry_add_listener(registry, &kRegistryListener, &search);
  wl_display_roundtrip_queue(display, queue);
  // The new proxy inherits the registry's queue and outlives the registry.
  void* global = search.name != 0 ? wl_registry_bind(registry, search.name, interface, version) : nullptr;
  wl_registry_destroy(registry);
  return global;
}

std::unique_ptr<CWaylandGlobal> CWaylandGlobal::Bind(const wl_interface* interface, uint32_t version,
                                                     Destroy destroy) {
  wl_display* display = AfxWaylandDisplay();
  if (display == nullptr) return nullptr;
  wl_event_queue* queue = wl_display_create_queue(display);
  void* proxy = AfxBindWaylandGlobal(display, queue, interface, version);
  if (proxy == nullptr) {
    wl_event_queue_destroy(queue);
    return nullptr;
  }
  return std::unique_ptr<CWaylandGlobal>(new CWaylandGlobal(display, queue, proxy, destroy));
}

CWaylandGlobal::~CWaylandGlobal() {
  m_destroy(m_proxy);
  // Sends any destructor request now; otherwise it would wait in the buffer for the connection's
  // next flush.
  wl_display_flush(m_display);
  wl_event_queue_destroy(m_queue);
}
