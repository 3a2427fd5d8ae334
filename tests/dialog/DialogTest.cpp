// The template dialogs and the program's two dialogs, driven through their
// widgets on the offscreen platform: typing, clicking, keys, focus, layout.
#include "dialog/Dialog.h"
#include "base/WindowStyles.h"
#include "dialog/TitleBar.h"
#include "Message.h"
#include "MyDlg.h"
#include "res/Resources.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

#include "driving.h"
#include "own_title_bars.h"

namespace {

// Types text as a keyboard would: one key event per character, a character
// outside the BMP as one event with its surrogate pair.
void Type(QWidget* w, const QString& text) {
  // UCS-4 joins each surrogate pair into one code, so an emoji that takes two QChars still gives
  // one press and one release.
  const QList<uint> codes = text.toUcs4();
  for (uint cp : codes) {
    const QString s = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
    // For printable ASCII the Qt key code equals the upper-case character: 'b' (0x62) gives 0x42,
    // which is Qt::Key_B. Characters from 0x7F up get key 0 and are carried by the event's text
    // alone.
    const int key = cp == ' ' ? Qt::Key_Space : (cp < 0x7F ? QChar(cp).toUpper().unicode() : 0);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, s);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, s);
    // Sent straight to w and handled before the call returns, so w need not have the focus and the
    // events can live on the stack.
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

// The pixel rectangle of a template item, computed here from the font of
// the dialog, independently of the dialog code.
QRect Expected(const QFont& font, const res::DialogItem& item) {
  const QFontMetrics fm(font);
  // The average width of the 52 letters, rounded to the nearest pixel by adding half of 52: a
  // width of 371 gives 397 / 52 = 7, and 390 gives 416 / 52 = 8.
  const int bx = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) + 26) / 52;
  const int by = fm.height();
  // Multiplies before dividing and rounds halves up, for values that are not negative: 50 units at
  // a base width of 7 give (350 + 2) / 4 = 88, where the exact value is 87.5.
  auto md = [](int v, int n, int d) { return (v * n + d / 2) / d; };
  // Horizontal units are quarters of the base width, vertical units are eighths of the base
  // height. Position and size are each rounded on their own.
  return QRect(md(item.x, bx, 4), md(item.y, by, 8), md(item.cx, bx, 4), md(item.cy, by, 8));
}

// The class alone is not enough, as push and radio buttons are "Button" too; the low four bits of
// the style decide.
bool IsGroupBox(const res::DialogItem& item) {
  return item.cls == QLatin1String("Button") && (item.style & 0xF) == 7;
}
// For a static control the kind is in the low five bits of the style. Icons are told apart because
// they keep a fixed size in pixels, whatever the template says.
bool IsIcon(const res::DialogItem& item) {
  return item.cls == QLatin1String("Static") && (item.style & 0x1F) == 3;
}

// A dialog that ends itself before it is ever shown.
class EndsAtOnce : public CDialog {
 public:
  EndsAtOnce() : CDialog(IDD_DIALOG2) {}
  BOOL OnInitDialog() override {
    // The base class goes first, so the dialog is fully set up when EndDialog is called on it.
    CDialog::OnInitDialog();
    EndDialog(IDOK);
    return TRUE;
  }
};

// A dialog whose OnCancel refuses the first time: every way of cancelling must
// go through it, and only its EndDialog closes the dialog.
class RefusesFirstCancel : public CDialog {
 public:
  RefusesFirstCancel() : CDialog(IDD_DIALOG2) {}
  // Counts every call of OnCancel, the refused one included, so that a test can tell that each
  // attempt came through here exactly once.
  int cancels = 0;
  void OnCancel() override {
    // The first call makes the count 1 and does nothing more, so the dialog stays open. The second
    // makes it 2 and passes on to the base class, which ends the dialog.
    if (++cancels > 1) CDialog::OnCancel();
  }
};

}  // namespace

class DialogTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest skips the remaining tests when this one fails. Later tests dereference the loaded
  // template without asking, so a missing one of these two has to stop the run here.
  void initTestCase() {
    QVERIFY2(res::LoadDialog(IDD_DIALOG1).has_value(), "the resource script must hold dialog 131");
    QVERIFY2(res::LoadDialog(IDD_DIALOG2).has_value(), "the resource script must hold dialog 132");
  }

  void cleanup() {
    // A test that sets a main window uses a local CWnd, which is gone by now; the pointer must not
    // be left for the next dialog to take as its owner.
    AfxSetMainWnd(nullptr);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  }

  // --- MyDlg: data exchange -------------------------------------------------

  void okKeepsTypedTexts_data() {
    QTest::addColumn<QString>("bus");
    QTest::addColumn<QString>("chour");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("cminute");
    QTest::newRow("plain") << "Call Bob" << "10" << "xterm -e top" << "30";
    // Blanks at either end have to survive the trip from box to member, in the number and time
    // fields too.
    QTest::newRow("blanks kept") << "  walk the dog  " << " 10 " << "   gedit  " << "30 ";
    QTest::newRow("cyrillic") << QString::fromUtf8("Позвонить маме") << QString::fromUtf8("десять") << ""
                              << QString::fromUtf8("ноль");
    QTest::newRow("emoji") << QString::fromUtf8("🎂 cake 🎉") << "10:30" << QString::fromUtf8("echo 😀") << "";
    // Tags and ampersands are to arrive as typed, neither read as rich text nor taken as shortcut
    // marks.
    QTest::newRow("markup is text") << "<b>bold</b> & <i>x</i>" << "&1" << "a && b" << "<br>";
  }
  void okKeepsTypedTexts() {
    QFETCH(QString, bus);
    QFETCH(QString, chour);
    QFETCH(QString, app);
    QFETCH(QString, cminute);
    MyDlg dlg;
    OnModal driver([&](QDialog*) {
      const std::pair<int, QString> fields[] = {{IDC_BUS, bus}, {IDC_TIME, chour}, {ID_WAY, app}, {IDC_minute, cminute}};
      for (const auto& [id, text] : fields) {
        QLineEdit* e = Edit(dlg, id);
        QVERIFY(e != nullptr);
        QVERIFY2(e->text().isEmpty(), "every box opens empty");
        // Each box gets the focus first, as it would from a user; the key events themselves go to
        // the box directly.
        e->setFocus();
        Type(e, text);
      }
      QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    // The members are compared only after DoModal has returned, when OK has carried the texts
    // over.
    QCOMPARE(dlg.bus, bus);
    QCOMPARE(dlg.chour, chour);
    QCOMPARE(dlg.app, app);
    QCOMPARE(dlg.cminute, cminute);
    // No radio button was clicked, so OK must leave the way empty and not fall back on a first
    // choice.
    QCOMPARE(dlg.way, QString());
  }

  void pastedMebibyteKeptWhole() {
    QString big;
    big.reserve(1 << 20);
    // Numbered groups of seven characters, "000000 000001 " and so on, make a lost or moved piece
    // show up. It takes 149797 groups to reach 1048579 characters, and truncate then cuts off the
    // last three.
    for (int i = 0; big.size() < (1 << 20); ++i) big += QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0'));
    big.truncate(1 << 20);
    // Marks of their own at both ends, so a text cut short at either end cannot pass for the
    // whole.
    big[0] = QLatin1Char('<');
    big[big.size() - 1] = QLatin1Char('>');
    QApplication::clipboard()->setText(big);
    MyDlg dlg;
    OnModal driver([&](QDialog*) {
      QLineEdit* e = Edit(dlg, IDC_BUS);
      e->setFocus();
      // A QLineEdit holds 32767 characters unless told otherwise, so the paste arrives whole only
      // if the dialog has raised that limit.
      QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
      QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    // The sizes come first, as a shortfall then reads as two numbers. The contents go through
    // QVERIFY, which prints the expression and not a million characters.
    QCOMPARE(dlg.bus.size(), big.size());
    QVERIFY(dlg.bus == big);
  }

  // The exchange in the other direction: members set before DoModal show in their boxes, and those
  // left alone give empty boxes. What was seen is gathered inside the driver and compared once the
  // dialog has ended.
  void membersFillTheBoxesWhenItOpens() {
    MyDlg dlg;
    dlg.bus = "pre";
    dlg.cminute = QString::fromUtf8("мин");
    QStringList seen;
    OnModal driver([&](QDialog*) {
      for (int id : {IDC_BUS, IDC_TIME, ID_WAY, IDC_minute}) seen << Edit(dlg, id)->text();
      QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QCOMPARE(seen, (QStringList{"pre", "", "", QString::fromUtf8("мин")}));
  }

  // --- MyDlg: the way of reminding -------------------------------------------

  void lastRadioClickedDecidesWay_data() {
    // The radio buttons to click, in order; an empty list goes straight to OK.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("way");
    QTest::newRow("none") << QList<int>{} << "";
    QTest::newRow("message") << QList<int>{IDC_RADIO1} << "1";
    QTest::newRow("sound") << QList<int>{IDC_RADIO2} << "2";
    QTest::newRow("application") << QList<int>{IDC_RADIO3} << "3";
    QTest::newRow("message then sound") << QList<int>{IDC_RADIO1, IDC_RADIO2} << "2";
    QTest::newRow("all, back to message") << QList<int>{IDC_RADIO3, IDC_RADIO2, IDC_RADIO1} << "1";
    // A second click on a checked button of an exclusive group leaves it checked, and the way
    // stays the same.
    QTest::newRow("same one twice") << QList<int>{IDC_RADIO3, IDC_RADIO3} << "3";
  }
  void lastRadioClickedDecidesWay() {
    QFETCH(QList<int>, clicks);
    QFETCH(QString, way);
    const int radios[] = {IDC_RADIO1, IDC_RADIO2, IDC_RADIO3};
    MyDlg dlg;
    OnModal driver([&](QDialog*) {
      for (int id : radios) QVERIFY2(!Button(dlg, id)->isChecked(), "no radio button is checked at first");
      for (int clicked : clicks) {
        QTest::mouseClick(Button(dlg, clicked), Qt::LeftButton);
        // Checked after every click and not only after the last, so two buttons checked at once
        // would be caught on the way.
        for (int id : radios) QCOMPARE(Button(dlg, id)->isChecked(), id == clicked);
      }
      QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(dlg.way, way);
  }

  // --- Ending the dialog -------------------------------------------------------

  void cancelKeepsMembers_data() {
    QTest::addColumn<int>("how");  // 0 Cancel button, 1 Escape in an edit, 2 close box, 3 Escape in the calendar
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
    QTest::newRow("Escape in calendar") << 3;
  }
  void cancelKeepsMembers() {
    QFETCH(int, how);
    MyDlg dlg;
    // Two members start filled and two empty, so that both a member overwritten by typing and one
    // cleared by cancelling would show.
    dlg.bus = "old bus";
    dlg.chour = "7";
    OnModal driver([&](QDialog* d) {
      for (int id : {IDC_BUS, IDC_TIME, ID_WAY, IDC_minute}) Type(Edit(dlg, id), "typed");
      if (how == 0) QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
      // The key is sent to the edit, not to the dialog, and has to find its way from there to
      // cancelling.
      if (how == 1) QTest::keyClick(Edit(dlg, IDC_TIME), Qt::Key_Escape);
      if (how == 2) d->close();
      // The calendar hands its focus to an inner widget, so that widget is where a user's Escape
      // would land.
      if (how == 3) QTest::keyClick(dlg.GetDlgItem(IDC_MONTHCALENDAR1)->focusProxy(), Qt::Key_Escape);
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(dlg.bus, QString("old bus"));
    QCOMPARE(dlg.chour, QString("7"));
    QCOMPARE(dlg.app, QString());
    QCOMPARE(dlg.cminute, QString());
  }

  void cancelGoesThroughOnCancel_data() {
    QTest::addColumn<int>("how");  // 0 Cancel button, 1 Escape, 2 close box
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
  }
  void cancelGoesThroughOnCancel() {
    QFETCH(int, how);
    RefusesFirstCancel dlg;
    bool openAfterRefusal = false;
    OnModal driver([&](QDialog* d) {
      // The same way of cancelling is used twice: the first attempt meets the refusal, the second
      // goes through.
      auto cancel = [&] {
        if (how == 0) QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
        if (how == 1) QTest::keyClick(d, Qt::Key_Escape);
        if (how == 2) d->close();
      };
      cancel();
      // Lets anything the first attempt has queued take effect, so a dialog that closes a moment
      // late is not mistaken for one that stayed open.
      QApplication::processEvents();
      openAfterRefusal = d->isVisible() && QApplication::activeModalWidget() == d;
      cancel();
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QVERIFY(driver.ran() && !driver.stuck());
    // Exactly two: one call for each attempt. A way that called OnCancel twice would close the
    // dialog on the first attempt, and one that went round it would leave the count short.
    QCOMPARE(dlg.cancels, 2);
    QVERIFY(openAfterRefusal);
  }

  void enterPressesOk_data() {
    QTest::addColumn<int>("where");
    QTest::newRow("business box") << IDC_BUS;
    QTest::newRow("minutes box") << IDC_minute;
    QTest::newRow("calendar") << IDC_MONTHCALENDAR1;
  }
  void enterPressesOk() {
    QFETCH(int, where);
    MyDlg dlg;
    OnModal driver([&](QDialog*) {
      // Text is typed in each row, so the test also shows that ending by Enter carries the boxes
      // over as a click on OK does.
      Type(Edit(dlg, IDC_BUS), "by Enter");
      QWidget* w = dlg.GetDlgItem(where);
      // The calendar passes its focus to an inner widget, and the key has to start there. A
      // control without a proxy is used as it is.
      if (w->focusProxy()) w = w->focusProxy();
      w->setFocus();
      QTest::keyClick(w, Qt::Key_Return);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(dlg.bus, QString("by Enter"));
  }

  void dialogExistsOnlyWhileItRuns() {
    MyDlg dlg;
    // A QPointer turns null when its object is deleted, so these tell after DoModal whether the
    // dialog and its controls are really gone, without touching freed memory.
    QPointer<QDialog> during;
    QPointer<QWidget> edit;
    QCOMPARE(dlg.GetDialog(), nullptr);
    OnModal driver([&](QDialog* d) {
      during = d;
      edit = dlg.GetDlgItem(IDC_BUS);
      QCOMPARE(dlg.GetDialog(), d);
      // The window handle of the wrapper is the QDialog itself, the same object GetDialog returns.
      QCOMPARE(dlg.GetSafeHwnd(), d);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QVERIFY(driver.ran());
    QVERIFY(during.isNull());
    QVERIFY(edit.isNull());
    // With the dialog gone, looking up a control gives null and not a pointer to a deleted widget.
    QCOMPARE(dlg.GetDlgItem(IDC_BUS), nullptr);
    QCOMPARE(dlg.GetDialog(), nullptr);
    // A second run opens a fresh dialog.
    OnModal again([&](QDialog* d) {
      QVERIFY(Edit(dlg, IDC_BUS)->text().isEmpty());
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QVERIFY(again.ran());
  }

  void missingTemplateGivesMinusOneAtOnce() {
    // No driver is set up here: without a template nothing opens, and DoModal has to return by
    // itself.
    CDialog dlg(4242);
    QCOMPARE(dlg.DoModal(), -1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(dlg.GetDialog(), nullptr);
  }

  void endDialogInInitEndsWithoutShowing() {
    EndsAtOnce dlg;
    // No driver here either. If the dialog did open, DoModal would wait with nothing there to end
    // it.
    QCOMPARE(dlg.DoModal(), IDOK);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  // --- Focus ---------------------------------------------------------------

  // The ways are one Tab stop where the template lists them, after the
  // minutes and before the calendar: the checked way, else the first.
  void tabFollowsTemplateOrder_data() {
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("way");
    QTest::newRow("none checked") << 0 << "MESSAGE";
    QTest::newRow("SOUND checked") << IDC_RADIO2 << "SOUND";
    QTest::newRow("APPLICATION checked") << IDC_RADIO3 << "APPLICATION";
  }
  void tabFollowsTemplateOrder() {
    QFETCH(int, checked);
    QFETCH(QString, way);
    MyDlg dlg;
    QStringList forward, backward;
    // Turns the focused widget into a readable stop. A control also counts when the focus is on a
    // widget inside it, as with the calendar. Anything else gives its class name, and no focus
    // gives "nothing", so a failure tells where the focus went.
    auto name = [&](QWidget* f) -> QString {
      const std::pair<int, const char*> names[] = {{IDOK, "OK"},        {IDCANCEL, "Cancel"},          {IDC_BUS, "business"},
                                                   {IDC_TIME, "hour"},  {ID_WAY, "command line"},      {IDC_minute, "minute"},
                                                   {IDC_MONTHCALENDAR1, "calendar"}, {IDC_RADIO1, "MESSAGE"},
                                                   {IDC_RADIO2, "SOUND"}, {IDC_RADIO3, "APPLICATION"}};
      for (const auto& [id, n] : names) {
        QWidget* w = dlg.GetDlgItem(id);
        if (w != nullptr && (w == f || w->isAncestorOf(f))) return n;
      }
      return f ? QString::fromLatin1(f->metaObject()->className()) : QStringLiteral("nothing");
    };
    OnModal driver([&](QDialog* d) {
      if (checked != 0) {
        QTest::mouseClick(Button(dlg, checked), Qt::LeftButton);
        // The click has moved the focus to the way, so it is put back on OK to let every row start
        // from the same stop.
        Button(dlg, IDOK)->setFocus();
      }
      forward << name(QApplication::focusWidget());
      // There are eight stops, the three ways counting as one, so eight Tabs come round to OK
      // again. With the starting point that makes nine names forward; the way back records eight.
      for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << name(QApplication::focusWidget());
      }
      for (int i = 0; i < 8; ++i) {
        // Shift+Tab reaches Qt as the key Backtab with Shift held, so it is sent in that form.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << name(QApplication::focusWidget());
      }
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(forward, (QStringList{"OK", "Cancel", "business", "hour", "command line", "minute", way, "calendar", "OK"}));
    QCOMPARE(backward, (QStringList{"calendar", way, "minute", "command line", "hour", "business", "Cancel", "OK"}));
  }

  // --- Owner and modality -------------------------------------------------------

  void mainWindowOwnsAndIsBlocked() {
    QWidget main;
    main.resize(300, 200);
    auto* button = new QPushButton("main", &main);
    button->setGeometry(10, 10, 100, 30);
    int mainClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++mainClicks; });
    main.show();
    // The clicks below go to the native window and not to the button, so the window has to be
    // exposed before any are sent.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    CWnd mainWnd;
    mainWnd.Attach(&main);
    AfxSetMainWnd(&mainWnd);

    Message dlg;
    QWidget* owner = nullptr;
    bool mainEnabled = false, dialogEnabled = false;
    OnModal driver([&](QDialog* d) {
      owner = d->parentWidget();
      // The owner is blocked by the dialog's modality and stays enabled, so its controls are not
      // greyed while the dialog runs.
      mainEnabled = main.isEnabled();
      dialogEnabled = d->isEnabled();
      // Through the window system, as a user's click comes: dropped while the dialog runs.
      QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
      QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(owner, &main);
    QVERIFY(mainEnabled);
    QVERIFY(dialogEnabled);
    QCOMPARE(mainClicks, 0);
    // The same click at the same point now counts. This shows that the point does hit the button
    // and that the zero above came from the dialog alone.
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    QCOMPARE(mainClicks, 1);
  }

  // A main window is set as well, so this tells the two apart: a parent given to the constructor
  // goes before the main window.
  void parentGivenIsTheOwner() {
    QWidget main, other;
    CWnd mainWnd, otherWnd;
    mainWnd.Attach(&main);
    otherWnd.Attach(&other);
    AfxSetMainWnd(&mainWnd);
    MyDlg dlg(&otherWnd);
    QWidget* owner = nullptr;
    OnModal driver([&](QDialog* d) {
      owner = d->parentWidget();
      QTest::keyClick(d, Qt::Key_Escape);
    });
    dlg.DoModal();
    QVERIFY(driver.ran());
    QCOMPARE(owner, &other);
  }

  // --- The reminder dialog -------------------------------------------------------

  void messageDialogLooksAsDesigned() {
    Message dlg;
    QString caption, family, resolved;
    QStringList texts;
    OnModal driver([&](QDialog* d) {
      caption = d->windowTitle();
      // This is the family asked for, which stays "Verdana" even where that font is not installed.
      // QFontInfo below gives the family really used, and that is compared with what a plain
      // request for Verdana at 8 points yields on the same machine.
      family = d->font().family();
      resolved = QFontInfo(d->font()).family();
      for (int i = 0; i < dlg.GetControlCount(); ++i) {
        // The labels are picked out by widget type and come in template order; their inner blanks
        // are compared exactly.
        if (auto* l = qobject_cast<QLabel*>(dlg.GetControl(i))) texts << l->text();
      }
      QTest::keyClick(d, Qt::Key_Escape);
    });
    dlg.DoModal();
    QVERIFY(driver.ran());
    QCOMPARE(caption, QString("MESSAGE"));
    QCOMPARE(family, QString("Verdana"));
    QCOMPARE(resolved, QFontInfo(QFont("Verdana", 8)).family());
    QCOMPARE(texts, (QStringList{"MESSAGE", "YOU MUST:", "LOOK   the   NOTEBOOK"}));
  }

  void messageDialogEndsEveryWay_data() {
    QTest::addColumn<int>("how");  // 0 OK, 1 Cancel, 2 Enter, 3 Escape, 4 close box
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << 0 << IDOK;
    QTest::newRow("Cancel") << 1 << IDCANCEL;
    QTest::newRow("Enter") << 2 << IDOK;
    QTest::newRow("Escape") << 3 << IDCANCEL;
    QTest::newRow("close box") << 4 << IDCANCEL;
  }
  void messageDialogEndsEveryWay() {
    QFETCH(int, how);
    QFETCH(int, result);
    Message dlg;
    OnModal driver([&](QDialog* d) {
      if (how == 0) QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
      if (how == 1) QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
      // The key goes to whatever has the focus when the dialog opens, without a control being
      // chosen first, as when a user just presses Enter.
      if (how == 2) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      if (how == 3) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      if (how == 4) d->close();
    });
    QCOMPARE(dlg.DoModal(), result);
    QVERIFY(driver.ran() && !driver.stuck());
  }

  // --- Layout: every template of the program ------------------------------------

  void controlsSitInTheirRectangles_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("About") << IDD_ABOUTBOX;
    QTest::newRow("BUSINESS") << IDD_DIALOG1;
    QTest::newRow("MESSAGE") << IDD_DIALOG2;
  }
  void controlsSitInTheirRectangles() {
    QFETCH(int, id);
    const res::DialogTemplate tpl = *res::LoadDialog(id);
    // The plain CDialog is used for each id, so the layout is tested without anything the
    // program's own dialog classes add.
    CDialog dlg(static_cast<UINT>(id));
    OnModal driver([&](QDialog* d) {
      const QFont font(tpl.faceName, tpl.pointSize);
      QCOMPARE(d->font().family(), tpl.faceName);
      // The dialog as a whole is treated as an item at 0,0 with the template's size, so that its
      // size is rounded by the same rule as that of its controls.
      const QRect whole = Expected(font, res::DialogItem{"", 0, "", 0, 0, 0, tpl.cx, tpl.cy, 0});
      QCOMPARE(d->size(), whole.size());
      // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
      QCOMPARE(d->minimumSize(), d->maximumSize());
      QCOMPARE(dlg.GetControlCount(), static_cast<int>(tpl.items.size()));
      const QFontMetrics fm(font);
      for (int i = 0; i < dlg.GetControlCount(); ++i) {
        // Control i belongs to template item i. The count compared above keeps this index inside
        // the list.
        const res::DialogItem& item = tpl.items[static_cast<size_t>(i)];
        QWidget* w = dlg.GetControl(i);
        const QRect want = Expected(font, item);
        const QString what = QStringLiteral("control %1 (%2 \"%3\") at %4,%5 %6x%7")
                                 .arg(i + 1).arg(item.cls, item.text)
                                 .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
        if (IsIcon(item)) {
          // An icon takes only its position from the template; its size is 32 by 32 pixels
          // whatever the font.
          QCOMPARE(w->geometry(), QRect(want.topLeft(), QSize(32, 32)));
        } else {
          QVERIFY2(w->geometry() == want, qPrintable(what));
          // CRect takes left, top, right and bottom, while the item holds a width and a height, so
          // the far edges are added up first. MapDialogRect changes the rectangle in place, and
          // its result has to agree with the rectangle worked out here.
          CRect mapped(item.x, item.y, item.x + item.cx, item.y + item.cy);
          dlg.MapDialogRect(&mapped);
          QCOMPARE(QRect(mapped.left, mapped.top, mapped.Width(), mapped.Height()), want);
        }
        QVERIFY2(d->rect().contains(w->geometry()), qPrintable(what));
        QVERIFY2(want.contains(w->geometry()) || IsIcon(item), qPrintable(what));
        // Texts fit on one line in their rectangles.
        if (auto* l = qobject_cast<QLabel*>(w); l && !IsIcon(item)) {
          QVERIFY2(fm.horizontalAdvance(l->text()) <= w->width() && fm.height() <= w->height(), qPrintable(what));
          QVERIFY2(l->sizeHint().width() <= w->width(), qPrintable(what));
        }
        if (qobject_cast<QRadioButton*>(w) || qobject_cast<QPushButton*>(w)) {
          // Besides its text a button needs room for its indicator or margins; 20 pixels are asked
          // for on top of the text's width.
          QVERIFY2(fm.horizontalAdvance(static_cast<QAbstractButton*>(w)->text()) + 20 <= w->width(), qPrintable(what));
        }
        if (qobject_cast<QRadioButton*>(w)) QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(what));
        if (IsGroupBox(item) && !item.text.isEmpty()) {
          // A caption has to fit with 8 and 2 pixels to spare: a text 40 pixels wide needs a frame
          // of at least 50. Frames without a caption have nothing to fit.
          QVERIFY2(8 + fm.horizontalAdvance(item.text) + 2 <= w->width(), qPrintable(what));
        }
        if (auto* cal = qobject_cast<QCalendarWidget*>(w)) {
          // A calendar squeezed below its minimum size hint has no room for its full contents, so
          // the hint must fit in the template's rectangle. The message gives the size it needs.
          QVERIFY2(cal->minimumSizeHint().width() <= w->width() && cal->minimumSizeHint().height() <= w->height(),
                   qPrintable(what + QStringLiteral(" needs %1x%2").arg(cal->minimumSizeHint().width()).arg(cal->minimumSizeHint().height())));
        }
      }
      QTest::keyClick(d, Qt::Key_Escape);
    });
    dlg.DoModal();
    QVERIFY(driver.ran() && !driver.stuck());
  }

  // What a group box draws stays clear of every control it frames or passes.
  // Where the compositor draws no title bars, a dialog goes frameless under a
  // title bar of its own. The client area below the bar is the template's,
  // control for control; the bar offers only the close box the template's
  // system menu asks for (no minimise or maximise box), and takes no focus.
  void ownTitleBarKeepsTheClientArea_data() { controlsSitInTheirRectangles_data(); }
  void ownTitleBarKeepsTheClientArea() {
    QFETCH(int, id);
    const res::DialogTemplate tpl = *res::LoadDialog(id);
    // Filled by the first run, without a bar, and used as the measure for the second: the client
    // size and the rectangle of each control.
    QSize client;
    std::vector<QRect> plain;
    {
      // The inner block makes sure that the plain dialog is gone before own title bars are
      // switched on.
      CDialog dlg(static_cast<UINT>(id));
      OnModal driver([&](QDialog* d) {
        QVERIFY(!(d->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(d->findChild<TitleBar*>() == nullptr);
        client = d->size();
        for (int i = 0; i < dlg.GetControlCount(); ++i) plain.push_back(dlg.GetControl(i)->geometry());
        d->reject();
      });
      dlg.DoModal();
      QVERIFY(driver.ran() && !driver.stuck());
    }
    // Declared before the second dialog, so it is made first and destroyed last, and the setting
    // holds for the dialog's whole life.
    const support::OwnTitleBars drawn;
    CDialog dlg(static_cast<UINT>(id));
    OnModal driver([&](QDialog* d) {
      QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
      auto* bar = d->findChild<TitleBar*>();
      QVERIFY(bar != nullptr);
      QCOMPARE(bar->geometry(), QRect(0, 0, client.width(), TitleBar::HeightFor(d)));
      // The bar adds to the height and takes nothing from the client area: with a bar of 24 and a
      // client area of 200 by 100 the dialog is 200 by 124, and the area starts at row 24.
      QCOMPARE(d->size(), QSize(client.width(), bar->height() + client.height()));
      // Under its own bar the dialog puts the controls in a widget of their own below it. Their
      // rectangles are relative to that widget, so they can be compared unchanged with those of
      // the plain run.
      QWidget* area = dlg.GetControl(0)->parentWidget();
      QCOMPARE(area->geometry(), QRect(QPoint(0, bar->height()), client));
      QCOMPARE(dlg.GetControlCount(), static_cast<int>(plain.size()));
      for (int i = 0; i < dlg.GetControlCount(); ++i) {
        QCOMPARE(dlg.GetControl(i)->parentWidget(), area);
        QCOMPARE(dlg.GetControl(i)->geometry(), plain[static_cast<size_t>(i)]);
      }
      const QList<QAbstractButton*> boxes = bar->findChildren<QAbstractButton*>();
      // One box if the template's style has WS_SYSMENU, otherwise none; a minimise or maximise box
      // would make the count too high.
      QCOMPARE(boxes.size(), (tpl.style & WS_SYSMENU) ? 1 : 0);
      QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
      // A box that took the focus would become an extra Tab stop among the template's controls.
      for (QAbstractButton* box : boxes) QCOMPARE(box->focusPolicy(), Qt::NoFocus);
      d->reject();
    });
    dlg.DoModal();
    QVERIFY(driver.ran() && !driver.stuck());
  }

  // The bar's close box ends the dialog as the desktop's close box does,
  // through OnCancel; and the keys still go round the template's controls.
  void ownTitleBarsCloseBoxCancels() {
    const support::OwnTitleBars drawn;
    Message dlg;
    OnModal driver([&](QDialog* d) {
      QToolButton* box = d->findChild<TitleBar*>()->BoxButton(TitleBar::kClose);
      // The box must be visible as well as present, since a user could not click a hidden one.
      QVERIFY(box != nullptr && box->isVisible());
      QTest::mouseClick(box, Qt::LeftButton);
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QVERIFY(driver.ran() && !driver.stuck());
  }

  void groupBoxesDrawAroundControls_data() { controlsSitInTheirRectangles_data(); }
  void groupBoxesDrawAroundControls() {
    QFETCH(int, id);
    const res::DialogTemplate tpl = *res::LoadDialog(id);
    CDialog dlg(static_cast<UINT>(id));
    OnModal driver([&](QDialog* d) {
      int boxes = 0;
      for (int i = 0; i < dlg.GetControlCount(); ++i) {
        if (!IsGroupBox(tpl.items[static_cast<size_t>(i)])) continue;
        ++boxes;
        QWidget* box = dlg.GetControl(i);
        // A frame lies over the area of the controls it surrounds, so it must let the mouse
        // through to them.
        QVERIFY(box->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The image starts fully transparent, and the frame is rendered without its window
        // background. Any pixel with some alpha is therefore one the frame itself has drawn.
        QImage img(box->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        box->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y) {
          for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(img.pixel(x, y)) == 0) continue;
            ++drawn;
            // Moved from the frame's coordinates to the dialog's, in which the rectangles of the
            // controls are given.
            const QPoint at = box->mapTo(d, QPoint(x, y));
            for (int j = 0; j < dlg.GetControlCount(); ++j) {
              if (IsGroupBox(tpl.items[static_cast<size_t>(j)])) continue;
              QWidget* c = dlg.GetControl(j);
              QVERIFY2(!c->geometry().contains(at),
                       qPrintable(QStringLiteral("group box %1 draws at %2,%3 inside control %4")
                                      .arg(i + 1).arg(at.x()).arg(at.y()).arg(j + 1)));
            }
          }
        }
        // Guards against passing because nothing was drawn. The measure is the outline: for a
        // frame of 100 by 50 more than 300 pixels are needed, while a single one-pixel line round
        // it has 296.
        QVERIFY2(drawn > 2 * (box->width() + box->height()), "the frame is drawn");
        // Below every control that is not a frame.
        const QObjectList& kids = d->children();
        // Qt stacks siblings in the order of the children list, later ones on top. A frame that
        // came after a control would be painted over it.
        for (int j = 0; j < dlg.GetControlCount(); ++j) {
          if (IsGroupBox(tpl.items[static_cast<size_t>(j)])) continue;
          QVERIFY(kids.indexOf(box) < kids.indexOf(dlg.GetControl(j)));
        }
      }
      // Each template has at least one frame; without this check a template whose frames were not
      // recognised would pass with nothing tested.
      QVERIFY(boxes > 0);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    dlg.DoModal();
    QVERIFY(driver.ran() && !driver.stuck());
  }

  // The business box is tall; its text stands at the top, as it did.
  void editTextStandsAtTop() {
    MyDlg dlg;
    // Stays -1 until a row with ink is found, which keeps an empty picture apart from text that
    // starts at the top.
    int firstInkRow = -1, height = 0;
    OnModal driver([&](QDialog* d) {
      QLineEdit* e = Edit(dlg, IDC_BUS);
      // Forty capitals give dark strokes across the columns searched, and X has ink right at the
      // top of its height.
      e->setText(QString(40, QLatin1Char('X')));
      e->clearFocus();  // no cursor in the picture
      const QImage img = e->grab().toImage();
      height = img.height();
      const int x0 = e->width() / 8, x1 = e->width() / 2;  // away from the frame's corners
      // The first and last three rows are left out, so the box's frame is not taken for text. The
      // search stops at the first row with ink, since the loop also ends once the row is set.
      for (int y = 3; y < img.height() - 3 && firstInkRow < 0; ++y) {
        for (int x = x0; x < x1; ++x) {
          // Grey below 100 of 255 counts as ink; lighter pixels are background or the soft edges
          // of letters.
          if (qGray(img.pixel(x, y)) < 100) {
            firstInkRow = y;
            break;
          }
        }
      }
      QTest::keyClick(d, Qt::Key_Escape);
    });
    dlg.DoModal();
    QVERIFY(driver.ran());
    QVERIFY2(firstInkRow >= 0, "the text is drawn");
    // The search starts at row 3, so rows 3 to 6 pass. Text centred in a tall box would begin much
    // further down.
    QVERIFY2(firstInkRow <= 6, qPrintable(QStringLiteral("text starts at row %1 of %2").arg(firstInkRow).arg(height)));
  }

  // Pictures of both dialogs for a person to look at, when asked for.
  void screenshots() {
    const QString dir = qEnvironmentVariable("DREMO_DIALOG_SHOTS");
    // Without the variable the test is skipped and not failed, so an ordinary run writes no files.
    if (dir.isEmpty()) QSKIP("set DREMO_DIALOG_SHOTS to a folder to get pictures of the dialogs");
    QDir().mkpath(dir);
    {
      MyDlg dlg;
      OnModal driver([&](QDialog* d) {
        Type(Edit(dlg, IDC_BUS), QString::fromUtf8("  Позвонить маме 🎂"));
        Type(Edit(dlg, IDC_TIME), "10");
        Type(Edit(dlg, IDC_minute), "30");
        Type(Edit(dlg, ID_WAY), "xterm -e top");
        QTest::mouseClick(Button(dlg, IDC_RADIO2), Qt::LeftButton);
        // The click left the focus on the radio button; it goes back to OK, so the picture shows
        // the focus where the dialog has it on opening.
        Button(dlg, IDOK)->setFocus();
        QVERIFY(d->grab().save(dir + "/business.png"));
        QTest::keyClick(d, Qt::Key_Escape);
      });
      dlg.DoModal();
    }
    // These two need no typing, so the plain CDialog with the template's id is enough to draw
    // them.
    for (int id : {IDD_DIALOG2, IDD_ABOUTBOX}) {
      CDialog dlg(static_cast<UINT>(id));
      OnModal driver([&](QDialog* d) {
        QVERIFY(d->grab().save(dir + (id == IDD_DIALOG2 ? "/message.png" : "/about.png")));
        QTest::keyClick(d, Qt::Key_Escape);
      });
      dlg.DoModal();
    }
  }
};

// Supplies main with the QApplication that the widgets and the clipboard need, and runs the
// private slots as tests. The moc output for the class follows, as the class has no header of its
// own.
QTEST_MAIN(DialogTest)
#include "DialogTest.moc"
