// The program's message boxes where the Wayland compositor draws no title
// bars: frameless under a title bar of their own with only the close box
// their flags ask for, the rest as on any other desktop (text, buttons, keys,
// the alert role, the answers), and the close box answering as the desktop's
// close box does. Elsewhere they stay as Qt makes them.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>

#include "app/MessageBox.h"
#include "dialog/TitleBar.h"
#include "modal.h"
#include "own_title_bars.h"

namespace {

const QString kShortText = QStringLiteral("/home/user/list.dre holds 12 bytes. Replace?");
const QString kLongText = QStringLiteral(
    "Cannot save the file /home/user/a folder with a rather long name/and another one below it/"
    "reminders of the whole year.dre: No space left on device. The list is still open and unchanged.");

// What a message box was while it ran.
struct Seen {
  QSize size;
  bool frameless = false;
  QString text;
  QStringList buttons;  // their texts, in the order they are shown
  QAccessible::Role role = QAccessible::NoRole;
  QString accessibleName;
  // The bar, when there is one: its rectangle and which boxes it offers.
  std::optional<QRect> bar;
  int barBoxes = 0;
  // The lowest top edge of what the box shows besides the bar.
  int contentTop = 0;
};

Seen Read(QMessageBox* box) {
  Seen seen;
  seen.size = box->size();
  seen.frameless = (box->windowFlags() & Qt::FramelessWindowHint) != 0;
  seen.text = box->text();
  QList<QAbstractButton*> buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
  for (QAbstractButton* b : buttons) seen.buttons << b->text();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
  seen.role = iface->role();
  seen.accessibleName = iface->text(QAccessible::Name);
  seen.contentTop = box->height();
  for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (auto* bar = qobject_cast<TitleBar*>(child)) {
      seen.bar = bar->geometry();
      for (TitleBar::Box b : {TitleBar::kClose, TitleBar::kMinimize, TitleBar::kMaximize})
        if (QToolButton* button = bar->BoxButton(b); button != nullptr && button->isVisible()) seen.barBoxes |= b;
    } else if (child->isVisible()) {
      seen.contentTop = qMin(seen.contentTop, child->geometry().top());
    }
  }
  return seen;
}

// Runs AfxMessageBox(text, type), handing the box to act once it is the
// active window; returns the answer.
int Run(const QString& text, UINT type, const std::function<void(QMessageBox*)>& act) {
  support::ModalDriver driver(
      [&](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        QVERIFY(box != nullptr);
        act(box);
        // A key's click is animated: the box ends once it is over.
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
      },
      {QString(), /*firstOnly=*/true, /*waitUntilActive=*/true, /*watchdogMs=*/15000});
  const int answer = AfxMessageBox(text, type);
  if (!driver.ran() || driver.stuck()) return -100;
  return answer;
}

Seen RunAndRead(const QString& text, UINT type) {
  Seen seen;
  Run(text, type, [&](QMessageBox* box) {
    seen = Read(box);
    box->close();
  });
  return seen;
}

// A user's way of answering.
enum class Way { kCloseBox, kEscape, kReturn, kKeyY, kKeyN, kClickFirst, kClickLast };

void Give(QMessageBox* box, Way answer) {
  QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
  switch (answer) {
    case Way::kCloseBox:
      // The bar's close box where there is one, else the desktop's: a close
      // event, as a window manager sends it.
      if (auto* bar = box->findChild<TitleBar*>()) {
        QTest::mouseClick(bar->BoxButton(TitleBar::kClose), Qt::LeftButton);
      } else {
        box->close();
      }
      return;
    case Way::kEscape: QTest::keyClick(focus, Qt::Key_Escape); return;
    case Way::kReturn: QTest::keyClick(focus, Qt::Key_Return); return;
    case Way::kKeyY: QTest::keyClick(focus, Qt::Key_Y); return;
    case Way::kKeyN: QTest::keyClick(focus, Qt::Key_N); return;
    case Way::kClickFirst:
    case Way::kClickLast: {
      QList<QAbstractButton*> buttons = box->buttons();
      std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
      QTest::mouseClick(answer == Way::kClickFirst ? buttons.first() : buttons.last(), Qt::LeftButton);
      return;
    }
  }
}

}  // namespace

