// What assistive technology reads of the main frame: the names of the menu
// items and the toolbar buttons, the keys that go with them, and the lock
// indicators with their state. The interfaces are those the accessibility
// bridge exports.
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

#include <map>
#include <optional>

#include "frame/CommandActions.h"
#include "frame/Frame.h"
#include "frame/LockKeys.h"
#include "res/Resources.h"
#include "app_session.h"
#include "resource.h"

using namespace support;

namespace {

struct Read {
  QString name;
  QString key;
  bool operator==(const Read& other) const { return name == other.name && key == other.key; }
};

char* toString(const Read& r) { return qstrdup(qPrintable(QStringLiteral("%1 [%2]").arg(r.name, r.key))); }

// A menu item's name and its key as the accessibility bridge gives them:
// the key binding of its action, or else its accelerator.
Read ReadOut(QAccessibleInterface* item) {
  QStringList keys;
  if (QAccessibleActionInterface* actions = item->actionInterface())
    keys = actions->keyBindingsForAction(QAccessibleActionInterface::pressAction());
  return {item->text(QAccessible::Name), keys.isEmpty() ? item->text(QAccessible::Accelerator) : keys.front()};
}

// The menu drawn: the same pixels however its texts are held.
QImage Drawn(QMenu* menu) {
  menu->ensurePolished();
  menu->resize(menu->sizeHint());
  return menu->grab().toImage();
}

}  // namespace

class FrameNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
  }
  void cleanup() {
    AfxSetLockKeySource(nullptr);
    Shutdown();
  }

  // A menu item is named without the key its resource text writes after a
  // tab; the key is its key binding (or, for a mnemonic, Alt and the letter).
  void menuItems() {
    QList<Read> read;
    for (QAction* top : Window()->menuBar()->actions()) {
      QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(top->menu());
      QVERIFY(menu != nullptr);
      for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        if (item->role() != QAccessible::Separator) read.append(ReadOut(item));
      }
    }
    const QList<Read> want = {{"New", "Ctrl+N"}, {"Start", ""}, {"Exit", "Alt+x"}, {"About dremo...", "Alt+A"}};
    QCOMPARE(read, want);
  }

  // The key text is left out only where the menu shows that key itself.
  void menuTextWithoutTheKeyShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("held");
    QTest::newRow("its key") << "&New\tCtrl+N" << QKeySequence(Qt::CTRL | Qt::Key_N) << "&New";
    QTest::newRow("no key") << "&Open\tCtrl+O" << QKeySequence() << "&Open\tCtrl+O";
    QTest::newRow("another key") << "&Quit\tCtrl+Q" << QKeySequence(Qt::CTRL | Qt::Key_W) << "&Quit\tCtrl+Q";
    QTest::newRow("no tab") << "Start" << QKeySequence(Qt::Key_F5) << "Start";
  }
  void menuTextWithoutTheKeyShown() {
    QFETCH(QString, text);
    QFETCH(QKeySequence, key);
    QFETCH(QString, held);
    QWidget window;
    CommandActions commands(&window, [](UINT) {});
    if (!key.isEmpty()) commands.AddKeys(1, key);
    commands.SetMenuText(1, text);
    QCOMPARE(commands.Get(1)->text(), held);
  }

  // The File menu looks as its resource writes it: "New", and "Ctrl+N" in
  // the keys' column.
  void menuShowsTheKeyAsWritten() {
    QMenu* file = Window()->menuBar()->actions().at(0)->menu();
    const std::optional<res::Menu> resource = res::LoadMenu(IDR_MAINFRAME);
    QVERIFY(resource.has_value());
    QMenu written;
    for (const res::MenuItem& item : resource->popups.at(0).items) {
      if (item.separator) {
        written.addSeparator();
      } else {
        written.addAction(item.text)->setEnabled(Frame()->GetCommandAction(item.id)->isEnabled());
      }
    }
    QCOMPARE(Drawn(file), Drawn(&written));
  }

  // Every button is named as its tool tip names the command, with the
  // status bar's prompt as its description; Print, which has no string,
  // by the framework's name.
  void toolbarButtons() {
    const std::map<UINT, std::pair<QString, QString>> want = {
        {ID_FILE_NEW, {"New", "Create a new document"}},
        {ID_APP_ABOUT, {"About", "Display program information, version number and copyright"}},
        {ID_FILE_OPEN, {"Open", "Open an existing document"}},
        {ID_FILE_SAVE, {"Save", "Save the active document"}},
        {ID_EDIT_CUT, {"Cut", "Cut the selection and put it on the Clipboard"}},
        {ID_EDIT_COPY, {"Copy", "Copy the selection and put it on the Clipboard"}},
        {ID_EDIT_PASTE, {"Paste", "Insert Clipboard contents"}},
        {ID_FILE_PRINT, {"Print", ""}},
    };
    CToolBar* bar = Frame()->GetToolBar();
    int buttons = 0;
    for (int i = 0; i < bar->GetCount(); ++i) {
      if (bar->GetItemID(i) == 0) continue;
      ++buttons;
      QWidget* button = bar->GetToolBarCtrl()->widgetForAction(bar->GetItemAction(i));
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
      QVERIFY(read != nullptr);
      const auto it = want.find(bar->GetItemID(i));
      QVERIFY(it != want.end());
      QCOMPARE(read->role(), QAccessible::Button);
      QCOMPARE(read->text(QAccessible::Name), it->second.first);
      QCOMPARE(read->text(QAccessible::Description), it->second.second);
    }
    QCOMPARE(buttons, 8);
  }

  // The indicators show CAP, NUM and SCRL while their key is on, and are
  // read as the key and its state, following the keys.
  void lockIndicators() {
    std::map<UINT, int> states = {{ID_INDICATOR_CAPS, 1}, {ID_INDICATOR_NUM, 0}, {ID_INDICATOR_SCRL, -1}};
    AfxSetLockKeySource([&states](UINT id) { return states.at(id); });
    CStatusBar* bar = Frame()->GetStatusBar();
    const auto read = [bar](int pane) {
      QLabel* label = bar->GetPaneLabel(pane);
      return QStringList{label->text(), QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name)};
    };
    bar->UpdateIndicators();
    QCOMPARE(read(1), (QStringList{"CAP", "Caps Lock on"}));
    QCOMPARE(read(2), (QStringList{"", "Num Lock off"}));
    QCOMPARE(read(3), (QStringList{"", "Scroll Lock"}));  // the platform cannot tell
    states = {{ID_INDICATOR_CAPS, 0}, {ID_INDICATOR_NUM, 1}, {ID_INDICATOR_SCRL, 1}};
    bar->UpdateIndicators();
    QCOMPARE(read(1), (QStringList{"", "Caps Lock off"}));
    QCOMPARE(read(2), (QStringList{"NUM", "Num Lock on"}));
    QCOMPARE(read(3), (QStringList{"SCRL", "Scroll Lock on"}));
  }
};

int main(int argc, char* argv[]) { return RunInProcess<FrameNamesTest>(argc, argv); }

#include "frame_names_test.moc"
