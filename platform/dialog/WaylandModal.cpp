#include "dialog/WaylandModal.h"

#include <QGuiApplication>
#include <QPointer>

#include <wayland-client.h>

#include "base/WaylandClient.h"
#include "wayland/gtk-shell-client-protocol.h"

WaylandModal* WaylandModal::Instance() {
  static QPointer<WaylandModal> instance;
  static bool tried = false;
  if (instance != nullptr || tried) return instance;
  tried = true;
  wl_display* display = AfxWaylandDisplay();
  if (display == nullptr) return nullptr;
  wl_event_queue* queue = wl_display_create_queue(display);
  // Version 1: its messages are all the program knows of the protocol.
  auto* shell = static_cast<gtk_shell1*>(AfxBindWaylandGlobal(display, queue, &gtk_shell1_interface, 1));
  if (shell == nullptr) {
    wl_event_queue_destroy(queue);
    return nullptr;
  }
  instance = new WaylandModal(display, queue, shell);
  return instance;
}

// Belongs to the application, so it goes before Qt's connection does.
WaylandModal::WaylandModal(wl_display* display, wl_event_queue* queue, gtk_shell1* shell)
    : QObject(qGuiApp), m_display(display), m_queue(queue), m_shell(shell) {}

WaylandModal::~WaylandModal() {
  gtk_shell1_destroy(m_shell);
  wl_event_queue_destroy(m_queue);
}

bool WaylandModal::MarkModal(QWidget* window) {
  wl_surface* surface = AfxWaylandSurface(window);
  if (surface == nullptr) return false;
  gtk_surface1* extras = gtk_shell1_get_gtk_surface(m_shell, surface);
  gtk_surface1_set_modal(extras);
  // The first version has no destructor: the compositor keeps the mark
  // for the surface's life, and the events it may still send for it are
  // dropped once our proxy is gone.
  gtk_surface1_destroy(extras);
  wl_display_flush(m_display);
  return true;
}

void AfxMarkModalOnWayland(QWidget* window) {
  if (WaylandModal* modal = WaylandModal::Instance()) modal->MarkModal(window);
}
