/*
 * Opens a second wl_keyboard on the seat that Qt uses and turns the compositor's events into lock
 * key states. The listener functions receive the tracker as their data pointer and pass keymaps
 * and modifiers on to m_locks, after which changed() tells the receivers to look again. Instance()
 * makes the tracker on demand and needs the QGuiApplication to exist by then.
 */
#include "frame/WaylandLockKeys.h"

#include <QGuiApplication>
#include <QPointer>
#include <qpa/qplatformnativeinterface.h>

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
    static_cast<WaylandLockKeys*>(data)->KeymapArrived(fd, size);
  // The descriptor belongs to the receiver of the event, so it is closed for unknown formats too.
  close(fd);
}

// The events of no interest still need functions: libwayland aborts the program when an event
// meets a null entry.
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}

void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group) {
  static_cast<WaylandLockKeys*>(data)->ModifiersChanged(depressed, latched, locked, group);
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kListener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};

}  // namespace

WaylandLockKeys* WaylandLockKeys::Instance() {
  static QPointer<WaylandLockKeys> instance;
  static bool tried = false;
  // The search is made once. A null result stands from then on, and no second tracker is made
  // after the application has deleted the first.
  if (instance != nullptr || tried) return instance;
  tried = true;
  if (qGuiApp == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
  QPlatformNativeInterface* native = qGuiApp->platformNativeInterface();
  if (native == nullptr) return nullptr;
  // Qt's own keyboard shows that the seat has one: asking a seat without a
  // keyboard for one is a protocol error.
  auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
  if (seat == nullptr || native->nativeResourceForIntegration("wl_keyboard") == nullptr) return nullptr;
  instance = new WaylandLockKeys(wl_seat_get_keyboard(seat));
  return instance;
}

// Belongs to the application, so it goes before Qt's connection does.
WaylandLockKeys::WaylandLockKeys(wl_keyboard* keyboard) : QObject(qGuiApp), m_keyboard(keyboard) {
  wl_keyboard_add_listener(m_keyboard, &kListener, this);
}

WaylandLockKeys::~WaylandLockKeys() {
  // The release request, which tells the compositor to drop the keyboard, exists only from this
  // version on; destroying merely frees the client's side.
  if (wl_keyboard_get_version(m_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
    wl_keyboard_release(m_keyboard);
  else
    wl_keyboard_destroy(m_keyboard);
}

void WaylandLockKeys::KeymapArrived(int fd, uint32_t size) {
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) return;
  if (m_locks.SetKeymap(static_cast<const char*>(text), size)) emit changed();
  munmap(text, size);
}

void WaylandLockKeys::ModifiersChanged(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  m_locks.SetModifiers(depressed, latched, locked, group);
  // Any modifier, such as Shift, ends up here, so receivers must compare states themselves.
  emit changed();
}
