// Where a toolbar of the frame goes and where it may dock: the sides its
// creation style names, the sides the bar and the frame allow, and the side
// DockControlBar picks when no dock bar is named.
#include <QMainWindow>
#include <QToolBar>
#include <QtTest>

#include "frame/ControlBar.h"
#include "frame/Frame.h"
#include "frame/ToolBar.h"
#include "app_session.h"

using namespace support;

// Checks a toolbar's side through Qt's own view of it: the area QMainWindow reports for the bar
// and the areas the QToolBar allows. The rows of sides_data feed sides, which creates a bar,
// enables docking on frame and bar, then docks it, comparing after each of these steps.
// namedDockBar instead moves a single bar from side to side by dock bar id. The session is started
// before every row and shut down after it.
class DockSidesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(Start()); }
  void cleanup() { Shutdown(); }

  void sides_data() {
    QTest::addColumn<uint>("style");         // the bar's creation style
    QTest::addColumn<uint>("frameDocking");  // the frame's EnableDocking
    QTest::addColumn<uint>("barDocking");    // the bar's EnableDocking
    QTest::addColumn<int>("created");        // Qt::ToolBarArea once created
    QTest::addColumn<int>("allowed");        // Qt::ToolBarAreas once docking is enabled
    QTest::addColumn<int>("docked");         // Qt::ToolBarArea after DockControlBar(bar)
    // The test data must have exactly the type of its column, hence the uint here and the casts in
    // the rows.
    const uint any = CBRS_ALIGN_ANY;
    QTest::newRow("top, anywhere") << uint(CBRS_TOP) << any << any << int(Qt::TopToolBarArea)
                                   << int(Qt::AllToolBarAreas) << int(Qt::TopToolBarArea);
    QTest::newRow("bottom, anywhere") << uint(CBRS_BOTTOM) << any << any << int(Qt::BottomToolBarArea)
                                      << int(Qt::AllToolBarAreas) << int(Qt::BottomToolBarArea);
    QTest::newRow("right, to the sides") << uint(CBRS_RIGHT) << any << uint(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
                                         << int(Qt::RightToolBarArea)
                                         << int(Qt::LeftToolBarArea | Qt::RightToolBarArea)
                                         << int(Qt::RightToolBarArea);
    // The bottom is not among the allowed sides, so docking moves the bar to the left. Left is
    // expected although right is written before it: flags joined by | keep no order.
    QTest::newRow("bottom, but only the sides") << uint(CBRS_BOTTOM) << any << uint(CBRS_ALIGN_RIGHT | CBRS_ALIGN_LEFT)
                                                << int(Qt::BottomToolBarArea)
                                                << int(Qt::LeftToolBarArea | Qt::RightToolBarArea)
                                                << int(Qt::LeftToolBarArea);
    // Top and right from the frame, bottom and right from the bar: only right is in both. The bar
    // stays at the top until it is docked.
    QTest::newRow("what bar and frame both allow")
        << uint(CBRS_TOP) << uint(CBRS_ALIGN_TOP | CBRS_ALIGN_RIGHT) << uint(CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT)
        << int(Qt::TopToolBarArea) << int(Qt::RightToolBarArea) << int(Qt::RightToolBarArea);
    // Bottom is expected over left, both at creation and when docked, though left is written
    // first.
    QTest::newRow("two sides named: the first") << uint(CBRS_ALIGN_LEFT | CBRS_ALIGN_BOTTOM) << any << any
                                                << int(Qt::BottomToolBarArea) << int(Qt::AllToolBarAreas)
                                                << int(Qt::BottomToolBarArea);
    // WS_VISIBLE names no side, and sides() adds it to every style anyway. The bar starts at the
    // top and goes left once only left is allowed.
    QTest::newRow("no side named") << uint(WS_VISIBLE) << any << uint(CBRS_ALIGN_LEFT) << int(Qt::TopToolBarArea)
                                   << int(Qt::LeftToolBarArea) << int(Qt::LeftToolBarArea);
  }
  void sides() {
    QFETCH(uint, style);
    QFETCH(uint, frameDocking);
    QFETCH(uint, barDocking);
    QFETCH(int, created);
    QFETCH(int, allowed);
    QFETCH(int, docked);
    CToolBar toolbar;
    QVERIFY(toolbar.CreateEx(Frame(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | style, CRect(), AFX_IDW_TOOLBAR + 1));
    auto* bar = qobject_cast<QToolBar*>(toolbar.GetSafeHwnd());
    QVERIFY(bar != nullptr);
    // Read before docking is enabled, so this is the side chosen by the style alone.
    QCOMPARE(int(Window()->toolBarArea(bar)), created);

    Frame()->EnableDocking(frameDocking);
    toolbar.EnableDocking(barDocking);
    QCOMPARE(int(bar->allowedAreas()), allowed);
    Frame()->DockControlBar(&toolbar);
    QCOMPARE(int(Window()->toolBarArea(bar)), docked);
  }

  // A dock bar named puts the bar there, whatever its style names.
  void namedDockBar() {
    CToolBar toolbar;
    QVERIFY(toolbar.CreateEx(Frame(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(), AFX_IDW_TOOLBAR + 1));
    auto* bar = qobject_cast<QToolBar*>(toolbar.GetSafeHwnd());
    // The bar is created at the top, so top comes last: each step then expects a change of side,
    // and a call that did nothing would fail.
    const std::pair<UINT, Qt::ToolBarArea> docks[] = {{AFX_IDW_DOCKBAR_BOTTOM, Qt::BottomToolBarArea},
                                                       {AFX_IDW_DOCKBAR_LEFT, Qt::LeftToolBarArea},
                                                       {AFX_IDW_DOCKBAR_RIGHT, Qt::RightToolBarArea},
                                                       {AFX_IDW_DOCKBAR_TOP, Qt::TopToolBarArea}};
    for (const auto& [id, area] : docks) {
      Frame()->DockControlBar(&toolbar, id);
      QCOMPARE(Window()->toolBarArea(bar), area);
    }
  }
};

QTEST_MAIN(DockSidesTest)
#include "dock_sides_test.moc"
