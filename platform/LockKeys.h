#pragma once
// The state of the lock keys, as the desktop keeps it.
#include "Afx.h"

// The state of a lock key: 1 on, 0 off, -1 when the platform cannot tell
// (no X11 display, e.g. offscreen or Wayland). id is ID_INDICATOR_CAPS,
// ID_INDICATOR_NUM or ID_INDICATOR_SCRL.
int AfxGetLockKeyState(UINT id);
