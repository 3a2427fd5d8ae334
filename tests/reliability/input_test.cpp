// Bad input through the real New command and its "BUSINESS" dialog, with the
// application started as the program starts (offscreen): texts in other
// scripts and directions, control characters and NUL, numbers that are no
// hour, empty fields and a mebibyte pasted into one box. Each entry must hold
// what the boxes held, byte for byte in UTF-8, convert its hour and minute as
// atoi reads them (saturating at the 32-bit limits), and show in the table
// as typed; the window must go on answering.
#include <QClipboard>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <climits>

#include "base/AfxRes.h"
#include "resource.h"
#include "reliability_util.h"

using namespace rel;

namespace {

QString Bytes(const char* data, int size) { return QString::fromUtf8(data, size); }

std::string Utf8(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Shows where two byte strings part, for a failure message.
QByteArray Where(const std::string& got, const std::string& want) {
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return QByteArray("sizes ") + QByteArray::number(qulonglong(got.size())) + " and " +
         QByteArray::number(qulonglong(want.size())) + ", first difference at byte " + QByteArray::number(qulonglong(i));
}

}  // namespace

class InputTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(Start());
    QVERIFY(Frame() != nullptr && View() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    QVERIFY(SetViewSize(800, 600));
  }
  void cleanup() {
    Shutdown();
    QCOMPARE(AfxGetMainWnd(), nullptr);
  }

  void entryKeepsWhatWasEntered_data() {
    QTest::addColumn<QString>("how");  // "type" or "paste", for all four boxes
    QTest::addColumn<QString>("bus");
    QTest::addColumn<QString>("chour");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("cminute");
    QTest::addColumn<int>("radio");     // 0: none clicked
    QTest::addColumn<QString>("inBus");  // what the business box holds afterwards
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("label");

    const QString same;  // inBus: the box holds what was entered
    QTest::newRow("Cyrillic typed")
        << "type" << QString::fromUtf8("Позвонить маме, Ёжик") << "10" << "" << "30" << int(IDC_RADIO1) << same << 10
        << 30 << "1" << "Message";
    QTest::newRow("emoji typed")
        << "type" << QString::fromUtf8("🎂 торт 🎉 👩‍👩‍👧 🇩🇪") << "9" << QString::fromUtf8("notify-send 🎂") << "05"
        << int(IDC_RADIO2) << same << 9 << 5 << "2" << "Sound";
    QTest::newRow("Arabic typed, Arabic-Indic digits")
        << "type" << QString::fromUtf8("اتصل بأمي") << QString::fromUtf8("١٠") << QString::fromUtf8("xdg-open ملف.pdf")
        << QString::fromUtf8("٣٠") << int(IDC_RADIO3) << same << 0 << 0 << "3" << "Application";
    QTest::newRow("Hebrew typed") << "type" << QString::fromUtf8("להתקשר לאמא") << "11" << "" << "15" << 0 << same << 11
                                  << 15 << "" << "";
    QTest::newRow("both directions typed")
        << "type" << QString::fromUtf8("Meet דני at 5 — مرحبا (room 3)") << "12" << "" << "00" << int(IDC_RADIO1)
        << same << 12 << 0 << "1" << "Message";
    QTest::newRow("control characters pasted")
        << "paste" << QString::fromUtf8("tab\there\x01\x02 \x1b[31mred\x1b[0m\x7f end") << Bytes("\t\v8", 3) << ""
        << Bytes("\r\x0c 9", 4) << int(IDC_RADIO2) << same << 8 << 9 << "2" << "Sound";
    QTest::newRow("NUL pasted") << "paste" << Bytes("before\0after", 12) << Bytes("1\0" "2", 3) << Bytes("a\0b", 3)
                                << Bytes("\0" "5", 2) << int(IDC_RADIO1) << same << 1 << 0 << "1" << "Message";
    // A keyboard gives no control character as text: the box takes none of
    // them, and the entry holds what the box shows.
    QTest::newRow("control characters and NUL typed")
        << "type" << Bytes("ab\x01" "cd\x02" "ef\0gh\x7f", 11) << "7" << "" << "8" << 0 << "abcdefgh" << 7 << 8 << ""
        << "";
    QTest::newRow("hour beyond 32 bits") << "type" << "overflow" << "99999999999" << "" << "-99999999999" << 0 << same
                                         << INT_MAX << INT_MIN << "" << "";
    QTest::newRow("minus zero, plus seven") << "type" << "signs" << "-0" << "" << " +7" << 0 << same << 0 << 7 << ""
                                            << "";
    QTest::newRow("hexadecimal, trailing letter") << "type" << "hex" << "0x10" << "" << "5x" << 0 << same << 0 << 5
                                                  << "" << "";
    QTest::newRow("empty everything") << "type" << "" << "" << "" << "" << 0 << same << 0 << 0 << "" << "";
    QTest::newRow("a mebibyte of digits pasted as the hour")
        << "paste" << "digits" << QString(1 << 20, QLatin1Char('9')) << "" << QString(1 << 20, QLatin1Char('0'))
        << 0 << same << INT_MAX << 0 << "" << "";
  }
  void entryKeepsWhatWasEntered() {
    QFETCH(QString, how);
    QFETCH(QString, bus);
    QFETCH(QString, chour);
    QFETCH(QString, app);
    QFETCH(QString, cminute);
    QFETCH(int, radio);
    QFETCH(QString, inBus);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, way);
    QFETCH(QString, label);
    if (inBus.isNull()) inBus = bus;

