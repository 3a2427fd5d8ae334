// The reminders as the running program fires them, on the offscreen platform
// with a clock the test sets: the road of one entry from Start to its
// "MESSAGE" dialog and the emptied table; several due entries in one tick,
// each followed by its own redraw; the new-task dialog and the About box open
// while an entry falls due; the 00:00 discard; the ways that do and do not
// remind; the real launcher and beep behind the view; and Start's one timer.
#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "services/Beep.h"
#include "Dremo.h"
#include "DremoView.h"
#include "frame/Frame.h"
#include "MainFrm.h"
#include "base/Time.h"
#include "view/View.h"
#include "app_session.h"
#include "modal.h"
#include "resource.h"
#include "schedule.h"
#include "table_image.h"

using namespace support;

namespace {

// Ends a dialog the way a user does: "ok", "cancel" (its buttons), "enter",
// "escape" (its keys) or "close" (its close box).
void CloseDialog(QDialog* dlg, const QString& how) {
  if (how == "ok" || how == "cancel") {
    QAbstractButton* b = Control<QAbstractButton>(dlg, how == "ok" ? IDOK : IDCANCEL);
    if (b != nullptr) QTest::mouseClick(b, Qt::LeftButton);
  } else if (how == "enter") {
    QTest::keyClick(dlg, Qt::Key_Return);
  } else if (how == "escape") {
    QTest::keyClick(dlg, Qt::Key_Escape);
  } else if (how == "close") {
    dlg->close();
  }
  if (dlg->isVisible()) dlg->reject();  // never leave a test hanging on it
}

using Row = RowTexts;

// The four headers and the rows where the view's geometry puts the columns.
QList<Placed> Table(const dremo::TableGeometry& g, const QList<Row>& rows) {
  return TableFor(Columns{g.halfW, g.fifthH, g.col1, g.col3}, rows);
}

// What the view should show: when outlined, the erase rectangle's black
// outline from (0, 0) to (right - 1, bottom - 1), then the texts.
QImage Expected(const dremo::TableGeometry& g, bool outlined, const QList<Placed>& texts) {
  return support::Expected(QSize(kViewW, kViewH), texts,
                           outlined ? QRect(0, 0, g.EraseRight(), g.EraseBottom()) : QRect());
}

// The number of pixels darker than mid grey inside area.
int DarkPixels(const QImage& img, const QRect& area) {
  int n = 0;
  const QRect a = area.intersected(img.rect());
  for (int y = a.top(); y <= a.bottom(); ++y) {
    for (int x = a.left(); x <= a.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
  }
  return n;
}

int LineCount(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return static_cast<int>(f.readAll().count('\n'));
}

// Runs the event loop until done() holds or ms have passed; usable inside a
// dialog's own loop, where QTest's waiting macros cannot report.
bool SpinUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QTest::qWait(10);
  return done();
}

}  // namespace

class ReminderTest : public QObject {
  Q_OBJECT

 private:
  dremo::TableGeometry Geometry() { return View()->GetTableGeometry(); }
  QList<QTimer*> ViewTimers() { return ViewWidget()->findChildren<QTimer*>(); }
  void Add(const char* bus, const char* way, const char* hour, const char* minute, const std::string& app = "") {
    View()->AddTask(bus, way, hour, app, minute);
  }
  // The table as the next paint shows it.
  QImage Painted() {
    View()->Invalidate(TRUE);
    return Grab(ViewWidget());
  }
  QDateTime m_now;
  ReminderRecorder m_recorder;
  std::unique_ptr<QTemporaryDir> m_dir;

