#pragma once
#include <cstdint>
#include <string_view>

#include "TaskList.h"

namespace dremo {

// Where the table stands in a client area of width w and height h.
struct TableGeometry {
  int32_t halfW = 0;   // w / 2: the centre line
  int32_t fifthH = 0;  // h / 5: the rows begin below it
  int32_t col1 = 0;    // halfW - 250: business texts
  int32_t col3 = 0;    // halfW + 100: hour texts

  static TableGeometry FromClient(int32_t w, int32_t h) noexcept;

  // The rectangle that erasing the table paints: (0, 0) to (right, bottom).
  int32_t EraseRight() const noexcept { return 2 * halfW; }
  int32_t EraseBottom() const noexcept { return 5 * fifthH; }
};

// One text of the table with its top-left corner.
struct TextPlacement {
  std::string_view text;
  int32_t x;
  int32_t y;
};

inline constexpr std::string_view kEmptyListText = "LIST  IS EMPTY!";

// Calls out(TextPlacement) for every text the table draws, in drawing order:
// the four headers, then for each row its business text, its way label (when
// it has one), its hour and its minute. Rows whose top lies at or below the
// client height cannot be seen and are not produced. The walk uses list.pos.
template <class Out>
void PlaceTable(TaskList& list, const TableGeometry& g, int32_t clientHeight, Out&& out) {
  out(TextPlacement{"BUSINESS", g.col1, 20});
  out(TextPlacement{"WORK", g.halfW - 40, 20});
  out(TextPlacement{"HOUR", g.col3 - 10, 20});
  out(TextPlacement{"MINUTE", g.col3 + 70, 20});
  list.pos = list.beg;
  int64_t y = g.fifthH;
  for (int32_t k = 0; k < list.count && list.pos != nullptr; ++k) {
    y += 20;
    if (y >= clientHeight) break;
    const BusinessNode& e = *list.pos;
    const auto row = static_cast<int32_t>(y);
    out(TextPlacement{e.bus, g.col1, row});
    if (const char* label = WayLabel(e.way)) out(TextPlacement{label, g.halfW - 50, row});
    out(TextPlacement{e.chour, g.col3, row});
    out(TextPlacement{e.cminute, g.col3 + 80, row});
    list.pos = e.next;
  }
}

// The texts of the redraw that follows a removal: "LIST  IS EMPTY!" alone
// when the list is empty, the table otherwise. The erase comes before them.
template <class Out>
void PlaceRedraw(TaskList& list, const TableGeometry& g, int32_t clientHeight, Out&& out) {
  if (list.count == 0) {
    out(TextPlacement{kEmptyListText, g.col1, 20});
    return;
  }
  PlaceTable(list, g, clientHeight, out);
}

}  // namespace dremo
