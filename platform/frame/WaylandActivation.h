#pragma once
// The attention request under Wayland: an xdg-activation-v1 request for one
// of the program's windows, on Qt's connection but in an event queue of the
// program's own, so that Qt's dispatching never sees its objects.
#include <QObject>

class QWidget;
struct wl_display;
struct wl_event_queue;
struct wl_surface;
struct xdg_activation_v1;

class WaylandActivation : public QObject {
 public:
  // The application's xdg_activation_v1; null when the program does not run
  // on Wayland or the compositor does not offer the protocol.
  static WaylandActivation* Instance();
  ~WaylandActivation() override;

  // Asks the compositor to activate window, with a token that no input event
  // of the user's stands behind: the compositor decides what an activation
  // from the background does (grant it, or mark the window). False when the
  // window has no surface yet or the compositor gave no token.
  bool Request(QWidget* window);

 private:
  WaylandActivation(wl_display* display, wl_event_queue* queue, xdg_activation_v1* activation);
  bool RequestFor(wl_surface* surface);

  wl_display* m_display;
  wl_event_queue* m_queue;
  xdg_activation_v1* m_activation;
};
