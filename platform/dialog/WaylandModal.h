#pragma once
// Modal dialogs under GNOME Shell as a Wayland client. Qt 6.4 gives a
// dialog's toplevel its parent but tells the compositor nothing of its
// modality, and mutter places a plain transient like any new window (in a
// corner, away from its owner). GTK's dialogs say it through gtk_shell1's
// set_modal, which mutter offers to every client: a modal dialog is placed
// over its parent and attached to it, as GNOME shows dialogs.
#include <QObject>

#include <memory>

class CWaylandGlobal;
class QWidget;

class WaylandModal : public QObject {
 public:
  // The application's gtk_shell1; null when the program does not run on
  // Wayland or the compositor does not offer it.
  static WaylandModal* Instance();
  ~WaylandModal() override;

  // Tells the compositor that window, just shown (its toplevel made, not yet
  // mapped), blocks its parent. False when it has no surface.
  bool MarkModal(QWidget* window);

 private:
  explicit WaylandModal(std::unique_ptr<CWaylandGlobal> shell);

  std::unique_ptr<CWaylandGlobal> m_shell;  // gtk_shell1
};

// As WaylandModal::MarkModal, on the compositors that offer it; nothing
// elsewhere (X11 window managers read the modal hint Qt sets itself).
void AfxMarkModalOnWayland(QWidget* window);
