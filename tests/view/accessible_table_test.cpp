// The view as assistive technology reads it: a table with the four headers as
// column headers and one row per entry whose cells read what the table shows,
// named "LIST  IS EMPTY!" while the list is empty; after entries made with New,
// after the check removes due entries and after the midnight discard. Where
// Qt's accessibility bridge is on (atspi_session.sh), the change events the
// view raises are checked too, and the cell objects a screen reader holds
// follow their rows; on the offscreen platform Qt raises no events at all.
#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <vector>

#include "DremoView.h"
#include "base/Time.h"
#include "view/View.h"
#include "app_session.h"
#include "modal.h"
#include "resource.h"
#include "schedule.h"

using namespace support;

namespace {

const QString kEmpty = QStringLiteral("LIST  IS EMPTY!");
const QStringList kHeaders{"BUSINESS", "WORK", "HOUR", "MINUTE"};

// One event the view raised, as "rows inserted 0-0", "rows removed 1-1",
// "reset", "name", or "created 0,1" and "destroyed 0,1" for a cell.
std::vector<QString>& Seen() {
  static std::vector<QString> seen;
  return seen;
}

void Record(QAccessibleEvent* event) {
  QAccessibleInterface* iface = event->accessibleInterface();
  const bool ofCell = iface != nullptr && iface->tableCellInterface() != nullptr && iface->parent() != nullptr &&
                      iface->parent()->object() == ViewWidget();
  if (ofCell && (event->type() == QAccessible::ObjectCreated || event->type() == QAccessible::ObjectDestroyed)) {
    QAccessibleTableCellInterface* cell = iface->tableCellInterface();
    Seen().push_back(QStringLiteral("%1 %2,%3")
                         .arg(event->type() == QAccessible::ObjectCreated ? "created" : "destroyed")
                         .arg(cell->rowIndex())
                         .arg(cell->columnIndex()));
    return;
  }
  if (event->object() == nullptr || event->object() != ViewWidget()) return;
  if (event->type() == QAccessible::NameChanged) {
    Seen().push_back("name");
  } else if (event->type() == QAccessible::TableModelChanged) {
    auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
    const auto range = QStringLiteral(" %1-%2").arg(change->firstRow()).arg(change->lastRow());
    switch (change->modelChangeType()) {
      case QAccessibleTableModelChangeEvent::RowsInserted:
        Seen().push_back("rows inserted" + range);
        break;
      case QAccessibleTableModelChangeEvent::RowsRemoved:
        Seen().push_back("rows removed" + range);
        break;
      case QAccessibleTableModelChangeEvent::ModelReset:
        Seen().push_back("reset");
        break;
      default:
        Seen().push_back("other change");
    }
  }
}

// The events for the four cells of row: "created 2,0" ... "created 2,3".
QStringList Cells(const char* what, int row) {
  QStringList out;
  for (int c = 0; c < 4; ++c) out.append(QStringLiteral("%1 %2,%3").arg(what).arg(row).arg(c));
  return out;
}

QStringList Events() {
  QStringList out(Seen().begin(), Seen().end());
  Seen().clear();
  return out;
}

QAccessibleInterface* Table() { return QAccessible::queryAccessibleInterface(ViewWidget()); }

// The cells' names, row by row, read through the table interface.
QList<QStringList> Rows() {
  QAccessibleTableInterface* t = Table()->tableInterface();
  QList<QStringList> rows;
  for (int r = 0; r < t->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c) {
      QAccessibleInterface* cell = t->cellAt(r, c);
      cells.append(cell != nullptr ? cell->text(QAccessible::Name) : "<no cell>");
    }
    rows.append(cells);
  }
  return rows;
}

// The same rows read from the last up.
QList<QStringList> RowsFromTheLast() {
  QAccessibleTableInterface* t = Table()->tableInterface();
  QList<QStringList> rows;
  for (int r = t->rowCount() - 1; r >= 0; --r) {
    QStringList cells;
    for (int c = t->columnCount() - 1; c >= 0; --c) cells.prepend(t->cellAt(r, c)->text(QAccessible::Name));
    rows.prepend(cells);
  }
  return rows;
}

// The column headers as the table's first children, with their role.
QStringList HeaderChildren() {
  QStringList out;
  QAccessibleInterface* t = Table();
  for (int c = 0; c < t->tableInterface()->columnCount(); ++c) {
    QAccessibleInterface* h = t->child(c);
    if (h == nullptr || h->role() != QAccessible::ColumnHeader) return {"<not a header>"};
    out.append(h->text(QAccessible::Name));
  }
  return out;
}

}  // namespace

class AccessibleTableTest : public QObject {
  Q_OBJECT

