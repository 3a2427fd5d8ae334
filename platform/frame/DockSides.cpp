/*
 * Translates CBRS_ALIGN_* bits to Qt tool-bar areas through one table, whose row order decides
 * which side wins when a style names several.
 */
#include "frame/DockSides.h"

#include "frame/ControlBar.h"

namespace {

struct DockSide {
  DWORD style;
  Qt::ToolBarArea area;
};

constexpr DockSide kSides[] = {
    {CBRS_ALIGN_TOP, Qt::TopToolBarArea},
    {CBRS_ALIGN_BOTTOM, Qt::BottomToolBarArea},
    {CBRS_ALIGN_LEFT, Qt::LeftToolBarArea},
    {CBRS_ALIGN_RIGHT, Qt::RightToolBarArea},
};

}  // namespace

Qt::ToolBarAreas ToolBarAreasOf(DWORD style) {
  Qt::ToolBarAreas areas;
  for (const DockSide& side : kSides) {
    if (style & side.style) areas |= side.area;
  }
  return areas;
}

std::optional<Qt::ToolBarArea> FirstToolBarAreaOf(DWORD style) {
  for (const DockSide& side : kSides) {
    // 0x5000 names left and right; left is returned, its row being earlier.
    if (style & side.style) return side.area;
  }
  return std::nullopt;
}
