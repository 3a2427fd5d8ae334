#pragma once
// The state of the lock keys, as the desktop keeps it: the X server's
// keyboard extension, or the Wayland compositor's modifiers.
#include <functional>

#include "base/Afx.h"

class QObject;

// The state of a lock key: 1 on, 0 off, -1 when the platform cannot tell
// (offscreen, or a Wayland keymap without that light). id is
// ID_INDICATOR_CAPS, ID_INDICATOR_NUM or ID_INDICATOR_SCRL.
int AfxGetLockKeyState(UINT id);

// Calls onChange while receiver lives whenever the compositor says that the
// lock keys may stand otherwise. Under Wayland that word comes after the key
// release; under X11 nothing comes, and a key release is the moment to look.
// Under X11 the lights' first reading is asked for here, ahead of its need.
void AfxWatchLockKeys(QObject* receiver, std::function<void()> onChange);

// From now on the lock keys' states come from source (as AfxGetLockKeyState
// gives them); an empty one gives back the desktop's. For tests.
void AfxSetLockKeySource(std::function<int(UINT)> source);
