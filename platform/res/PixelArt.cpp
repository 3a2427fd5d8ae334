#include "res/PixelArt.h"

#include <QGuiApplication>
#include <QColorSpace>
#include <QIconEngine>
#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <utility>

namespace res {

namespace {

// Which drawing, enlarged how much: factor 0 when none fits.
struct Fit {
  // Points into the list given to BestFit, so a Fit must not outlive that list or a change to it.
  const QImage* drawing = nullptr;
  int factor = 0;
};

// Widened before the multiplication: 65536 x 65536 would overflow an int.
qint64 Area(const QSize& size) { return qint64(size.width()) * size.height(); }

// The integer divisions give the largest factor that fits both ways. With drawings of 16 and 32
// and a room of 48, the 16 fits three times (area 2304) and beats the 32 at factor 1 (1024). In a
// room of 40 both reach 32 x 32, and the tie goes to the 32 whatever the order of the list.
Fit BestFit(const QList<QImage>& drawings, const QSize& room) {
  Fit best;
  for (const QImage& drawing : drawings) {
    if (drawing.isNull()) continue;
    const int factor = std::min(room.width() / drawing.width(), room.height() / drawing.height());
    if (factor < 1) continue;
    const qint64 area = Area(drawing.size() * factor);
    const qint64 bestArea = best.drawing != nullptr ? Area(best.drawing->size() * best.factor) : 0;
    // A tie cannot meet a null best.drawing: the first fitting drawing has an area above 0 and is
    // taken by the first test.
    if (area > bestArea || (area == bestArea && drawing.width() > best.drawing->width())) best = {&drawing, factor};
  }
  return best;
}

// Null when the list is empty or holds only null images; among equal areas the first one stays.
const QImage* Smallest(const QList<QImage>& drawings) {
  const QImage* smallest = nullptr;
  for (const QImage& drawing : drawings) {
    if (!drawing.isNull() && (smallest == nullptr || Area(drawing.size()) < Area(smallest->size()))) smallest = &drawing;
  }
  return smallest;
}

// Where a picture of size goes in room, as QStyle::alignedRect places it.
QPoint Aligned(Qt::Alignment alignment, const QSize& size, const QRect& room) {
  // Left and right swap in a right-to-left layout, unless AlignAbsolute asks for the literal side.
  if (QGuiApplication::layoutDirection() == Qt::RightToLeft && !(alignment & Qt::AlignAbsolute)) {
    if (alignment & Qt::AlignLeft)
      alignment = (alignment & ~Qt::AlignLeft) | Qt::AlignRight;
    else if (alignment & Qt::AlignRight)
      alignment = (alignment & ~Qt::AlignRight) | Qt::AlignLeft;
  }
  int x = room.x();
  int y = room.y();
  // Without a matching flag the picture stays at the top left. Each half is rounded down on its
  // own, so a picture of 2 in a room of 5 starts at 2 - 1 = 1. A picture larger than the room gets
  // a negative offset: 64 in 48 starts at -8.
  if ((alignment & Qt::AlignVCenter) == Qt::AlignVCenter)
    y += room.height() / 2 - size.height() / 2;
  else if ((alignment & Qt::AlignBottom) == Qt::AlignBottom)
    y += room.height() - size.height();
  if ((alignment & Qt::AlignRight) == Qt::AlignRight)
    x += room.width() - size.width();
  else if ((alignment & Qt::AlignHCenter) == Qt::AlignHCenter)
    x += room.width() / 2 - size.width() / 2;
  return QPoint(x, y);
}

// The disabled, active and selected looks are the style's. An icon of one
// pixmap asked for exactly its size makes them without scaling it.
QPixmap InMode(const QPixmap& normal, QIcon::Mode mode) {
  if (mode == QIcon::Normal || normal.isNull()) return normal;
  return QIcon(normal).pixmap(normal.size(), 1.0, mode);
}

class PixelArtEngine : public QIconEngine {
 public:
  PixelArtEngine(QList<QImage> drawings, QList<QSize> sizes)
      : m_drawings(std::move(drawings)), m_sizes(std::move(sizes)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    return InMode(QPixmap::fromImage(FitPixelArt(m_drawings, size)), mode);
  }
  // size is in device pixels. The picture meant for size / scale is
  // enlarged by the ratio rounded; the style shrinks it to the ratio unless
  // it is drawn with DrawPixelArt.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // Written as a negation so that NaN takes this way too, as zero and negative scales do.
    if (!(scale > 0)) return pixmap(size, mode, state);
    // For 48 x 48 at scale 1.5 the logical size is 32 x 32 and the factor 2, so the art is fitted
    // into 64 x 64 and the result can be larger than size.
    const QSize logical = (QSizeF(size) / scale).toSize();
    return pixmap(logical * PixelArtFactor(scale), mode, state);
  }
  // Makes the same choice as FitPixelArt, down to the fallback, but only reports the size. The two
  // must change together, or the reported size would differ from that of the pixmap.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const Fit fit = BestFit(m_drawings, size);
    if (fit.drawing != nullptr) return fit.drawing->size() * fit.factor;
    const QImage* smallest = Smallest(m_drawings);
    return smallest != nullptr ? smallest->size() : QSize();
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap art = ratio > 1.0 ? scaledPixmap(rect.size() * ratio, mode, state, ratio) : pixmap(rect.size(), mode, state);
    DrawPixelArt(painter, rect, Qt::AlignCenter, art);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }
  QString key() const override { return QStringLiteral("dremo-pixel-art"); }
  // The copy shares the image data, since QList and QImage are implicitly shared.
  QIconEngine* clone() const override { return new PixelArtEngine(*this); }
  bool isNull() override { return m_drawings.isEmpty(); }

