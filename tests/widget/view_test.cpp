// The main frame and the view on the offscreen platform, started the way the
// program starts: command routing from the keys, the menu and the toolbar;
// the New command with its dialog; disabled commands; prompts and tool tips;
// the toolbar's docking; the failures of the two bars; and the table's
// pixels as the view shows them.
#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "Dremo.h"
#include "DremoDoc.h"
#include "DremoView.h"
#include "frame/Frame.h"
#include "MainFrm.h"
#include "res/Resources.h"
#include "view/View.h"
#include "app_session.h"
#include "modal.h"
#include "own_tables.h"
#include "resource.h"
#include "stderr_capture.h"
#include "table_image.h"

using namespace support;

namespace {

// The bounding box of the pixels darker than mid grey inside area.
QRect DarkBox(const QImage& img, const QRect& area) {
  // The box starts as a null rectangle, and uniting with a null rectangle gives the other one, so
  // the first dark pixel sets the box by itself. If area holds no dark pixel, or lies wholly
  // outside the image, the result stays null and its isValid() is false.
  QRect box;
  const QRect a = area.intersected(img.rect());
  for (int y = a.top(); y <= a.bottom(); ++y) {
    // right() and bottom() of a QRect name its last column and row, not the ones after them, hence
    // the <= in both loops.
    for (int x = a.left(); x <= a.right(); ++x) {
      if (qGray(img.pixel(x, y)) < 128) box = box.united(QRect(x, y, 1, 1));
    }
  }
  return box;
}

}  // namespace

// Qt Test runs init and cleanup around every data row, so each case begins with a newly started
// program. The lookup helpers fetch the frame, bars and buttons again at every call, because a
// pointer kept from an earlier session would outlive its window.
class ViewTest : public QObject {
  Q_OBJECT

