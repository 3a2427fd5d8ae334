#pragma once
// The style of buttons whose pictures are pixel art: the application's own,
// except that a picture is drawn at its own size in device pixels. The
// style would shrink a picture enlarged by a whole number to a ratio such as
// 1.5 and smooth it again.
#include <QProxyStyle>

class PixelArtStyle : public QProxyStyle {
 public:
  PixelArtStyle() = default;

  void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override;
};
