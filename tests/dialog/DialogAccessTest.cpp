// The "BUSINESS" dialog as assistive technology and the keyboard meet it: the
// names, roles and relations of its controls, the ways as one radio group
// reached by Tab, chosen by the arrows and Space, and an entry made with the
// keys alone, on the offscreen platform.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include "MyDlg.h"
#include "driving.h"
#include "res/Resources.h"

namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

QAccessibleInterface* Accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// A relation whose interface is null becomes the text "(null)", so a broken relation shows as a
// failed comparison and does not crash the test. The order of the relations is kept.
QStringList Names(const Relations& rels) {
  QStringList names;
  for (const auto& [iface, rel] : rels) names << (iface ? iface->text(QAccessible::Name) : QStringLiteral("(null)"));
  return names;
}

// Asked anew for each key, so a key goes to the widget the key before it moved the focus to. It is
// null when nothing has the focus.
QWidget* Focused() { return QApplication::focusWidget(); }

// A platform theme under which Enter and Return press the focused button, as
// they do in GTK: Qt's GNOME theme says so under GNOME Shell. Everything else
// comes from the theme in use.
class EnterPressesButtonsTheme final : public QPlatformTheme {
 public:
  // The base theme is borrowed, not owned, and may be null; each forwarding method checks for
  // that.
  explicit EnterPressesButtonsTheme(QPlatformTheme* base) : m_base(base) {}
  QVariant themeHint(ThemeHint hint) const override {
    // The one hint that differs from the base theme: Return, Enter and Select press the focused
    // button as Space does.
    if (hint == ButtonPressKeys)
      return QVariant::fromValue(QList<Qt::Key>{Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select});
    return m_base != nullptr ? m_base->themeHint(hint) : QPlatformTheme::themeHint(hint);
  }
  // Palette and font are passed on as well, so putting this theme in place leaves colours and
  // fonts as they were.
  const QPalette* palette(Palette type) const override {
    return m_base != nullptr ? m_base->palette(type) : nullptr;
  }
  const QFont* font(Font type) const override { return m_base != nullptr ? m_base->font(type) : nullptr; }

 private:
  QPlatformTheme* m_base;
};

// The application's platform theme while it lives.
class ScopedPlatformTheme {
 public:
  // m_saved is declared before m_theme and so is initialised first; m_theme can then wrap the
  // theme that was in use. Swapping the two members would hand it an unset pointer.
  explicit ScopedPlatformTheme(bool enterPressesButtons)
      : m_saved(QGuiApplicationPrivate::platform_theme), m_theme(m_saved) {
    // With false the global pointer stays as it is, and the destructor writes back the same value.
    if (enterPressesButtons) QGuiApplicationPrivate::platform_theme = &m_theme;
  }
  // The destructor's body runs before the members are destroyed, so the global pointer has left
  // m_theme before m_theme is gone.
  ~ScopedPlatformTheme() { QGuiApplicationPrivate::platform_theme = m_saved; }
  // A copy would write the saved pointer back a second time, at the end of its own life, so
  // copying is ruled out.
  ScopedPlatformTheme(const ScopedPlatformTheme&) = delete;
  ScopedPlatformTheme& operator=(const ScopedPlatformTheme&) = delete;

 private:
  QPlatformTheme* m_saved;
  EnterPressesButtonsTheme m_theme;
};

// Tabs from the minutes box into the ways.
void TabIntoWays(const MyDlg& dlg) {
  // The focus is put on the minutes box directly, and one real Tab does the rest. This relies on
  // the ways being the next stop after that box.
  Edit(dlg, IDC_minute)->setFocus();
  QTest::keyClick(Focused(), Qt::Key_Tab);
}

}  // namespace