 private:
  QToolBar* Bar() { return Frame()->GetToolBar()->GetToolBarCtrl(); }
  // The toolbar's button for item index (separators count).
  QAbstractButton* Button(int index) {
    // An item whose widget is not a button, such as a separator, gives null here, so a wrong index
    // shows up as a null button rather than as a bad cast.
    return qobject_cast<QAbstractButton*>(Bar()->widgetForAction(Frame()->GetToolBar()->GetItemAction(index)));
  }
  // Searches one level below the menu bar and returns the first action whose text matches exactly.
  // The mnemonic's ampersand is part of that text: "&New" finds the item and "New" does not.
  QAction* MenuAction(const QString& text) {
    for (QAction* top : Window()->menuBar()->actions()) {
      if (QMenu* m = top->menu()) {
        for (QAction* a : m->actions()) {
          if (a->text() == text) return a;
        }
      }
    }
    return nullptr;
  }
  QMenu* FileMenu() { return Window()->menuBar()->actions().at(0)->menu(); }
  CString MessagePane() { return Frame()->GetMessageText(); }
  // Shortcuts of a window fire while that window is active, so key tests call this first. A failed
  // QVERIFY here returns from this helper alone; the calling test carries on with its failure
  // already recorded.
  void Activate() {
    Window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window()));
  }
  void Add(const char* bus, const char* way, const char* hour, const char* minute) {
    // AddTask takes the minute last, after its fourth argument, which stays empty here. The order
    // of the arguments therefore differs from that of this helper.
    View()->AddTask(bus, way, hour, "", minute);
  }
  // The expected table for the view's present list and size.
  QList<Placed> TablePlacements() {
    const dremo::TableGeometry g = View()->GetTableGeometry();
    QList<Placed> out;
    // The positions come from the program's own layout, so a comparison with them tests the
    // drawing and not the layout; tableAtTwoSizes writes its positions out for that. The list and
    // size are read at the call, so call this after the last change to either. One task with all
    // its fields gives 8 placements: 4 headers and 4 texts.
    dremo::PlaceTable(*View(), g, ViewWidget()->height(), [&](const dremo::TextPlacement& t) {
      out.append({QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size())), t.x, t.y});
    });
    return out;
  }
  // The program's resources with edit applied, read from now on.
  void UseTables(const std::function<void(OwnTables&)>& edit) {
    m_tables = std::make_unique<OwnTables>();
    // The edit is made before Use(), and the tables stay in m_tables, so they live until cleanup
    // has shut the program down. Call this while the program is not running, since the bars and
    // menus are built from the resources at the start.
    edit(*m_tables);
    m_tables->Use();
  }

  // The toolbar floating at geometry, through the main window's state: each
  // bar is saved as its name, a shown byte, its position and preferred size,
  // then two words that hold its floating geometry.
  void Float(QToolBar* bar, const QRect& geometry) {
    QByteArray state = Window()->saveState();
    QByteArray name;
    {
      QDataStream s(&name, QIODevice::WriteOnly);
      // Written through QDataStream, the name gets the same length prefix and UTF-16 form as in
      // the saved state, so indexOf can find it there byte for byte.
      s << bar->objectName();
    }
    const qsizetype at = state.indexOf(name);
    QVERIFY(at >= 0);
    // Steps over the name, one byte for the shown flag, and four bytes each for position and
    // preferred size. The two geometry words take the next 8 bytes.
    const qsizetype words = at + name.size() + 1 + 4 + 4;
    QVERIFY(words + 8 <= state.size());
    // The width and the biased x share one word, shifted up by one to make room for the floating
    // flag in the lowest bit. The bias of 0x7FFF keeps coordinates left of or above the origin
    // from going negative. For QRect(300, 300, 240, 40), x becomes 0x812B, geom0 is 0x01E10257 and
    // geom1 is 0x0028812B.
    const quint32 geom0 = ((quint32(geometry.width()) << 16 | quint32(geometry.x() + 0x7FFF)) << 1) | 1;
    const quint32 geom1 = quint32(geometry.height()) << 16 | quint32(geometry.y() + 0x7FFF);
    QByteArray packed;
    {
      QDataStream s(&packed, QIODevice::WriteOnly);
      s << geom0 << geom1;
    }
    state.replace(words, 8, packed);
    QVERIFY(Window()->restoreState(state));
    ProcessPending();
  }

  QTemporaryDir m_dir;
  std::unique_ptr<OwnTables> m_tables;

 private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void init() {
    // barFailures must make its own first start, with resources it has edited, and expects that
    // start to fail. currentTestFunction() gives the name without the data row's tag, so this one
    // comparison covers all its rows.
    if (QTest::currentTestFunction() == QByteArray("barFailures")) return;
    QVERIFY(Start());
    QVERIFY(Frame() != nullptr);
    QVERIFY(View() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
  }

  void cleanup() {
    // The program goes first and its tables after it, so nothing that is still running reads
    // resources already released. The checks that follow make sure that no main window is carried
    // over into the next test.
    Shutdown();
    m_tables.reset();
    QCOMPARE(AfxGetMainWnd(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(qobject_cast<QMainWindow*>(w) == nullptr);
  }

  // ---------------------------------------------------------------------
  // Routing

  void newOpensTheDialogNeverANewDocument_data() {
    QTest::addColumn<QString>("from");
    QTest::newRow("Ctrl+N") << "key";
    QTest::newRow("File > New") << "menu";
    QTest::newRow("first toolbar button") << "toolbar";
  }
  void newOpensTheDialogNeverANewDocument() {
    QFETCH(QString, from);
    // The document's address, both titles and the one task added below are compared again after
    // the command. A new document in place of the old one, or an emptied list, would change at
    // least one of them.
    CDocument* doc = Document();
    const QString title = Window()->windowTitle();
    QCOMPARE(title, QStringLiteral("Untitled - dremo"));
    Add("kept", "1", "1", "2");
    QList<LONG> addingWhileOpen;
    // The callback runs while the dialog is open, so it sees the value adding has at that time: 1,
    // back to 0 once the command returns. It must close the dialog, or the command that opened it
    // would not return.
    ModalDriver watcher([&](QDialog* d) {
      addingWhileOpen.append(adding);
      d->reject();
    });
    if (from == "key") {
      Activate();
      QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);
    } else if (from == "menu") {
      QAction* item = MenuAction(QStringLiteral("&New"));
      QVERIFY(item != nullptr);
      item->trigger();
    } else {
      QCOMPARE(Frame()->GetToolBar()->GetItemID(0), UINT(ID_FILE_NEW));
      QTest::mouseClick(Button(0), Qt::LeftButton);
    }
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("BUSINESS")});
    QCOMPARE(addingWhileOpen, QList<LONG>{1});
    QCOMPARE(adding, 0);
    QCOMPARE(Document(), doc);
    QCOMPARE(Document()->GetTitle(), QStringLiteral("Untitled"));
    QCOMPARE(Window()->windowTitle(), title);
    QCOMPARE(View()->count, 1);
  }

  void startReachesTheView() {
    QCOMPARE(View()->started, 0);
    QAction* item = MenuAction(QStringLiteral("Start"));
    QVERIFY(item != nullptr);
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(View()->started, 1);
  }

  void secondToolbarButtonOpensTheAboutBox() {
    QCOMPARE(Frame()->GetToolBar()->GetItemID(1), UINT(ID_APP_ABOUT));
    ModalDriver watcher([](QDialog* d) { d->accept(); });
    QTest::mouseClick(Button(1), Qt::LeftButton);
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("About dremo")});
    QCOMPARE(View()->count, 0);
  }

  // ---------------------------------------------------------------------
  // The New command

  void newTaskDialog_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<QList<int>>("radios");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("way");
    // The buttons are clicked in the listed order and the last click decides: MESSAGE followed by
    // SOUND stores "2", not "1".
    QTest::newRow("OK after MESSAGE then SOUND") << "ok" << QList<int>{IDC_RADIO1, IDC_RADIO2} << true << "2";
    QTest::newRow("OK after APPLICATION") << "ok" << QList<int>{IDC_RADIO3} << true << "3";
    QTest::newRow("OK without a way") << "ok" << QList<int>{} << true << "";
    QTest::newRow("Cancel") << "cancel" << QList<int>{IDC_RADIO1} << false << "";
    QTest::newRow("Escape") << "escape" << QList<int>{IDC_RADIO1} << false << "";
    QTest::newRow("close box") << "close" << QList<int>{IDC_RADIO1} << false << "";
  }
  void newTaskDialog() {
    QFETCH(QString, end);
    QFETCH(QList<int>, radios);
    QFETCH(bool, added);
    QFETCH(QString, way);
    Add("first", "1", "7", "8");
    // The dash lies outside Latin-1, so this text survives the way from the edit control to the
    // list and back only if it is kept as UTF-8, which fromStdString expects.
    const QString bus = QStringLiteral("Zahnarzt — Ärztehaus, 2. Stock");
    QString problem;
    QList<LONG> addingWhileOpen;
    ModalDriver watcher([&](QDialog* d) {
      addingWhileOpen.append(adding);
      // The hour and minute texts carry extra characters on purpose. The task keeps both as typed,
      // while its numbers come from the leading digits: "10:30" gives hour 10, and " 5x" gives
      // minute 5 in spite of the space.
      const std::pair<int, QString> texts[] = {
          {IDC_BUS, bus}, {IDC_TIME, "10:30"}, {ID_WAY, "xterm -e top"}, {IDC_minute, " 5x"}};
      for (const auto& [id, text] : texts) {
        QLineEdit* e = Control<QLineEdit>(d, id);
        if (e == nullptr) {
          // A QVERIFY in here would leave just the callback and keep the dialog open, with
          // OnFileNew waiting for it. So trouble is noted in problem, the dialog is rejected, and
          // the test checks the note after the command has returned.
          problem = QStringLiteral("no edit %1").arg(id);
          d->reject();
          return;
        }
        e->setFocus();
        e->insert(text);
      }
      for (int id : radios) QTest::mouseClick(Control<QAbstractButton>(d, id), Qt::LeftButton);
      if (end == "ok") QTest::mouseClick(Control<QAbstractButton>(d, IDOK), Qt::LeftButton);
      if (end == "cancel") QTest::mouseClick(Control<QAbstractButton>(d, IDCANCEL), Qt::LeftButton);
      if (end == "escape") QTest::keyClick(d, Qt::Key_Escape);
      if (end == "close") d->close();
      // If the chosen way of ending did not close the dialog, it is rejected here, so that the
      // test fails with a message instead of hanging.
      if (d->isVisible()) {
        problem = QStringLiteral("the dialog stayed open");
        d->reject();
      }
    });
    View()->OnFileNew();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("BUSINESS")});
    QCOMPARE(addingWhileOpen, QList<LONG>{1});
    QCOMPARE(adding, 0);
    QCOMPARE(View()->started, 0);
    if (!added) {
      QCOMPARE(View()->count, 1);
      QVERIFY(View()->beg->next == nullptr);
      return;
    }
    QCOMPARE(View()->count, 2);
    // The new task goes behind the one added at the top of the test, so it is the second node, and
    // "first" still heads the list.
    const dremo::BusinessNode* e = View()->beg->next;
    QVERIFY(e != nullptr);
    QCOMPARE(QString::fromStdString(e->bus), bus);
    QCOMPARE(QString::fromStdString(e->way), way);
    QCOMPARE(e->chour, std::string("10:30"));
    QCOMPARE(e->app, std::string("xterm -e top"));
    QCOMPARE(e->cminute, std::string(" 5x"));
    QCOMPARE(e->hour, 10);
    QCOMPARE(e->minute, 5);
    // The next paint shows it.
    QVERIFY(SetViewSize(800, 600));
    QCOMPARE(FirstDifference(Grab(ViewWidget()), Expected(QSize(800, 600), TablePlacements())), QString());
  }

  void newWithoutItsDialogAddsNothing() {
    // The program's resources without the "BUSINESS" template: DoModal fails.
    Shutdown();
    UseTables([](OwnTables& tables) { tables.Without(&res::Tables::dialogs, IDD_DIALOG1); });
    QVERIFY(Start());
    ModalDriver watcher([](QDialog* d) { d->reject(); });
    // A value that the command does not set by itself: the 0 checked below shows that adding is
    // reset even when the dialog cannot be made, not merely left as it was.
    adding = 7;
    View()->OnFileNew();
    QCOMPARE(watcher.captions, QStringList());
    QCOMPARE(adding, 0);
    QCOMPARE(View()->count, 0);
  }

  // ---------------------------------------------------------------------
  // Commands without a handler, prompts and tool tips

  void toolbarButtons_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<UINT>("id");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("tip");
    // Indexes 4 and 8 have no row, though the count of ten in the test includes them. A disabled
    // command with a string still has its prompt and tip, as Cut shows; Print expects both to be
    // empty.
    QTest::newRow("New") << 0 << UINT(ID_FILE_NEW) << true << "Create a new document" << "New";
    QTest::newRow("About") << 1 << UINT(ID_APP_ABOUT) << true
                           << "Display program information, version number and copyright" << "About";
    QTest::newRow("Open") << 2 << UINT(ID_FILE_OPEN) << true << "Open an existing document" << "Open";
    QTest::newRow("Save") << 3 << UINT(ID_FILE_SAVE) << true << "Save the active document" << "Save";
    QTest::newRow("Cut") << 5 << UINT(ID_EDIT_CUT) << false << "Cut the selection and put it on the Clipboard"
                         << "Cut";
    QTest::newRow("Copy") << 6 << UINT(ID_EDIT_COPY) << false
                          << "Copy the selection and put it on the Clipboard" << "Copy";
    QTest::newRow("Paste") << 7 << UINT(ID_EDIT_PASTE) << false << "Insert Clipboard contents" << "Paste";
    QTest::newRow("Print") << 9 << UINT(ID_FILE_PRINT) << false << "" << "";
  }
  void toolbarButtons() {
    QFETCH(int, index);
    QFETCH(UINT, id);
    QFETCH(bool, enabled);
    QFETCH(QString, prompt);
    QFETCH(QString, tip);
    QCOMPARE(Frame()->GetToolBar()->GetCount(), 10);
    QCOMPARE(Frame()->GetToolBar()->GetItemID(index), id);
    QAbstractButton* b = Button(index);
    QVERIFY(b != nullptr);
    QCOMPARE(b->isEnabled(), enabled);
    QCOMPARE(b->toolTip(), tip);
    QCOMPARE(MessagePane(), QStringLiteral("Ready"));
    // The prompt follows the mouse through events, so its text is waited for, not read at once.
    // For Print the pane must go from "Ready" to empty, and leaving the button must bring "Ready"
    // back.
    QTest::mouseMove(b);
    QTRY_COMPARE(MessagePane(), prompt);
    QTest::mouseMove(ViewWidget(), QPoint(400, 300));
    QTRY_COMPARE(MessagePane(), QStringLiteral("Ready"));
  }

  // A command has one action: its menu item, its toolbar button and its keys
  // are the same object, so they can never disagree.
  void menuToolbarAndKeysShareOneAction() {
    QAction* item = MenuAction(QStringLiteral("&New"));
    QVERIFY(item != nullptr);
    QCOMPARE(Frame()->GetCommandAction(ID_FILE_NEW), item);
    QCOMPARE(Frame()->GetToolBar()->GetItemAction(0), item);
    QCOMPARE(item->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_N)});
    QVERIFY(!item->isIconVisibleInMenu());  // the menu shows no toolbar pictures
    // A command of the toolbar and two keys, in no menu.
    QAction* cut = Frame()->GetCommandAction(ID_EDIT_CUT);
    QVERIFY(cut != nullptr);
    QCOMPARE(Frame()->GetToolBar()->GetItemAction(5), cut);
    // The lists are compared in order, so Ctrl+X has to come before Shift+Delete.
    QCOMPARE(cut->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}));
    // Keys of a command in neither: the next pane.
    QAction* next = Frame()->GetCommandAction(ID_NEXT_PANE);
    QVERIFY(next != nullptr);
    QCOMPARE(next->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F6)});
    QCOMPARE(Frame()->GetCommandAction(ID_FILE_SAVE_AS), nullptr);  // nowhere at all
  }

  void buttonImagesShowTheBitmapOnTheButtonFace() {
    const QImage strip = res::LoadBitmap(IDR_MAINFRAME);
    QVERIFY(!strip.isNull());
    for (int index : {0, 1, 2}) {
      const QImage icon = Frame()->GetToolBar()->GetItemAction(index)->icon().pixmap(QSize(16, 15)).toImage();
      QCOMPARE(icon.size(), QSize(16, 15));
      int opaque = 0;
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 16; ++x) {
          // The strip holds the pictures side by side, each 16 pixels wide: column 3 of button 1
          // is column 19 of the strip. Light grey, 0xC0C0C0, must come out transparent, and every
          // other colour opaque and unchanged.
          const QRgb src = strip.pixel(index * 16 + x, y);
          const QRgb got = icon.pixel(x, y);
          if ((src & 0xFFFFFF) == 0xC0C0C0) {
            QCOMPARE(qAlpha(got), 0);
          } else {
            ++opaque;
            QCOMPARE(qAlpha(got), 255);
            QCOMPARE(got & 0xFFFFFF, src & 0xFFFFFF);
          }
        }
      }
      // New and About have pictures, Open has none.
      QCOMPARE(opaque > 20, index < 2);
    }
  }

  void keysOfCommandsWithoutAHandlerDoNothing() {
    Add("kept", "2", "3", "4");
    ModalDriver watcher([](QDialog* d) { d->reject(); });
    Activate();
    // Several of these keys belong to editing commands such as Cut, Paste and Delete. The task
    // added above has to outlast them all, and no dialog may open.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Z, Qt::ControlModifier},      {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},      {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Backspace, Qt::AltModifier},  {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_F6, Qt::NoModifier},          {Qt::Key_F6, Qt::ShiftModifier},
    };
    for (const auto& [key, mods] : keys) QTest::keyClick(Window(), key, mods);
    ProcessPending();
    QCOMPARE(watcher.captions, QStringList());
    QCOMPARE(View()->count, 1);
    QCOMPARE(Frame(), AfxGetMainWnd());
    QCOMPARE(Window()->windowTitle(), QStringLiteral("Untitled - dremo"));
    QCOMPARE(MenuAction(QStringLiteral("&New"))->isEnabled(), true);
    // The same way of pressing works for the commands that have a handler.
    QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);
    // This watcher has been listening since before the other keys, so a single caption also shows
    // that none of them opened a dialog. Without this last key, the test would pass even if no key
    // reached the window.
    QCOMPARE(watcher.captions, QStringList{QStringLiteral("BUSINESS")});
  }

  void menuPrompts() {
    QMenu* file = FileMenu();
    file->popup(Window()->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QCOMPARE(MessagePane(), QString());  // the pop-up itself is highlighted
    file->setActiveAction(MenuAction(QStringLiteral("&New")));
    QCOMPARE(MessagePane(), QStringLiteral("Create a new document"));
    file->setActiveAction(MenuAction(QStringLiteral("Start")));
    QCOMPARE(MessagePane(), QString());
    file->setActiveAction(MenuAction(QStringLiteral("E&xit")));
    QCOMPARE(MessagePane(), QStringLiteral("Quit the application; prompts to save documents"));
    file->hide();
    QTRY_COMPARE(MessagePane(), QStringLiteral("Ready"));
  }

  void statusBarPanes() {
    CStatusBar* bar = Frame()->GetStatusBar();
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->GetCount(), 4);
    const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (int i = 0; i < 4; ++i) QCOMPARE(bar->GetItemID(i), ids[i]);
    QCOMPARE(bar->GetPaneText(0), QStringLiteral("Ready"));
    // The message pane stands left of the indicators, which are wide enough
    // for their texts; offscreen the lock keys cannot be read, so they are blank.
    int left = bar->GetPaneLabel(0)->geometry().right();
    const char* texts[] = {"CAP", "NUM", "SCRL"};
    for (int i = 1; i < 4; ++i) {
      QLabel* pane = bar->GetPaneLabel(i);
      QVERIFY(pane->isVisible());
      QVERIFY(pane->geometry().left() > left);
      left = pane->geometry().left();
      // The panes are blank here, so their width is measured against the text each would show with
      // its key on.
      QVERIFY(pane->width() >= pane->fontMetrics().horizontalAdvance(QString::fromLatin1(texts[i - 1])));
      QCOMPARE(AfxGetLockKeyState(ids[i]), -1);
      QCOMPARE(pane->text(), QString());
    }
  }

  // ---------------------------------------------------------------------
  // Docking

  void toolbarDocksAndFloats() {
    QToolBar* bar = Bar();
    QCOMPARE(Window()->toolBarArea(bar), Qt::TopToolBarArea);
    QVERIFY(bar->isMovable());
    QVERIFY(bar->isFloatable());
    QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);

    // The window already owns this bar, so addToolBar moves it to the left edge and does not add a
    // second one.
    Window()->addToolBar(Qt::LeftToolBarArea, bar);
    ProcessPending();
    QCOMPARE(Window()->toolBarArea(bar), Qt::LeftToolBarArea);
    QCOMPARE(bar->orientation(), Qt::Vertical);
    {
      // Each watcher has a block of its own, so it is gone before the next one starts and its
      // captions hold the one dialog opened by its own click.
      ModalDriver watcher([](QDialog* d) { d->reject(); });
      QTest::mouseClick(Button(0), Qt::LeftButton);
      QCOMPARE(watcher.captions, QStringList{QStringLiteral("BUSINESS")});
    }

    // Floated: QToolBar has no call for it, so the window's saved state is
    // given the bar's floating geometry, as if the user had dragged it out.
    Float(bar, QRect(300, 300, 240, 40));
    QTRY_VERIFY(bar->isFloating());
    QVERIFY(bar->isVisible());
    {
      ModalDriver watcher([](QDialog* d) { d->reject(); });
      QTest::mouseClick(Button(0), Qt::LeftButton);
      QCOMPARE(watcher.captions, QStringList{QStringLiteral("BUSINESS")});
    }
    QCOMPARE(Window()->createPopupMenu(), nullptr);  // no menu that hides the bar for good
  }

  // ---------------------------------------------------------------------
  // Failures of the bars

  void barFailures_data() {
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("trace");
    QTest::newRow("no toolbar") << "toolbar" << "Failed to create toolbar\n";
    QTest::newRow("no toolbar bitmap") << "bitmap" << "Failed to create toolbar\n";
    QTest::newRow("no CAP string") << "string 59137" << "Failed to create status bar\n";
  }
  void barFailures() {
    QFETCH(QString, remove);
    QFETCH(QString, trace);
    UseTables([&](OwnTables& tables) {
      // Without an id the whole table of that kind is left out; with one, as for the string below,
      // a single entry is.
      if (remove == "toolbar") tables.Without(&res::Tables::toolbars);
      if (remove == "bitmap") tables.Without(&res::Tables::bitmaps);
      if (remove == "string 59137") tables.Without(&res::Tables::strings, 59137);
    });
    QString err;
    {
      StderrCapture capture;
      QCOMPARE(Start(), FALSE);
      err = capture.text();
    }
    QVERIFY2(err.contains(trace), qPrintable(err));
    // A toolbar that cannot be made stops the start before the status bar is tried, so its message
    // must not appear as well.
    if (trace.contains("toolbar")) QVERIFY(!err.contains("status bar"));
    ProcessPending();
    QCOMPARE(AfxGetMainWnd(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY(qobject_cast<QMainWindow*>(w) == nullptr || !w->isVisible());
  }

  // ---------------------------------------------------------------------
  // The table

  void tableAtTwoSizes_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("800 x 600") << 800 << 600;
    QTest::newRow("400 x 600") << 400 << 600;
  }
  void tableAtTwoSizes() {
    QFETCH(int, width);
    QFETCH(int, height);
    Add("Call the dentist", "1", "10", "30");
    Add("Water the plants", "2", "09", "5");
    Add("Backup", "3", "18", "00");
    // The way is matched exactly, so " 1" with its leading space gets no label, and the empty
    // minute places no text. This row adds two texts to the list below, where the others add four.
    Add("No way", " 1", "ten", "");
    View()->Invalidate(TRUE);
    QVERIFY(SetViewSize(width, height));
    // At 800 x 600 this gives halfW 400, fifthH 120, col1 150 and col3 500, with the first row at
    // y 140. At a width of 400, col1 is 200 - 250 = -50, so the first column begins left of the
    // view.
    const int halfW = width / 2, fifthH = height / 5, col1 = halfW - 250, col3 = halfW + 100;
    const QList<Placed> want = {
        {"BUSINESS", col1, 20},
        {"WORK", halfW - 40, 20},
        {"HOUR", col3 - 10, 20},
        {"MINUTE", col3 + 70, 20},
        {"Call the dentist", col1, fifthH + 20},
        {"Message", halfW - 50, fifthH + 20},
        {"10", col3, fifthH + 20},
        {"30", col3 + 80, fifthH + 20},
        {"Water the plants", col1, fifthH + 40},
        {"Sound", halfW - 50, fifthH + 40},
        {"09", col3, fifthH + 40},
        {"5", col3 + 80, fifthH + 40},
        {"Backup", col1, fifthH + 60},
        {"Application", halfW - 50, fifthH + 60},
        {"18", col3, fifthH + 60},
        {"00", col3 + 80, fifthH + 60},
        {"No way", col1, fifthH + 80},
        {"ten", col3, fifthH + 80},
    };
    const QImage got = Grab(ViewWidget());
    QCOMPARE(FirstDifference(got, Expected(QSize(width, height), want)), QString());

    // Each text's ink begins at its top-left corner: within a few pixels to
    // the right of x and below y, inside one line.
    const QFontMetrics fm(QGuiApplication::font());
    for (const Placed& t : want) {
      if (t.x < 0) continue;
      // The searched area reaches 5 pixels above the line and 5 below it, so ink that strays out
      // is found and fails the check. A text that left no ink gives a null box, whose left() of 0
      // fails as well, since every x here is above 0.
      const QRect box = DarkBox(got, QRect(t.x, t.y - 5, fm.horizontalAdvance(t.text) + 5, fm.height() + 10));
      QVERIFY2(box.left() >= t.x && box.left() <= t.x + 3, qPrintable(t.text));
      QVERIFY2(box.top() >= t.y && box.bottom() < t.y + fm.height(), qPrintable(t.text));
    }
    if (col1 < 0) {
      // Cut at the left edge, not moved: the same pixels as the text drawn from col1.
      QVERIFY(DarkBox(got, QRect(0, 20, 5, fm.height())).isValid());
    }
  }

  void laterTextsCoverWhatRunsIntoTheirColumn() {
    QVERIFY(SetViewSize(800, 600));
    Add("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", "1", "10", "30");
    View()->Invalidate(TRUE);
    const QList<Placed> want = TablePlacements();
    QCOMPARE(want.size(), 8);
    // The first four placements are the headers, so index 4 is the long text. It starts at x 150
    // and must be wider than the 650 pixels left, so that it runs under every later column of its
    // row.
    QVERIFY(QFontMetrics(QGuiApplication::font()).horizontalAdvance(want[4].text) > 800 - 150);
    QCOMPARE(FirstDifference(Grab(ViewWidget()), Expected(QSize(800, 600), want)), QString());
  }

  void redrawOfAnEmptiedList() {
    // Neither number divides evenly: 801 halves to 400 and 603 / 5 is 120, so the erase rectangle
    // is 800 x 600 and leaves one column and three rows uncovered.
    QVERIFY(SetViewSize(801, 603));
    Add("only", "1", "1", "1");
    View()->Invalidate(TRUE);
    // Paints the row once while it is still in the list, so that the redraw below has old pixels
    // to cover.
    Grab(ViewWidget());
    View()->RemoveTask(nullptr, View()->beg, 0);
    const dremo::TableGeometry g = View()->GetTableGeometry();
    {
      CClientDC dc(View());
      View()->RedrawTable(dc, g);
    }
    // The erase rectangle: a black outline from (0, 0) to (799, 599).
    const QImage want = Expected(QSize(801, 603), {{"LIST  IS EMPTY!", g.col1, 20}}, QRect(0, 0, 800, 600));
    QCOMPARE(FirstDifference(Grab(ViewWidget()), want), QString());
    QCOMPARE(QColor(Grab(ViewWidget()).pixel(800, 300)), QColor(Qt::white));  // outside the rectangle

    // It stays until the next paint, which shows the four headers alone.
    View()->Invalidate(TRUE);
    QCOMPARE(FirstDifference(Grab(ViewWidget()), Expected(QSize(801, 603), TablePlacements())), QString());
    QCOMPARE(TablePlacements().size(), 4);
  }

  void longTextsShowTheirVisibleStart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("drawn");  // how much of it the plain drawing needs
    QString mib = QStringLiteral("Start of a very long business text ");
    while (mib.size() < (1 << 20)) mib += QStringLiteral("and more words ");
    QTest::newRow("1 MiB") << mib << 5000;
    // A length of -1 makes left() return the whole text. These two rows need that, since what can
    // be seen may lie far from the start of the string.
    QTest::newRow("zero-width characters first")
        << QString(200000, QChar(0x200B)) + QStringLiteral("seen after them") + QString(5000, QLatin1Char('x'))
        << -1;
    QString rtl;
    for (int i = 0; i < 400; ++i) rtl += QString::fromUtf8("שלום עולם ");
    QTest::newRow("right-to-left run") << rtl + QStringLiteral(" end ") + QString(5000, QLatin1Char('y')) << -1;
  }
  void longTextsShowTheirVisibleStart() {
    QFETCH(QString, text);
    QFETCH(int, drawn);
    QVERIFY(SetViewSize(800, 600));
    View()->AddTask(text.toStdString(), "1", "10", "", "30");
    View()->Invalidate(TRUE);
    const QImage got = Grab(ViewWidget());
    // The whole text drawn by plain Qt; only its start can be seen, and
    // the columns drawn after it cover the rest.
    QList<Placed> want = TablePlacements();
    QCOMPARE(want.size(), 8);
    QCOMPARE(want[4].text, text);
    const QImage expected = Expected(QSize(800, 600), {{text.left(drawn), want[4].x, want[4].y}});
    // The strip starts at col1 (400 - 250 = 150) and at the first row (120 + 20 = 140). Its 200
    // pixels end at x 349, just before the label at 350, so the later columns cannot differ from
    // the plain drawing inside it.
    const QRect row(150, 140, 200, QFontMetrics(QGuiApplication::font()).height());
    QCOMPARE(FirstDifference(got.copy(row), expected.copy(row)), QString());
    // Whatever the drawing leaves out, the list must still hold the complete text.
    QCOMPARE(View()->beg->bus.size(), text.toStdString().size());
  }

  // ---------------------------------------------------------------------
  // Closing

  void closingTheWindowDestroysViewAndDocument() {
    Add("freed", "1", "1", "1");
    Add("with the view", "2", "2", "2");
    // A QPointer turns null when its widget is deleted, so the checks below can tell a destroyed
    // window from one that is merely hidden.
    QPointer<QWidget> view = ViewWidget();
    QPointer<QWidget> window = Window();
    Window()->close();
    ProcessPending();
    QVERIFY(view.isNull());
    QVERIFY(window.isNull());
    QCOMPARE(AfxGetMainWnd(), nullptr);
    // The template belongs to the application and is still there after the window has gone, so it
    // can be asked whether any document is left.
    CDocTemplate* t = App()->m_pDocManager->GetTemplates().front();
    QVERIFY(t->GetDocuments().empty());
  }
};

QTEST_MAIN(ViewTest)
#include "view_test.moc"
