#pragma once
// What a view that draws a table tells assistive technology about it: the
// column headers, the rows and their cells, read from the view each time they
// are asked for, so that a screen reader always hears what the view shows now.
#include "base/Afx.h"

class CViewTable {
 public:
  virtual ~CViewTable() = default;

  virtual int GetColumnCount() const = 0;
  virtual CString GetColumnHeader(int nColumn) const = 0;
  virtual int GetRowCount() const = 0;
  // nRow from 0 to GetRowCount() - 1, nColumn from 0 to GetColumnCount() - 1.
  virtual CString GetCellText(int nRow, int nColumn) const = 0;
  // Where the cell stands in the view's client area; nRow -1 is the header
  // row. Empty when the cell is not drawn (below the view's bottom edge).
  virtual CRect GetCellRect(int nRow, int nColumn) const = 0;
  // What the table says of itself while it has no rows.
  virtual CString GetEmptyText() const = 0;
};
