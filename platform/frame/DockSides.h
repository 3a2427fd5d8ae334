#pragma once
// The sides a control bar docks on, as the frame and bar styles name them
// (CBRS_ALIGN_*), in the areas of the frame's main window.
#include <qnamespace.h>

#include <optional>

#include "base/Afx.h"

// The areas of every side style names.
Qt::ToolBarAreas ToolBarAreasOf(DWORD style);
// The first side style names, in the order top, bottom, left, right; none
// when it names no side.
std::optional<Qt::ToolBarArea> FirstToolBarAreaOf(DWORD style);
