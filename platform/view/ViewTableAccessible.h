#pragma once
// A view that draws a table, as assistive technology sees it: a table whose
// column headers and cells read the view's CViewTable each time they are
// asked for, named by the table's empty text while it has no rows. The cell
// objects live as long as their cell exists: the view's change events
// (CView::NotifyRowsInserted and the others) move them with their rows.
#include <QAccessibleWidget>

#include <map>
#include <utility>

class CViewTable;

class CViewTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit CViewTableAccessible(QWidget* widget);
  ~CViewTableAccessible() override;

  // The view's table; null once the view is gone.
  const CViewTable* Source() const;
  // The header of column nColumn (nRow -1) or a cell; null outside the table.
  QAccessibleInterface* Cell(int nRow, int nColumn) const;
  // A rectangle of the view's client area on the screen.
  QRect ToScreen(const QRect& client) const;

  // QAccessibleInterface
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  // QAccessibleTableInterface: a table that shows no selection.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return QString(); }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

 private:
  using Key = std::pair<int, int>;  // row (-1: the headers), column

  // Forgets the cells for which drop is true and moves each other one to
  // the row that move gives it.
  template <class Drop, class Move>
  void Rebuild(Drop drop, Move move);

  mutable std::map<Key, QAccessible::Id> m_cells;
};

// Makes views that provide a CViewTable known to assistive technology as
// tables. Installed once, before the first view's window is made.
void AfxInstallViewAccessibility();