    QStringList boxes;  // what the four boxes held when OK was clicked
    ModalDriver driver(QStringLiteral("BUSINESS"), [&](QDialog* d) {
      const std::pair<int, QString> fields[] = {{IDC_BUS, bus}, {IDC_TIME, chour}, {ID_WAY, app}, {IDC_minute, cminute}};
      for (const auto& [id, text] : fields) {
        QLineEdit* e = Control<QLineEdit>(d, id);
        QVERIFY(e != nullptr);
        e->setFocus();
        if (how == "paste") {
          if (!text.isEmpty()) Paste(e, text);
        } else {
          Type(e, text);
        }
      }
      if (radio != 0) QTest::mouseClick(Control<QAbstractButton>(d, radio), Qt::LeftButton);
      for (int id : {IDC_BUS, IDC_TIME, ID_WAY, IDC_minute}) boxes << Control<QLineEdit>(d, id)->text();
      QTest::mouseClick(Control<QAbstractButton>(d, IDOK), Qt::LeftButton);
    });
    QVERIFY(Frame()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND));
    QVERIFY(driver.ran());
    QVERIFY(!driver.stuck());
    QCOMPARE(adding, 0);

    // The boxes took what was entered (the business box: what it is said to hold).
    QCOMPARE(boxes.size(), 4);
    QVERIFY2(boxes[0] == inBus, qPrintable(boxes[0].left(80)));
    QVERIFY(boxes[1] == chour);
    QVERIFY(boxes[2] == app);
    QVERIFY(boxes[3] == cminute);

    // The entry holds them byte for byte, converted as atoi reads them.
    QCOMPARE(View()->count, 1);
    const dremo::BusinessNode* e = View()->beg;
    QVERIFY(e != nullptr);
    QVERIFY2(e->bus == Utf8(inBus), Where(e->bus, Utf8(inBus)).constData());
    QVERIFY2(e->chour == Utf8(chour), Where(e->chour, Utf8(chour)).constData());
    QVERIFY2(e->app == Utf8(app), Where(e->app, Utf8(app)).constData());
    QVERIFY2(e->cminute == Utf8(cminute), Where(e->cminute, Utf8(cminute)).constData());
    QCOMPARE(e->way, Utf8(way));
    QCOMPARE(e->hour, hour);
    QCOMPARE(e->minute, minute);

    // The next paint shows them as entered: the same pixels as plain Qt
    // drawing the same texts where the table puts them.
    const QImage got = Grab(ViewWidget());
    if (chour.size() + cminute.size() + inBus.size() < 1000) {
      const QImage want = Expected(QSize(800, 600), TableFor(800, 600, {{inBus, label, chour, cminute}}));
      QCOMPARE(FirstDifference(got, want), QString());
    } else {
      // Too long to draw whole here: the visible start of the hour column.
      const QImage want = Expected(QSize(800, 600), TableFor(800, 600, {{inBus, label, chour.left(400), cminute.left(400)}}));
      const QRect hourColumn(500, 140, 80, QFontMetrics(QGuiApplication::font()).height());
      QCOMPARE(FirstDifference(got.copy(hourColumn), want.copy(hourColumn)), QString());
    }
    QVERIFY(StillResponsive());
    QCOMPARE(View()->count, 1);
  }

  void pastedMebibytePaintsAndTheWindowGoesOn() {
    // Exactly 1 MiB of UTF-8, with a Cyrillic start that the table must show.
    QByteArray utf8 = QByteArray("Начало: ");
    for (int i = 0; utf8.size() < (1 << 20); ++i) utf8 += "word" + QByteArray::number(i % 1000) + ' ';
    utf8.truncate(1 << 20);
    const QString text = QString::fromUtf8(utf8);
    QCOMPARE(text.toUtf8(), utf8);

    QElapsedTimer clock;
    qint64 dialogMs = 0;
    ModalDriver driver(QStringLiteral("BUSINESS"), [&](QDialog* d) {
      Paste(Control<QLineEdit>(d, IDC_BUS), text);
      Type(Control<QLineEdit>(d, IDC_TIME), "10");
      Type(Control<QLineEdit>(d, IDC_minute), "30");
      QTest::mouseClick(Control<QAbstractButton>(d, IDOK), Qt::LeftButton);
    });
    clock.start();
    QVERIFY(Frame()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND));
    dialogMs = clock.elapsed();
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(View()->count, 1);
    QVERIFY(View()->beg->bus == Utf8(text));
    QCOMPARE(View()->beg->hour, 10);

    // The paint that the command asked for.
    clock.restart();
    ViewWidget()->repaint();
    const qint64 paintMs = clock.elapsed();
    // A paint of the retained surface, and a full redraw again.
    View()->Invalidate(TRUE);
    clock.restart();
    ViewWidget()->repaint();
    const qint64 repaintMs = clock.elapsed();
    qInfo("1 MiB business text: dialog with paste and OK %lld ms, first paint %lld ms, full redraw %lld ms",
          dialogMs, paintMs, repaintMs);

    // It shows its start where the business column begins.
    const QImage got = Grab(ViewWidget());
    const QImage want = Expected(QSize(800, 600), {{text.left(4000), 150, 140}});
    const QRect busColumn(150, 140, 340, QFontMetrics(QGuiApplication::font()).height());
    QCOMPARE(FirstDifference(got.copy(busColumn), want.copy(busColumn)), QString());
    QVERIFY(StillResponsive());

    // Resizing redraws it too, and the window goes on taking commands.
    QVERIFY(SetViewSize(700, 500));
    QCOMPARE(Grab(ViewWidget()).size(), QSize(700, 500));
    QVERIFY(StillResponsive());
  }
};

int main(int argc, char* argv[]) { return RunInProcess<InputTest>(argc, argv); }

#include "input_test.moc"