 private:
  QDateTime m_now;
  ReminderRecorder m_reminders;
  bool m_events = false;  // Qt raises accessibility events here

  // Makes an entry through the "BUSINESS" dialog, as a user does.
  void New(const QString& bus, int radio, const QString& hour, const QString& minute) {
    QString problem;
    ModalDriver watcher([&](QDialog* d) {
      const std::pair<int, QString> texts[] = {{IDC_BUS, bus}, {IDC_TIME, hour}, {IDC_minute, minute}};
      for (const auto& [id, text] : texts) {
        QLineEdit* e = Control<QLineEdit>(d, id);
        if (e == nullptr) {
          problem = QStringLiteral("no edit %1").arg(id);
          d->reject();
          return;
        }
        e->setText(text);
      }
      if (radio != 0) QTest::mouseClick(Control<QAbstractButton>(d, radio), Qt::LeftButton);
      QTest::mouseClick(Control<QAbstractButton>(d, IDOK), Qt::LeftButton);
    });
    View()->OnFileNew();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
  void Add(const char* bus, const char* way, const char* hour, const char* minute) {
    View()->AddTask(bus, way, hour, "", minute);
  }
  // The changes of the list after which the cells are read again: by the
  // check, by New, and by the list's own calls.
  struct Change {
    const char* name;
    std::function<void()> make;
    QList<QStringList> want;
  };
  std::vector<Change> Changes() {
    const QStringList a{"A", "Message", "11", "30"}, b{"B", "Sound", "12", "30"}, c{"C", "Application", "10", "30"},
        d{"D", "Sound", "9", "5"};
    const auto addD = [this] { Add("D", "2", "9", "5"); };
    return {
        {"the check removes the row read last",
         [this] {
           m_now = At(10, 30, 1);
           Tick();
         },
         {a, b}},
        {"the check removes every row, then an entry",
         [this, addD] {
           m_now = At(12, 30, 1);
           Tick();
           addD();
         },
         {d}},
        {"the check's midnight discard, then an entry",
         [this, addD] {
           m_now = At(0, 0, 1, QDate(2026, 12, 23));
           Tick();
           addD();
         },
         {d}},
        {"New after midnight",
         [this] {
           m_now = At(0, 0, 1, QDate(2026, 12, 23));
           New("D", IDC_RADIO2, "9", "5");
         },
         {d}},
        {"an entry at the front", addD, {d, a, b, c}},
        {"the list's removal of the first entry", [] { View()->RemoveTask(nullptr, View()->beg, 0); }, {b, c}},
        {"the list's discard, then as many entries",
         [addD] {
           View()->DiscardTasks();
           for (int i = 0; i < 3; ++i) addD();
         },
         {d, d, d}},
    };
  }

  // The events since the last call, when Qt raises them here.
  void CheckEvents(const QStringList& want) {
    const QStringList seen = Events();
    if (m_events) QCOMPARE(seen, want);
  }

 private slots:
  void initTestCase() {
    // Where the bridge should be on, a test run without it is a failure.
    const bool required = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    QAccessible::installUpdateHandler(Record);
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive() || !required, 5000);
    m_events = QAccessible::isActive();
    if (!m_events) qInfo("Qt's accessibility bridge is off here: the change events are not checked");
  }

