/*
 * Stands for one cell or column header, holding just its table, row and column and fetching text
 * and place through the table's Source. A position that has left the table yields an empty name
 * and rectangle and the invalid state. The table object creates the cell, renumbers it when rows
 * move and deletes it, so m_table outlives it.
 */
#include "view/ViewTableCell.h"

#include "view/ViewTable.h"
#include "view/ViewTableAccessible.h"

CViewTableCell::CViewTableCell(CViewTableAccessible* table, int nRow, int nColumn)
    : m_table(table), m_row(nRow), m_column(nColumn) {}

bool CViewTableCell::isValid() const {
  const CViewTable* source = m_table->Source();
  if (source == nullptr || m_column < 0 || m_column >= source->GetColumnCount()) return false;
  // A header's row of -1 passes even with no rows, so headers stay valid in an empty table.
  return m_row < source->GetRowCount();
}

QWindow* CViewTableCell::window() const { return m_table->window(); }

QAccessibleInterface* CViewTableCell::parent() const { return m_table; }

QString CViewTableCell::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !isValid()) return QString();
  const CViewTable* source = m_table->Source();
  return IsHeader() ? source->GetColumnHeader(m_column) : source->GetCellText(m_row, m_column);
}

QRect CViewTableCell::rect() const {
  if (!isValid()) return QRect();
  const CRect r = m_table->Source()->GetCellRect(m_row, m_column);
  // Stays empty rather than being moved to the screen, because state tells an undrawn cell by it.
  if (r.Width() <= 0 || r.Height() <= 0) return QRect();
  return m_table->ToScreen(QRect(r.left, r.top, r.Width(), r.Height()));
}

QAccessible::Role CViewTableCell::role() const { return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }

QAccessible::State CViewTableCell::state() const {
  QAccessible::State s;
  s.readOnly = true;
  if (!isValid()) {
    s.invalid = true;
    return s;
  }
  // A row below the view's bottom edge is in the table but not drawn.
  if (rect().isEmpty()) {
    s.invisible = true;
    s.offscreen = true;
  }
  return s;
}

void* CViewTableCell::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TableCellInterface && !IsHeader()) return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}

QList<QAccessibleInterface*> CViewTableCell::columnHeaderCells() const {
  // Asking the table gives the same registered header object that its child method returns.
  if (QAccessibleInterface* header = m_table->Cell(-1, m_column)) return {header};
  return {};
}

QAccessibleInterface* CViewTableCell::table() const { return m_table; }
