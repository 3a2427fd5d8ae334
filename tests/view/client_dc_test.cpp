// What client device contexts draw, as it reaches the screen: the check's
// redraws come at most one repaint a frame, on the screen before a dialog or
// a beep reminds the user and when the check ends, leaving the pixels that
// showing each one would; its midnight erase comes in one repaint; and
// whatever paint comes later (a grab, a part of the view painted again, the
// window shown again) shows the same pixels as the screen, however much was
// drawn since the last invalidation. "The screen" is the window's backing
// store, read directly.
#include <QBackingStore>
#include <QtTest>

#include <functional>

#include "DremoView.h"
#include "base/Time.h"
#include "view/View.h"
#include "app_session.h"
#include "schedule.h"
#include "table_image.h"

using namespace support;

namespace {

// The view's pixels in the window's backing store.
QImage OnScreen() {
  auto* store = dynamic_cast<QImage*>(Window()->backingStore()->paintDevice());
  if (store == nullptr) return QImage();
  const QRect at(ViewWidget()->mapTo(Window(), QPoint(0, 0)), ViewWidget()->size());
  return store->copy(at).convertToFormat(QImage::Format_RGB32);
}

// Quicker than FirstDifference, for comparing often.
bool SamePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_RGB888) == b.convertToFormat(QImage::Format_RGB888);
}

// Counts the paints the view gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

QImage Want(const dremo::TableGeometry& g, bool outlined, const QList<RowTexts>& rows, bool headers = true) {
  const QList<Placed> texts =
      headers ? TableFor(Columns{g.halfW, g.fifthH, g.col1, g.col3}, rows) : QList<Placed>();
  return Expected(QSize(kViewW, kViewH), texts, outlined ? QRect(0, 0, g.EraseRight(), g.EraseBottom()) : QRect());
}

}  // namespace

class ClientDcTest : public QObject {
  Q_OBJECT

 private:
  QDateTime m_now;
  ReminderRecorder m_reminders;
  PaintCounter m_counter;

  void Add(const std::string& bus, const char* way, const char* hour, const char* minute) {
    View()->AddTask(bus, way, hour, "true", minute);
  }
  // Paints the table afresh and lets the paint run.
  void Repaint() {
    View()->Invalidate(TRUE);
    ViewWidget()->repaint();
  }

