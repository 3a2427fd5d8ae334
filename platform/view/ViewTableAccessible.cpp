/*
 * Presents a view's table to assistive technology as a Qt accessible table. Lookups by child
 * index, by row and column or by screen point all end in one cell lookup, which makes a cell
 * object on first request and keeps its Qt id in a map keyed by row and column, row -1 being the
 * headers. Counts and texts are read from the view on each call. Change events must arrive as rows
 * come and go, because they rekey that map so that each kept cell object stays with its row.
 */
#include "view/ViewTableAccessible.h"

#include <QWidget>

#include <vector>

#include "view/View.h"
#include "view/ViewTable.h"
#include "view/ViewTableCell.h"

CViewTableAccessible::CViewTableAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Table) {}

CViewTableAccessible::~CViewTableAccessible() {
  // Qt owns the registered cells and deletes them by id. They hold a bare pointer to this table,
  // so they must go before it does.
  for (const auto& [key, id] : m_cells) QAccessible::deleteAccessibleInterface(id);
}

const CViewTable* CViewTableAccessible::Source() const {
  const CView* view = CView::FromHandle(object());
  return view != nullptr ? view->GetAccessibleTable() : nullptr;
}

QAccessibleInterface* CViewTableAccessible::Cell(int nRow, int nColumn) const {
  const CViewTable* source = Source();
  // Checked against the table's present size even when the cell was made earlier. Row -1 passes
  // with no rows at all, so an empty table still has its headers.
  if (source == nullptr || nRow < -1 || nRow >= source->GetRowCount() || nColumn < 0 ||
      nColumn >= source->GetColumnCount())
    return nullptr;
  const Key key(nRow, nColumn);
  auto it = m_cells.find(key);
  if (it == m_cells.end()) {
    auto* cell = new CViewTableCell(const_cast<CViewTableAccessible*>(this), nRow, nColumn);
    it = m_cells.emplace(key, QAccessible::registerAccessibleInterface(cell)).first;
  }
  return QAccessible::accessibleInterface(it->second);
}

QRect CViewTableAccessible::ToScreen(const QRect& client) const {
  const QWidget* w = widget();
  return QRect(w->mapToGlobal(client.topLeft()), client.size());
}

QString CViewTableAccessible::text(QAccessible::Text t) const {
  const CViewTable* source = Source();
  // A screen reader says a table's name as it comes to the table and in
  // every review of the window: there the empty list is told.
  if (t == QAccessible::Name && source != nullptr && source->GetRowCount() == 0) return source->GetEmptyText();
  return QAccessibleWidget::text(t);
}

int CViewTableAccessible::columnCount() const {
  const CViewTable* source = Source();
  return source != nullptr ? source->GetColumnCount() : 0;
}

int CViewTableAccessible::rowCount() const {
  const CViewTable* source = Source();
  return source != nullptr ? source->GetRowCount() : 0;
}

// The children: the column headers, then the cells row by row.
int CViewTableAccessible::childCount() const { return columnCount() * (rowCount() + 1); }

QAccessibleInterface* CViewTableAccessible::child(int index) const {
  const int columns = columnCount();
  // Zero columns must stop here, before the division. With 3 columns, index 7 gives row 7 / 3 - 1
  // = 1 and column 7 % 3 = 1, and indexes 0 to 2 give the headers; Cell turns away an index past
  // the end.
  if (index < 0 || columns == 0) return nullptr;
  return Cell(index / columns - 1, index % columns);
}

int CViewTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = dynamic_cast<const CViewTableCell*>(child);
  if (cell == nullptr || cell->Table() != this || !cell->isValid()) return -1;
  // The inverse of child: with 3 columns, the cell at row 1, column 1 gives (1 + 1) * 3 + 1 = 7.
  return (cell->IsHeader() ? 0 : (cell->rowIndex() + 1) * columnCount()) + cell->columnIndex();
}