 private slots:
  void init() {
    // Every case starts the program afresh (the previous case's Shutdown put
    // the schedule's globals back to 0, as in a new process).
    m_now = At(9, 0, 0);
    CTime::SetClockForTesting([this] { return m_now; });
    m_recorder = ReminderRecorder();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(Start());
    QVERIFY(View() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    QVERIFY(SetViewSize(kViewW, kViewH));
    QCOMPARE(View()->count, 0);
  }

  void cleanup() {
    if (View() != nullptr) View()->SetReminders(nullptr);
    Shutdown();
    QCOMPARE(AfxGetMainWnd(), nullptr);
    CTime::SetClockForTesting({});
  }

  // ---------------------------------------------------------------------
  // The road of one entry

  void roadOfOneEntry_data() {
    QTest::addColumn<QString>("close");
    QTest::newRow("OK") << "ok";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("close box") << "close";
  }
  void roadOfOneEntry() {
    QFETCH(QString, close);
    Add("Call Anna", "1", "10", "30");
    const dremo::TableGeometry g = Geometry();
    const QList<Row> rows = {{"Call Anna", "Message", "10", "30"}};
    QCOMPARE(FirstDifference(Painted(), Expected(g, false, Table(g, rows))), QString());
    View()->OnFileStart();
    QCOMPARE(View()->started, 1);

    // While the dialog is open: what the list, the guard and the view show,
    // and what a second tick does.
    int countWhileOpen = -1;
    LONG checkingWhileOpen = -1;
    QString paintWhileOpen = "not seen";
    int nestedDialogs = 0;
    bool stillOpenAfterTick = false;
    ModalDriver watcher([&](QDialog* dlg) {
      if (dlg->windowTitle() != "MESSAGE") {
        dlg->reject();
        return;
      }
      countWhileOpen = View()->count;
      checkingWhileOpen = checking;
      paintWhileOpen = FirstDifference(Painted(), Expected(g, false, Table(g, rows)));
      // A second check inside this one would open a second dialog: close
      // any that comes, so that the fault shows as a count, not a hang.
      QTimer guard;
      connect(&guard, &QTimer::timeout, [&] {
        auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (other != nullptr && other != dlg) {
          ++nestedDialogs;
          other->reject();
        }
      });
      guard.start(5);
      m_now = At(10, 30, 7);
      Tick();
      guard.stop();
      stillOpenAfterTick = dlg->isVisible() && View()->count == 1;
      CloseDialog(dlg, close);
    });

    m_now = At(10, 29, 59);
    Tick();
    QCOMPARE(watcher.captions, QStringList());
    QCOMPARE(View()->count, 1);
    QCOMPARE(FirstDifference(Grab(ViewWidget()), Expected(g, false, Table(g, rows))), QString());

    m_now = At(10, 30, 5);
    Tick();
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("MESSAGE")});
    QCOMPARE(countWhileOpen, 1);
    QCOMPARE(checkingWhileOpen, 1);
    QCOMPARE(paintWhileOpen, QString());
    QCOMPARE(nestedDialogs, 0);
    QVERIFY(stillOpenAfterTick);

    // Closed: the entry is gone, the area erased inside its black outline
    // and "LIST  IS EMPTY!" written where the business column starts.
    QCOMPARE(View()->count, 0);
    QVERIFY(View()->beg == nullptr);
    QCOMPARE(View()->started, 0);
    QCOMPARE(checking, 0);
    const QImage after = Grab(ViewWidget());
    QCOMPARE(QColor(after.pixel(0, kViewH / 2)), QColor(Qt::black));
    QCOMPARE(QColor(after.pixel(kViewW / 2, 0)), QColor(Qt::black));
    const QFontMetrics fm(QGuiApplication::font());
    QVERIFY(DarkPixels(after, QRect(g.col1, 20, fm.horizontalAdvance("LIST  IS EMPTY!"), fm.height())) > 50);
    QCOMPARE(DarkPixels(after, QRect(g.halfW - 40, 20, fm.horizontalAdvance("WORK"), fm.height())), 0);
    QCOMPARE(FirstDifference(after, Expected(g, true, {{"LIST  IS EMPTY!", g.col1, 20}})), QString());