 private:
  QList<QImage> m_drawings;
  QList<QSize> m_sizes;
};

}  // namespace

// Each pixel copied into its block by hand: QImage::scaled would make a
// transformed copy through the general (floating-point) transform, with a
// second image on the way, which the window icon paid for at every start.
QImage EnlargePixelArt(const QImage& art, int factor) {
  const QImage plain = art.convertToFormat(QImage::Format_ARGB32);
  if (factor <= 1 || art.isNull()) return plain;
  QImage large(art.size() * factor, QImage::Format_ARGB32);
  if (large.isNull()) return large;
  large.setColorSpace(plain.colorSpace());
  for (int y = 0; y < plain.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
    auto* first = reinterpret_cast<QRgb*>(large.scanLine(y * factor));
    for (int x = 0; x < plain.width(); ++x) std::fill_n(first + x * factor, factor, from[x]);
    for (int k = 1; k < factor; ++k) std::copy_n(first, large.width(), reinterpret_cast<QRgb*>(large.scanLine(y * factor + k)));
  }
  return large;
}

// 1.25 gives 1, 1.5 gives 2 and 2.5 gives 3; NaN fails the comparison and gives 1.
int PixelArtFactor(qreal devicePixelRatio) {
  // No screen has a ratio near the cap; it keeps the rounding defined.
  if (!(devicePixelRatio >= 1.5)) return 1;
  return qRound(std::min(devicePixelRatio, qreal(16)));
}

QImage FitPixelArt(const QList<QImage>& drawings, const QSize& room) {
  const Fit fit = BestFit(drawings, room);
  if (fit.drawing != nullptr) return EnlargePixelArt(*fit.drawing, fit.factor);
  const QImage* smallest = Smallest(drawings);
  return smallest != nullptr ? EnlargePixelArt(*smallest, 1) : QImage();
}

void DrawPixelArt(QPainter* painter, const QRect& rect, Qt::Alignment alignment, QPixmap art) {
  if (art.isNull()) return;
  const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
  // art is a copy, so the caller's pixmap keeps its own ratio.
  art.setDevicePixelRatio(ratio);
  const QSizeF size = QSizeF(art.size()) / ratio;
  const QTransform toDevice = painter->deviceTransform();
  if (toDevice.type() > QTransform::TxScale || !toDevice.isInvertible()) {
    // Turned or sheared: no pixel stays a pixel anyway.
    painter->drawPixmap(QRectF(Aligned(alignment, size.toSize(), rect), size), art, QRectF(art.rect()));
    return;
  }
  // Placed in device pixels, so that each pixel of art is one on the device.
  const QRectF area = toDevice.mapRect(QRectF(rect));
  // Rounded to whole device pixels before aligning, so that the corner found in it is whole as
  // well.
  const QRect room(qRound(area.x()), qRound(area.y()), qRound(area.width()), qRound(area.height()));
  // Mapped back because the painter takes logical coordinates. At ratio 1.5 device pixel 7 is
  // logical 4.67, hence a QPointF.
  const QPointF corner = toDevice.inverted().map(QPointF(Aligned(alignment, art.size(), room)));
  painter->drawPixmap(QRectF(corner, size), art, QRectF(art.rect()));
}

QIcon PixelArtIcon(const QList<QImage>& drawings, const QList<QSize>& sizes) {
  QList<QImage> plain;
  QList<QSize> own;
  for (const QImage& drawing : drawings) {
    // Null drawings are dropped here, so an engine has at least one drawing to fall back on.
    if (drawing.isNull()) continue;
    plain.append(drawing.convertToFormat(QImage::Format_ARGB32));
    own.append(drawing.size());
  }
  if (plain.isEmpty()) return QIcon();
  // The QIcon takes ownership of the engine.
  return QIcon(new PixelArtEngine(plain, sizes.isEmpty() ? own : sizes));
}

}  // namespace res