Q_DECLARE_METATYPE(Way)

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // With its own bar a box is the box the desktops show, moved down by the
  // bar: the same width, text, buttons and alert role, the layout below a
  // bar across the top that offers only the close box.
  void ownBarSitsAboveTheSameBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("type");
    QTest::newRow("replace question") << kShortText << uint(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    QTest::newRow("save changes") << kShortText << uint(MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    QTest::newRow("file error, wrapped") << kLongText << uint(MB_OK | MB_ICONEXCLAMATION);
    QTest::newRow("ok or cancel, no icon") << kShortText << uint(MB_OKCANCEL);
  }
  void ownBarSitsAboveTheSameBox() {
    QFETCH(QString, text);
    QFETCH(uint, type);
    const Seen plain = RunAndRead(text, type);
    QVERIFY(!plain.frameless);
    QVERIFY(!plain.bar.has_value());
    Seen own;
    {
      const support::OwnTitleBars drawn;
      own = RunAndRead(text, type);
    }
    QVERIFY(own.frameless);
    QVERIFY(own.bar.has_value());
    QCOMPARE(own.barBoxes, int(TitleBar::kClose));
    QCOMPARE(own.bar->topLeft(), QPoint(0, 0));
    QCOMPARE(own.bar->width(), own.size.width());
    QCOMPARE(own.size, plain.size + QSize(0, own.bar->height()));
    QVERIFY2(own.contentTop >= own.bar->bottom() + 1,
             qPrintable(QString("content at %1 under a bar of %2").arg(own.contentTop).arg(own.bar->height())));
    QCOMPARE(own.contentTop - own.bar->height(), plain.contentTop);
    for (const Seen* seen : {&plain, static_cast<const Seen*>(&own)}) {
      QCOMPARE(seen->text, text);
      QCOMPARE(seen->buttons, plain.buttons);
      QCOMPARE(seen->role, QAccessible::AlertMessage);
      QCOMPARE(seen->accessibleName, AfxGetAppName());
    }
  }

  // Every way of answering gives the same answer with the box's own bar as
  // without; its close box answers as the desktop's close box and Escape
  // do: Cancel where there is one, No on a Yes/No question, OK alone.
  void answersStayTheSame_data() {
    QTest::addColumn<uint>("type");
    QTest::addColumn<Way>("answer");
    QTest::addColumn<int>("expected");
    const UINT replace = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
    const UINT save = MB_YESNOCANCEL | MB_ICONEXCLAMATION;
    struct Row {
      const char* name;
      UINT type;
      Way answer;
      int expected;
    };
    const Row rows[] = {
        {"ok: close box", MB_OK, Way::kCloseBox, IDOK},
        {"ok: Escape", MB_OK, Way::kEscape, IDOK},
        {"ok: Return", MB_OK, Way::kReturn, IDOK},
        {"ok/cancel: close box", MB_OKCANCEL, Way::kCloseBox, IDCANCEL},
        {"ok/cancel: Escape", MB_OKCANCEL, Way::kEscape, IDCANCEL},
        {"ok/cancel: Return", MB_OKCANCEL, Way::kReturn, IDOK},
        {"save: close box", save, Way::kCloseBox, IDCANCEL},
        {"save: Escape", save, Way::kEscape, IDCANCEL},
        {"save: Return", save, Way::kReturn, IDYES},
        {"save: N", save, Way::kKeyN, IDNO},
        {"replace: close box", replace, Way::kCloseBox, IDNO},
        {"replace: Escape", replace, Way::kEscape, IDNO},
        {"replace: Return on the default No", replace, Way::kReturn, IDNO},
        {"replace: Y", replace, Way::kKeyY, IDYES},
        {"replace: N", replace, Way::kKeyN, IDNO},
        {"replace: click Yes", replace, Way::kClickFirst, IDYES},
        {"replace: click No", replace, Way::kClickLast, IDNO},
    };
    for (const Row& row : rows) QTest::newRow(row.name) << row.type << row.answer << row.expected;
  }
  void answersStayTheSame() {
    QFETCH(uint, type);
    QFETCH(Way, answer);
    QFETCH(int, expected);
    const auto give = [answer](QMessageBox* box) { Give(box, answer); };
    QCOMPARE(Run(kShortText, type, give), expected);
    const support::OwnTitleBars drawn;
    QCOMPARE(Run(kShortText, type, give), expected);
  }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
