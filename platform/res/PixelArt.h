#pragma once
// Pixel art at any device pixel ratio. The toolbar's pictures and the icons
// are drawn pixel by pixel in 16 colours; smoothed to a ratio such as 1.5
// they lose their edges and gain colours of their own. So they are only
// ever enlarged by a whole number, each pixel a square block of its colour,
// and drawn at their own size in device pixels.
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;

namespace res {

// art with every pixel a factor x factor block (a factor below 1 counts as 1).
QImage EnlargePixelArt(const QImage& art, int factor);

// What pixel art meant for a size in logical pixels is enlarged by at
// devicePixelRatio: the ratio rounded, at least 1.
int PixelArtFactor(qreal devicePixelRatio);

// The largest whole-number enlargement of one of drawings (one picture drawn
// in several sizes) that fits in room; of two as large, that of the larger
// drawing, which has more detail. When none fits, the smallest drawing as it
// is. Null without drawings.
QImage FitPixelArt(const QList<QImage>& drawings, const QSize& room);

// Draws art at its own size in device pixels, placed in rect by alignment as
// a style places a pixmap, its corner on a whole device pixel. The pixmap's
// own device pixel ratio does not count.
void DrawPixelArt(QPainter* painter, const QRect& rect, Qt::Alignment alignment, QPixmap art);

// An icon of drawings that is never smoothed. Asked for a size, it gives
// FitPixelArt of that size; asked at a device pixel ratio, the fit of the
// size enlarged by PixelArtFactor, to be drawn with DrawPixelArt (a style
// would shrink it to the ratio). Disabled and selected pictures are the
// style's, made from those. It offers `sizes`, and the drawings' own sizes
// when sizes is empty.
QIcon PixelArtIcon(const QList<QImage>& drawings, const QList<QSize>& sizes = {});

}  // namespace res
