// Work held back until a window's first expose: not before it, once, in the
// order given, after the window's first picture; at once for a window
// already on the screen, or given while its work runs; at the latest a second after the window was shown
// when no expose comes; never for a window deleted first.
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "base/FirstExpose.h"

class FirstExposeTest : public QObject {
  Q_OBJECT

 private slots:
  void runsOnceInOrderAfterTheFirstExpose() {
    QWidget window;
    window.resize(200, 100);
    QStringList ran;
    AfxAfterFirstExpose(&window, [&ran] { ran << "first"; });
    AfxAfterFirstExpose(&window, [&ran] { ran << "second"; });
    QCoreApplication::processEvents();
    QVERIFY(ran.isEmpty());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(ran, (QStringList{"first", "second"}));
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QCOMPARE(ran, (QStringList{"first", "second"}));
  }

  // The work runs after the expose has been handled, not inside it.
  void theWindowIsExposedWhenTheWorkRuns() {
    QWidget window;
    bool exposedThen = false;
    AfxAfterFirstExpose(&window, [&] { exposedThen = window.windowHandle()->isExposed(); });
    window.show();
    QTRY_VERIFY(exposedThen);
  }

  void workForAWindowAlreadyExposedRunsInTheNextPass() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool ran = false;
    AfxAfterFirstExpose(&window, [&ran] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
  }

  // Work given while the window's work runs runs too, in the next pass.
  void workGivenByWorkRuns() {
    QWidget window;
    QStringList ran;
    AfxAfterFirstExpose(&window, [&] {
      ran << "first";
      AfxAfterFirstExpose(&window, [&ran] { ran << "given by the first"; });
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(ran, (QStringList{"first", "given by the first"}));
  }

  // A window shown but never put on the screen gets its work all the same.
  void withoutAnExposeTheWorkRunsAfterASecond() {
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    bool ran = false;
    AfxAfterFirstExpose(&window, [&ran] { ran = true; });
    window.show();
    QTest::qWait(300);
    QVERIFY(!ran);
    QTRY_VERIFY_WITH_TIMEOUT(ran, 3000);
  }

  void aWindowDeletedFirstRunsNothing() {
    auto window = std::make_unique<QWidget>();
    bool ran = false;
    AfxAfterFirstExpose(window.get(), [&ran] { ran = true; });
    window->show();
    window.reset();
    QTest::qWait(1200);
    QVERIFY(!ran);
  }
};

QTEST_MAIN(FirstExposeTest)

#include "first_expose_test.moc"
