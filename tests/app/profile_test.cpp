// The profile as instances of the program write it: nothing in the profile
// folder holds a write for more than about a second, a write that fails (a
// full disk, any step of the replace) leaves the old profile and no temporary
// file, what standard error says is what happened, instances writing at once
// never repeat an entry, and bytes that are not the list's (random ones, names
// that are not UTF-8, keys that only look like the list's, a byte-order mark)
// stay as they were; files, folders and links of other users are not written
// through, whoever runs the instance. The instances are processes of
// profile_writer.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/AtomicFile.h"
#include "app/FileName.h"
#include "app_session.h"
#include "profile.h"
#include "stderr_capture.h"

using namespace support;

namespace {

// Drives the profile code in two ways and checks what is left on disk and what standard error
// says. Some tests launch the writer program as a separate process through RunWriter; others call
// App() inside the test process, where AfxAtomicFileCalls lets a single step of the replace be
// made to fail. The helpers set up an obstacle, note a file's state before the run and turn an
// expected message with placeholders into a pattern. Each test row starts from the cleared profile
// that init leaves and ends in cleanup, which undoes replaced calls, a mount and changed
// permissions.
QString WriterProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/profile_writer"); }

// What is known of an instance once it is gone. When finished is false the instance was killed or
// did not start, and status then says nothing about how the program would have ended.
struct Outcome {
  bool finished = false;  // within the time limit
  int status = -1;
  QString err;
};

// Runs an instance that adds path to the list; one that is still running
// after limitMs is killed. inChild runs in the instance's process before the
// program does.
Outcome RunWriter(const QString& path, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                  const QString& workingFolder = QString(), int limitMs = 10000,
                  const std::function<void()>& inChild = {}) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(workingFolder);
  // The modifier runs in the forked child before the program is loaded, so it may do little more
  // than plain system calls there.
  if (inChild) p.setChildProcessModifier(inChild);
  p.start(WriterProgram(), {path});
  Outcome o;
  o.finished = p.waitForFinished(limitMs);
  // Also true for a program that could not be started. After the kill, the second wait collects
  // the dead process, so p is not destroyed with a child still running.
  if (!o.finished) {
    p.kill();
    p.waitForFinished(2000);
  }
  o.status = p.exitCode();
  o.err = QString::fromLocal8Bit(p.readAllStandardError());
  return o;
}

