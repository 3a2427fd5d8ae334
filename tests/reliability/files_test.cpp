// Open and Save of files that cannot be opened or saved, through the real
// commands: the toolbar's Open and Save buttons, the file dialog answered as a
// user does. Each must end with the toolkit's own message or the program's,
// or with nothing, never block (a FIFO without a writer), never touch the
// list, and leave the window answering. The cases that permission bits give
// only to an ordinary user are made here with files that even root cannot
// read or write: a write-only and a read-only kernel setting, and /sys, where
// no one can create a file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolBar>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AfxRes.h"
#include "profile.h"
#include "reliability_util.h"
#include "schedule.h"
#include "stderr_capture.h"

using namespace rel;

namespace {

QAbstractButton* ToolbarButton(UINT id) {
  CToolBar* bar = Frame()->GetToolBar();
  for (int i = 0; i < bar->GetCount(); ++i) {
    if (bar->GetItemID(i) == id)
      return qobject_cast<QAbstractButton*>(bar->GetToolBarCtrl()->widgetForAction(bar->GetItemAction(i)));
  }
  return nullptr;
}

// Bytes this process has read through read() and its kin so far.
qint64 BytesRead() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// The errno that opening path with flags gives this process (0: it opened).
int OpenError(const char* path, int flags) {
  const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// Should the program's open of a FIFO block, this frees it after a while by
// opening the other end, and says so: the test fails instead of hanging.
class FifoRelease {
 public:
  explicit FifoRelease(QByteArray path) : m_path(std::move(path)) {
    m_thread = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_done; })) return;
      // Both ends, so that a blocked reader or writer gets going.
      const int w = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      const int r = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      released = w >= 0 || r >= 0;
      if (w >= 0) ::close(w);
      if (r >= 0) ::close(r);
    });
  }
  ~FifoRelease() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_done = true;
    }
    m_cv.notify_all();
    m_thread.join();
  }
  std::atomic<bool> released{false};

 private:
  QByteArray m_path;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
  std::vector<EntryRecord> m_before;
  ReminderRecorder m_reminders;

  // How a file dialog run ended.
  struct Run {
    bool dialogRefused = false;  // still open after the answer: the dialog kept it
    QList<SeenBox> boxes;        // every message box met, the toolkit's and the program's
    int fileDialogs = 0;
    QString err;                 // what went to standard error meanwhile
  };

  // Clicks the toolbar button of command id and answers its file dialog
  // with path, as a user types it; a dialog that keeps itself open after the
  // answer is cancelled.
  Run Command(UINT id, const QString& path) {
    Run run;
    QAbstractButton* button = ToolbarButton(id);
    if (button == nullptr) {
      qWarning("no toolbar button for command %u", id);
      return run;
    }
    StderrCapture err;
    ModalDriver answerer;
    answerer.OnFileDialog([&](QFileDialog* dlg) {
      ChooseFile(dlg, path);
      if (dlg->isVisible()) {
        run.dialogRefused = true;
        dlg->reject();
      }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    run.boxes = answerer.boxes;
    run.fileDialogs = answerer.fileDialogs;
    run.err = err.text();
    return run;
  }

  void CheckNothingChanged(const char* where) {
    QVERIFY2(View() != nullptr, where);
    QCOMPARE(View()->count, int(m_before.size()));
    QVERIFY2(Snapshot(*View()) == m_before, where);
    QCOMPARE(View()->started, 1);
    QCOMPARE(m_reminders.events, QStringList());
    QVERIFY2(StillResponsive(), where);
    QCOMPARE(View()->count, int(m_before.size()));
  }

 private slots:
  void init() {
    ClearProfile();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A clock at which nothing is due, and reminders that only count, for
    // the timer that Start sets.
    CTime::SetClockForTesting([] { return QDateTime(QDate(2026, 3, 4), QTime(3, 17), Qt::LocalTime); });
    QVERIFY(Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    View()->SetReminders(&m_reminders);
    // A list in both orders: two entries before Start, one after.
    View()->AddTask("call Anna", "1", "10", "", "30");
    View()->AddTask(QString::fromUtf8("чай 🍵").toStdString(), "2", "16", "", "05");
    View()->OnFileStart();
    View()->AddTask("backup", "3", "18", "true", "00");
    m_before = Snapshot(*View());
    QCOMPARE(m_before.size(), size_t(3));
  }

  void cleanup() {
    Shutdown();
    QCOMPARE(AfxGetMainWnd(), nullptr);
    CTime::SetClockForTesting({});
    m_reminders.events.clear();
  }

  void openRefusedOrReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("ending");  // "dialog keeps it", "toolkit message", "program message"
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder" << "dialog keeps it" << "";
    QTest::newRow("dangling link") << "dangling" << "toolkit message" << "";
    QTest::newRow("FIFO without a writer") << "fifo" << "program message" << "it is not a regular file";
    QTest::newRow("file nobody may read") << "unreadable" << "program message" << "";
  }
  void openRefusedOrReported() {
    QFETCH(QString, kind);
    QFETCH(QString, ending);
    QFETCH(QString, reason);
    QString path = m_dir->filePath(kind);
    if (kind == "folder") {
      QVERIFY(QDir().mkdir(path));
    } else if (kind == "dangling") {
      QVERIFY(QFile::link(m_dir->filePath("nowhere"), path));
    } else if (kind == "fifo") {
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "unreadable") {
      // Write-only for everyone, root included: kernel settings keep to their bits.
      path = QStringLiteral("/proc/sys/vm/drop_caches");
      const int err = OpenError("/proc/sys/vm/drop_caches", O_RDONLY);
      if (err == 0 || err == ENOENT) QSKIP("no file here that this process is refused reading");
      reason = qt_error_string(err);
    }
    const QString docPath = Document()->GetPathName();
    const QString title = Window()->windowTitle();

    Run run;
    if (kind == "fifo") {
      FifoRelease release(QFile::encodeName(path));
      run = Command(ID_FILE_OPEN, path);
      QVERIFY2(!release.released, "the open of the FIFO blocked until its other end was opened");
    } else {
      run = Command(ID_FILE_OPEN, path);
    }
    QCOMPARE(run.fileDialogs, 1);
    if (ending == "dialog keeps it") {
      QVERIFY(run.dialogRefused);
      QCOMPARE(run.boxes.size(), 0);
    } else if (ending == "toolkit message") {
      QVERIFY(run.dialogRefused);
      QCOMPARE(run.boxes.size(), 1);
      QVERIFY2(run.boxes.front().text.contains(QFileInfo(path).fileName()), qPrintable(run.boxes.front().text));
    } else {
      QVERIFY(!run.dialogRefused);
      QCOMPARE(run.boxes.size(), 1);
      const QString text = QStringLiteral("Cannot open \"%1\": %2.").arg(path, reason);
      QCOMPARE(run.boxes.front().text, text);
      QCOMPARE(run.boxes.front().title, QStringLiteral("dremo"));
      QCOMPARE(run.boxes.front().parent, Window());
      QVERIFY2(run.err.contains("dremo: " + text + "\n"), qPrintable(run.err));
    }
    QCOMPARE(Document()->GetPathName(), docPath);
    QCOMPARE(Window()->windowTitle(), title);
    QVERIFY(ProfileRecentFiles().isEmpty());
    CheckNothingChanged(qPrintable(kind));
  }

  void openOfAHundredMebibytesReadsNothing() {
    const QString path = m_dir->filePath("big.dremo");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      QVERIFY(f.resize(qint64(100) << 20));  // sparse, as truncate -s makes it
    }
    QCOMPARE(QFileInfo(path).size(), qint64(100) << 20);
    const qint64 readBefore = BytesRead();
    const Run run = Command(ID_FILE_OPEN, path);
    const qint64 readAfter = BytesRead();
    QCOMPARE(run.fileDialogs, 1);
    QVERIFY(!run.dialogRefused);
    QCOMPARE(run.boxes.size(), 0);
    QCOMPARE(Document()->GetPathName(), path);
    QCOMPARE(Window()->windowTitle(), QStringLiteral("big.dremo - dremo"));
    QCOMPARE(ProfileRecentFiles(), QStringList{path});
    if (readBefore >= 0 && readAfter >= 0) {
      qInfo("bytes read while opening the 100 MiB file: %lld", readAfter - readBefore);
      QVERIFY2(readAfter - readBefore < (qint64(1) << 20), "the file was read");
    }
    CheckNothingChanged("100 MiB");
  }

  void saveReported_data() {
    QTest::addColumn<QString>("target");
    // A folder and a file that keep even root out: no one creates a file in
    // sysfs, and a read-only kernel setting cannot be opened for writing.
    QTest::newRow("into a folder nobody may write to") << "/sys/day.dremo";
    QTest::newRow("over a file nobody may write to") << "/proc/sys/kernel/osrelease";
  }
  void saveReported() {
    QFETCH(QString, target);
    const QByteArray name = QFile::encodeName(target);
    // Permission denied here; a read-only file system elsewhere.
    const int err = OpenError(name.constData(), O_WRONLY | O_CREAT);
    if (err == 0 || err == ENOENT) QSKIP("no folder or file here that this process is refused writing");
    const QString reason = qt_error_string(err);
    const bool existed = QFileInfo::exists(target);
    const QByteArray content = existed ? ReadAll(target) : QByteArray();
    QCOMPARE(Document()->GetPathName(), QString());

    const Run run = Command(ID_FILE_SAVE, target);  // untitled: Save asks for a name
    QCOMPARE(run.fileDialogs, 1);
    QVERIFY(!run.dialogRefused);
    // Over a file the dialog first asks whether to replace it (answered Yes).
    QCOMPARE(run.boxes.size(), existed ? 2 : 1);
    const QString text = QStringLiteral("Cannot save \"%1\": %2.").arg(target, reason);
    QCOMPARE(run.boxes.back().text, text);
    QCOMPARE(run.boxes.back().parent, Window());
    QVERIFY2(run.err.contains("dremo: " + text + "\n"), qPrintable(run.err));
    QCOMPARE(QFileInfo::exists(target), existed);
    if (existed) QCOMPARE(ReadAll(target), content);
    QCOMPARE(Document()->GetPathName(), QString());
    QCOMPARE(Window()->windowTitle(), QStringLiteral("Untitled - dremo"));
    QVERIFY(ProfileRecentFiles().isEmpty());
    QVERIFY(!Document()->IsModified());
    CheckNothingChanged(qPrintable(target));
  }
};

int main(int argc, char* argv[]) { return RunInProcess<FilesTest>(argc, argv); }

#include "files_test.moc"
