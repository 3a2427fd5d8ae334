#pragma once
// One cell of a view's accessible table, or one of its column headers: it
// reads its text and place from the view whenever asked.
#include <QAccessible>

class CViewTableAccessible;

class CViewTableCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // nRow -1 makes the header of column nColumn.
  CViewTableCell(CViewTableAccessible* table, int nRow, int nColumn);

  bool IsHeader() const { return m_row < 0; }
  void MoveToRow(int nRow) { m_row = nRow; }
  const CViewTableAccessible* Table() const { return m_table; }

  // QAccessibleInterface
  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  // QAccessibleTableCellInterface (body cells only)
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return m_column; }
  int rowIndex() const override { return m_row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

 private:
  CViewTableAccessible* m_table;
  int m_row;
  int m_column;
};
