// The main frame's window as the platform first learns of it: the minimum
// size it is shown with is the one it keeps. A minimum that grows after the
// window is made reaches a Wayland compositor between the window's geometry
// and its first picture, which mutter rejects as an invalid geometry. And
// where the compositor draws no frame, the window's own title bar and the
// edges it is resized by.
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include "app_session.h"
#include "dialog/TitleBar.h"
#include "frame/FrameEdges.h"
#include "own_title_bars.h"

using namespace support;

class FrameWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { Shutdown(); }

  void theMinimumSizeIsSettledWhenTheWindowIsMade() {
    QVERIFY(Start());
    QMainWindow* window = Window();
    QVERIFY(window != nullptr && window->windowHandle() != nullptr);
    QVERIFY(window->statusBar()->isSizeGripEnabled());
    const QSize shown = window->windowHandle()->minimumSize();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    QCOMPARE(window->windowHandle()->minimumSize(), shown);
    QCOMPARE(window->minimumSizeHint().expandedTo(window->minimumSize()), shown);
  }

  // Under its own title bar the frame shows the same menu, bars and view,
  // moved down by the bar and in by the resizing edge, the window around the
  // view grown by them; the bar has the boxes
  // of a main window, and its maximise box (or a double click) maximises the
  // window and gives it back its size.
  void ownTitleBarSitsAboveTheFrame() {
    QVERIFY(Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    const QPoint menu = Window()->menuBar()->pos();
    const QPoint view = Window()->centralWidget()->pos();
    const QSize around = Window()->size() - Window()->centralWidget()->size();
    Shutdown();

    const OwnTitleBars drawn;
    QVERIFY(Start());
    QMainWindow* window = Window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    auto* bar = window->findChild<TitleBar*>();
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->geometry(), QRect(0, 0, window->width(), TitleBar::HeightFor(window)));
    const QPoint shift(kFrameEdge, bar->height());
    QCOMPARE(window->menuBar()->pos(), menu + shift);
    QCOMPARE(window->centralWidget()->pos(), view + shift);
    QCOMPARE(window->size() - window->centralWidget()->size(), around + QSize(2 * kFrameEdge, bar->height() + kFrameEdge));
    for (TitleBar::Box box : {TitleBar::kClose, TitleBar::kMinimize, TitleBar::kMaximize})
      QVERIFY(bar->BoxButton(box) != nullptr);

    bar->BoxButton(TitleBar::kMaximize)->click();
    QTRY_VERIFY(window->isMaximized());
    QTRY_COMPARE(bar->width(), window->width());
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->rect().center());
    QTRY_VERIFY(!window->isMaximized());
  }

  // The strip that resizes the window: the left, right and bottom edges and
  // the bottom corners; the top belongs to the title bar.
  void edgesAtThePointer_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("edges");
    const int w = 400;
    const int h = 300;
    QTest::newRow("inside") << QPoint(200, 150) << 0;
    QTest::newRow("left") << QPoint(0, 150) << int(Qt::LeftEdge);
    QTest::newRow("left, last pixel") << QPoint(kFrameEdge - 1, 150) << int(Qt::LeftEdge);
    QTest::newRow("left, first pixel in") << QPoint(kFrameEdge, 150) << 0;
    QTest::newRow("right") << QPoint(w - 1, 150) << int(Qt::RightEdge);
    QTest::newRow("bottom") << QPoint(200, h - 1) << int(Qt::BottomEdge);
    QTest::newRow("bottom left") << QPoint(1, h - 2) << int(Qt::BottomEdge | Qt::LeftEdge);
    QTest::newRow("bottom right") << QPoint(w - 2, h - 1) << int(Qt::BottomEdge | Qt::RightEdge);
    QTest::newRow("top") << QPoint(200, 0) << 0;
  }
  void edgesAtThePointer() {
    QFETCH(QPoint, at);
    QFETCH(int, edges);
    QWidget window;
    window.resize(400, 300);
    QCOMPARE(int(FrameEdges::EdgesAt(&window, at)), edges);
  }
};

int main(int argc, char* argv[]) { return RunInProcess<FrameWindowTest>(argc, argv); }

#include "frame_window_test.moc"
