#include "view/TextInk.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "view/ViewDrawing.h"

namespace {

// Larger texts are not looked at: drawing them costs more than it saves.
constexpr int kLargestLook = 2048 * 256;
// Past the bounds the font gives, how far ink is looked for.
constexpr int kLookMargin = 4;
// A background no ink and no cell leaves as it is.
constexpr QRgb kUntouched = 0xff808080;

struct Changed {
  QRect box;          // empty: ink reached the border (it may go further)
  bool coloured = false;  // some pixel is not a grey: subpixel antialiasing
};

// The bounding rectangle of the pixels that differ from kUntouched.
Changed ChangedPixels(const QImage& image) {
  const int w = image.width(), h = image.height();
  int left = w, top = h, right = -1, bottom = -1;
  Changed c;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb px = line[x];
      if (px == kUntouched) continue;
      c.coloured = c.coloured || qRed(px) != qGreen(px) || qGreen(px) != qBlue(px);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right >= 0 && left > 0 && top > 0 && right < w - 1 && bottom < h - 1)
    c.box = QRect(QPoint(left, top), QPoint(right, bottom));
  return c;
}

Changed DrawnOn(QImage::Format format, const DrawOp& op, const QRect& look) {
  QImage image(look.size(), format);
  image.fill(kUntouched);
  {
    QPainter p(&image);
    p.translate(-look.topLeft());
    op.Draw(p);
  }
  return ChangedPixels(image);
}

// Draws op on an image covering look and returns what changed, in the view's
// coordinates; an empty rectangle when ink reached the border. A view's
// pixels are drawn on opaque images (the window's backing store, a kept
// image) and on images with alpha (a grab); subpixel antialiasing, which
// spreads ink further, is used only on opaque ones, so when the opaque image
// shows it the other is drawn too.
QRect DrawnArea(const DrawOp& op, const QRect& look) {
  const Changed opaque = DrawnOn(QImage::Format_RGB32, op, look);
  if (opaque.box.isEmpty() || !opaque.coloured) return opaque.box.translated(look.topLeft());
  const Changed alpha = DrawnOn(QImage::Format_ARGB32_Premultiplied, op, look);
  if (alpha.box.isEmpty()) return QRect();
  return (opaque.box | alpha.box).translated(look.topLeft());
}

}  // namespace

QRect ExactTextArea(const DrawOp& op) {
  const QRect& bound = op.Area();
  // Not at one device pixel a pixel, a text may fall on other device pixels
  // wherever it is drawn.
  if (qGuiApp == nullptr || qGuiApp->devicePixelRatio() != 1.0) return bound;
  const QRect look = bound.adjusted(-kLookMargin, -kLookMargin, kLookMargin, kLookMargin);
  if (static_cast<qint64>(look.width()) * look.height() > kLargestLook) return bound;

  // Kept relative to the text's cell, for one font; empty: not known.
  static QHash<QString, QRect> measured;
  static QFont measuredFont;
  constexpr qsizetype kKept = 4096;
  if (!(op.Font() == measuredFont) || measured.size() >= kKept) {
    measured.clear();
    measuredFont = op.Font();
  }
  const QPoint at = op.Opaque().topLeft();
  auto it = measured.find(op.String());
  if (it == measured.end()) {
    const QRect drawn = DrawnArea(op, look);
    it = measured.insert(op.String(), drawn.isEmpty() ? QRect() : drawn.translated(-at));
  }
  if (it->isEmpty()) return bound;
  return it->translated(at) | op.Opaque();
}
