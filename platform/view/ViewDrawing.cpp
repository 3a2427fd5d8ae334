#include "view/ViewDrawing.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>

#include "view/TextInk.h"

namespace {

// A text's advance and every pixel drawing it changes, measured once: a
// table drawn again and again draws the same texts, and laying a text out
// costs more than anything else a client context does with it. Kept for one
// font; a few thousand texts at most.
struct TextMeasure {
  int advance = 0;
  QRect area;  // relative to the cell's top-left corner; null until measured
};

TextMeasure& Measure(const QString& text, const QFont& font, const QFontMetrics& fm) {
  static QFont measuredFont;
  static QHash<QString, TextMeasure> measured;
  constexpr qsizetype kKept = 4096;
  if (!(font == measuredFont) || measured.size() >= kKept) {
    measured.clear();
    measuredFont = font;
  }
  auto it = measured.find(text);
  if (it == measured.end()) it = measured.insert(text, TextMeasure{fm.horizontalAdvance(text), QRect()});
  return *it;
}

}  // namespace

DrawOp DrawOp::Text(QPoint topLeft, const QString& text, const QFont& font, const QFontMetrics& fm,
                    bool keptArea) {
  DrawOp op;
  op.m_isText = true;
  op.m_baseline = QPoint(topLeft.x(), topLeft.y() + fm.ascent());
  op.m_text = text;
  op.m_font = font;
  // The white cell is filled here rather than by the painter's opaque
  // background, which follows each script run's own font: this way the cell
  // is exactly known, and a later text can be known to hide this one.
  TextMeasure& m = Measure(text, font, fm);
  op.m_opaque = QRect(topLeft, QSize(m.advance, fm.height()));
  op.m_area = op.m_opaque;
  if (!keptArea) return op;
  if (m.area.isNull()) {
    // Where the glyphs really leave ink; when that cannot be known, their
    // box with room for antialiasing.
    QRect area = DrawnTextArea(op, fm);
    if (area.isEmpty())
      area = fm.boundingRect(text).translated(op.m_baseline).adjusted(-2, -2, 2, 2).united(op.m_opaque);
    m.area = area.translated(-topLeft);
  }
  op.m_area = m.area.translated(topLeft);
  return op;
}

DrawOp DrawOp::Box(const QRect& outer) {
  DrawOp op;
  op.m_area = outer;
  op.m_opaque = outer;
  return op;
}

void DrawOp::Draw(QPainter& p) const {
  if (!m_isText) {
    // Each pixel is written once: the outline's four sides, then the interior.
    const QRect& r = m_area;
    if (r.width() <= 2 || r.height() <= 2) {
      p.fillRect(r, Qt::black);
      return;
    }
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::black);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
    p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), Qt::black);
    p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), Qt::black);
    p.fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
    return;
  }
  p.fillRect(m_opaque, Qt::white);
  p.setFont(m_font);
  p.setPen(QPen(Qt::black, 0));
  p.setBackgroundMode(Qt::TransparentMode);
  p.setLayoutDirection(Qt::LeftToRight);
  p.drawText(m_baseline, m_text);
}

void ClientOutput::Add(DrawOp op, const QRect& client) {
  const QRect seen = op.Area().intersected(client);
  if (seen.isEmpty()) return;
  // Whatever the new operation covers completely can never show again.
  // Forgetting it only saves drawing, so a text, which hides little, looks
  // among the latest operations alone: a long record is read whole only by
  // what can hide much of it.
  const QRect& cover = op.Opaque();
  const auto hidden = [&cover](const QRect& r) {
    return cover.left() <= r.left() && r.right() <= cover.right() && cover.top() <= r.top() &&
           r.bottom() <= cover.bottom();
  };
  const size_t reach = op.IsText() ? std::min(m_seen.size(), kTextReach) : m_seen.size();
  const auto first = std::find_if(m_seen.end() - static_cast<std::ptrdiff_t>(reach), m_seen.end(), hidden);
  if (first != m_seen.end()) {
    size_t kept = static_cast<size_t>(first - m_seen.begin());
    for (size_t i = kept; i < m_seen.size(); ++i) {
      if (hidden(m_seen[i])) continue;
      m_ops[kept] = std::move(m_ops[i]);
      m_seen[kept] = m_seen[i];
      ++kept;
    }
    m_ops.erase(m_ops.begin() + static_cast<std::ptrdiff_t>(kept), m_ops.end());
    m_seen.resize(kept);
  }
  m_pendingArea = m_pendingArea.united(seen);
  m_ops.push_back({std::move(op), true});
  m_seen.push_back(seen);
}

void ClientOutput::Clear() {
  m_ops.clear();
  m_seen.clear();
  m_pendingArea = QRect();
}

void ClientOutput::ForgetOperations() {
  m_ops.clear();
  m_seen.clear();
}

void ClientOutput::DrawPending(QPainter& p) {
  for (Entry& e : m_ops) {
    if (!e.pending) continue;
    e.op.Draw(p);
    e.pending = false;
  }
  m_pendingArea = QRect();
}

void ClientOutput::DrawAll(QPainter& p) const {
  for (const Entry& e : m_ops) e.op.Draw(p);
}

