#pragma once
// The attention request under X11: the ICCCM urgency hint in the window's
// WM_HINTS. Qt marks the window with _NET_WM_STATE_DEMANDS_ATTENTION, which
// the window manager and EWMH taskbars read; many docks and tiling managers
// read only the urgency hint, which the client itself must set, and clear
// again once the user has come to the window.

class QWidget;

// Sets the urgency hint on window until the user activates it; false when
// the window is not an X11 window.
bool AfxRaiseX11UrgencyHint(QWidget* window);