    // Later ticks in the same minute find nothing to do.
    m_now = At(10, 30, 40);
    Tick();
    QCOMPARE(watcher.captions.size(), 1);

    // The next paint shows the four headers again.
    QCOMPARE(FirstDifference(Painted(), Expected(g, false, Table(g, {}))), QString());
  }

  // ---------------------------------------------------------------------
  // Several due entries in one tick

  void dueEntriesArePerformedInOrderEachFollowedByARedraw() {
    Add("A", "1", "10", "30");
    Add("B", "2", "11", "30");
    Add("C", "3", "10", "30", "notify-send C");
    const dremo::TableGeometry g = Geometry();
    const Row a{"A", "Message", "10", "30"}, b{"B", "Sound", "11", "30"}, c{"C", "Application", "10", "30"};
    QCOMPARE(FirstDifference(Painted(), Expected(g, false, Table(g, {a, b, c}))), QString());

    QList<QImage> shown;
    m_recorder.onEvent = [&] { shown.append(Grab(ViewWidget())); };
    View()->SetReminders(&m_recorder);
    m_now = At(10, 30, 1);
    Tick();

    QCOMPARE(m_recorder.events, (QStringList{"message", "run notify-send C"}));
    QCOMPARE(shown.size(), 2);
    // At A's reminder the table is as it was painted; at C's, A's row has
    // been erased and B and C are drawn in rows 1 and 2.
    QCOMPARE(FirstDifference(shown[0], Expected(g, false, Table(g, {a, b, c}))), QString());
    QCOMPARE(FirstDifference(shown[1], Expected(g, true, Table(g, {b, c}))), QString());
    QCOMPARE(FirstDifference(Grab(ViewWidget()), Expected(g, true, Table(g, {b}))), QString());
    QCOMPARE(View()->count, 1);
    QCOMPARE(QString::fromStdString(View()->beg->bus), QStringLiteral("B"));
    QVERIFY(View()->beg->next == nullptr);
  }

  void twoMessagesOpenOneAfterTheOther() {
    Add("first", "1", "10", "30");
    Add("second", "1", "10", "30");
    QList<int> countWhenOpened;
    QList<int> messagesOnScreen;
    ModalDriver watcher([&](QDialog* dlg) {
      countWhenOpened.append(View()->count);
      int open = 0;
      for (QWidget* w : QApplication::topLevelWidgets())
        open += w->isVisible() && w->windowTitle() == "MESSAGE";
      messagesOnScreen.append(open);
      CloseDialog(dlg, "ok");
    });
    m_now = At(10, 30, 20);
    Tick();
    QCOMPARE(watcher.captions, (QStringList{"MESSAGE", "MESSAGE"}));
    // The second opened after the first had closed and its entry gone.
    QCOMPARE(countWhenOpened, (QList<int>{2, 1}));
    QCOMPARE(messagesOnScreen, (QList<int>{1, 1}));
    QCOMPARE(View()->count, 0);
    QCOMPARE(View()->started, 0);
  }

  // ---------------------------------------------------------------------
  // Modal dialogs of the menu's commands

  void newTaskDialogHoldsTheCheckBackThroughTheMinute_data() {
    QTest::addColumn<QTime>("closedAt");  // the dialog closes, then the next tick comes
    QTest::addColumn<QTime>("nextTick");
    QTest::newRow("closed in the entry's minute") << QTime(10, 30, 40) << QTime(10, 30, 42);
    QTest::newRow("closed in the next minute") << QTime(10, 31, 3) << QTime(10, 31, 5);
  }
  void newTaskDialogHoldsTheCheckBackThroughTheMinute() {
    QFETCH(QTime, closedAt);
    QFETCH(QTime, nextTick);
    Add("due while adding", "3", "10", "30", "true");
    View()->SetReminders(&m_recorder);
    View()->OnFileStart();
    m_now = At(10, 29, 59);
    Tick();  // the last check before the dialog

    QStringList performedWhileOpen = {"not seen"};
    int countWhileOpen = -1;
    LONG addingWhileOpen = -1;
    ModalDriver watcher([&](QDialog* dlg) {
      addingWhileOpen = adding;
      for (QTime t = QTime(10, 30, 1); t <= closedAt; t = t.addSecs(2)) {
        m_now = QDateTime(m_now.date(), t, Qt::LocalTime);
        Tick();
      }
      performedWhileOpen = m_recorder.events;
      countWhileOpen = View()->count;
      CloseDialog(dlg, "cancel");
    });
    View()->OnFileNew();
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("BUSINESS")});
    QCOMPARE(addingWhileOpen, 1);
    QCOMPARE(performedWhileOpen, QStringList());
    QCOMPARE(countWhileOpen, 1);
    QCOMPARE(adding, 0);

    m_now = QDateTime(m_now.date(), nextTick, Qt::LocalTime);
    Tick();
    QCOMPARE(m_recorder.events, QStringList{QStringLiteral("run true")});
    QCOMPARE(View()->count, 0);
  }

  // File > Start, then at once File > New, before the first tick: the
  // dialog holds every tick back past the entry's minute. Start's reading
  // stands for a check, so the first tick after the dialog catches up the
  // minutes since Start, Start's own included, and none before it.
  void newTaskDialogOpenedBeforeTheFirstTick_data() {
    QTest::addColumn<QString>("minute");  // of the entry, at hour 14
    QTest::addColumn<QTime>("closedAt");  // the dialog closes, then the first tick comes
    QTest::addColumn<bool>("performed");
    QTest::newRow("a later minute") << "01" << QTime(14, 2, 12) << true;
    QTest::newRow("Start's own minute") << "00" << QTime(14, 1, 10) << true;
    QTest::newRow("two minutes later") << "02" << QTime(14, 3, 0) << true;
    QTest::newRow("the minute before Start") << "59" << QTime(14, 2, 12) << false;
  }
  void newTaskDialogOpenedBeforeTheFirstTick() {
    QFETCH(QString, minute);
    QFETCH(QTime, closedAt);
    QFETCH(bool, performed);
    Add("call back", "3", minute == "59" ? "13" : "14", minute.toLatin1().constData(), "true");
    View()->SetReminders(&m_recorder);
    m_now = At(14, 0, 50);
    QVERIFY(Frame()->OnCmdMsg(ID_FILE_START, CN_COMMAND));
    QCOMPARE(View()->started, 1);

    QStringList performedWhileOpen = {"not seen"};
    ModalDriver watcher([&](QDialog* dlg) {
      for (QTime t = QTime(14, 0, 52); t <= closedAt; t = t.addSecs(2)) {
        m_now = QDateTime(m_now.date(), t, Qt::LocalTime);
        Tick();
      }
      performedWhileOpen = m_recorder.events;
      m_now = QDateTime(m_now.date(), closedAt, Qt::LocalTime);
      CloseDialog(dlg, "escape");
    });
    QVERIFY(Frame()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND));
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("BUSINESS")});
    QCOMPARE(performedWhileOpen, QStringList());
    QCOMPARE(View()->count, 1);

    m_now = QDateTime(m_now.date(), closedAt.addSecs(2), Qt::LocalTime);
    Tick();
    QCOMPARE(m_recorder.events, performed ? QStringList{QStringLiteral("run true")} : QStringList());
    QCOMPARE(View()->count, performed ? 0 : 1);
    // Later ticks keep to the rule of the check: nothing more is performed.
    m_now = QDateTime(m_now.date(), closedAt.addSecs(64), Qt::LocalTime);
    Tick();
    QCOMPARE(m_recorder.events.size(), performed ? 1 : 0);
  }

  void aboutBoxDoesNotHoldTheCheckBack() {
    Add("tea", "3", "16", "05", "make-tea");
    View()->SetReminders(&m_recorder);
    m_now = At(16, 5, 0);
    View()->OnFileStart();
    QStringList performedWhileOpen;
    int countWhileOpen = -1;
    ModalDriver watcher([&](QDialog* dlg) {
      // The real timer, ticking inside the About box's own loop.
      SpinUntil([&] { return !m_recorder.events.isEmpty(); }, 10000);
      performedWhileOpen = m_recorder.events;
      countWhileOpen = View()->count;
      CloseDialog(dlg, "ok");
    });
    static_cast<CDremoApp*>(AfxGetApp())->OnAppAbout();
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("About dremo")});
    QCOMPARE(performedWhileOpen, QStringList{QStringLiteral("run make-tea")});
    QCOMPARE(countWhileOpen, 0);
  }

  // ---------------------------------------------------------------------
  // 00:00

  void midnightDiscardsAFullList_data() {
    QTest::addColumn<bool>("start");
    QTest::newRow("after Start") << true;
    QTest::newRow("before Start") << false;
  }
  void midnightDiscardsAFullList() {
    QFETCH(bool, start);
    Add("at midnight", "1", "0", "0");
    Add("late", "2", "23", "59");
    Add("morning", "3", "8", "15", "true");
    if (start) View()->OnFileStart();
    const dremo::TableGeometry g = Geometry();
    Painted();
    View()->SetReminders(&m_recorder);
    m_now = At(0, 0, 1, QDate(2026, 12, 23));
    Tick();
    QCOMPARE(m_recorder.events, QStringList());
    QCOMPARE(View()->count, 0);
    QVERIFY(View()->beg == nullptr);
    QCOMPARE(View()->started, start ? 1 : 0);
    // Erased inside its outline, nothing written.
    QCOMPARE(FirstDifference(Grab(ViewWidget()), Expected(g, true, {})), QString());
  }

  // The new-task dialog open across midnight: no check saw 00:00. The entry
  // typed into the dialog and confirmed after midnight belongs to the new
  // day and must stay, to be performed at its time.
  void entryConfirmedAfterMidnightIsKept() {
    Add("yesterday's", "3", "12", "0", "old");
    View()->SetReminders(&m_recorder);
    m_now = At(23, 59, 50);
    Tick();
    const QDate today(2026, 12, 23);
    ModalDriver watcher([&](QDialog* dlg) {
      for (QLineEdit* e : dlg->findChildren<QLineEdit*>()) {
        const int id = e->property("dremoControlId").toInt();
        e->setFocus();
        if (id == IDC_BUS) e->insert("breakfast");
        if (id == IDC_TIME) e->insert("8");
        if (id == IDC_minute) e->insert("0");
      }
      if (QAbstractButton* sound = Control<QAbstractButton>(dlg, IDC_RADIO2)) QTest::mouseClick(sound, Qt::LeftButton);
      m_now = At(0, 1, 10, today);
      CloseDialog(dlg, "ok");
    });
    View()->OnFileNew();
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("BUSINESS")});
    // Yesterday's list ended with its day, before the new entry came.
    QCOMPARE(View()->count, 1);

    m_now = At(0, 1, 12, today);
    Tick();
    QCOMPARE(m_recorder.events, QStringList());
    QStringList left;
    for (const dremo::BusinessNode* e = View()->beg; e != nullptr; e = e->next) left.append(QString::fromStdString(e->bus));
    QCOMPARE(left, QStringList{QStringLiteral("breakfast")});
    m_now = At(8, 0, 5, today);
    Tick();
    QVERIFY(m_recorder.events.contains("beep"));
  }

  // ---------------------------------------------------------------------
  // The ways

  void wayChoosesTheReminder_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("performed");
    QTest::newRow("2: beep") << "2" << QStringList{"beep"};
    QTest::newRow("3: its command line") << "3" << QStringList{"run xterm -e top"};
    QTest::newRow("none chosen") << "" << QStringList{};
    QTest::newRow("4") << "4" << QStringList{};
    QTest::newRow("1 after a blank") << " 1" << QStringList{};
  }
  void wayChoosesTheReminder() {
    QFETCH(QString, way);
    QFETCH(QStringList, performed);
    View()->AddTask("entry", way.toStdString(), "10", "xterm -e top", "30");
    View()->SetReminders(&m_recorder);
    ModalDriver watcher([](QDialog* dlg) { dlg->reject(); });
    m_now = At(10, 30, 0);
    Tick();
    QCOMPARE(m_recorder.events, performed);
    QCOMPARE(watcher.captions, QStringList());
    QCOMPARE(View()->count, 0);
  }

  void commandLineRunsForRealOnce_data() {
    QTest::addColumn<QString>("commandLine");  // %1: the test's folder
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");  // -1: only that it exists
    QTest::newRow("touch") << "touch %1/marker" << "marker" << -1;
    QTest::newRow("sh -c appending to a log") << "sh -c \"echo x >> %1/log\"" << "log" << 1;
  }
  void commandLineRunsForRealOnce() {
    QFETCH(QString, commandLine);
    QFETCH(QString, file);
    QFETCH(int, lines);
    const QString path = m_dir->filePath(file);
    View()->AddTask("run it", "3", "10", commandLine.arg(m_dir->path()).toStdString(), "30");
    m_now = At(10, 30, 3);
    Tick();
    QCOMPARE(View()->count, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
    // The rest of the minute runs nothing more.
    for (int s = 5; s < 60; s += 2) {
      m_now = At(10, 30, s);
      Tick();
    }
    if (lines >= 0) {
      QTRY_COMPARE_WITH_TIMEOUT(LineCount(path), lines, 10000);
      QTest::qWait(300);  // a second start, had there been one, would have written by now
      QCOMPARE(LineCount(path), lines);
    }
  }

  void realBeepReturnsAndTheEntryGoes() {
    beep_testing::UseOutput(nullptr, nullptr);
    Add("ring", "2", "10", "30");
    Add("later", "2", "10", "31");
    m_now = At(10, 30, 9);
    Tick();
    QVERIFY(beep_testing::LastOutcome() != beep_testing::Outcome::None);
    QCOMPARE(View()->count, 1);
    QCOMPARE(QString::fromStdString(View()->beg->bus), QStringLiteral("later"));
  }

  // ---------------------------------------------------------------------
  // Start

  void startSetsOneTimerThatRunsTheCheck() {
    QCOMPARE(ViewTimers().size(), 0);
    View()->SetReminders(&m_recorder);
    m_now = At(10, 30, 0);
    View()->OnFileStart();
    QCOMPARE(timerset, 1);
    QCOMPARE(ViewTimers().size(), 1);
    QPointer<QTimer> timer = ViewTimers().front();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);
    View()->OnFileStart();
    QCOMPARE(ViewTimers().size(), 1);
    QCOMPARE(ViewTimers().front(), timer.data());

    // Its ticks perform the entry that falls due and empty the list.
    Add("by the timer", "3", "10", "30", "true");
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.events, QStringList{QStringLiteral("run true")}, 10000);
    QCOMPARE(View()->count, 0);
    QCOMPARE(View()->started, 0);

    // Start again: started is 1 once more, still with the one timer, so
    // entries go in at the front.
    View()->OnFileStart();
    QCOMPARE(View()->started, 1);
    QCOMPARE(ViewTimers().size(), 1);
    QCOMPARE(ViewTimers().front(), timer.data());
    Add("first added", "2", "11", "0");
    Add("second added", "2", "11", "0");
    QCOMPARE(QString::fromStdString(View()->beg->bus), QStringLiteral("second added"));
  }
};

int main(int argc, char* argv[]) { return RunInProcess<ReminderTest>(argc, argv); }

#include "reminder_test.moc"