// Creates the file or cuts an existing one to nothing first, so no older bytes remain behind
// shorter data. Empty data makes an empty file. The folder must exist already.
bool WriteBytes(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Holds the profile's lock while it lives, as another instance would.
class HeldLock {
 public:
  // Creates the lock file when it is missing. LOCK_NB makes a lock that is already taken show up
  // at once as held == false instead of blocking the test, so callers check held before going on.
  explicit HeldLock(const QString& path) {
    // A flock belongs to the open file, not to the process. Without O_CLOEXEC a launched instance
    // would inherit the descriptor and could keep the lock alive after this object is gone.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
  }
  // Closing the descriptor gives up the lock; the lock file itself stays on disk.
  ~HeldLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool held = false;

 private:
  int m_fd = -1;
};

// The names in the profile's folder that a replace of the profile gives its
// temporary files.
QStringList TemporaryFiles() {
  // The star takes an ending of any length, so a leftover with an unexpected name is seen too.
  // System and Hidden add FIFOs and dangling links, which a plain listing would leave out.
  return QDir(ProfileFolder()).entryList({QStringLiteral("dremo.conf.dremo-new-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

// A line of standard error as a pattern: XXXXXX stands for the random part
// of a temporary file's name.
QRegularExpression LinePattern(const QString& line) {
  // Escaping comes first, so that dots and brackets in a path stand for themselves. XXXXXX is
  // plain letters and passes through unchanged, ready to be replaced by the class of six letters
  // or digits.
  QString pattern = QRegularExpression::escape(line);
  pattern.replace(QStringLiteral("XXXXXX"), QStringLiteral("[A-Za-z0-9]{6}"));
  // Anchored at both ends, so one extra line on standard error fails the match, and an empty
  // expected text matches only empty output.
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// Makes the profile's folder a file system of 64 KiB (root only) and fills
// it, leaving profile in it.
bool FillFolderOnSmallFileSystem(const QByteArray& profile) {
  const QByteArray folder = QFile::encodeName(ProfileFolder());
  // The mount hides whatever the folder held before. Without the right to mount, the function
  // returns false and the caller skips its row.
  if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0) return false;
  // The profile has to go in before the filler, because afterwards there is no room for it.
  if (!WriteBytes(ProfilePath(), profile)) return false;
  QFile filler(ProfileFolder() + QStringLiteral("/filler"));
  if (!filler.open(QIODevice::WriteOnly)) return false;
  const QByteArray block(1024, 'x');
  // Flushing after each KiB sends it to the file system at once, so the loop notices the full disk
  // instead of leaving blocks in QFile's buffer. At most 64 rounds can succeed on 64 KiB. The
  // filler is left in place to keep the disk full.
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  return true;
}

// Whom an instance runs as.
struct User {
  uid_t uid;
  gid_t gid;
};

// The test user (E2E_TEST_USER, dremo-test when not set), when there is one.
std::optional<User> TestUser() {
  const QByteArray name = qEnvironmentVariableIsEmpty("E2E_TEST_USER") ? QByteArray("dremo-test") : qgetenv("E2E_TEST_USER");
  const passwd* entry = ::getpwnam(name.constData());
  // An entry with uid 0 counts as no test user, since root would not be held back by permissions
  // and the rows for an ordinary user would prove nothing. The caller then skips.
  if (entry == nullptr || entry->pw_uid == 0) return std::nullopt;
  return User{entry->pw_uid, entry->pw_gid};
}

// Neither root nor the test user: "nobody".
constexpr uid_t kOtherUser = 65534;

// Falls back to the number, such as 65534, when the system has no name for the user, so an
// expected message can be built either way.
QString UserName(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

// A file as another user would see it: its bytes and what stat says.
struct FileState {
  bool exists = false;
  ino_t inode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  QByteArray bytes;
  // The inode is part of the comparison because a file replaced by a rename may have the same
  // bytes, owner and mode and still be another file. Two missing files compare equal, which is how
  // a file that must not appear is checked.
  bool operator==(const FileState& o) const {
    return exists == o.exists && inode == o.inode && uid == o.uid && gid == o.gid && mode == o.mode && bytes == o.bytes;
  }
};

FileState StateOf(const QString& path) {
  FileState f;
  struct stat st {};
  // lstat looks at a link itself, not at its target. A missing path, the empty one included, gives
  // the default state with exists false.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return f;
  // Only a regular file is read: opening a FIFO for reading would wait for a writer. The mode
  // keeps the file type bits, so a file turned into a link shows as a change.
  f = {true, st.st_ino, st.st_uid, st.st_gid, st.st_mode, S_ISREG(st.st_mode) ? ReadAll(path) : QByteArray()};
  return f;
}

// Needs root for other users' ids. lchown changes a link itself, but chmod would follow it and
// change the target, so for a link the mode is ignored and callers pass 0.
bool Own(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
  const QByteArray name = QFile::encodeName(path);
  return ::lchown(name.constData(), uid, gid) == 0 && (QFileInfo(path).isSymLink() || ::chmod(name.constData(), mode) == 0);
}

}  // namespace

class ProfileTest : public QObject {
  Q_OBJECT

 private:
  // Made anew by init for every row; replacing the old one deletes the documents of the row
  // before.
  std::unique_ptr<QTemporaryDir> m_dir;
  // Set by the full-disk row alone, and tells cleanup that there is a mount to take away.
  bool m_mounted = false;

  // Creates the file empty on first use and leaves an existing one as it is. It has to exist
  // before the last line, because canonicalFilePath gives an empty string for a missing file. The
  // canonical form holds no links, so it can be compared with the list's entries as text.
  QString File(const QString& name) {
    const QString path = m_dir->filePath(name);
    if (!QFileInfo::exists(path)) WriteBytes(path, QByteArray());
    return QFileInfo(path).canonicalFilePath();
  }

 private slots:
  void init() {
    ClearProfile();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(ProfileFolder()));
  }
  // Runs after failed and skipped rows too. The order matters: the mount goes first, so that the
  // next steps reach the real folder, and the write permission comes back before ClearProfile,
  // which could not remove files from a read-only folder.
  void cleanup() {
    AfxResetAtomicFileCalls();
    // MNT_DETACH takes the mount out of the tree at once, even when something still has a file
    // open on it.
    if (m_mounted) ::umount2(QFile::encodeName(ProfileFolder()).constData(), MNT_DETACH);
    m_mounted = false;
    QFile::setPermissions(ProfileFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ClearProfile();
  }

  void nothingInTheProfileFolderHoldsAWrite_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");  // empty: the list is written
    // True where the profile itself is the obstacle: start-up then reports the failed read with
    // the same reason as the failed save, so two lines are expected. An obstacle at the lock or on
    // the disk spoils the save alone.
    QTest::addColumn<bool>("unreadable");  // the start-up's read of the list says why it failed too
    QTest::newRow("a folder where QSettings keeps its lock") << "lock-folder" << "" << false;
    QTest::newRow("a lock that nobody holds") << "free-lock" << "" << false;
    QTest::newRow("a lock that another instance holds") << "held-lock" << "its lock %1.lck stayed taken for 1000 ms" << false;
    QTest::newRow("a folder as the lock") << "lck-folder" << "its lock %1.lck cannot be opened: Is a directory" << false;
    QTest::newRow("a FIFO as the lock") << "lck-fifo" << "its lock %1.lck is not a regular file" << false;
    QTest::newRow("a FIFO as the profile") << "conf-fifo" << "it is not a regular file" << true;
    QTest::newRow("a folder as the profile") << "conf-folder" << "it is not a regular file" << true;
    QTest::newRow("a profile of 2 MiB") << "conf-big" << "it is larger than 1048576 bytes" << true;
    QTest::newRow("a profile folder nobody may write to") << "read-only-folder" << "its lock %1.lck cannot be opened: Permission denied" << false;
    QTest::newRow("a full file system") << "full-disk" << "its temporary file %1.dremo-new-XXXXXX cannot be written: No space left on device" << false;
  }
  // Sets up one obstacle, notes what stands at the profile's path, runs a single instance and then
  // checks one of two outcomes: the list was written in silence, or the expected lines appeared
  // and the path is just as it was. In both cases the instance must end by itself with status 0.
  void nothingInTheProfileFolderHoldsAWrite() {
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QFETCH(bool, unreadable);
    const QString conf = ProfilePath();
    const QByteArray confName = QFile::encodeName(conf);
    // Declared outside the branches so that a held lock lasts for the instance's whole run.
    std::unique_ptr<HeldLock> lock;
    if (obstacle == "lock-folder") {
      QVERIFY(QDir().mkdir(conf + ".lock"));
    } else if (obstacle == "free-lock") {
      // The file exists and has content, but no process holds a flock on it, so it must not count
      // as taken.
      QVERIFY(WriteBytes(conf + ".lck", "12345\n"));
    } else if (obstacle == "held-lock") {
      lock = std::make_unique<HeldLock>(conf + ".lck");
      QVERIFY(lock->held);
    } else if (obstacle == "lck-folder") {
      QVERIFY(QDir().mkdir(conf + ".lck"));
    } else if (obstacle == "lck-fifo") {
      QCOMPARE(::mkfifo((confName + ".lck").constData(), 0600), 0);
    } else if (obstacle == "conf-fifo") {
      QCOMPARE(::mkfifo(confName.constData(), 0600), 0);
    } else if (obstacle == "conf-folder") {
      QVERIFY(QDir().mkdir(conf));
    } else if (obstacle == "conf-big") {
      // 2 << 20 is 2097152 bytes, twice the 1048576 that the message names as the limit.
      QVERIFY(WriteBytes(conf, QByteArray(2 << 20, '#')));
    } else if (obstacle == "read-only-folder") {
      if (::geteuid() == 0) QSKIP("running as root: permission bits do not stop writing");
      QVERIFY(WriteBytes(conf, "[General]\nkept=1\n"));
      // Without the write permission the folder can still be listed and its files read, but no
      // lock file can be created in it, so the save stops at its first step.
      QVERIFY(QFile::setPermissions(ProfileFolder(), QFile::ReadOwner | QFile::ExeOwner));
    } else if (obstacle == "full-disk") {
      m_mounted = FillFolderOnSmallFileSystem("[General]\nkept=1\n\n[Recent%20File%20List]\nFile1=/tmp/a.dre\nFile2=/tmp/b.dre\n");
      if (!m_mounted) QSKIP("no small file system can be mounted here");
    }
    struct stat before {};
    const bool existed = ::lstat(confName.constData(), &before) == 0;
    // Reading is limited to regular files, since a FIFO at this path would block the test itself.
    const QByteArray content = existed && S_ISREG(before.st_mode) ? ReadAll(conf) : QByteArray();

    const QString doc = File("doc.txt");
    const Outcome o = RunWriter(doc);
    QVERIFY2(o.finished, "the instance was held");
    QCOMPARE(o.status, 0);
    if (reason.isEmpty()) {
      QCOMPARE(o.err, QString());
      QCOMPARE(ProfileRecentFiles(), QStringList{doc});
    } else {
      // QString::arg prints a warning when the text has no marker to fill, so reasons without %1
      // are passed on as they are.
      const QString why = reason.contains("%1") ? reason.arg(conf) : reason;
      // Both values go in with one call, so a percent sign and digit inside a path are not taken
      // for a marker.
      QString lines = QStringLiteral("dremo: the recent-file list was not saved to %1: %2\n").arg(conf, why);
      // The read line comes first because an instance loads the list at start-up, before it adds
      // the document.
      if (unreadable) lines.prepend(QStringLiteral("dremo: the recent-file list was not read from %1: %2\n").arg(conf, why));
      QVERIFY2(LinePattern(lines).match(o.err).hasMatch(), qPrintable(o.err));
      if (QFileInfo(ProfileFolder()).isReadable()) QCOMPARE(TemporaryFiles(), QStringList());
      struct stat after {};
      QCOMPARE(::lstat(confName.constData(), &after) == 0, existed);
      if (existed) {
        // A replace by rename would put a new inode at this path, so an equal number shows that
        // the file was not even rewritten with the same bytes.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode)) QCOMPARE(ReadAll(conf), content);
      }
    }
  }

  // Sixteen instances run at the same time, each adding its own document. The second and third
  // rounds add the same names again, so an entry already in the list has to be moved and not added
  // twice.
  void instancesWritingAtOnceNeverRepeatAnEntry() {
    QStringList docs;
    for (int i = 1; i <= 16; ++i) docs.append(File(QStringLiteral("doc%1").arg(i)));
    for (int round = 0; round < 3; ++round) {
      std::vector<std::unique_ptr<QProcess>> writers;
      for (const QString& doc : docs) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(WriterProgram(), {doc});
      }
      // Waiting starts only after all writers of the round have been launched; waiting inside the
      // first loop would run them one after another and leave nothing to compete for the lock.
      for (auto& w : writers) {
        QVERIFY2(w->waitForFinished(30000), "an instance was held");
        QCOMPARE(w->exitCode(), 0);
        // Under a heavy load an instance may give up waiting for the lock;
        // it says so, and says nothing else.
        const QString err = QString::fromLocal8Bit(w->readAllStandardError());
        QVERIFY2(err.isEmpty() || (err.count('\n') == 1 && err.contains("stayed taken")), qPrintable(err));
      }
      const QStringList list = ProfileRecentFiles();
      QCOMPARE(list.size(), 4);
      // A set drops repeats: four entries with one name twice would give a set of 3 against a list
      // of 4.
      QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), list.size());
      // Each entry must be one of the whole document paths, so a cut or mixed line fails here.
      for (const QString& entry : list) QVERIFY2(docs.contains(entry), qPrintable(entry));
    }
  }

  void randomBytesInTheProfileAreKept() {
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(20261224);
    for (char& c : noise) c = char(generator.bounded(256));
    QVERIFY(WriteBytes(ProfilePath(), noise));

    const QString doc = File("doc.txt");
    const Outcome o = RunWriter(doc);
    QVERIFY(o.finished);
    QCOMPARE(o.err, QString());
    // A new section is set off by a blank line. Noise that lacks a final newline first gets one,
    // so that the section header does not join its last line.
    const QByteArray expected = noise + (noise.endsWith('\n') ? "" : "\n") + "\n[Recent%20File%20List]\nFile1=" +
                                QFile::encodeName(doc) + "\n";
    QCOMPARE(ReadAll(ProfilePath()), expected);

    // The next instance reads the list back from among the noise.
    const QString second = File("second.txt");
    QVERIFY(RunWriter(second).err.isEmpty());
    QVERIFY(ReadAll(ProfilePath()).startsWith(noise));
    // The newest entry comes first, so the second document takes File1 and the first moves to
    // File2.
    QVERIFY(ReadAll(ProfilePath()).endsWith("File1=" + QFile::encodeName(second) + "\nFile2=" + QFile::encodeName(doc) + "\n"));
  }

  // Names that QSettings escapes or quotes: a profile that it wrote (an
  // earlier dremo) reads back the same, and QSettings reads what is written.
  void oddNamesReadAndWriteAsQSettingsDoes_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("comma and semicolon") << "a, b; c.txt";
    QTest::newRow("equals sign") << "a=b.txt";
    QTest::newRow("quotes and backslash") << "say \"hi\" \\ there";
    QTest::newRow("blanks at both ends") << "  both  ";
    QTest::newRow("at sign first") << "@home";
    QTest::newRow("line break and tab") << "two\nlines\tand a tab";
    // The literal is split because a hex escape takes all hex digits that follow: written in one
    // piece, it would run on into 2f. The name is x, the byte 1, then the characters 2f.
    QTest::newRow("control byte before a hex digit") << "x\x01" "2f";
    QTest::newRow("outside ASCII") << QString::fromUtf8("чай 🍵 café");
  }
  void oddNamesReadAndWriteAsQSettingsDoes() {
    QFETCH(QString, fileName);
    // The path is only built as text; no file of that name is made.
    const QString path = QFileInfo(m_dir->path()).canonicalFilePath() + QLatin1Char('/') + fileName;
    App()->SetRegistryKey(QString::fromLatin1(kOrganisation));
    {
      // The inner block ends the QSettings object before the list is loaded, because its
      // destructor is what makes sure that the value has reached the file.
      QSettings old(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganisation), QStringLiteral("dremo"));
      old.setValue(QStringLiteral("Recent File List/File1"), path);
    }
    App()->LoadStdProfileSettings(4);
    QCOMPARE(App()->GetRecentFileList(), QStringList{path});

    // The second half goes the other way. The profile is cleared and loaded again first, so the
    // entry found below comes from AddToRecentFileList and not from what QSettings wrote.
    ClearProfile();
    App()->LoadStdProfileSettings(4);
    App()->AddToRecentFileList(path);
    QCOMPARE(ProfileRecentFiles(), QStringList{path});
    App()->LoadStdProfileSettings(4);
    QCOMPARE(App()->GetRecentFileList(), QStringList{path});
  }

  // Each step of the replace failing as a failing disk makes it fail: the
  // profile keeps its bytes (up to the rename), no temporary file stays, and
  // one line says why.
  void aFailedStepKeepsTheProfile_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("reason");
    // True only for the folder sync, which comes after the rename: by then the new profile is in
    // place, though the step is still reported as failed.
    QTest::addColumn<bool>("replaced");
    QTest::newRow("write: disk full") << "write" << "its temporary file %1.dremo-new-XXXXXX cannot be written: No space left on device" << false;
    QTest::newRow("write: disk full after a part") << "short-write" << "its temporary file %1.dremo-new-XXXXXX cannot be written: No space left on device" << false;
    QTest::newRow("sync") << "sync" << "its temporary file %1.dremo-new-XXXXXX cannot be synced: Input/output error" << false;
    QTest::newRow("close") << "close" << "its temporary file %1.dremo-new-XXXXXX cannot be closed: Input/output error" << false;
    QTest::newRow("rename") << "rename" << "it cannot be replaced by %1.dremo-new-XXXXXX: Input/output error" << false;
    QTest::newRow("folder sync, after the rename") << "folder-sync" << "it was replaced, but its folder FOLDER cannot be synced: Input/output error" << true;
  }
  // Works inside the test process, because replaced calls in AfxAtomicFileCalls would not reach a
  // separate instance. The list is loaded while all steps still work, then one step is made to
  // fail for the save.
  void aFailedStepKeepsTheProfile() {
    QFETCH(QString, step);
    QFETCH(QString, reason);
    QFETCH(bool, replaced);
    const QByteArray before = "[General]\nkept=1\n\n[Recent%20File%20List]\nFile1=/tmp/a.dre\nFile2=/tmp/b.dre\n";
    QVERIFY(WriteBytes(ProfilePath(), before));
    App()->SetRegistryKey(QString::fromLatin1(kOrganisation));
    App()->LoadStdProfileSettings(4);

    // A reference to the shared table, so a replaced call stays in force until cleanup resets it.
    AtomicFileCalls& calls = AfxAtomicFileCalls();
    if (step == "write") {
      // The comma sets errno first and then returns -1, just as a failing system call reports
      // itself.
      calls.write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; };
    } else if (step == "short-write") {
      calls.write = [](int fd, const void* data, size_t size) -> ssize_t {
        static bool first = true;  // each row runs once
        // The first call sees true and writes half of its data; each later call sees false and
        // fails. Of 100 bytes, 50 reach the temporary file before the disk counts as full.
        if (!std::exchange(first, false)) return errno = ENOSPC, -1;
        return ::write(fd, data, size / 2);
      };
    } else if (step == "sync") {
      calls.fdatasync = [](int) { return errno = EIO, -1; };
    } else if (step == "close") {
      // Really closes the descriptor, so that none leaks, and sets errno afterwards because
      // ::close may change it.
      calls.close = [](int fd) { return ::close(fd), errno = EIO, -1; };
    } else if (step == "rename") {
      calls.rename = [](const char*, const char*) { return errno = EIO, -1; };
    } else if (step == "folder-sync") {
      calls.fsyncFolder = [](int) { return errno = EIO, -1; };
    }
    const QString doc = File("doc.txt");
    // Capturing starts after the load and the creation of the document, so the text holds what the
    // save alone prints.
    StderrCapture err;
    App()->AddToRecentFileList(doc);
    const QString text = err.text();

    const QString line = QStringLiteral("dremo: the recent-file list was not saved to %1: %2\n")
                             .arg(ProfilePath(), reason.contains("%1") ? reason.arg(ProfilePath()) : QString(reason).replace("FOLDER", ProfileFolder()));
    QVERIFY2(LinePattern(line).match(text).hasMatch(), qPrintable(text));
    QCOMPARE(TemporaryFiles(), QStringList());
    const QByteArray expected = replaced ? "[General]\nkept=1\n\n[Recent%20File%20List]\nFile1=" + QFile::encodeName(doc) +
                                               "\nFile2=/tmp/a.dre\nFile3=/tmp/b.dre\n"
                                         : before;
    QCOMPARE(ReadAll(ProfilePath()), expected);
    // The list goes on in memory.
    QCOMPARE(App()->GetRecentFileList(), (QStringList{doc, "/tmp/a.dre", "/tmp/b.dre"}));
  }

  // A replace killed between writing its temporary file and the rename
  // leaves the file behind; the next instance removes it, and only it.
  void aTemporaryFileOfAKilledWriteIsRemoved() {
    const QString folder = ProfileFolder() + QLatin1Char('/');
    const QStringList ours = {"dremo.conf.dremo-new-Ab12Cd", "dremo.conf.dremo-new-zzzzzz"};
    // Each name misses the temporary pattern in one way: no marker, five characters, seven, an
    // underscore among the six, another profile's name, or nothing after the marker.
    const QStringList foreign = {"dremo.conf.Ab12Cd", "dremo.conf.dremo-new-Ab12C", "dremo.conf.dremo-new-Ab12Cde",
                                 "dremo.conf.dremo-new-Ab_2Cd", "other.conf.dremo-new-Ab12Cd", "dremo.conf.dremo-new-"};
    for (const QString& name : ours + foreign) QVERIFY(WriteBytes(folder + name, "half a profile"));
    // Folder and Link12 both have six fitting characters, so the name alone would match; these two
    // must be spared because they are not regular files.
    QVERIFY(QDir().mkdir(folder + "dremo.conf.dremo-new-Folder"));
    // The link leads to an existing regular file, so a check that followed links would take it for
    // a leftover.
    QVERIFY(QFile::link(folder + "dremo.conf.Ab12Cd", folder + "dremo.conf.dremo-new-Link12"));

    const QString doc = File("doc.txt");
    const Outcome o = RunWriter(doc);
    QCOMPARE(o.err, QString());
    QCOMPARE(ProfileRecentFiles(), QStringList{doc});
    for (const QString& name : ours) QVERIFY2(!QFileInfo::exists(folder + name), qPrintable(name));
    for (const QString& name : foreign) QCOMPARE(ReadAll(folder + name), QByteArray("half a profile"));
    QVERIFY(QFileInfo(folder + "dremo.conf.dremo-new-Folder").isDir());
    QVERIFY(QFileInfo(folder + "dremo.conf.dremo-new-Link12").isSymLink());
  }

  // Other users' files, as root (sudo keeping a user's HOME) and as the test
  // user: under one folder that everyone may enter, own/ is the writer's,
  // other/ another user's (nobody's) and system/ root's. Nothing of another
  // user is written through, each refusal is one line, and the instance runs
  // on (status 0). Links to the writer's own files are followed, and a
  // replaced profile keeps its owner, group and permissions.
  void othersFilesAreNotWrittenThrough_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<QString>("configHome");  // under the world folder
    QTest::addColumn<QString>("readReason");  // empty: read
    QTest::addColumn<QString>("saveReason");  // empty: written; W: the world folder, P: the profile's
    QTest::addColumn<QString>("untouched");   // a file of another user, or one that must not appear
    const QString otherFolder = QStringLiteral("its folder P belongs to another user (%1)").arg(UserName(kOtherUser));
    const QString lockLink = QStringLiteral("its lock P/dremo.conf.lck is a link, which is not followed");
    for (const bool asRoot : {true, false}) {
      const char* who = asRoot ? "as root: " : "as the test user: ";
      // Both passes add the same row names, and the prefix keeps their tags apart.
      auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(QString::fromLatin1(who) + QLatin1String(name))); };
      // Root can read the file despite its mode 0600, so the load succeeds and just the save is
      // refused. The test user already fails at reading, and both lines say Permission denied.
      row("a link to another user's file")
          << "foreign-link" << asRoot << "own" << (asRoot ? "" : "Permission denied")
          << (asRoot ? QStringLiteral("it leads to W/other/secret, a file of another user (%1)").arg(UserName(kOtherUser))
                     : QStringLiteral("Permission denied"))
          << "other/secret";
      row("another user's link to a system file, in that user's folder")
          << "system-link" << asRoot << "other/config" << "" << otherFolder << "system/passwd";
      row("a lock that links into another user's folder")
          << "lock-link" << asRoot << "own" << "" << lockLink << "other/made";
      row("a profile in another user's folder (sudo keeping HOME)")
          << "foreign-folder" << asRoot << "other/config" << (asRoot ? "" : "Permission denied") << otherFolder
          << "other/config/Local AppWizard-Generated Applications/dremo.conf";
      // The folder is left out of the setup for this row, so the instance would have to create it;
      // the last column checks that it does not appear.
      row("a profile folder to be made in another user's folder")
          << "foreign-parent" << asRoot << "other/config"
          << "" << QStringLiteral("its folder W/other/config belongs to another user (%1)").arg(UserName(kOtherUser))
          << "other/config/Local AppWizard-Generated Applications";
      // The link leads to own/real, which is the writer's own folder. It is refused all the same,
      // because the link belongs to someone else.
      row("another user's link on the way to the profile")
          << "link-on-the-way" << asRoot << "own/via" << ""
          << QStringLiteral("W/own/via is a link of another user (%1), which is not followed").arg(UserName(kOtherUser))
          << "";
      row("a link to a file of the writer's own") << "own-link" << asRoot << "own" << "" << "" << "";
      // Root may give the new file the old group. The test user is not in that group, so the save
      // is refused rather than changing the profile's group.
      row("a profile of the writer's own in another group")
          << "own-group" << asRoot << "own" << ""
          << (asRoot ? QString() : QStringLiteral("its temporary file P/dremo.conf.dremo-new-XXXXXX cannot be made: Operation not permitted"))
          << "";
    }
  }
  void othersFilesAreNotWrittenThrough() {
    QFETCH(QString, setup);
    QFETCH(bool, asRoot);
    QFETCH(QString, configHome);
    QFETCH(QString, readReason);
    QFETCH(QString, saveReason);
    QFETCH(QString, untouched);
    if (::geteuid() != 0) QSKIP("only root can give files to other users");
    std::optional<User> writer = User{0, 0};
    if (!asRoot) writer = TestUser();
    if (!writer) QSKIP("no test user (tests/e2e/test_user.sh makes dremo-test)");
    const uid_t uid = writer->uid;
    const gid_t gid = writer->gid;

    QTemporaryDir worldDir;
    const QString w = worldDir.path();
    const QString profileFolder = w + "/" + configHome + "/" + QString::fromLatin1(kOrganisation);
    const QString profile = profileFolder + "/dremo.conf";
    // QTemporaryDir makes its folder for the owner alone; 0755 lets the test user enter it.
    QVERIFY(Own(w, 0, 0, 0755));
    QVERIFY(QDir().mkpath(w + "/own/dotfiles") && QDir().mkpath(w + "/other/config") && QDir().mkpath(w + "/system"));
    QVERIFY(Own(w + "/own", uid, gid, 0755) && Own(w + "/own/dotfiles", uid, gid, 0755));
    QVERIFY(Own(w + "/other", kOtherUser, kOtherUser, 0755) && Own(w + "/other/config", kOtherUser, kOtherUser, 0755));
    const QByteArray secret = "[Recent%20File%20List]\nFile1=/home/other/secret.txt\n";
    QVERIFY(WriteBytes(w + "/other/secret", secret) && Own(w + "/other/secret", kOtherUser, kOtherUser, 0600));
    QVERIFY(WriteBytes(w + "/system/passwd", "root:x:0:0:root:/root:/bin/bash\n") && Own(w + "/system/passwd", 0, 0, 0644));
    if (setup == "link-on-the-way") {
      QVERIFY(QDir().mkpath(w + "/own/real") && Own(w + "/own/real", uid, gid, 0755));
      QVERIFY(QFile::link(w + "/own/real", w + "/own/via") && Own(w + "/own/via", kOtherUser, kOtherUser, 0));
    }
    const bool ownFolder = configHome.startsWith("own");
    if (setup != "foreign-parent") {
      QVERIFY(QDir().mkpath(profileFolder));
      // For own/via the path runs through the link, so the folder is really made in own/real and
      // goes to the writer.
      QVERIFY(ownFolder ? Own(profileFolder, uid, gid, 0700) : Own(profileFolder, kOtherUser, kOtherUser, 0755));
    }
    QString written = profile;  // where the list goes when it is written
    if (setup == "foreign-link") {
      QVERIFY(QFile::link(w + "/other/secret", profile) && Own(profile, uid, gid, 0));
    } else if (setup == "system-link") {
      QVERIFY(QFile::link(w + "/system/passwd", profile) && Own(profile, kOtherUser, kOtherUser, 0));
    } else if (setup == "lock-link") {
      // The target does not exist yet. Opening the lock for creation through the link would make
      // other/made, and the guarded state would show it.
      QVERIFY(QFile::link(w + "/other/made", profile + ".lck") && Own(profile + ".lck", uid, gid, 0));
    } else if (setup == "foreign-folder") {
      QVERIFY(WriteBytes(profile, secret) && Own(profile, kOtherUser, kOtherUser, 0600));
    } else if (setup == "own-link") {
      written = w + "/own/dotfiles/dremo.conf";
      // 0640 differs from the usual 0600 and 0644, so a replaced file that took a default mode
      // would be noticed.
      QVERIFY(WriteBytes(written, "[General]\nkept=1\n") && Own(written, uid, gid, 0640));
      QVERIFY(QFile::link(written, profile) && Own(profile, uid, gid, 0));
    } else if (setup == "own-group") {
      QVERIFY(WriteBytes(profile, "[General]\nkept=1\n") && Own(profile, uid, kOtherUser, 0640));
    }
    const QString guarded = untouched.isEmpty() ? QString() : w + "/" + untouched;
    const FileState guardedBefore = StateOf(guarded);
    const FileState writtenBefore = StateOf(written);
    const QString doc = w + "/doc.txt";
    QVERIFY(WriteBytes(doc, QByteArray()));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", w + "/" + configHome);
    env.insert("HOME", w + "/own");
    const Outcome o = RunWriter(doc, env, w, 10000, [uid, gid] {
      // Groups have to go before the user id, since after setuid the process may no longer change
      // them. Dropping the extra groups keeps root's from granting access. _exit leaves the forked
      // copy without running the test program's exit handlers, and 127 then fails the status
      // check.
      if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(127);
    });
    QVERIFY2(o.finished, "the instance was held");
    QCOMPARE(o.status, 0);
    // Fills in the row's short forms: W/ and P/ become the two folders with a slash, and the last
    // replacement catches a P that stands alone, as in "its folder P belongs to".
    const auto expand = [&](QString reason) {
      return reason.replace(QLatin1String("W/"), w + "/").replace(QLatin1String("P/"), profileFolder + "/")
          .replace(QLatin1String("folder P "), "folder " + profileFolder + " ");
    };
    // With both reasons empty the pattern is empty too, so the instance must have printed nothing.
    QString lines;
    if (!readReason.isEmpty()) lines += QStringLiteral("dremo: the recent-file list was not read from %1: %2\n").arg(profile, expand(readReason));
    if (!saveReason.isEmpty()) lines += QStringLiteral("dremo: the recent-file list was not saved to %1: %2\n").arg(profile, expand(saveReason));
    QVERIFY2(LinePattern(lines).match(o.err).hasMatch(), qPrintable(o.err));
    if (!guarded.isEmpty()) QVERIFY2(StateOf(guarded) == guardedBefore, qPrintable(guarded));
    if (saveReason.isEmpty()) {
      // Written through the link, which stays; owner, group and mode kept.
      QCOMPARE(QFileInfo(profile).isSymLink(), setup == "own-link");
      const FileState after = StateOf(written);
      QCOMPARE(after.bytes, QByteArray("[General]\nkept=1\n\n[Recent%20File%20List]\nFile1=") + QFile::encodeName(doc) + "\n");
      QCOMPARE(after.uid, writtenBefore.uid);
      QCOMPARE(after.gid, writtenBefore.gid);
      QCOMPARE(after.mode, writtenBefore.mode);
    } else {
      // After a refusal the profile's own path must be unchanged as well: the same link, the same
      // file, or still nothing there.
      QVERIFY2(StateOf(written) == writtenBefore, qPrintable(written));
    }
  }

  // The base-directory rules: a relative XDG_CONFIG_HOME is ignored.
  void aRelativeConfigHomeIsIgnored() {
    QVERIFY(QDir().mkpath(m_dir->filePath("home")));
    QVERIFY(QDir().mkpath(m_dir->filePath("work")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Taken as a relative path, this would lead to work/config, since the instance starts in work.
    // That folder must not appear, and the profile belongs under .config in HOME instead.
    env.insert("XDG_CONFIG_HOME", "config");
    env.insert("HOME", m_dir->filePath("home"));
    const QString doc = File("doc.txt");
    const Outcome o = RunWriter(doc, env, m_dir->filePath("work"));
    QCOMPARE(o.err, QString());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("work/config")));
    QCOMPARE(ReadAll(m_dir->filePath("home/.config/Local AppWizard-Generated Applications/dremo.conf")),
             "[Recent%20File%20List]\nFile1=" + QFile::encodeName(doc) + "\n");
  }

  // Lines that are not the list's own, File1= .. File4= exactly as the list
  // is written, stay byte for byte; the list is read and written in the
  // section that a byte-order mark begins.
  void foreignLinesStayAsTheyWere_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QByteArray>("after");  // DOC: the file added
    QTest::newRow("a byte-order mark before the section")
        << QByteArray("\xEF\xBB\xBF[Recent%20File%20List]\nFile1=/tmp/a.dre\n") << QStringList{"/tmp/a.dre"}
        << QByteArray("\xEF\xBB\xBF[Recent%20File%20List]\nFile1=DOC\nFile2=/tmp/a.dre\n");
    QTest::newRow("a byte-order mark before another section")
        << QByteArray("\xEF\xBB\xBF[General]\nkept=1\n") << QStringList{}
        << QByteArray("\xEF\xBB\xBF[General]\nkept=1\n\n[Recent%20File%20List]\nFile1=DOC\n");
    // With nothing but the mark in the file, the section follows it directly, without the blank
    // line that separates it from earlier content.
    QTest::newRow("a byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList{}
                                             << QByteArray("\xEF\xBB\xBF[Recent%20File%20List]\nFile1=DOC\n");
    // The old File1 line is taken out and the new list goes right below the header; the other
    // lines follow in their old order. File5 lies beyond the four entries, File02 and File+1 are
    // other spellings of a number, and file2 differs in case, so none of them is read or removed.
    QTest::newRow("keys that only look like the list's")
        << QByteArray("[Recent%20File%20List]\nFile+1=/plus\nFile 2=/blank\nFile02=/zero\nFile5=/five\n"
                      "File3 =/space\nFile=/none\nFile1x=/x\nFile1=/tmp/a.dre\nfile2=/lower\n")
        << QStringList{"/tmp/a.dre"}
        << QByteArray("[Recent%20File%20List]\nFile1=DOC\nFile2=/tmp/a.dre\nFile+1=/plus\nFile 2=/blank\n"
                      "File02=/zero\nFile5=/five\nFile3 =/space\nFile=/none\nFile1x=/x\nfile2=/lower\n");
  }
  void foreignLinesStayAsTheyWere() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, read);
    QFETCH(QByteArray, after);
    QVERIFY(WriteBytes(ProfilePath(), before));
    App()->SetRegistryKey(QString::fromLatin1(kOrganisation));
    App()->LoadStdProfileSettings(4);
    QCOMPARE(App()->GetRecentFileList(), read);
    const QString doc = File("doc.txt");
    App()->AddToRecentFileList(doc);
    // DOC is filled in here because the document's path is known only once init has made the
    // folder.
    QCOMPARE(ReadAll(ProfilePath()), after.replace("DOC", QFile::encodeName(doc)));
    App()->LoadStdProfileSettings(4);
    QCOMPARE(App()->GetRecentFileList(), QStringList{doc} + read);
  }

  // Uses bytes that cannot occur in UTF-8 as they stand here, both in a foreign line and in two
  // entries, one of them quoted with escaped quotes inside.
  void entriesThatAreNotUtf8SurviveByteForByte() {
    const QByteArray before =
        "[General]\nnote=\xfe\xfd kept\n\n"
        "[Recent%20File%20List]\nFile1=/tmp/caf\xe9.txt\nFile2=\"/tmp/\xff, \\\"odd\\\"\"\n";
    QVERIFY(WriteBytes(ProfilePath(), before));
    App()->SetRegistryKey(QString::fromLatin1(kOrganisation));
    App()->LoadStdProfileSettings(4);
    const QStringList loaded = App()->GetRecentFileList();
    QCOMPARE(loaded.size(), 2);
    // Compared as encoded bytes, which is what must survive; how the QString stands for a byte
    // that is not UTF-8 does not matter here.
    QCOMPARE(AfxEncodeFileName(loaded.at(0)), QByteArray("/tmp/caf\xe9.txt"));
    QCOMPARE(AfxEncodeFileName(loaded.at(1)), QByteArray("/tmp/\xff, \"odd\""));

    const QString doc = File("doc.txt");
    App()->AddToRecentFileList(doc);
    const QByteArray after = ReadAll(ProfilePath());
    // The old entries move down by one place, from File1 and File2 to File2 and File3, with the
    // same bytes and the same quoting.
    QCOMPARE(after, QByteArray("[General]\nnote=\xfe\xfd kept\n\n[Recent%20File%20List]\nFile1=") +
                        QFile::encodeName(doc) + "\nFile2=/tmp/caf\xe9.txt\nFile3=\"/tmp/\xff, \\\"odd\\\"\"\n");
    // A second instance reads the same bytes.
    App()->LoadStdProfileSettings(4);
    // value(1) gives an empty string when the list is too short, so the comparison fails instead
    // of reading past the end.
    QCOMPARE(AfxEncodeFileName(App()->GetRecentFileList().value(1)), QByteArray("/tmp/caf\xe9.txt"));
  }
};

int main(int argc, char* argv[]) { return RunInProcess<ProfileTest>(argc, argv); }

#include "profile_test.moc"