  void init() {
    checking = 0;
    adding = 0;
    timerset = 0;
    m_now = At(9, 0, 0);
    CTime::SetClockForTesting([this] { return m_now; });
    QVERIFY(Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    QVERIFY(SetViewSize(kViewW, kViewH));
    // A test's callback may hold its own locals: none outlives it.
    m_reminders.onEvent = [] {};
    View()->SetReminders(&m_reminders);
    Events();
  }

  void cleanup() {
    if (View() != nullptr) View()->SetReminders(nullptr);
    Shutdown();
    CTime::SetClockForTesting({});
  }

  void readsTheEntriesMadeWithNew() {
    QAccessibleInterface* t = Table();
    QVERIFY(t != nullptr);
    QCOMPARE(t->role(), QAccessible::Table);
    QVERIFY(t->tableInterface() != nullptr);
    QCOMPARE(t->text(QAccessible::Name), kEmpty);
    QCOMPARE(t->tableInterface()->columnCount(), 4);
    QCOMPARE(t->tableInterface()->rowCount(), 0);
    QCOMPARE(t->childCount(), 4);
    QCOMPARE(HeaderChildren(), kHeaders);
    for (int c = 0; c < 4; ++c) QCOMPARE(t->tableInterface()->columnDescription(c), kHeaders[c]);

    New("call Anna", IDC_RADIO1, "10", "30");
    CheckEvents(QStringList{"rows inserted 0-0"} + Cells("created", 0) + QStringList{"name"});
    QCOMPARE(Table()->text(QAccessible::Name), QString());
    New(QStringLiteral("Zahnarzt — Ärztehaus"), IDC_RADIO3, " 7x", "05");
    New("no way chosen", 0, "23", "59");
    CheckEvents(QStringList{"rows inserted 1-1"} + Cells("created", 1) + QStringList{"rows inserted 2-2"} +
                Cells("created", 2));
    const QList<QStringList> want{{"call Anna", "Message", "10", "30"},
                                  {QStringLiteral("Zahnarzt — Ärztehaus"), "Application", " 7x", "05"},
                                  {"no way chosen", "", "23", "59"}};
    QCOMPARE(Rows(), want);
    QCOMPARE(Table()->childCount(), 16);
    QCOMPARE(HeaderChildren(), kHeaders);

    // Each cell is a child in row order, knows its place and its header.
    QAccessibleInterface* cell = Table()->tableInterface()->cellAt(1, 2);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(Table()->indexOfChild(cell), 4 + 1 * 4 + 2);
    QCOMPARE(Table()->child(4 + 1 * 4 + 2), cell);
    QCOMPARE(cell->parent(), Table());
    QAccessibleTableCellInterface* ci = cell->tableCellInterface();
    QVERIFY(ci != nullptr);
    QCOMPARE(ci->rowIndex(), 1);
    QCOMPARE(ci->columnIndex(), 2);
    QCOMPARE(ci->columnHeaderCells().size(), 1);
    QCOMPARE(ci->columnHeaderCells().at(0)->text(QAccessible::Name), QString("HOUR"));

    // Started, New puts the entry at the front.
    View()->OnFileStart();
    New("first now", IDC_RADIO2, "8", "0");
    CheckEvents(QStringList{"rows inserted 0-0"} + Cells("created", 0));
    QCOMPARE(Rows().at(0), (QStringList{"first now", "Sound", "8", "0"}));
    QCOMPARE(Rows().size(), 4);
  }

  // Where a cell says it is, the table draws its text, as wide and as high,
  // and the position finds the cell again; rows below the bottom edge are
  // listed, not shown.
  void cellsStandWhereTheirTextsAreDrawn() {
    for (int i = 0; i < 40; ++i) Add(qPrintable(QString::number(i)), "2", "9", "1");
    const dremo::TableGeometry g = View()->GetTableGeometry();
    QList<std::pair<int, QPoint>> drawn;  // row (-1 headers), top-left in the view
    int n = 0;
    dremo::PlaceTable(*View(), g, ViewWidget()->height(), [&](const dremo::TextPlacement& t) {
      drawn.append({n < 4 ? -1 : (n - 4) / 4, QPoint(t.x, t.y)});
      ++n;
    });
    QAccessibleInterface* t = Table();
    const QFontMetrics fm(QGuiApplication::font());
    QCOMPARE(t->tableInterface()->rowCount(), 40);
    const int shownRows = drawn.last().first + 1;
    QVERIFY(shownRows > 1 && shownRows < 40);
    for (int i = 0; i < drawn.size(); ++i) {
      const auto& [row, at] = drawn[i];
      const int column = i % 4;
      QAccessibleInterface* cell = row < 0 ? t->child(column) : t->tableInterface()->cellAt(row, column);
      const QRect r = cell->rect();
      const QPoint global = ViewWidget()->mapToGlobal(at);
      const QString where = QStringLiteral("row %1 column %2").arg(row).arg(column);
      QVERIFY2(r.topLeft() == global, qPrintable(where));
      // The white cell the text is drawn in.
      const QSize drawnCell(fm.horizontalAdvance(cell->text(QAccessible::Name)), fm.height());
      QVERIFY2(r.size() == drawnCell, qPrintable(where));
      QVERIFY(!cell->state().invisible);
      QCOMPARE(t->childAt(global.x() + 2, global.y() + 2), cell);
    }
    QAccessibleInterface* hidden = t->tableInterface()->cellAt(shownRows, 0);
    QCOMPARE(hidden->text(QAccessible::Name), QString::number(shownRows));
    QVERIFY(hidden->state().invisible);
    QVERIFY(hidden->rect().isEmpty());
  }

  void followsTheCheckRemovingDueEntries() {
    Add("A", "1", "10", "30");
    Add("B", "2", "11", "30");
    Add("C", "3", "10", "30");
    Add("D", "2", "10", "30");
    View()->OnFileStart();
    Tick();  // the first reading: nothing due
    QAccessibleInterface* b = Table()->tableInterface()->cellAt(1, 0);
    const QAccessible::Id dId = QAccessible::uniqueId(Table()->tableInterface()->cellAt(3, 0));

    // While a reminder runs, its entry is still in the table.
    QList<QList<QStringList>> atReminder;
    m_reminders.onEvent = [&] { atReminder.append(Rows()); };
    m_now = At(10, 30, 1);
    Tick();
    // Each row's cells are told gone while they still read their entry.
    CheckEvents(Cells("destroyed", 0) + QStringList{"rows removed 0-0"} + Cells("destroyed", 1) +
                QStringList{"rows removed 1-1"} + Cells("destroyed", 1) + QStringList{"rows removed 1-1"});
    const QStringList a{"A", "Message", "10", "30"}, bb{"B", "Sound", "11", "30"},
        c{"C", "Application", "10", "30"}, d{"D", "Sound", "10", "30"};
    QCOMPARE(atReminder, (QList<QList<QStringList>>{{a, bb, c, d}, {bb, c, d}, {bb, d}}));
    QCOMPARE(Rows(), QList<QStringList>{bb});
    QCOMPARE(Table()->text(QAccessible::Name), QString());
    if (m_events) {
      // The cell a screen reader held moved up with its row; a removed
      // row's cells are gone.
      QCOMPARE(QAccessible::accessibleInterface(dId), nullptr);
      QCOMPARE(b->tableCellInterface()->rowIndex(), 0);
      QCOMPARE(b->text(QAccessible::Name), QString("B"));
      QCOMPARE(Table()->tableInterface()->cellAt(0, 0), b);
    }

    // The last one: the table is empty and says so.
    m_now = At(11, 30, 1);
    Tick();
    CheckEvents(Cells("destroyed", 0) + QStringList{"rows removed 0-0", "name"});
    QCOMPARE(Table()->tableInterface()->rowCount(), 0);
    QCOMPARE(Table()->text(QAccessible::Name), kEmpty);
    QCOMPARE(HeaderChildren(), kHeaders);
  }

  // Reading a row walks on from the row read before it: after each change of
  // the list the rows read are the list's, forwards and backwards.
  void readsTheListAfterEachChange_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("readLast");  // the row read before the change
    const std::vector<Change> changes = Changes();
    for (int i = 0; i < static_cast<int>(changes.size()); ++i) {
      for (int row : {0, 2}) QTest::addRow("%s, row %d read before", changes[i].name, row) << i << row;
    }
  }
  void readsTheListAfterEachChange() {
    QFETCH(int, change);
    QFETCH(int, readLast);
    Add("A", "1", "11", "30");
    Add("B", "2", "12", "30");
    Add("C", "3", "10", "30");
    View()->OnFileStart();
    Tick();  // the first reading: nothing due
    QCOMPARE(Rows().size(), 3);
    QCOMPARE(Table()->tableInterface()->cellAt(readLast, 0)->text(QAccessible::Name), QString("ABC").mid(readLast, 1));
    const Change c = Changes()[change];
    c.make();
    // From the last row first: a read at or below the row read before the
    // change is where a remembered place would be used.
    QCOMPARE(RowsFromTheLast(), c.want);
    QCOMPARE(Rows(), c.want);
    QCOMPARE(Table()->tableInterface()->cellAt(static_cast<int>(c.want.size()), 0), nullptr);
  }

