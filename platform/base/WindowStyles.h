#pragma once
// The window styles of frames, control bars, dialog templates and their
// controls, and the dialog templates' own styles.
#include "base/Afx.h"

enum : DWORD {
  WS_TABSTOP = 0x00010000,
  WS_GROUP = 0x00020000,
  WS_SYSMENU = 0x00080000,
  WS_BORDER = 0x00800000,
  WS_DISABLED = 0x08000000,
  WS_VISIBLE = 0x10000000,
  WS_CHILD = 0x40000000,
  WS_OVERLAPPEDWINDOW = 0x00CF0000,

  DS_SETFONT = 0x00000040,
};
