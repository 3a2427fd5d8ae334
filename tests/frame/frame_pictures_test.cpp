// The frame's pixel art at the device pixel ratio the test runs at
// (QT_SCALE_FACTOR): the toolbar's pictures and the About box's icon as they
// are drawn, and the sizes the window icon is offered in. Pixel art is only
// ever enlarged by a whole number: every pixel of the drawing becomes a
// square block of its own colour, with no smoothed edge.
#include <QDialog>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <QtTest>

#include <algorithm>
#include <map>

#include "frame/Frame.h"
#include "res/Resources.h"
#include "app_session.h"
#include "modal.h"
#include "resource.h"

using namespace support;

namespace {

// image in 32-bit ARGB, its clear pixels all 0.
QImage Plain(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      if (qAlpha(out.pixel(x, y)) == 0) out.setPixel(x, y, 0);
  return out;
}

// drawing with every pixel a factor x factor block, made here pixel by pixel.
QImage Blocks(const QImage& drawing, int factor) {
  const QImage src = Plain(drawing);
  QImage out(src.size() * factor, QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, src.pixel(x / factor, y / factor));
  return out;
}

// Whether shot shows picture at (ox, oy): its every opaque pixel there, exactly.
bool ShowsAt(const QImage& shot, const QImage& picture, int ox, int oy) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb want = picture.pixel(x, y);
      if (qAlpha(want) == 0) continue;
      if (!shot.rect().contains(ox + x, oy + y) || (shot.pixel(ox + x, oy + y) | 0xFF000000) != want) return false;
    }
  }
  return true;
}

// The places in shot where picture shows whole.
QList<QPoint> Places(const QImage& shot, const QImage& picture) {
  QList<QPoint> at;
  for (int oy = -picture.height(); oy < shot.height(); ++oy)
    for (int ox = -picture.width(); ox < shot.width(); ++ox)
      if (ShowsAt(shot, picture, ox, oy)) at.append(QPoint(ox, oy));
  return at;
}

// What a failure shows: the shot's colours, its black and its grey pixels.
QString Colours(const QImage& shot) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000];
  const auto background = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
  int black = 0, grey = 0;
  for (const auto& [rgb, n] : counts) {
    const bool neutral = qRed(rgb) == qGreen(rgb) && qGreen(rgb) == qBlue(rgb);
    if (rgb == qRgb(0, 0, 0)) black += n;
    else if (neutral && rgb != qRgb(255, 255, 255) && rgb != background->first) grey += n;
  }
  return QStringLiteral("%1x%2 device pixels, %3 colours, %4 black, %5 grey")
      .arg(shot.width()).arg(shot.height()).arg(counts.size()).arg(black).arg(grey);
}

// The drawings of the program's icon, largest first.
QList<QImage> IconDrawings() {
  QImageReader reader(res::IconPath(IDR_MAINFRAME));
  QList<QImage> drawings;
  for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
    drawings.append(reader.read().convertToFormat(QImage::Format_ARGB32));
  std::sort(drawings.begin(), drawings.end(), [](const QImage& a, const QImage& b) { return a.width() > b.width(); });
  return drawings;
}

// The toolbar's picture of image index, light grey made clear.
QImage ToolbarDrawing(int index) {
  QImage drawing = res::LoadBitmap(IDR_MAINFRAME).copy(index * 16, 0, 16, 15).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < drawing.height(); ++y)
    for (int x = 0; x < drawing.width(); ++x)
      if ((drawing.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0) drawing.setPixel(x, y, qRgba(0, 0, 0, 0));
  return drawing;
}

}  // namespace

class FramePicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
  }
  void cleanup() { Shutdown(); }

  // Each picture once, enlarged by the ratio rounded, in its button.
  void toolbarPictures_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("New") << 0;
    QTest::newRow("About") << 1;
  }
  void toolbarPictures() {
    QFETCH(int, index);
    QToolBar* bar = Frame()->GetToolBar()->GetToolBarCtrl();
    QWidget* button = bar->widgetForAction(Frame()->GetToolBar()->GetItemAction(index));
    QVERIFY(button != nullptr);
    const qreal ratio = button->devicePixelRatio();
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shot.size(), (QSizeF(button->size()) * ratio).toSize());
    const QImage picture = Blocks(ToolbarDrawing(index), qRound(ratio));
    const QList<QPoint> at = Places(shot, picture);
    QVERIFY2(at.size() == 1, qPrintable(QStringLiteral("at ratio %1: %2").arg(ratio).arg(Colours(shot))));
    // Whole, inside the button.
    QVERIFY(shot.rect().contains(QRect(at.front(), picture.size())));
  }

  // The About box's icon fills its 32-point square in device pixels with
  // one of the icon's drawings enlarged by a whole number.
  void aboutIcon() {
    QImage shot;
    QSize square;
    qreal ratio = 0;
    ModalDriver closer(QStringLiteral("About dremo"), [&](QDialog* d) {
      for (QLabel* l : d->findChildren<QLabel*>()) {
        if (l->pixmap().isNull()) continue;
        ratio = l->devicePixelRatio();
        square = l->size();
        shot = l->grab().toImage().convertToFormat(QImage::Format_ARGB32);
      }
      d->reject();
    });
    QVERIFY(Frame()->OnCmdMsg(ID_APP_ABOUT, CN_COMMAND));
    QVERIFY(closer.ran());
    QCOMPARE(square, QSize(32, 32));
    const int room = qRound(32 * ratio);
    QImage picture;
    for (const QImage& drawing : IconDrawings()) {
      if (room % drawing.width() == 0) {
        picture = Blocks(drawing, room / drawing.width());
        break;
      }
    }
    QVERIFY2(!picture.isNull(), "no drawing fills the square at this ratio");
    QVERIFY2(Places(shot, picture) == QList<QPoint>{QPoint(0, 0)},
             qPrintable(QStringLiteral("at ratio %1: %2").arg(ratio).arg(Colours(shot))));
  }

  // The window icon comes in the sizes desktops ask for, each a whole
  // enlargement of one drawing, as the installed hicolor icons are.
  void windowIconSizes() {
    // The icon follows the window's first picture.
    QTRY_VERIFY(!Window()->windowIcon().isNull());
    const QIcon icon = Window()->windowIcon();
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    const QList<QImage> drawings = IconDrawings();  // 32, 16
    QCOMPARE(drawings.size(), 2);
    const struct {
      int size;
      const QImage& drawing;
      int factor;
    } cases[] = {{16, drawings[1], 1}, {32, drawings[0], 1}, {48, drawings[1], 3}, {64, drawings[0], 2},
                 {128, drawings[0], 4}};
    for (const auto& c : cases) {
      const QImage got = Plain(icon.pixmap(QSize(c.size, c.size), 1.0).toImage());
      QVERIFY2(got == Blocks(c.drawing, c.factor), qPrintable(QString::number(c.size)));
    }
  }
};

int main(int argc, char* argv[]) { return RunInProcess<FramePicturesTest>(argc, argv); }

#include "frame_pictures_test.moc"
