// The application in-process on the offscreen platform: start-up with and
// without a file, the files it refuses, Save and Open on the empty document,
// the recent-file list in the profile, the About box and the clock.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "Dremo.h"
#include "DremoDoc.h"
#include "DremoView.h"
#include "frame/Frame.h"
#include "MainFrm.h"
#include "res/Resources.h"
#include "base/Time.h"
#include "app_session.h"
#include "modal.h"
#include "own_tables.h"
#include "profile.h"
#include "stderr_capture.h"

using namespace support;

namespace {

// Permission checks follow the effective user, so that is the id asked for. Root reads and writes
// files whatever their permission bits say, so the cases that rely on those bits are skipped for
// it.
bool RunningAsRoot() { return ::geteuid() == 0; }

// Replaces whatever the file held. The data is flushed when f is destroyed on return, so the
// application sees the whole file afterwards. A failed open marks the case as failed but returns
// only from this helper; the caller goes on.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  f.write(data);
}

}  // namespace

// Each private slot is one case, except the _data slots, which supply rows to the case of the same
// name; Qt Test runs init before and cleanup after each row. A case starts the application, drives
// it through menu commands or direct calls, and then compares the document, the view, the window
// title and the recent files in the profile. A ModalDriver or StderrCapture has to exist before
// the call whose boxes or messages it records.
class AppTest : public QObject {
  Q_OBJECT

