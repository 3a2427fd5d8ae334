#include "dialog/WaylandModal.h"

#include <QGuiApplication>
#include <QPointer>

#include <wayland-client.h>

#include <utility>

#include "base/WaylandClient.h"
#include "wayland/gtk-shell-client-protocol.h"

WaylandModal* WaylandModal::Instance() {
  static QPointer<WaylandModal> instance;
  static bool tried = false;
  if (instance != nullptr || tried) return instance;
  tried = true;
  // Version 1: its messages are all the program knows of the protocol, and
  // it has no destructor request.
  std::unique_ptr<CWaylandGlobal> shell = CWaylandGlobal::Bind(
      &gtk_shell1_interface, 1, [](void* proxy) { gtk_shell1_destroy(static_cast<gtk_shell1*>(proxy)); });
  if (shell != nullptr) instance = new WaylandModal(std::move(shell));
  return instance;
}

// Belongs to the application, so it goes before Qt's connection does.
WaylandModal::WaylandModal(std::unique_ptr<CWaylandGlobal> shell) : QObject(qGuiApp), m_shell(std::move(shell)) {}

WaylandModal::~WaylandModal() = default;

bool WaylandModal::MarkModal(QWidget* window) {
  wl_surface* surface = AfxWaylandSurface(window);
  if (surface == nullptr) return false;
  gtk_surface1* extras = gtk_shell1_get_gtk_surface(m_shell->Get<gtk_shell1>(), surface);
  gtk_surface1_set_modal(extras);
  // The first version has no destructor: the compositor keeps the mark
  // for the surface's life, and the events it may still send for it are
  // dropped once our proxy is gone.
  gtk_surface1_destroy(extras);
  wl_display_flush(m_shell->Display());
  return true;
}

void AfxMarkModalOnWayland(QWidget* window) {
  if (WaylandModal* modal = WaylandModal::Instance()) modal->MarkModal(window);
}
