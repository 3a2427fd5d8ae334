// The document's file in-process on the offscreen platform: the path that a
// document keeps names the very file that was opened, whatever links and ".."
// stand on the way; Save asks before it empties a file that holds data, about
// the file it opened and again when that changes before the answer; a file
// name that is not valid UTF-8 opens, shows, goes to the recent-file list and
// saves byte for byte.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <ftw.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/FileName.h"
#include "doc/DocumentFile.h"
#include "app_session.h"
#include "modal.h"
#include "profile.h"
#include "stderr_capture.h"

using namespace support;

namespace {

QByteArray Bytes(const QString& name) { return AfxEncodeFileName(name); }

bool WriteBytes(const QByteArray& path, const QByteArray& data) {
  // QFile would turn bytes that are not UTF-8 into U+FFFD.
  FILE* out = std::fopen(path.constData(), "wb");
  if (out == nullptr) return false;
  const bool ok = std::fwrite(data.constData(), 1, size_t(data.size()), out) == size_t(data.size());
  return std::fclose(out) == 0 && ok;
}

QByteArray ReadBytes(const QByteArray& path) {
  FILE* in = std::fopen(path.constData(), "rb");
  if (in == nullptr) return "<unreadable>";
  QByteArray data;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.append(buffer, int(n));
  std::fclose(in);
  return data;
}

// A temporary folder that goes with all it holds: QTemporaryDir alone leaves
// a name that is not valid UTF-8 behind (and the folder with it), so the
// tree is removed by its bytes first.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
class TemporaryFolder : public QTemporaryDir {
 public:
  ~TemporaryFolder() {
    if (isValid()) ::nftw(QFile::encodeName(path()).constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
};

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId& o) const { return dev == o.dev && ino == o.ino; }
};
FileId IdOf(const QByteArray& path) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

}  // namespace

class DocumentFilesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TemporaryFolder> m_dir;
  QString m_oldCwd;

  QByteArray Dir(const char* rel = "") {
    return Bytes(m_dir->path()) + (rel[0] != '\0' ? QByteArray("/") + rel : QByteArray());
  }
  QString WindowTitle() { return Window() != nullptr ? Window()->windowTitle() : QString(); }

  // Ctrl+S as the user gives it; the n-th question met (from 0) is answered
  // with answers[n] (the last answer for any beyond), after whileAsking(n)
  // has run while it was open.
  QList<SeenBox> Save(const QList<QMessageBox::StandardButton>& answers, const std::function<void(int)>& whileAsking,
                      QMessageBox::StandardButton* defaultButton = nullptr) {
    QList<SeenBox> boxes;
    ModalDriver driver(
        [&](QDialog* d) {
          auto* box = qobject_cast<QMessageBox*>(d);
          if (box == nullptr) return;
          const int n = int(boxes.size());
          boxes.append({box->windowTitle(), box->text(), box->parentWidget(), AnyMainWindowVisible()});
          if (defaultButton != nullptr && n == 0) *defaultButton = box->standardButton(box->defaultButton());
          if (whileAsking) whileAsking(n);
          if (QAbstractButton* b = box->button(answers.value(n, answers.last()))) b->click();
        },
        ModalDriverOptions{QStringLiteral("dremo")});
    Frame()->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND);
    return boxes;
  }
  QList<SeenBox> Save(QMessageBox::StandardButton answer, QMessageBox::StandardButton* defaultButton = nullptr) {
    return Save({answer}, {}, defaultButton);
  }

  // The document still has path and title, and the recent-file list holds it alone.
  void ExpectTheDocument(const QString& path, const QString& title) {
    QCOMPARE(Document()->GetPathName(), path);
    QCOMPARE(WindowTitle(), title);
    QCOMPARE(ProfileRecentFiles(), QStringList{path});
  }

  static QString Question(const QString& path, const QString& sizeText) {
    return QStringLiteral("\"%1\" holds %2.\nSaving replaces it with an empty file. Save anyway?").arg(path, sizeText);
  }

 private slots:
  void init() {
    ClearProfile();
    m_dir = std::make_unique<TemporaryFolder>();
    QVERIFY(m_dir->isValid());
    m_oldCwd = QDir::currentPath();
  }

  void cleanup() {
    QDir::setCurrent(m_oldCwd);
    AfxSetHookBetweenOpenAndSizeCheckForTests({});
    Shutdown();
    QCOMPARE(AfxGetMainWnd(), nullptr);
  }

  void cleanupTestCase() { m_dir.reset(); }

  // The names of one file that a link or ".." on the way could make another.
  void keepsTheFileThatWasOpened_data() {
    QTest::addColumn<QString>("given");      // as typed in d/
    QTest::addColumn<QString>("opened");     // the file it names, below the folder
    QTest::addColumn<QString>("shownPath");  // the path the document keeps, below the folder
    QTest::newRow("'..' after a link to a folder") << "l/../n.txt" << "r/n.txt" << "r/n.txt";
    QTest::newRow("a folder that is a link") << "l/m.txt" << "r/sub/m.txt" << "r/sub/m.txt";
    QTest::newRow("a file that is a link") << "ln.txt" << "r/n.txt" << "d/ln.txt";
    QTest::newRow("'.' and a doubled slash") << ".//./n.txt" << "d/n.txt" << "d/n.txt";
    QTest::newRow("'..' without a link") << "../r/sub/../n.txt" << "r/n.txt" << "r/n.txt";
  }
  void keepsTheFileThatWasOpened() {
    QFETCH(QString, given);
    QFETCH(QString, opened);
    QFETCH(QString, shownPath);
    // r/n.txt and d/n.txt, a link d/l to r/sub, a link d/ln.txt to r/n.txt.
    QVERIFY(QDir().mkpath(m_dir->filePath("r/sub")));
    QVERIFY(QDir().mkpath(m_dir->filePath("d")));
    QVERIFY(WriteBytes(Dir("d/n.txt"), "keep"));
    QVERIFY(WriteBytes(Dir("r/n.txt"), "opened"));
    QVERIFY(WriteBytes(Dir("r/sub/m.txt"), "m"));
    QCOMPARE(::symlink(Dir("r/sub").constData(), Dir("d/l").constData()), 0);
    QCOMPARE(::symlink(Dir("r/n.txt").constData(), Dir("d/ln.txt").constData()), 0);
    const QString real = QFileInfo(m_dir->path()).canonicalFilePath();
    const FileId openedId = IdOf(Dir(qPrintable(opened)));
    const QByteArray openedBefore = ReadBytes(Dir(qPrintable(opened)));
    QDir::setCurrent(m_dir->filePath("d"));

    QVERIFY(Start({given}));
    const QString path = Document()->GetPathName();
    QCOMPARE(path, real + QLatin1Char('/') + shownPath);
    QVERIFY(IdOf(Bytes(path)) == openedId);
    QCOMPARE(WindowTitle(), QFileInfo(shownPath).fileName() + QStringLiteral(" - dremo"));
    QCOMPARE(ProfileRecentFiles(), QStringList{path});

    // Save empties the file that was opened, and nothing else.
    const QList<SeenBox> boxes = Save(QMessageBox::Yes);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().text.contains(path), qPrintable(boxes.front().text));
    QCOMPARE(ReadBytes(Dir(qPrintable(opened))), QByteArray());
    QVERIFY(IdOf(Dir(qPrintable(opened))) == openedId);
    for (const char* other : {"d/n.txt", "r/n.txt", "r/sub/m.txt"}) {
      if (opened == QLatin1String(other)) continue;
      QVERIFY2(!ReadBytes(Dir(other)).isEmpty(), other);
    }
    QVERIFY(!openedBefore.isEmpty());
    QCOMPARE(Document()->GetPathName(), path);
    QCOMPARE(ProfileRecentFiles(), QStringList{path});
  }

  void saveAsksBeforeEmptyingAFileThatHoldsData_data() {
    QTest::addColumn<QByteArray>("content");  // "<gone>": removed after Open
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("sizeText");
    QTest::newRow("seven bytes") << QByteArray("opened\n") << true << "7 bytes";
    QTest::newRow("one byte") << QByteArray("x") << true << "1 byte";
    QTest::newRow("two KiB") << QByteArray(2048, 'z') << true << "2048 bytes (2.0 KiB)";
    QTest::newRow("empty, as Save leaves it") << QByteArray() << false << "";
    QTest::newRow("removed since Open") << QByteArray("<gone>") << false << "";
  }
  void saveAsksBeforeEmptyingAFileThatHoldsData() {
    QFETCH(QByteArray, content);
    QFETCH(bool, asks);
    QFETCH(QString, sizeText);
    const QByteArray file = Dir("notes.txt");
    QVERIFY(WriteBytes(file, content == "<gone>" ? QByteArray("x") : content));
    QVERIFY(Start({AfxDecodeFileName(file)}));
    if (content == "<gone>") QCOMPARE(::unlink(file.constData()), 0);
    const QString title = WindowTitle();
    const QString path = Document()->GetPathName();

    // No keeps everything as it was.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QList<SeenBox> boxes = Save(QMessageBox::No, &defaultButton);
    QCOMPARE(boxes.size(), asks ? 1 : 0);
    if (asks) {
      QCOMPARE(boxes.front().text, Question(path, sizeText));
      QCOMPARE(boxes.front().title, QStringLiteral("dremo"));
      QCOMPARE(boxes.front().parent, Frame()->GetSafeHwnd());
      QCOMPARE(defaultButton, QMessageBox::No);
      QCOMPARE(ReadBytes(file), content);
      ExpectTheDocument(path, title);
      // Yes empties it; the next Save, on the empty file, asks nothing.
      QCOMPARE(Save(QMessageBox::Yes).size(), 1);
    }
    QCOMPARE(ReadBytes(file), QByteArray());
    QCOMPARE(Save(QMessageBox::Yes).size(), 0);
    QCOMPARE(ReadBytes(file), QByteArray());
    QCOMPARE(Document()->GetPathName(), path);
    QCOMPARE(WindowTitle(), title);
  }

  // While the question about "opened" (6 bytes) is open, what the path names
  // changes. Yes to it must not empty what is there now: Save asks again
  // about the file the path names, with its size, and No keeps everything.
  void saveAsksAgainWhenTheFileChangesDuringTheQuestion_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("sizeText");     // of the second question; empty: none comes
    QTest::addColumn<QByteArray>("nowNamed");  // what the path names after it
    QTest::newRow("grown to 1 MiB") << "grow" << "1048576 bytes (1.0 MiB)" << QByteArray(1 << 20, 'g');
    QTest::newRow("replaced by a link to a file with data") << "link" << "11 bytes" << QByteArray("other data\n");
    QTest::newRow("replaced by a new file of the same size") << "new file" << "6 bytes" << QByteArray("newer\n");
    QTest::newRow("removed: created anew, empty") << "remove" << "" << QByteArray();
  }
  void saveAsksAgainWhenTheFileChangesDuringTheQuestion() {
    QFETCH(QString, change);
    QFETCH(QString, sizeText);
    QFETCH(QByteArray, nowNamed);
    const QByteArray file = Dir("a.dre");
    const QByteArray moved = Dir("a.old");
    const QByteArray other = Dir("other.dre");
    QVERIFY(WriteBytes(file, "opened"));
    QVERIFY(WriteBytes(other, "other data\n"));
    QVERIFY(Start({AfxDecodeFileName(file)}));
    const QString path = Document()->GetPathName();
    const QString title = WindowTitle();
    const auto changeTheFile = [&](int question) {
      if (question != 0) return;
      if (change == "grow") {
        QVERIFY(WriteBytes(file, nowNamed));
      } else if (change == "link") {
        QCOMPARE(std::rename(file.constData(), moved.constData()), 0);
        QCOMPARE(::symlink(other.constData(), file.constData()), 0);
      } else if (change == "new file") {
        QVERIFY(WriteBytes(Dir("a.new"), nowNamed));
        QCOMPARE(std::rename(Dir("a.new").constData(), file.constData()), 0);
      } else {
        QCOMPARE(::unlink(file.constData()), 0);
      }
    };

    const QList<SeenBox> boxes = Save({QMessageBox::Yes, QMessageBox::No}, changeTheFile);
    QCOMPARE(boxes.size(), sizeText.isEmpty() ? 1 : 2);
    QCOMPARE(boxes.front().text, Question(path, QStringLiteral("6 bytes")));
    if (!sizeText.isEmpty()) QCOMPARE(boxes.back().text, Question(path, sizeText));
    QCOMPARE(ReadBytes(file), nowNamed);
    QCOMPARE(ReadBytes(other), QByteArray("other data\n"));
    if (change == "link") QCOMPARE(ReadBytes(moved), QByteArray("opened"));
    ExpectTheDocument(path, title);

    // Yes to the question about what is there now empties that, and only that.
    QCOMPARE(Save(QMessageBox::Yes).size(), sizeText.isEmpty() ? 0 : 1);
    QCOMPARE(ReadBytes(file), QByteArray());
    QCOMPARE(ReadBytes(other), change == "link" ? QByteArray() : QByteArray("other data\n"));
    if (change == "link") QCOMPARE(ReadBytes(moved), QByteArray("opened"));
  }

  // Data that another program writes after Save opened the file and before
  // it looked at the size: Save asks about it instead of emptying it unasked.
  void saveAsksAboutDataThatArrivesAsItOpens_data() {
    QTest::addColumn<bool>("existed");  // else removed since Open, and created by Save
    QTest::newRow("an empty file") << true;
    QTest::newRow("a file removed since Open") << false;
  }
  void saveAsksAboutDataThatArrivesAsItOpens() {
    QFETCH(bool, existed);
    const QByteArray file = Dir("a.dre");
    QVERIFY(WriteBytes(file, existed ? "" : "x"));
    QVERIFY(Start({AfxDecodeFileName(file)}));
    if (!existed) QCOMPARE(::unlink(file.constData()), 0);
    const QString path = Document()->GetPathName();
    const QString title = WindowTitle();
    const QByteArray arrived(27, 'a');
    bool written = false;
    AfxSetHookBetweenOpenAndSizeCheckForTests([&] {
      if (!std::exchange(written, true)) QVERIFY(WriteBytes(file, arrived));
    });

    QList<SeenBox> boxes = Save(QMessageBox::No);
    QVERIFY(written);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front().text, Question(path, QStringLiteral("27 bytes")));
    QCOMPARE(ReadBytes(file), arrived);
    ExpectTheDocument(path, title);

    QCOMPARE(Save(QMessageBox::Yes).size(), 1);
    QCOMPARE(ReadBytes(file), QByteArray());
  }

  // A Save that cannot be done says so and changes nothing: the open fails,
  // or emptying the file does (a memory file sealed against shrinking, seen
  // through /proc as a regular file with data).
  void failedSaveIsReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in its place since Open") << "folder" << "it is a folder, not a file";
    QTest::newRow("a file that cannot be emptied") << "sealed" << "Operation not permitted";
  }
  void failedSaveIsReported() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QByteArray file = Dir("a.dre");
    int sealed = -1;
    if (kind == "sealed") {
      sealed = ::memfd_create("a.dre", MFD_CLOEXEC | MFD_ALLOW_SEALING);
      QVERIFY(sealed >= 0);
      QCOMPARE(::write(sealed, "sealed", 6), ssize_t(6));
      QCOMPARE(::fcntl(sealed, F_ADD_SEALS, F_SEAL_SHRINK), 0);
      file = "/proc/self/fd/" + QByteArray::number(sealed);
    } else {
      QVERIFY(WriteBytes(file, "x"));
    }
    QVERIFY(Start({AfxDecodeFileName(file)}));
    if (kind == "folder") QVERIFY(::unlink(file.constData()) == 0 && ::mkdir(file.constData(), 0700) == 0);
    const QString path = Document()->GetPathName();
    const QString title = WindowTitle();

    QString errText;
    QList<SeenBox> boxes;
    {
      ModalDriver answerer;  // Yes to the question, OK to the message
      StderrCapture err;
      Frame()->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND);
      errText = err.text();
      boxes = answerer.boxes;
    }
    const QString message = QStringLiteral("Cannot save \"%1\": %2.").arg(path, reason);
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes.back().text, message);
    QVERIFY2(errText.contains("dremo: " + message + "\n"), qPrintable(errText));
    if (kind == "sealed") QCOMPARE(ReadBytes(file), QByteArray("sealed"));
    ExpectTheDocument(path, title);
    if (sealed >= 0) ::close(sealed);
  }

  void aNameThatIsNotUtf8OpensAndSavesByteForByte() {
    const QByteArray file = Dir("caf\xe9 \xff\xfe.txt");
    QVERIFY(WriteBytes(file, "x"));
    QVERIFY(WriteBytes(Dir("caf\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd.txt"), "decoy"));  // the name with U+FFFD
    const QString name = AfxDecodeFileName(file);
    QCOMPARE(AfxEncodeFileName(name), file);

    {
      ModalDriver answerer;
      QVERIFY(Start({name}));
      QCOMPARE(answerer.boxes.size(), 0);
    }
    QCOMPARE(Bytes(Document()->GetPathName()), Bytes(QFileInfo(m_dir->path()).canonicalFilePath()) + "/caf\xe9 \xff\xfe.txt");
    QCOMPARE(Bytes(Document()->GetTitle()), QByteArray("caf\xe9 \xff\xfe.txt"));
    QVERIFY(WindowTitle().endsWith(QStringLiteral(" - dremo")));
    QVERIFY(ReadAll(ProfilePath()).contains("File1=" + Bytes(Document()->GetPathName()) + "\n"));

    QCOMPARE(Save(QMessageBox::Yes).size(), 1);
    QCOMPARE(ReadBytes(file), QByteArray());
    QCOMPARE(ReadBytes(Dir("caf\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd.txt")), QByteArray("decoy"));

    // The next start reads the entry back as the same bytes.
    const QStringList list = App()->GetRecentFileList();
    cleanup();
    QVERIFY(Start());
    QCOMPARE(App()->GetRecentFileList(), list);
    QCOMPARE(Bytes(App()->GetRecentFileList().value(0)), Bytes(QFileInfo(m_dir->path()).canonicalFilePath()) + "/caf\xe9 \xff\xfe.txt");
  }
};

int main(int argc, char* argv[]) { return RunInProcess<DocumentFilesTest>(argc, argv); }

#include "document_files_test.moc"