  void tellsTheDiscard_data() {
    QTest::addColumn<bool>("byNew");
    QTest::newRow("the check at midnight") << false;
    QTest::newRow("New after midnight") << true;
  }
  void tellsTheDiscard() {
    QFETCH(bool, byNew);
    Add("A", "1", "10", "30");
    Add("B", "2", "11", "30");
    Tick();  // a first reading of the day
    const QAccessible::Id aId = QAccessible::uniqueId(Table()->tableInterface()->cellAt(0, 0));
    QAccessibleInterface* header = Table()->child(0);
    m_now = At(0, 0, 1, QDate(2026, 12, 23));
    if (byNew) {
      New("new day", IDC_RADIO1, "7", "0");
      CheckEvents(QStringList{"reset", "name", "rows inserted 0-0"} + Cells("created", 0) + QStringList{"name"});
      QCOMPARE(Rows(), QList<QStringList>{(QStringList{"new day", "Message", "7", "0"})});
    } else {
      Tick();
      CheckEvents({"reset", "name"});
      QCOMPARE(Table()->tableInterface()->rowCount(), 0);
      QCOMPARE(Table()->text(QAccessible::Name), kEmpty);
      QCOMPARE(Table()->childCount(), 4);
    }
    if (m_events) {
      QCOMPARE(QAccessible::accessibleInterface(aId), nullptr);
      QCOMPARE(Table()->child(0), header);  // the headers stay
    }
    QCOMPARE(HeaderChildren(), kHeaders);
  }
};

int main(int argc, char* argv[]) { return RunInProcess<AccessibleTableTest>(argc, argv); }

#include "accessible_table_test.moc"
