#pragma once
// Qt's Wayland connection, for the protocols that Qt does not speak itself:
// the program binds their globals in an event queue of its own, so that Qt's
// dispatching never sees its objects.
#include <cstdint>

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
