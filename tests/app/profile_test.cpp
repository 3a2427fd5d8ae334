// The profile as instances of the program write it: nothing in the profile
// folder holds a write for more than about a second, what standard error says
// is what happened, instances writing at once never repeat an entry, and
// bytes that are not the list's (random ones, names that are not UTF-8) stay
// as they were. The instances are processes of profile_writer.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/FileName.h"
#include "app_session.h"
#include "profile.h"

using namespace support;

namespace {

QString WriterProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/profile_writer"); }

struct Outcome {
  bool finished = false;  // within the time limit
  int status = -1;
  QString err;
};

// Runs an instance that adds path to the list; one that is still running
// after limitMs is killed.
Outcome RunWriter(const QString& path, int limitMs = 10000) {
  QProcess p;
  p.start(WriterProgram(), {path});
  Outcome o;
  o.finished = p.waitForFinished(limitMs);
  if (!o.finished) {
    p.kill();
    p.waitForFinished(2000);
  }
  o.status = p.exitCode();
  o.err = QString::fromLocal8Bit(p.readAllStandardError());
  return o;
}

bool WriteBytes(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Holds the profile's lock while it lives, as another instance would.
class HeldLock {
 public:
  explicit HeldLock(const QString& path) {
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool held = false;

 private:
  int m_fd = -1;
};

}  // namespace

class ProfileTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> m_dir;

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
  void cleanup() {
    QFile::setPermissions(ProfileFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ClearProfile();
  }

  void nothingInTheProfileFolderHoldsAWrite_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");  // empty: the list is written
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
  }
  void nothingInTheProfileFolderHoldsAWrite() {
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QFETCH(bool, unreadable);
    const QString conf = ProfilePath();
    const QByteArray confName = QFile::encodeName(conf);
    std::unique_ptr<HeldLock> lock;
    if (obstacle == "lock-folder") {
      QVERIFY(QDir().mkdir(conf + ".lock"));
    } else if (obstacle == "free-lock") {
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
      QVERIFY(WriteBytes(conf, QByteArray(2 << 20, '#')));
    } else if (obstacle == "read-only-folder") {
      if (::geteuid() == 0) QSKIP("running as root: permission bits do not stop writing");
      QVERIFY(WriteBytes(conf, "[General]\nkept=1\n"));
      QVERIFY(QFile::setPermissions(ProfileFolder(), QFile::ReadOwner | QFile::ExeOwner));
    }
    struct stat before {};
    const bool existed = ::lstat(confName.constData(), &before) == 0;
    const QByteArray content = existed && S_ISREG(before.st_mode) ? ReadAll(conf) : QByteArray();

    const QString doc = File("doc.txt");
    const Outcome o = RunWriter(doc);
    QVERIFY2(o.finished, "the instance was held");
    QCOMPARE(o.status, 0);
    if (reason.isEmpty()) {
      QCOMPARE(o.err, QString());
      QCOMPARE(ProfileRecentFiles(), QStringList{doc});
    } else {
      const QString why = reason.contains("%1") ? reason.arg(conf) : reason;
      QString lines = QStringLiteral("dremo: the recent-file list was not saved to %1: %2\n").arg(conf, why);
      if (unreadable) lines.prepend(QStringLiteral("dremo: the recent-file list was not read from %1: %2\n").arg(conf, why));
      QCOMPARE(o.err, lines);
      struct stat after {};
      QCOMPARE(::lstat(confName.constData(), &after) == 0, existed);
      if (existed) {
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode)) QCOMPARE(ReadAll(conf), content);
      }
    }
  }

  void instancesWritingAtOnceNeverRepeatAnEntry() {
    QStringList docs;
    for (int i = 1; i <= 16; ++i) docs.append(File(QStringLiteral("doc%1").arg(i)));
    for (int round = 0; round < 3; ++round) {
      std::vector<std::unique_ptr<QProcess>> writers;
      for (const QString& doc : docs) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(WriterProgram(), {doc});
      }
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
      QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), list.size());
      for (const QString& entry : list) QVERIFY2(docs.contains(entry), qPrintable(entry));
    }
  }

  void randomBytesInTheProfileAreKept() {
    QByteArray noise(4096, '\0');
    QRandomGenerator generator(20261224);
    for (char& c : noise) c = char(generator.bounded(256));
    QVERIFY(WriteBytes(ProfilePath(), noise));

    const QString doc = File("doc.txt");
    const Outcome o = RunWriter(doc);
    QVERIFY(o.finished);
    QCOMPARE(o.err, QString());
    const QByteArray expected = noise + (noise.endsWith('\n') ? "" : "\n") + "\n[Recent%20File%20List]\nFile1=" +
                                QFile::encodeName(doc) + "\n";
    QCOMPARE(ReadAll(ProfilePath()), expected);

    // The next instance reads the list back from among the noise.
    const QString second = File("second.txt");
    QVERIFY(RunWriter(second).err.isEmpty());
    QVERIFY(ReadAll(ProfilePath()).startsWith(noise));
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
    QTest::newRow("control byte before a hex digit") << "x\x01" "2f";
    QTest::newRow("outside ASCII") << QString::fromUtf8("чай 🍵 café");
  }
  void oddNamesReadAndWriteAsQSettingsDoes() {
    QFETCH(QString, fileName);
    const QString path = QFileInfo(m_dir->path()).canonicalFilePath() + QLatin1Char('/') + fileName;
    App()->SetRegistryKey(QString::fromLatin1(kOrganisation));
    {
      QSettings old(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganisation), QStringLiteral("dremo"));
      old.setValue(QStringLiteral("Recent File List/File1"), path);
    }
    App()->LoadStdProfileSettings(4);
    QCOMPARE(App()->GetRecentFileList(), QStringList{path});

    ClearProfile();
    App()->LoadStdProfileSettings(4);
    App()->AddToRecentFileList(path);
    QCOMPARE(ProfileRecentFiles(), QStringList{path});
    App()->LoadStdProfileSettings(4);
    QCOMPARE(App()->GetRecentFileList(), QStringList{path});
  }

  void entriesThatAreNotUtf8SurviveByteForByte() {
    const QByteArray before =
        "[General]\nnote=\xfe\xfd kept\n\n"
        "[Recent%20File%20List]\nFile1=/tmp/caf\xe9.txt\nFile2=\"/tmp/\xff, \\\"odd\\\"\"\n";
    QVERIFY(WriteBytes(ProfilePath(), before));
    App()->SetRegistryKey(QString::fromLatin1(kOrganisation));
    App()->LoadStdProfileSettings(4);
    const QStringList loaded = App()->GetRecentFileList();
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(AfxEncodeFileName(loaded.at(0)), QByteArray("/tmp/caf\xe9.txt"));
    QCOMPARE(AfxEncodeFileName(loaded.at(1)), QByteArray("/tmp/\xff, \"odd\""));

    const QString doc = File("doc.txt");
    App()->AddToRecentFileList(doc);
    const QByteArray after = ReadAll(ProfilePath());
    QCOMPARE(after, QByteArray("[General]\nnote=\xfe\xfd kept\n\n[Recent%20File%20List]\nFile1=") +
                        QFile::encodeName(doc) + "\nFile2=/tmp/caf\xe9.txt\nFile3=\"/tmp/\xff, \\\"odd\\\"\"\n");
    // A second instance reads the same bytes.
    App()->LoadStdProfileSettings(4);
    QCOMPARE(AfxEncodeFileName(App()->GetRecentFileList().value(1)), QByteArray("/tmp/caf\xe9.txt"));
  }
};

int main(int argc, char* argv[]) { return RunInProcess<ProfileTest>(argc, argv); }

#include "profile_test.moc"
