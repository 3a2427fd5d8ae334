#pragma once
// Qt's Wayland connection, for the protocols that Qt does not speak itself:
// the program binds their globals in an event queue of its own, so that Qt's
// dispatching never sees its objects.
#include <cstdint>
#include <memory>

class QWidget;
struct wl_display;
struct wl_event_queue;
struct wl_interface;
struct wl_surface;

// Qt's display; null when the program does not run on Wayland.
wl_display* AfxWaylandDisplay();

// The surface of window's platform window; null before it has one, or off
// Wayland.
wl_surface* AfxWaylandSurface(QWidget* window);

// Whether the compositor offers a global of that interface (any version);
// false off Wayland.
bool AfxWaylandOffers(const char* interface);

// The compositor's global of that interface, bound at version (which the
// caller's listeners must cover) with its events going to queue; null when
// the compositor does not offer it at that version.
void* AfxBindWaylandGlobal(wl_display* display, wl_event_queue* queue, const wl_interface* interface,
                           uint32_t version);

// A global of the compositor's bound on an event queue of the program's own,
// owned together with that queue: the proxy goes first (through destroy,
// which sends the protocol's destructor request where it has one), then the
// queue.
class CWaylandGlobal {
 public:
  using Destroy = void (*)(void* proxy);
  // Null when the program does not run on Wayland or the compositor does not
  // offer the interface at version.
  static std::unique_ptr<CWaylandGlobal> Bind(const wl_interface* interface, uint32_t version, Destroy destroy);
  ~CWaylandGlobal();
  CWaylandGlobal(const CWaylandGlobal&) = delete;
  CWaylandGlobal& operator=(const CWaylandGlobal&) = delete;

  wl_display* Display() const { return m_display; }
  wl_event_queue* Queue() const { return m_queue; }
  template <class Proxy>
  Proxy* Get() const {
    return static_cast<Proxy*>(m_proxy);
  }

 private:
  CWaylandGlobal(wl_display* display, wl_event_queue* queue, void* proxy, Destroy destroy)
      : m_display(display), m_queue(queue), m_proxy(proxy), m_destroy(destroy) {}

  wl_display* m_display;
  wl_event_queue* m_queue;
  void* m_proxy;
  Destroy m_destroy;
};
