#pragma once
// The lock keys under Wayland: Qt keeps the compositor's modifier state to
// itself, so the program asks the seat for a keyboard of its own on Qt's
// connection. The compositor sends it the keymap and every change of the
// modifiers while one of the program's windows has the keyboard focus.
#include <QObject>

#include "frame/XkbLocks.h"

struct wl_keyboard;

class WaylandLockKeys : public QObject {
  Q_OBJECT

 public:
  // The application's tracker; null when the program does not run on
  // Wayland or its seat has no keyboard.
  static WaylandLockKeys* Instance();
  ~WaylandLockKeys() override;

  // As AfxGetLockKeyState; -1 until the compositor has sent a keymap.
  int State(UINT id) const { return m_locks.State(id); }

  // The compositor's calls.
  void KeymapArrived(int fd, uint32_t size);
  void ModifiersChanged(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

 signals:
  // The lock keys may stand otherwise now.
  void changed();

 private:
  explicit WaylandLockKeys(wl_keyboard* keyboard);

  wl_keyboard* m_keyboard;
  XkbLocks m_locks;
};
