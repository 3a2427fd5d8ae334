#pragma once
// The attention request under Wayland: an xdg-activation-v1 request for one
// of the program's windows, on Qt's connection but in an event queue of the
// program's own, so that Qt's dispatching never sees its objects.
#include <QObject>

#include <memory>

class CWaylandGlobal;
class QWidget;
struct wl_surface;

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
  explicit WaylandActivation(std::unique_ptr<CWaylandGlobal> activation);
  bool RequestFor(wl_surface* surface);

  std::unique_ptr<CWaylandGlobal> m_activation;  // xdg_activation_v1
};
