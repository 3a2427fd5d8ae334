/*
 * Hands each item picture to res::DrawPixelArt without calling the base style.
 */
#include "frame/PixelArtStyle.h"

#include "res/PixelArt.h"

void PixelArtStyle::drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const {
  res::DrawPixelArt(painter, rect, Qt::Alignment(alignment), pixmap);
}
