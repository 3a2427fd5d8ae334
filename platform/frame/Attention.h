#pragma once
// Drawing the user's eye to the program when a reminder fires while its main
// window is minimised or behind other windows. (The "MESSAGE" dialog needs
// nothing more: as a modal dialog it comes up active above its owner, also
// under a window manager that does not focus new windows by itself.)

// Asks the desktop to draw attention to the application's main window until
// the user activates it: on X11 the urgency hint in WM_HINTS (with
// _NET_WM_STATE_DEMANDS_ATTENTION), which taskbars and docks show; under
// Wayland an xdg-activation request for the window, which the compositor
// grants or answers with a mark of its own (sway marks the window urgent).
// Nothing when that window is the active one already, or when there is none.
void AfxRequestAttention();

