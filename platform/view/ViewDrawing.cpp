#include "view/ViewDrawing.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

DrawOp DrawOp::Text(QPoint topLeft, const QString& text, const QFont& font, const QFontMetrics& fm) {
  DrawOp op;
  op.m_isText = true;
  op.m_baseline = QPoint(topLeft.x(), topLeft.y() + fm.ascent());
  op.m_text = text;
  op.m_font = font;
  // The white cell is filled here rather than by the painter's opaque
  // background, which follows each script run's own font: this way the cell
  // is exactly known, and a later text can be known to hide this one.
  op.m_opaque = QRect(topLeft, QSize(fm.horizontalAdvance(text), fm.height()));
  // Glyphs may reach past their cell (and antialiasing past the glyph box).
  op.m_area = fm.boundingRect(text).translated(op.m_baseline).adjusted(-2, -2, 2, 2).united(op.m_opaque);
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
  const QRect& cover = op.Opaque();
  if (!cover.isEmpty()) {
    m_ops.erase(std::remove_if(m_ops.begin(), m_ops.end(),
                               [&](const Entry& e) { return cover.contains(e.op.Area().intersected(client)); }),
                m_ops.end());
  }
  m_pendingArea = m_pendingArea.united(seen);
  m_ops.push_back({std::move(op), true});
}

void ClientOutput::Clear() {
  m_ops.clear();
  m_pendingArea = QRect();
}

void ClientOutput::ForgetOperations() { m_ops.clear(); }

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