QAccessibleInterface* CViewTableAccessible::childAt(int x, int y) const {
  const CViewTable* source = Source();
  if (source == nullptr) return nullptr;
  const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
  const int rows = source->GetRowCount();
  const int columns = source->GetColumnCount();
  // The rows are drawn from the top down; the first one not drawn ends them.
  for (int row = -1; row < rows; ++row) {
    bool drawn = false;
    for (int column = 0; column < columns; ++column) {
      const CRect r = source->GetCellRect(row, column);
      if (r.Width() <= 0 || r.Height() <= 0) continue;
      drawn = true;
      if (QRect(r.left, r.top, r.Width(), r.Height()).contains(at)) return Cell(row, column);
    }
    // The header row is exempt, so a table that draws no headers still has its rows searched.
    if (!drawn && row >= 0) break;
  }
  return nullptr;
}

void* CViewTableAccessible::interface_cast(QAccessible::InterfaceType t) {
  // The table interface is a second base class, so the cast adjusts the pointer; a plain this,
  // returned as void*, would point at the wrong base.
  if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* CViewTableAccessible::cellAt(int row, int column) const {
  // Cell would answer row -1 with a header, which is not a body cell.
  return row < 0 ? nullptr : Cell(row, column);
}

QString CViewTableAccessible::columnDescription(int column) const {
  const CViewTable* source = Source();
  if (source == nullptr || column < 0 || column >= source->GetColumnCount()) return QString();
  return source->GetColumnHeader(column);
}

template <class Drop, class Move>
void CViewTableAccessible::Rebuild(Drop drop, Move move) {
  // A fresh map, because a row shifted in place could meet the key of a neighbour not yet moved.
  // The rows that move gives must stay distinct, or emplace would leave an id out.
  std::map<Key, QAccessible::Id> kept;
  std::vector<QAccessible::Id> dropped;
  for (const auto& [key, id] : m_cells) {
    if (drop(key)) {
      dropped.push_back(id);
      continue;
    }
    const int row = move(key.first);
    static_cast<CViewTableCell*>(QAccessible::accessibleInterface(id))->MoveToRow(row);
    kept.emplace(Key(row, key.second), id);
  }
  m_cells.swap(kept);
  // Deleted after the swap, when the map no longer holds these ids.
  for (QAccessible::Id id : dropped) QAccessible::deleteAccessibleInterface(id);
}

void CViewTableAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
  const int first = event->firstRow();
  const int last = event->lastRow();
  const auto same = [](int row) { return row; };
  switch (event->modelChangeType()) {
    case QAccessibleTableModelChangeEvent::RowsInserted:
      if (first < 0 || last < first) break;
      // Inserting rows 2 to 3 moves old row 2 to 4; row 1 and the headers stay.
      Rebuild([](const Key&) { return false; },
              [&](int row) { return row >= first ? row + (last - first + 1) : row; });
      return;
    case QAccessibleTableModelChangeEvent::RowsRemoved:
      if (first < 0 || last < first) break;
      // Removing rows 2 to 3 drops their cells and moves old row 5 to 3.
      Rebuild([&](const Key& k) { return k.first >= first && k.first <= last; },
              [&](int row) { return row > last ? row - (last - first + 1) : row; });
      return;
    case QAccessibleTableModelChangeEvent::DataChanged:
      return;  // the cells read their texts afresh
    case QAccessibleTableModelChangeEvent::ModelReset:
      // The headers, at row -1, outlive a reset; only body cells are dropped.
      Rebuild([](const Key& k) { return k.first >= 0; }, same);
      return;
    default:
      break;
  }
  // Columns changed, or rows without a range: nothing old can be trusted.
  Rebuild([](const Key&) { return true; }, same);
}

// ---------------------------------------------------------------------------
// The factory

namespace {

QAccessibleInterface* ViewAccessibleFactory(const QString&, QObject* object) {
  const CView* view = CView::FromHandle(object);
  // Null leaves the object to Qt's other factories.
  if (view == nullptr || view->GetAccessibleTable() == nullptr) return nullptr;
  return new CViewTableAccessible(view->GetSafeHwnd());
}

}  // namespace

void AfxInstallViewAccessibility() { QAccessible::installFactory(ViewAccessibleFactory); }