// Each test sets up its driver before DoModal, which returns only when the dialog has ended; the
// lambda therefore has to end the dialog itself. A failed check in the lambda leaves only the
// lambda, so what was seen is judged again after DoModal by way of the driver and the members.
class DialogAccessTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test and every data row. It lets the event loop turn until no modal dialog is
  // left, since one left open would block the widgets of the next test.
  void cleanup() { QTRY_VERIFY(QApplication::activeModalWidget() == nullptr); }

  // --- Names, roles, relations ---------------------------------------------

  void editsAreNamedByTheirLabels_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("business") << IDC_BUS << "BUSINESS";
    QTest::newRow("hour") << IDC_TIME << "Hour";
    QTest::newRow("minutes") << IDC_minute << "Minutes";
    // The runs of blanks belong to the label's text and are compared exactly, so a name with its
    // blanks tidied up would fail.
    QTest::newRow("command line") << ID_WAY << "WAY   of    APPLICATION:";
  }
  void editsAreNamedByTheirLabels() {
    QFETCH(int, id);
    QFETCH(QString, name);
    MyDlg dlg;
    OnModal driver([&](QDialog* d) {
      QAccessibleInterface* edit = Accessible(Edit(dlg, id));
      QCOMPARE(edit->role(), QAccessible::EditableText);
      QCOMPARE(edit->text(QAccessible::Name), name);
      const Relations labels = edit->relations(QAccessible::Label);
      // Comparing the whole list demands exactly one label. It also guards the front() calls
      // below, because a failed comparison returns before they are reached.
      QCOMPARE(Names(labels), QStringList{name});
      // The cast gives null for any object that is not a QLabel, and the null test comes first in
      // the condition below, so text() is never called on null.
      auto* label = qobject_cast<QLabel*>(labels.front().first->object());
      QVERIFY2(label != nullptr && label->text() == name, "the label is the dialog's own static text");
      QCOMPARE(labels.front().first->role(), QAccessible::StaticText);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    dlg.DoModal();
    QVERIFY(driver.ran() && !driver.stuck());
  }

  void groupBoxesAndCalendarAreNamed() {
    // Template items and dialog controls are walked with one index: control i is made from item i.
    const res::DialogTemplate tpl = *res::LoadDialog(IDD_DIALOG1);
    MyDlg dlg;
    OnModal driver([&](QDialog* d) {
      QStringList boxes;
      for (int i = 0; i < dlg.GetControlCount(); ++i) {
        const res::DialogItem& item = tpl.items[static_cast<size_t>(i)];
        // Push buttons and radio buttons share the class "Button" with group boxes; the low four
        // bits of the style tell them apart, and 7 is the group box.
        if (item.cls != QLatin1String("Button") || (item.style & 0xF) != 7) continue;
        QAccessibleInterface* box = Accessible(dlg.GetControl(i));
        QCOMPARE(box->role(), QAccessible::Grouping);
        boxes << box->text(QAccessible::Name);
      }
      // The names come in template order, and a frame too many or too few fails here as well.
      QCOMPARE(boxes, (QStringList{"Calendar", "Work", ""}));
      auto* cal = qobject_cast<QCalendarWidget*>(dlg.GetDlgItem(IDC_MONTHCALENDAR1));
      QCOMPARE(Accessible(cal)->text(QAccessible::Name), QString("Calendar"));
      // The month grid is what takes the focus and is announced.
      QAccessibleInterface* grid = Accessible(cal->focusProxy());
      QCOMPARE(grid->role(), QAccessible::Table);
      QCOMPARE(grid->text(QAccessible::Name), QString("Calendar"));
      QTest::keyClick(d, Qt::Key_Escape);
    });
    dlg.DoModal();
    QVERIFY(driver.ran() && !driver.stuck());
  }

  void waysAreRadioButtonsOfWork() {
    // The order counts: the frame's own list of what it labels is compared with the same sequence
    // further down.
    const std::pair<int, QString> ways[] = {{IDC_RADIO1, "MESSAGE"}, {IDC_RADIO2, "SOUND"}, {IDC_RADIO3, "APPLICATION"}};
    MyDlg dlg;
    OnModal driver([&](QDialog*) {
      // The group of the first way is the yardstick for the other two. Being exclusive, it lets at
      // most one way be checked at a time.
      QButtonGroup* group = Button(dlg, IDC_RADIO1)->group();
      QVERIFY(group != nullptr && group->exclusive());
      QAccessibleInterface* work = nullptr;
      for (const auto& [id, name] : ways) {
        QCOMPARE(Button(dlg, id)->group(), group);
        QAccessibleInterface* radio = Accessible(Button(dlg, id));
        QCOMPARE(radio->role(), QAccessible::RadioButton);
        QCOMPARE(radio->text(QAccessible::Name), name);
        QVERIFY(radio->state().checkable && !radio->state().checked);
        const Relations labels = radio->relations(QAccessible::Label);
        QCOMPARE(Names(labels), QStringList{"Work"});
        QCOMPARE(labels.front().first->role(), QAccessible::Grouping);
        // Each way has just been shown to be labelled by "Work", so the interface kept from the
        // last pass serves to look at the relation from the other end.
        work = labels.front().first;
      }
      // The same relation read backwards: the frame must list the three ways it labels, in their
      // order.
      QCOMPARE(Names(work->relations(QAccessible::Labelled)), (QStringList{"MESSAGE", "SOUND", "APPLICATION"}));

      QTest::mouseClick(Button(dlg, IDC_RADIO2), Qt::LeftButton);
      for (const auto& [id, name] : ways) QCOMPARE(Accessible(Button(dlg, id))->state().checked, id == IDC_RADIO2);
      // The toggle action of assistive technology checks as a click does.
      QAccessibleActionInterface* action = Accessible(Button(dlg, IDC_RADIO3))->actionInterface();
      // The action must be on offer before it is carried out; otherwise doAction could do nothing
      // and only the check after it would tell.
      QVERIFY(action != nullptr && action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
      action->doAction(QAccessibleActionInterface::toggleAction());
      QVERIFY(Button(dlg, IDC_RADIO3)->isChecked() && !Button(dlg, IDC_RADIO2)->isChecked());
      // Read while the dialog is still open: the member follows the choice at once and does not
      // wait for OK.
      QCOMPARE(dlg.way, QString("3"));
      QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(dlg.way, QString("3"));
  }

  // --- The ways by keyboard ------------------------------------------------

  void arrowsAndSpaceChooseTheWay_data() {
    // Holds the id of a way to disable before the keys are sent, or 0 to leave all three enabled.
    QTest::addColumn<int>("disabled");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("chosen");  // 0: none
    QTest::addColumn<QString>("way");
    using K = QList<int>;
    QTest::newRow("Tab alone checks nothing") << 0 << K{} << 0 << "";
    QTest::newRow("Space") << 0 << K{Qt::Key_Space} << IDC_RADIO1 << "1";
    // Tab puts the focus on MESSAGE without checking it, so the first Down moves on and checks
    // SOUND.
    QTest::newRow("Down") << 0 << K{Qt::Key_Down} << IDC_RADIO2 << "2";
    QTest::newRow("Down twice") << 0 << K{Qt::Key_Down, Qt::Key_Down} << IDC_RADIO3 << "3";
    // The focus goes from 1 to 2 to 3 and round to 1.
    QTest::newRow("Down round to the first") << 0 << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << IDC_RADIO1 << "1";
    QTest::newRow("Up round to the last") << 0 << K{Qt::Key_Up} << IDC_RADIO3 << "3";
    // Right and Left act as Down and Up: from 1 to 2, to 3, and back to 2.
    QTest::newRow("Right, Right, Left") << 0 << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << IDC_RADIO2 << "2";
    // Space on a way already checked must not uncheck it, since an exclusive group keeps its
    // checked button.
    QTest::newRow("Down, then Space keeps it") << 0 << K{Qt::Key_Down, Qt::Key_Space} << IDC_RADIO2 << "2";
    // With SOUND disabled, Down goes from 1 straight to 3.
    QTest::newRow("Down passes a disabled way") << IDC_RADIO2 << K{Qt::Key_Down} << IDC_RADIO3 << "3";
  }
  void arrowsAndSpaceChooseTheWay() {
    QFETCH(int, disabled);
    QFETCH(QList<int>, keys);
    QFETCH(int, chosen);
    QFETCH(QString, way);
    MyDlg dlg;
    OnModal driver([&](QDialog*) {
      if (disabled != 0) Button(dlg, disabled)->setEnabled(false);
      TabIntoWays(dlg);
      QCOMPARE(Focused(), Button(dlg, IDC_RADIO1));
      for (int key : keys) QTest::keyClick(Focused(), static_cast<Qt::Key>(key));
      // When no way is chosen the focus has not moved either and is still on the first.
      QCOMPARE(Focused(), Button(dlg, chosen != 0 ? chosen : IDC_RADIO1));
      for (int id : {IDC_RADIO1, IDC_RADIO2, IDC_RADIO3}) QCOMPARE(Button(dlg, id)->isChecked(), id == chosen);
      QCOMPARE(dlg.way, way);  // heard at once, as a click is
      QTest::keyClick(Focused(), Qt::Key_Return);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(dlg.way, way);
  }

  // In a dialog Enter belongs to the default button, also where the desktop's
  // theme has Enter press the focused button (GNOME): on a way it ends the
  // dialog with OK and keeps the way chosen.
  void enterOnAWayPressesOkUnderEveryTheme_data() {
    QTest::addColumn<bool>("enterPressesButtons");
    QTest::addColumn<int>("key");
    QTest::newRow("Qt's own theme, Return") << false << int(Qt::Key_Return);
    QTest::newRow("GNOME's theme, Return") << true << int(Qt::Key_Return);
    QTest::newRow("GNOME's theme, keypad Enter") << true << int(Qt::Key_Enter);
  }
  void enterOnAWayPressesOkUnderEveryTheme() {
    QFETCH(bool, enterPressesButtons);
    QFETCH(int, key);
    // Declared before the dialog, so the theme is in place when the dialog is made and is taken
    // back only after the dialog is gone.
    const ScopedPlatformTheme theme(enterPressesButtons);
    MyDlg dlg;
    OnModal driver([&](QDialog*) {
      TabIntoWays(dlg);
      // Chooses SOUND, so that the way "2" at the end shows that Enter neither changed nor cleared
      // the choice.
      QTest::keyClick(Focused(), Qt::Key_Down);
      QCOMPARE(Focused(), Button(dlg, IDC_RADIO2));
      QTest::keyClick(Focused(), static_cast<Qt::Key>(key));
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(dlg.way, QString("2"));
  }

  // Everything typed, the way chosen and the dialog ended with the keys alone,
  // from the focus the dialog opens with.
  void keyboardOnlyEntryGetsItsWay_data() {
    // The key sent when the first way has the focus: Space checks it, Down goes to the second, and
    // Up wraps round to the third.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("way");
    QTest::newRow("message") << int(Qt::Key_Space) << "" << "1";
    QTest::newRow("sound") << int(Qt::Key_Down) << "" << "2";
    QTest::newRow("application") << int(Qt::Key_Up) << "xterm -e top" << "3";
  }
  void keyboardOnlyEntryGetsItsWay() {
    QFETCH(int, key);
    QFETCH(QString, app);
    QFETCH(QString, way);
    MyDlg dlg;
    OnModal driver([&](QDialog*) {
      // The dialog opens with the focus on OK; the first Tab goes to Cancel and the second to the
      // business box.
      QCOMPARE(Focused(), Button(dlg, IDOK));
      QTest::keyClick(Focused(), Qt::Key_Tab);
      QTest::keyClick(Focused(), Qt::Key_Tab);
      QTest::keyClicks(Focused(), "Dentist");
      QTest::keyClick(Focused(), Qt::Key_Tab);
      QTest::keyClicks(Focused(), "10");
      QTest::keyClick(Focused(), Qt::Key_Tab);
      // The command line comes between hour and minutes in the Tab order. An empty text sends no
      // keys, and the box is simply passed.
      QTest::keyClicks(Focused(), app);
      QTest::keyClick(Focused(), Qt::Key_Tab);
      QTest::keyClicks(Focused(), "30");
      QTest::keyClick(Focused(), Qt::Key_Tab);
      // The Tab before this has brought the focus to the first way, still unchecked.
      QTest::keyClick(Focused(), static_cast<Qt::Key>(key));
      QTest::keyClick(Focused(), Qt::Key_Return);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(driver.ran() && !driver.stuck());
    QCOMPARE(dlg.bus, QString("Dentist"));
    QCOMPARE(dlg.chour, QString("10"));
    QCOMPARE(dlg.app, app);
    QCOMPARE(dlg.cminute, QString("30"));
    QCOMPARE(dlg.way, way);
  }
};

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DialogAccessTest)
#include "DialogAccessTest.moc"
