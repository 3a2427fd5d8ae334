// The document's file in-process on the offscreen platform: the path that a
// document keeps names the very file that was opened, whatever links and ".."
// stand on the way; Save asks before it empties a file that holds data; a
// file name that is not valid UTF-8 opens, shows, goes to the recent-file
// list and saves byte for byte.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "app/FileName.h"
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
  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_oldCwd;

  QByteArray Dir(const char* rel = "") {
    return Bytes(m_dir->path()) + (rel[0] != '\0' ? QByteArray("/") + rel : QByteArray());
  }
  QString WindowTitle() { return Window() != nullptr ? Window()->windowTitle() : QString(); }

  // Ctrl+S as the user gives it, the question (if any) answered with answer.
  QList<SeenBox> Save(QMessageBox::StandardButton answer, QMessageBox::StandardButton* defaultButton = nullptr) {
    QList<SeenBox> boxes;
    ModalDriver driver(QStringLiteral("dremo"), [&](QDialog* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      if (box == nullptr) return;
      boxes.append({box->windowTitle(), box->text(), box->parentWidget(), AnyMainWindowVisible()});
      if (defaultButton != nullptr) *defaultButton = box->standardButton(box->defaultButton());
      if (QAbstractButton* b = box->button(answer)) b->click();
    });
    Frame()->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND);
    return boxes;
  }

 private slots:
  void init() {
    ClearProfile();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldCwd = QDir::currentPath();
  }

  void cleanup() {
    QDir::setCurrent(m_oldCwd);
    Shutdown();
    QCOMPARE(AfxGetMainWnd(), nullptr);
  }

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
      QCOMPARE(boxes.front().text,
               QStringLiteral("\"%1\" holds %2.\nSaving replaces it with an empty file. Save anyway?").arg(path, sizeText));
      QCOMPARE(boxes.front().title, QStringLiteral("dremo"));
      QCOMPARE(boxes.front().parent, Frame()->GetSafeHwnd());
      QCOMPARE(defaultButton, QMessageBox::No);
      QCOMPARE(ReadBytes(file), content);
      QCOMPARE(Document()->GetPathName(), path);
      QCOMPARE(WindowTitle(), title);
      QCOMPARE(ProfileRecentFiles(), QStringList{path});
      // Yes empties it; the next Save, on the empty file, asks nothing.
      QCOMPARE(Save(QMessageBox::Yes).size(), 1);
    }
    QCOMPARE(ReadBytes(file), QByteArray());
    QCOMPARE(Save(QMessageBox::Yes).size(), 0);
    QCOMPARE(ReadBytes(file), QByteArray());
    QCOMPARE(Document()->GetPathName(), path);
    QCOMPARE(WindowTitle(), title);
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
