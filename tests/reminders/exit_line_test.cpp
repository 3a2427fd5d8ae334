// The line that the program leaves on standard error when it ends with
// entries that were never performed, for the states the list can end in.
#include <QtTest>

#include "Dremo.h"
#include "DremoDoc.h"
#include "DremoView.h"
#include "MainFrm.h"
#include "base/Time.h"
#include "app_session.h"
#include "schedule.h"
#include "stderr_capture.h"

using namespace support;

namespace {

const char* const kLife = " not performed: the list lives only while dremo runs";

}  // namespace

class ExitLineTest : public QObject {
  Q_OBJECT

  QDateTime m_now;

 private slots:
  void init() {
    m_now = At(9, 0);
    CTime::SetClockForTesting([this] { return m_now; });
    QVERIFY(Start());
    QVERIFY(View() != nullptr);
  }
  void cleanup() {
    if (AfxGetMainWnd() != nullptr) Shutdown();
    CTime::SetClockForTesting({});
  }

  // added: entries for 10:00 (an APPLICATION entry running "true");
  // startAndRunTo: the check started and the clock run to that time (empty:
  // never started); never: entries for an hour the clock never shows.
  void linePerListState_data() {
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("never");
    QTest::addColumn<QTime>("startAndRunTo");
    QTest::addColumn<QString>("line");
    const QString life = QString::fromLatin1(kLife);
    QTest::newRow("nothing added") << 0 << 0 << QTime() << QString();
    QTest::newRow("one waiting") << 1 << 0 << QTime() << "dremo: 1 reminder was" + life;
    QTest::newRow("three waiting, check started") << 3 << 0 << QTime(9, 30) << "dremo: 3 reminders were" + life;
    QTest::newRow("all performed") << 3 << 0 << QTime(10, 0) << QString();
    QTest::newRow("performed, one that never fires") << 2 << 1 << QTime(10, 0) << "dremo: 1 reminder was" + life;
    QTest::newRow("discarded at midnight") << 2 << 2 << QTime(0, 0) << QString();
  }
  void linePerListState() {
    QFETCH(int, added);
    QFETCH(int, never);
    QFETCH(QTime, startAndRunTo);
    QFETCH(QString, line);
    for (int i = 0; i < added; ++i) View()->AddTask("due", "3", "10", "true", "0");
    for (int i = 0; i < never; ++i) View()->AddTask("never", "3", "99", "true", "0");
    if (startAndRunTo.isValid()) {
      View()->OnFileStart();
      Tick();
      const QDate day = startAndRunTo < m_now.time() ? m_now.date().addDays(1) : m_now.date();
      m_now = QDateTime(day, startAndRunTo, Qt::LocalTime);
      Tick();
    }
    StderrCapture err;
    Shutdown();
    const QString text = err.text();
    if (line.isEmpty()) {
      QVERIFY2(!text.contains(QLatin1String("not performed")), qPrintable(text));
    } else {
      QVERIFY2(text.split(QLatin1Char('\n')).contains(line), qPrintable(text));
      QCOMPARE(text.count(QLatin1String("not performed")), 1);
    }
  }
};

int main(int argc, char* argv[]) { return RunInProcess<ExitLineTest>(argc, argv); }

#include "exit_line_test.moc"
