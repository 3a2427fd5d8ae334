#pragma once
// The table as it should look, drawn with plain Qt, and the view's pixels to
// compare it with.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

namespace support {

// One text with its top-left corner at (x, y).
struct Placed {
  QString text;
  int x;
  int y;
};

// The texts drawn in the application font, each black in a white cell as
// wide as the text and as high as the font, on white; when outline is given,
// its black outline is drawn first (as the erase rectangle leaves it).
inline QImage Expected(QSize size, const QList<Placed>& texts, const QRect& outline = QRect()) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  if (!outline.isNull()) {
    p.setPen(Qt::black);
    p.drawLine(outline.left(), outline.top(), outline.right(), outline.top());
    p.drawLine(outline.left(), outline.bottom(), outline.right(), outline.bottom());
    p.drawLine(outline.left(), outline.top(), outline.left(), outline.bottom());
    p.drawLine(outline.right(), outline.top(), outline.right(), outline.bottom());
  }
  p.setFont(QGuiApplication::font());
  p.setPen(Qt::black);
  p.setLayoutDirection(Qt::LeftToRight);
  const QFontMetrics fm(p.font());
  for (const Placed& t : texts) {
    p.fillRect(QRect(t.x, t.y, fm.horizontalAdvance(t.text), fm.height()), Qt::white);
    p.drawText(QPoint(t.x, t.y + fm.ascent()), t.text);
  }
  return img;
}

// The table's columns for a client area, and one row's texts.
struct Columns {
  int halfW;
  int fifthH;
  int col1;
  int col3;
};
inline Columns ColumnsFor(int w, int h) { return {w / 2, h / 5, w / 2 - 250, w / 2 + 100}; }

struct RowTexts {
  QString bus;
  QString label;  // empty: none
  QString hour;
  QString minute;
};

// The four headers and one row per entry, placed by the table's rules
// (worked out here, not taken from the program).
inline QList<Placed> TableFor(const Columns& c, const QList<RowTexts>& rows) {
  QList<Placed> out{
      {"BUSINESS", c.col1, 20}, {"WORK", c.halfW - 40, 20}, {"HOUR", c.col3 - 10, 20}, {"MINUTE", c.col3 + 70, 20}};
  int y = c.fifthH;
  for (const RowTexts& r : rows) {
    y += 20;
    out.append({r.bus, c.col1, y});
    if (!r.label.isEmpty()) out.append({r.label, c.halfW - 50, y});
    out.append({r.hour, c.col3, y});
    out.append({r.minute, c.col3 + 80, y});
  }
  return out;
}
inline QList<Placed> TableFor(int w, int h, const QList<RowTexts>& rows) { return TableFor(ColumnsFor(w, h), rows); }

// Empty when the two images agree, else where they first part.
inline QString FirstDifference(const QImage& got, const QImage& want) {
  if (got.size() != want.size()) return QStringLiteral("sizes differ");
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
        return QStringLiteral("first difference at (%1, %2)").arg(x).arg(y);
    }
  }
  return QString();
}

inline QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace support