 private:
  // Gives nullptr unless there is exactly one template and it is a single-document one, which is
  // what makes the cast valid. The cases of a failed start call it too: the template is expected
  // to be there even when no document or window is.
  CSingleDocTemplate* Template() {
    if (App()->m_pDocManager == nullptr || App()->m_pDocManager->GetTemplates().size() != 1) return nullptr;
    CDocTemplate* t = App()->m_pDocManager->GetTemplates().front();
    return t->IsKindOf(RUNTIME_CLASS(CSingleDocTemplate)) ? static_cast<CSingleDocTemplate*>(t) : nullptr;
  }
  // The template's one document (not the view's), to check the two agree.
  CDocument* Document() { return Template() != nullptr ? Template()->m_pOnlyDoc : nullptr; }
  // Empty when there is no frame, so it can be called after a failed start or a shutdown.
  QString WindowTitle() { return Frame() != nullptr ? Frame()->GetSafeHwnd()->windowTitle() : QString(); }
  // Counts hidden main windows too, since topLevelWidgets lists them: a frame that was closed but
  // not destroyed still shows up. Each successful cast adds 1.
  static int MainWindowsAlive() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<QMainWindow*>(w) != nullptr;
    return n;
  }

  // Assigning the next case's folder deletes the previous one from disk, so no path under it may
  // be kept from one case to another.
  std::unique_ptr<QTemporaryDir> m_dir;  // a fresh one for each case

 private slots:
  // The profile is emptied here and not in cleanup, so a case can end one session and start
  // another that still finds its recent files.
  void init() {
    ClearProfile();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // Runs after failed and skipped cases as well, and recentFileListKeepsTheFourNewestFirst calls
  // it directly to end its first session, so it must work twice in a row and must leave m_dir and
  // the profile alone. The application is shut down before the resource tables and the clock are
  // reset.
  void cleanup() {
    Shutdown();
    QCOMPARE(AfxGetMainWnd(), nullptr);
    QCOMPARE(MainWindowsAlive(), 0);
    res::UseTables(nullptr);
    // An injected clock may hold references to a case's local variables. Removing it here covers a
    // case that failed before it could do so itself.
    CTime::SetClockForTesting({});
    // Files left read-only by a case must not stop the folder's removal.
    for (const QFileInfo& fi : QDir(m_dir->path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
      if (!fi.isSymLink()) QFile::setPermissions(fi.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void startsWithANewDocument() {
    QVERIFY(Start());
    CSingleDocTemplate* t = Template();
    QVERIFY(t != nullptr);
    QCOMPARE(t->GetDocuments().size(), size_t(1));
    CDocument* doc = Document();
    QVERIFY(doc->IsKindOf(RUNTIME_CLASS(CDremoDoc)));
    QVERIFY(AfxGetMainWnd() != nullptr);
    QVERIFY(AfxGetMainWnd()->IsKindOf(RUNTIME_CLASS(CMainFrame)));
    QCOMPARE(MainWindowsAlive(), 1);
    QVERIFY(Frame()->GetSafeHwnd()->isVisible());
    QVERIFY(View() != nullptr);
    QCOMPARE(doc->GetViews().size(), size_t(1));
    QCOMPARE(doc->GetFirstView(), static_cast<CView*>(View()));
    QCOMPARE(View()->GetDocument(), static_cast<CDremoDoc*>(doc));
    QCOMPARE(View()->count, 0);
    QCOMPARE(doc->GetTitle(), QStringLiteral("Untitled"));
    QVERIFY(doc->GetPathName().isEmpty());
    QCOMPARE(WindowTitle(), QStringLiteral("Untitled - dremo"));
    QVERIFY(!doc->IsModified());
    QVERIFY(ProfileRecentFiles().isEmpty());

    // Ctrl+N from now on is the view's: the new-task dialog, not a new document.
    {
      // The driver must be waiting before the command is sent. Rejecting the dialog adds no task,
      // so count stays 0 below, and ran() tells a dismissed dialog from a command that did
      // nothing.
      ModalDriver closer(QStringLiteral("BUSINESS"), [](QDialog* d) { d->reject(); });
      QVERIFY(Frame()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND));
      QVERIFY(closer.ran());
      QVERIFY(!closer.stuck());
    }
    QCOMPARE(Document(), doc);
    QCOMPARE(View()->count, 0);
  }

  void startsWithAReadableFile_data() {
    QTest::addColumn<bool>("relative");
    QTest::newRow("absolute path") << false;
    QTest::newRow("relative path") << true;
  }
  // The file's text is no task list, yet it opens without a box, gives no tasks and stays
  // unchanged on disk.
  void startsWithAReadableFile() {
    QFETCH(bool, relative);
    const QString path = m_dir->filePath("saved.dremo");
    WriteFile(path, "not a list at all\n");
    const QString oldCwd = QDir::currentPath();
    if (relative) QDir::setCurrent(m_dir->path());
    ModalDriver answerer;
    const BOOL ok = Start({relative ? QStringLiteral("saved.dremo") : path});
    // Restored before the first check, because a failing QVERIFY returns at once and would leave
    // later cases running in a folder that is about to be deleted.
    QDir::setCurrent(oldCwd);
    QVERIFY(ok);
    QCOMPARE(answerer.boxes.size(), 0);
    QVERIFY(Document()->IsKindOf(RUNTIME_CLASS(CDremoDoc)));
    // The absolute path is expected in both rows: started with just saved.dremo, the document and
    // the recent-file list still hold the folder and the name.
    QCOMPARE(Document()->GetPathName(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(WindowTitle(), QStringLiteral("saved.dremo - dremo"));
    QCOMPARE(View()->count, 0);
    QCOMPARE(ReadAll(path), QByteArray("not a list at all\n"));
    QCOMPARE(ProfileRecentFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
  }

  // The kind selects the set-up branch in the case and, except for the device, is also the file's
  // name. The reason is the exact end of the message expected in the box.
  void refusesAFileItCannotOpen_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << "No such file or directory";
    QTest::newRow("folder") << "folder" << "it is a folder, not a file";
    QTest::newRow("FIFO without a writer") << "fifo" << "it is not a regular file";
    QTest::newRow("dangling link") << "dangling" << "it is a link to a file that does not exist";
    QTest::newRow("device") << "device" << "it is not a regular file";
    QTest::newRow("unreadable") << "unreadable" << "Permission denied";
  }
  void refusesAFileItCannotOpen() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // No branch below matches "missing", so for that row nothing is created at this path.
    QString path = m_dir->filePath(kind);
    if (kind == "folder") {
      QVERIFY(QDir().mkdir(path));
    } else if (kind == "fifo") {
      // Opening a FIFO for reading normally waits for a writer. None ever comes here, so the
      // refusal has to happen without such an open, or the test would hang.
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "dangling") {
      QVERIFY(QFile::link(m_dir->filePath("nowhere"), path));
    } else if (kind == "device") {
      path = QStringLiteral("/dev/null");
    } else if (kind == "unreadable") {
      if (RunningAsRoot()) QSKIP("running as root: permission bits do not stop reading");
      WriteFile(path, "x");
      QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    }

    ModalDriver answerer;
    StderrCapture err;
    const BOOL ok = Start({path});
    const QString errText = err.text();
    Settle();

    QVERIFY(!ok);
    QCOMPARE(answerer.boxes.size(), 1);
    const SeenBox box = answerer.boxes.front();
    QCOMPARE(box.text, QStringLiteral("Cannot open \"%1\": %2.").arg(path, reason));
    QCOMPARE(box.title, QStringLiteral("dremo"));
    // During start-up the box comes before the main window is shown and has no owner. Once the
    // application is running, the same kind of box belongs to the frame, as
    // openKeepsTheListAndTheDocument checks.
    QVERIFY(!box.mainWindowVisible);
    QCOMPARE(box.parent, nullptr);
    QVERIFY2(errText.contains(QStringLiteral("dremo: ") + box.text + "\n"), qPrintable(errText));
    QCOMPARE(AfxGetMainWnd(), nullptr);
    QCOMPARE(MainWindowsAlive(), 0);
    QVERIFY(Template()->GetDocuments().empty());
    QVERIFY(ProfileRecentFiles().isEmpty());
  }

  void failsWhenTheFrameCannotBeCreated() {
    // The same resources without the toolbar: the frame's OnCreate fails.
    OwnTables tables;
    // The reduced tables must be in use before Start, which is when the frame builds its toolbar.
    tables.Without(&res::Tables::toolbars).Use();

    StderrCapture err;
    QVERIFY(!Start());
    QVERIFY(err.text().contains("Failed to create toolbar\n"));
    Settle();
    QCOMPARE(AfxGetMainWnd(), nullptr);
    QCOMPARE(MainWindowsAlive(), 0);
    QVERIFY(Template()->GetDocuments().empty());
  }

  void saveWritesAnEmptyFileWhateverTheListHolds() {
    QVERIFY(Start());
    View()->AddTask("call Anna", "1", "10", "", "30");
    View()->AddTask("tea", "2", "16", "", "05");
    const QString path = m_dir->filePath("day.dremo");
    // The old contents serve two checks: they make the file dialog ask about replacing the file,
    // and they make a size of 0 afterwards prove that the save emptied it.
    WriteFile(path, "what was here before");

    ModalDriver answerer;

    // Installed before the command, because the dialog is answered while OnCmdMsg is still
    // running. The path is captured by reference and has to outlive the driver's use of it.
    answerer.OnFileDialog([&](QFileDialog* dlg) {
      QCOMPARE(dlg->acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(dlg->parentWidget(), Frame()->GetSafeHwnd());
      ChooseFile(dlg, path);
    });
    QVERIFY(Frame()->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND));  // untitled: Save asks for a name
    QCOMPARE(answerer.fileDialogs, 1);
    QCOMPARE(answerer.boxes.size(), 1);  // the dialog's "replace it?" question
    QCOMPARE(QFileInfo(path).size(), qint64(0));
    QCOMPARE(Document()->GetPathName(), path);
    QCOMPARE(WindowTitle(), QStringLiteral("day.dremo - dremo"));
    QCOMPARE(ProfileRecentFiles(), QStringList{path});
    // The tasks stay in memory although none of them reached the file, and the document still
    // counts as unmodified.
    QCOMPARE(View()->count, 2);
    QVERIFY(!Document()->IsModified());

    // Titled now: Save writes again without a file dialog, once it has asked
    // whether to empty the file, which holds data again.
    WriteFile(path, "again");
    QVERIFY(Frame()->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND));
    QCOMPARE(answerer.fileDialogs, 1);
    // The driver's counts add up over the whole case: one box from the first save and one from
    // this save make 2, while the file dialogs stay at 1.
    QCOMPARE(answerer.boxes.size(), 2);
    QCOMPARE(QFileInfo(path).size(), qint64(0));
    QCOMPARE(View()->count, 2);
  }

  void openKeepsTheListAndTheDocument() {
    QVERIFY(Start());
    CDocument* doc = Document();
    CDremoView* view = View();
    view->AddTask("call Anna", "1", "10", "", "30");
    view->AddTask("tea", "2", "16", "", "05");
    const QString path = m_dir->filePath("other.txt");
    WriteFile(path, "line one\nline two\n");

    ModalDriver answerer;

    answerer.OnFileDialog([&](QFileDialog* dlg) {
      QCOMPARE(dlg->acceptMode(), QFileDialog::AcceptOpen);
      ChooseFile(dlg, path);
    });
    QVERIFY(Frame()->OnCmdMsg(ID_FILE_OPEN, CN_COMMAND));
    QCOMPARE(answerer.fileDialogs, 1);
    QCOMPARE(answerer.boxes.size(), 0);
    // Pointers are compared, so this checks that opening a file reuses the same document and view
    // objects and does not build new ones.
    QCOMPARE(Document(), doc);
    QCOMPARE(View(), view);
    QCOMPARE(view->count, 2);
    QCOMPARE(ReadAll(path), QByteArray("line one\nline two\n"));
    QCOMPARE(WindowTitle(), QStringLiteral("other.txt - dremo"));

    // A file it cannot open: told in a box owned by the main window; the
    // document, the title and the list stay as they were.
    const QString folder = m_dir->filePath("a folder");
    QVERIFY(QDir().mkdir(folder));
    StderrCapture err;
    // A folder exists but cannot be opened as a document. The call answers nullptr, and everything
    // the earlier successful open set must survive it.
    QCOMPARE(App()->OpenDocumentFile(folder), nullptr);
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes.front().parent, Frame()->GetSafeHwnd());
    QVERIFY(answerer.boxes.front().text.contains(folder));
    QVERIFY(err.text().contains(answerer.boxes.front().text));
    QCOMPARE(Document(), doc);
    QCOMPARE(Document()->GetPathName(), path);
    QCOMPARE(WindowTitle(), QStringLiteral("other.txt - dremo"));
    QCOMPARE(view->count, 2);
    QCOMPARE(ProfileRecentFiles(), QStringList{path});
  }

  // The document has a task, a save and an open behind it when the application exits. It must
  // still count as unmodified, since that is why no question appears.
  void closesWithoutAskingToSave() {
    QVERIFY(Start());
    View()->AddTask("call Anna", "1", "10", "", "30");
    const QString path = m_dir->filePath("day.dremo");
    QVERIFY(Document()->DoSave(path));
    WriteFile(m_dir->filePath("in.txt"), "x");
    QVERIFY(App()->OpenDocumentFile(m_dir->filePath("in.txt")) != nullptr);
    QVERIFY(!Document()->IsModified());

    ModalDriver answerer;
    QVERIFY(Frame()->OnCmdMsg(ID_APP_EXIT, CN_COMMAND));
    Settle();
    QCOMPARE(answerer.boxes.size(), 0);
    QCOMPARE(AfxGetMainWnd(), nullptr);
    QCOMPARE(MainWindowsAlive(), 0);
    QVERIFY(Template()->GetDocuments().empty());
  }

  void recentFileListKeepsTheFourNewestFirst() {
    QVERIFY(Start());
    QStringList files;
    for (int i = 1; i <= 5; ++i) {
      files.append(m_dir->filePath(QStringLiteral("f%1.txt").arg(i)));
      WriteFile(files.last(), "x");
      QVERIFY(App()->OpenDocumentFile(files.last()) != nullptr);
    }
    // The index is one less than the number in the name: after opening f1 to f5 the list is f5,
    // f4, f3, f2, and f1 has dropped off the end.
    const QStringList expected{files[4], files[3], files[2], files[1]};
    QCOMPARE(ProfileRecentFiles(), expected);
    QCOMPARE(App()->GetRecentFileList(), expected);
    QVERIFY(QFileInfo::exists(QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                  .filePath(QStringLiteral("Local AppWizard-Generated Applications/dremo.conf"))));

    // Opening one again moves it to the front, once; a failed open adds nothing.
    QVERIFY(App()->OpenDocumentFile(files[2]) != nullptr);
    {
      ModalDriver answerer;
      StderrCapture err;
      QCOMPARE(App()->OpenDocumentFile(m_dir->filePath("missing.txt")), nullptr);
      QCOMPARE(answerer.boxes.size(), 1);
    }
    // Opening files[2], which is f3, turns f5, f4, f3, f2 into f3, f5, f4, f2. The missing file
    // appears nowhere and pushes nothing out.
    const QStringList reordered{files[2], files[4], files[3], files[1]};
    QCOMPARE(ProfileRecentFiles(), reordered);

    // The next start reads the list back.
    cleanup();
    // The list can only come from the profile now: the first session has ended, and init, which
    // would clear the profile, does not run in between.
    QVERIFY(Start());
    QCOMPARE(App()->GetRecentFileList(), reordered);
  }

  void failedSaveChangesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("under a file that is no folder") << "under-file" << "Not a directory";
    QTest::newRow("over a folder") << "folder" << "it is a folder, not a file";
    QTest::newRow("over a FIFO without a reader") << "fifo" << "it is not a regular file";
    QTest::newRow("over a device") << "device" << "it is not a regular file";
    QTest::newRow("into a read-only folder") << "read-only-folder" << "Permission denied";
    QTest::newRow("over a read-only file") << "read-only-file" << "Permission denied";
  }
  // Each row prepares a target that cannot be saved to, records its state, and checks after the
  // failed save that neither the target nor the application's own state has changed.
  void failedSaveChangesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString target = m_dir->filePath(kind);
    if (kind == "under-file") {
      // /dev/null is not a folder, so any path below it fails with "Not a directory", for root as
      // well.
      target = QStringLiteral("/dev/null/day.dremo");
    } else if (kind == "folder") {
      QVERIFY(QDir().mkdir(target));
    } else if (kind == "fifo") {
      QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (kind == "device") {
      target = QStringLiteral("/dev/null");
    } else if (kind == "read-only-folder") {
      if (RunningAsRoot()) QSKIP("running as root: permission bits do not stop writing");
      QVERIFY(QDir().mkdir(target));
      QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
      target += "/day.dremo";
    } else if (kind == "read-only-file") {
      if (RunningAsRoot()) QSKIP("running as root: permission bits do not stop writing");
      WriteFile(target, "keep me");
      QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    }
    struct stat before {};
    // False for the rows whose target is a file that is not there, under-file and
    // read-only-folder. For those the check is that the failed save created nothing.
    const bool existed = ::stat(QFile::encodeName(target).constData(), &before) == 0;

    QVERIFY(Start());
    const QString good = m_dir->filePath("good.dremo");
    // A successful save first gives the document a path, a title and a recent-file entry, so that
    // the failed one has something it could wrongly replace.
    QVERIFY(Document()->DoSave(good));
    View()->AddTask("tea", "2", "16", "", "05");

    ModalDriver answerer;
    StderrCapture err;
    QVERIFY(!Document()->DoSave(target));
    const QString errText = err.text();
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes.front().text, QStringLiteral("Cannot save \"%1\": %2.").arg(target, reason));
    QCOMPARE(answerer.boxes.front().parent, Frame()->GetSafeHwnd());
    QVERIFY2(errText.contains("dremo: " + answerer.boxes.front().text + "\n"), qPrintable(errText));
    QCOMPARE(Document()->GetPathName(), good);
    QCOMPARE(WindowTitle(), QStringLiteral("good.dremo - dremo"));
    QCOMPARE(ProfileRecentFiles(), QStringList{good});
    QCOMPARE(View()->count, 1);
    struct stat after {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &after) == 0;
    QCOMPARE(exists, existed);
    if (existed) {
      // The same inode shows that the target was not deleted and made anew or replaced by a
      // renamed file, which equal mode and size alone would not reveal.
      QCOMPARE(after.st_ino, before.st_ino);
      QCOMPARE(after.st_mode, before.st_mode);
      QCOMPARE(after.st_size, before.st_size);
    }
    if (kind == "read-only-file") QCOMPARE(ReadAll(target), QByteArray("keep me"));
  }

  void aboutBoxShowsTheVersionOverTheMainWindow() {
    QVERIFY(Start());
    QString text;
    bool hasIcon = false;
    QWidget* parent = nullptr;
    ModalDriver closer(QStringLiteral("About dremo"), [&](QDialog* d) {
      parent = d->parentWidget();
      // The box's labels hold its text and its icon. The last text that is not empty is the one
      // kept, so a further text label would change what is compared below.
      for (QLabel* l : d->findChildren<QLabel*>()) {
        if (!l->text().isEmpty()) text = l->text();
        if (!l->pixmap().isNull()) hasIcon = true;
      }
      d->reject();
    });
    View()->AddTask("tea", "2", "16", "", "05");
    QVERIFY(Frame()->OnCmdMsg(ID_APP_ABOUT, CN_COMMAND));
    QVERIFY(closer.ran());
    QVERIFY(!closer.stuck());
    QCOMPARE(parent, Frame()->GetSafeHwnd());
    QCOMPARE(text, QStringLiteral("dremo Version 1.0"));
    QVERIFY(hasIcon);
    QCOMPARE(View()->count, 1);
    QCOMPARE(WindowTitle(), QStringLiteral("Untitled - dremo"));

    // The box's version is the one the version block (and so --version) gives.
    const auto version = res::LoadVersion(1);
    QVERIFY(version.has_value());
    const QString full = QStringLiteral("%1.%2.%3.%4")
                             .arg(version->fileVersion[0])
                             .arg(version->fileVersion[1])
                             .arg(version->fileVersion[2])
                             .arg(version->fileVersion[3]);
    // The last word of the text is 1.0, so the full version has to start with "1.0.". The added
    // dot keeps a shown 1.1 from matching a full version such as 1.10.0.0.
    QVERIFY2(full.startsWith(text.section(' ', -1) + "."), qPrintable(full));
  }

  void timeComesFromTheInjectedClock() {
    const QDateTime moment(QDate(2026, 12, 22), QTime(23, 59, 58), Qt::LocalTime);
    // The lambda reads moment by reference each time it is asked, so moment must live for as long
    // as this clock is installed.
    CTime::SetClockForTesting([&] { return moment; });
    const CTime t = CTime::GetCurrentTime();
    QCOMPARE(t.GetYear(), 2026);
    QCOMPARE(t.GetMonth(), 12);
    QCOMPARE(t.GetDay(), 22);
    QCOMPARE(t.GetHour(), 23);
    QCOMPARE(t.GetMinute(), 59);

    // A clock that answers in UTC is read in local time (the test runs
    // 5:30 east of UTC).
    const QDateTime utc = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    CTime::SetClockForTesting([&] { return utc; });
    // 12:00 UTC plus 5:30 is 17:30 local time. The half hour makes the minutes differ too, so an
    // unconverted time fails both checks.
    QCOMPARE(CTime::GetCurrentTime().GetHour(), 17);
    QCOMPARE(CTime::GetCurrentTime().GetMinute(), 30);

    // An empty function brings back the system clock. The two readings below are taken one after
    // the other, so they are compared with a tolerance of a minute and not for equality.
    CTime::SetClockForTesting({});
    const QDateTime now = QDateTime::currentDateTime();
    const CTime sys = CTime::GetCurrentTime();
    QVERIFY(qAbs(sys.GetDateTime().secsTo(now)) < 60);
  }
};

// AppTest is declared with Q_OBJECT in a source file, so the moc output has to be included after
// the class, at the end of this file; without it the test does not link.
int main(int argc, char* argv[]) { return RunInProcess<AppTest>(argc, argv); }

#include "app_test.moc"
