#include "view/TextInk.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "view/ViewDrawing.h"

namespace {

// Larger texts are not looked at: drawing them costs more than it saves.
constexpr int kLargestLook = 2048 * 256;
// Around a text's cell, how far ink is looked for at least (half a line
// when that is more).
constexpr int kLookMargin = 4;
// A background no ink and no cell leaves as it is.
constexpr QRgb kUntouched = 0xff808080;

struct Changed {
  QRect box;          // empty: ink reached the border (it may go further)
  bool coloured = false;  // some pixel is not a grey: subpixel antialiasing
};

// The bounding rectangle of the pixels of the image's top-left part of that
// size that differ from kUntouched.
Changed ChangedPixels(const QImage& image, const QSize& size) {
  const int w = size.width(), h = size.height();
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

// Each format's image is kept between measurements: most texts fit in it.
Changed DrawnOn(QImage::Format format, const DrawOp& op, const QRect& look) {
  static QImage kept[2];
  QImage& image = kept[format == QImage::Format_RGB32 ? 0 : 1];
  if (image.width() < look.width() || image.height() < look.height())
    image = QImage(look.size().expandedTo(image.size()), format);
  for (int y = 0; y < look.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(line, line + look.width(), kUntouched);
  }
  {
    QPainter p(&image);
    p.translate(-look.topLeft());
    op.Draw(p);
  }
  return ChangedPixels(image, look.size());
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

QRect DrawnTextArea(const DrawOp& op, const QFontMetrics& fm) {
  // Not at one device pixel a pixel, a text may fall on other device pixels
  // wherever it is drawn.
  if (qGuiApp == nullptr || qGuiApp->devicePixelRatio() != 1.0) return QRect();
  const int margin = std::max(kLookMargin, fm.height() / 2);
  const QRect look = op.Opaque().adjusted(-margin, -margin, margin, margin);
  if (static_cast<qint64>(look.width()) * look.height() > kLargestLook) return QRect();
  const QRect drawn = DrawnArea(op, look);
  return drawn.isEmpty() ? QRect() : drawn | op.Opaque();
}