 private slots:
  void init() {
    checking = 0;
    adding = 0;
    timerset = 0;
    m_now = At(9, 0, 0);
    CTime::SetClockForTesting([this] { return m_now; });
    QVERIFY(Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    QVERIFY(SetViewSize(kViewW, kViewH));
    QVERIFY(!OnScreen().isNull());
    View()->SetReminders(&m_reminders);
    m_counter.paints = 0;
    ViewWidget()->installEventFilter(&m_counter);
  }

  void cleanup() {
    if (View() != nullptr) View()->SetReminders(nullptr);
    Shutdown();
    CTime::SetClockForTesting({});
  }

  void eachRedrawIsOneRepaintOnTheScreenBeforeTheNextReminder() {
    Add("A", "1", "10", "30");
    Add("B", "2", "11", "30");
    Add("C", "3", "10", "30");
    Add("D", "2", "10", "30");
    const dremo::TableGeometry g = View()->GetTableGeometry();
    const RowTexts a{"A", "Message", "10", "30"}, b{"B", "Sound", "11", "30"}, c{"C", "Application", "10", "30"},
        d{"D", "Sound", "10", "30"};
    Repaint();
    QCOMPARE(FirstDifference(OnScreen(), Want(g, false, {a, b, c, d})), QString());

    QList<int> paintsAtReminder;
    QList<QImage> screenAtReminder;
    m_reminders.onEvent = [&] {
      paintsAtReminder.append(m_counter.paints);
      screenAtReminder.append(OnScreen());
    };
    m_counter.paints = 0;
    m_now = At(10, 30, 1);
    Tick();

    QCOMPARE(paintsAtReminder, (QList<int>{0, 1, 2}));
    QCOMPARE(FirstDifference(screenAtReminder[0], Want(g, false, {a, b, c, d})), QString());
    QCOMPARE(FirstDifference(screenAtReminder[1], Want(g, true, {b, c, d})), QString());
    QCOMPARE(FirstDifference(screenAtReminder[2], Want(g, true, {b, d})), QString());
    QCOMPARE(m_counter.paints, 3);
    QCOMPARE(FirstDifference(OnScreen(), Want(g, true, {b})), QString());
    QCOMPARE(FirstDifference(Grab(ViewWidget()), OnScreen()), QString());
  }

  void theMidnightEraseIsOneRepaint() {
    Add("A", "1", "10", "30");
    Add("B", "2", "11", "30");
    const dremo::TableGeometry g = View()->GetTableGeometry();
    Tick();  // a first reading of the day
    Repaint();
    m_counter.paints = 0;
    m_now = At(0, 0, 1, QDate(2026, 12, 23));
    Tick();
    QCOMPARE(View()->count, 0);
    QCOMPARE(m_counter.paints, 1);
    QCOMPARE(FirstDifference(OnScreen(), Want(g, true, {}, false)), QString());
  }

  void flushesWithNothingToShowPaintNothing() {
    Add("A", "1", "10", "30");
    Repaint();
    m_counter.paints = 0;
    GdiFlush();
    { CClientDC dc(View()); }
    QCOMPARE(m_counter.paints, 0);
    {
      CClientDC dc(View());
      dc.TextOut(10, 300, "one text");
      dc.TextOut(10, 320, "and another");
      QCOMPARE(m_counter.paints, 0);  // not before the flush
      GdiFlush();
      QCOMPARE(m_counter.paints, 1);
    }
    QCOMPARE(m_counter.paints, 1);  // the end of the context has nothing left to show
  }

  // After each way of drawing, a grab (which paints the view again from
  // scratch) shows what the screen shows.
  void aLaterPaintShowsWhatTheScreenShows_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("one text from a client context") << "text";
    QTest::newRow("many redraws of long rows, none painted") << "redraws";
    QTest::newRow("client drawing after an invalidation") << "invalidated";
    QTest::newRow("part of the view painted again") << "part";
    QTest::newRow("drawn while the window was hidden") << "hidden";
  }
  void aLaterPaintShowsWhatTheScreenShows() {
    QFETCH(QString, how);
    const dremo::TableGeometry g = View()->GetTableGeometry();
    // Rows longer than the view, down past its bottom edge: each redraw
    // leaves texts that the next erase does not cover.
    for (int i = 0; i < 40; ++i) Add(std::to_string(i) + std::string(100, 'W'), "1", "99", "1");
    Repaint();
    if (how == "text") {
      CClientDC dc(View());
      dc.TextOut(790, 595, "past the corner");
      Grab(ViewWidget());  // a paint while it is not on the screen yet
    } else if (how == "redraws") {
      {
        CClientDC dc(View());
        dc.TextOut(780, 598, "corner");  // in no later erase rectangle
      }
      // Long minutes reach past the right edge, which the erase rectangle
      // of an odd width leaves out: the view keeps more and more of them.
      for (int i = 0; i < 130; ++i) {
        View()->RemoveTask(nullptr, View()->beg, 0);
        Add(std::to_string(i), "2", "99", (std::to_string(i) + std::string(24, 'W')).c_str());
        {
          CClientDC dc(View());
          View()->RedrawTable(dc, g);
        }
        QVERIFY2(SamePixels(Grab(ViewWidget()), OnScreen()), qPrintable(QString::number(i)));
      }
      // Inside the erase rectangle the last redraw stands alone.
      QList<RowTexts> rows;
      for (const dremo::BusinessNode* e = View()->beg; e != nullptr; e = e->next) {
        const QString label = e->way == "1" ? "Message" : e->way == "2" ? "Sound" : "";
        rows.append({QString::fromStdString(e->bus), label, QString::fromStdString(e->chour),
                     QString::fromStdString(e->cminute)});
      }
      const QRect inside(0, 0, g.EraseRight(), g.EraseBottom());
      QCOMPARE(FirstDifference(OnScreen().copy(inside), Want(g, true, rows).copy(inside)), QString());
    } else if (how == "invalidated") {
      View()->Invalidate(TRUE);
      CClientDC dc(View());
      dc.TextOut(10, 300, "replaced by the paint");
    } else if (how == "part") {
      {
        CClientDC dc(View());
        View()->RedrawTable(dc, g);
      }
      ViewWidget()->repaint(QRect(100, 100, 300, 200));
      ViewWidget()->update(QRect(700, 550, 101, 53));
      QCoreApplication::processEvents();
    } else if (how == "hidden") {
      ViewWidget()->hide();
      {
        CClientDC dc(View());
        View()->RedrawTable(dc, g);
      }
      ViewWidget()->show();
      QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const QImage screen = OnScreen();
    QCOMPARE(FirstDifference(Grab(ViewWidget()), screen), QString());
    if (how == "invalidated") {
      Repaint();
      QCOMPARE(FirstDifference(OnScreen(), screen), QString());
    }
    // The redraw's outline is there.
    if (how == "hidden" || how == "part") QCOMPARE(QColor(screen.pixel(0, 300)), QColor(Qt::black));
  }

  // A check that removes many entries within a frame shows few of its
  // redraws, yet leaves the pixels that showing every one would: inside the
  // erase rectangle the last redraw, outside it (the column past an even
  // width, the rows below a height divisible by 5) what every redraw put
  // there, in turn.
  void aCoalescedCheckLeavesWhatEveryRedrawLeaves() {
    const dremo::TableGeometry g = View()->GetTableGeometry();
    const auto fill = [this] {
      View()->DiscardTasks();
      View()->started = 0;
      for (int i = 0; i < 60; ++i) {
        const bool due = i % 7 != 3;
        // Minutes long enough to reach past the right edge, some of them.
        const std::string minute = due ? "30" + std::string(static_cast<size_t>(i % 4) * 9, 'W') : "0";
        Add("entry " + std::to_string(i) + std::string(static_cast<size_t>(i % 5) * 30, 'M'), "3", due ? "10" : "11",
            minute.c_str());
      }
      Repaint();
    };
    fill();
    int performed = 0;
    m_reminders.onEvent = [&] { ++performed; };
    m_counter.paints = 0;
    m_now = At(10, 30, 1);
    Tick();
    QCOMPARE(performed, 51);
    QCOMPARE(View()->count, 9);
    const QImage checked = OnScreen();
    if (m_counter.paints >= performed) qInfo("every redraw took a frame here: none was coalesced");

    // The same removals, each redraw shown on its own.
    fill();
    {
      CClientDC dc(View());
      dremo::BusinessNode* prev = nullptr;
      int row = 0;
      for (dremo::BusinessNode* e = View()->beg; e != nullptr;) {
        if (e->hour != 10) {
          prev = e;
          e = e->next;
          ++row;
          continue;
        }
        e = View()->RemoveTask(prev, e, row);
        View()->RedrawTable(dc, g);
        GdiFlush();
      }
    }
    QCOMPARE(View()->count, 9);
    QCOMPARE(FirstDifference(checked, OnScreen()), QString());
    QCOMPARE(FirstDifference(Grab(ViewWidget()), checked), QString());
  }

  // A text drawn again and again at one place blends the ink it leaves
  // outside its cell once more each time, and that ink must reach the
  // screen: drawn without a flush between, it leaves what flushing each
  // drawing leaves. Here marks below the letters reach past the cell, which
  // ends with the erase rectangle, into the rows below it.
  void aTextDrawnAgainInPlaceLeavesWhatEachDrawingLeaves() {
    const dremo::TableGeometry g = View()->GetTableGeometry();
    const QString text = QStringLiteral("gj\u0323\u0323\u0323y\u0327\u0327");
    const int line = QFontMetrics(QGuiApplication::font()).height();
    QList<QImage> screens;
    for (const bool flushEach : {true, false}) {
      Repaint();
      {
        CClientDC dc(View());
        for (int i = 0; i < 4; ++i) {
          Rectangle(dc.m_hDC, 0, 0, g.EraseRight(), g.EraseBottom());
          dc.TextOut(300, g.EraseBottom() - line, text);
          if (flushEach) GdiFlush();
        }
      }
      screens.append(OnScreen());
    }
    QCOMPARE(FirstDifference(screens[1], screens[0]), QString());
    QCOMPARE(FirstDifference(Grab(ViewWidget()), screens[1]), QString());
  }

  // Between launches the screen may lag behind the list, but a beep or a
  // dialog finds the table on the screen as the list stands at its turn, and
  // the check ends with its last redraw on the screen.
  void aReminderTheUserNoticesSeesTheTableAtItsTurn() {
    Add("A", "3", "10", "30");
    Add("S", "2", "10", "30");
    Add("B", "3", "10", "30");
    Add("M", "1", "10", "30");
    Add("C", "3", "10", "30");
    Add("D", "3", "11", "30");
    const dremo::TableGeometry g = View()->GetTableGeometry();
    const RowTexts s{"S", "Sound", "10", "30"}, b{"B", "Application", "10", "30"}, m{"M", "Message", "10", "30"},
        c{"C", "Application", "10", "30"}, d{"D", "Application", "11", "30"};
    Repaint();
    QList<QImage> noticed;  // at the beep and at the dialog
    m_reminders.onEvent = [&] {
      if (View()->beg->way == "2" || View()->beg->way == "1") {
        noticed.append(OnScreen());
        noticed.append(Grab(ViewWidget()));  // a paint while the dialog is open
      }
    };
    m_now = At(10, 30, 1);
    Tick();
    QCOMPARE(noticed.size(), 4);
    QCOMPARE(FirstDifference(noticed[0], Want(g, true, {s, b, m, c, d})), QString());
    QCOMPARE(FirstDifference(noticed[1], noticed[0]), QString());
    QCOMPARE(FirstDifference(noticed[2], Want(g, true, {m, c, d})), QString());
    QCOMPARE(FirstDifference(noticed[3], noticed[2]), QString());
    QCOMPARE(FirstDifference(OnScreen(), Want(g, true, {d})), QString());
  }
};

int main(int argc, char* argv[]) { return RunInProcess<ClientDcTest>(argc, argv); }

#include "client_dc_test.moc"
