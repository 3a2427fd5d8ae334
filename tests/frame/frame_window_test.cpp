// The main frame's window as the platform first learns of it: the minimum
// size it is shown with is the one it keeps. A minimum that grows after the
// window is made reaches a Wayland compositor between the window's geometry
// and its first picture, which mutter rejects as an invalid geometry.
#include <QMainWindow>
#include <QStatusBar>
#include <QWindow>
#include <QtTest>

#include "app_session.h"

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
};

int main(int argc, char* argv[]) { return RunInProcess<FrameWindowTest>(argc, argv); }

#include "frame_window_test.moc"
