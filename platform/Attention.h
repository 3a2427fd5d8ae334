#pragma once
// Drawing the user's eye to the program when a reminder fires while its main
// window is minimised or behind other windows.

class QDialog;

// Asks the desktop to draw attention to the application's main window until
// the user activates it: on X11 the urgency hint in WM_HINTS (with
// _NET_WM_STATE_DEMANDS_ATTENTION), which taskbars and docks show; on
// Wayland an activation request. Nothing when that window is the active one
// already, or when there is none.
void AfxRequestAttention();

// Makes a dialog about to be run come up above every other window and take
// the keyboard focus when it is shown, even when its owner is minimised or
// covered. On Wayland the request goes through the compositor's activation
// protocol, and the compositor decides whether it focuses the dialog or only
// marks it urgent.
void AfxShowForAttention(QDialog* dialog);
