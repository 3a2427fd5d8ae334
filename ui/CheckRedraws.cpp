#include "CheckRedraws.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdint>

#include "DremoView.h"
#include "view/View.h"

namespace {

using Clock = std::chrono::steady_clock;

// The time between two frames of the screen the view is on.
Clock::duration FrameOf(const CDremoView& view) {
  const QWidget* w = view.GetSafeHwnd();
  const QScreen* screen = w != nullptr ? w->screen() : nullptr;
  qreal hz = screen != nullptr ? screen->refreshRate() : 0;
  if (hz < 1 || hz > 1000) hz = 60;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

}  // namespace

CheckRedraws::CheckRedraws(CDremoView& view, CDC& dc, const dremo::TableGeometry& g)
    : view_(view), dc_(dc), g_(g), frame_(FrameOf(view)), shownAt_(Clock::now() - frame_) {}

void CheckRedraws::Redraw() {
  // The remembered redraw is covered now, but for its texts outside.
  for (const Text& t : pendingOutside_) dc_.TextOut(t.x, t.y, QString::fromStdString(t.text));
  pendingOutside_.clear();
  pending_ = true;
  if (Clock::now() - shownAt_ >= frame_) {
    DrawAndShow();
    return;
  }
  pendingOutside_ = OutsideTexts();
}

void CheckRedraws::Show() {
  if (pending_) DrawAndShow();
}

void CheckRedraws::DrawAndShow() {
  pendingOutside_.clear();
  pending_ = false;
  view_.RedrawTable(dc_, g_);
  GdiFlush();
  shownAt_ = Clock::now();
}

// A text reaches no further right than a widest glyph for each of its UTF-8
// bytes (no character takes fewer bytes than UTF-16 units), and no lower
// than its line, which glyphs may leave by the two pixels that a client
// context allows them.
std::vector<CheckRedraws::Text> CheckRedraws::OutsideTexts() const {
  std::vector<Text> out;
  CRect client;
  view_.GetClientRect(&client);
  const int64_t right = g_.EraseRight();
  const int64_t bottom = g_.EraseBottom();
  const bool columnOutside = client.Width() > right;
  const bool rowsOutside = client.Height() > bottom;
  if (!columnOutside && !rowsOutside) return out;
  const QFontMetrics fm(QGuiApplication::font());
  const int64_t glyph = fm.maxWidth();
  const int64_t line = fm.height() + 2;
  dremo::PlaceRedraw(view_, g_, client.Height(), [&](const dremo::TextPlacement& t) {
    const bool reachesRight = columnOutside && t.x + static_cast<int64_t>(t.text.size() + 1) * glyph > right;
    const bool reachesBelow = rowsOutside && t.y + line > bottom;
    if (reachesRight || reachesBelow) out.push_back(Text{std::string(t.text), t.x, t.y});
  });
  return out;
}
