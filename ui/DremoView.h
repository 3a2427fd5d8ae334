#pragma once
// The view: owns the day's list and draws it as a table; handles the New and
// Start commands.
#include "TableGeometry.h"
#include "TaskList.h"
#include "View.h"

class CDremoDoc;

class CDremoView : public CView, public dremo::TaskList {
  DECLARE_DYNCREATE(CDremoView)

 protected:
  CDremoView();

 public:
  ~CDremoView() override;

  CDremoDoc* GetDocument();

  void OnDraw(CDC* pDC) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // The table's coordinates for the present client rectangle.
  dremo::TableGeometry GetTableGeometry() const;
  // The headers and one row per entry.
  void DrawTable(CDC& dc, const dremo::TableGeometry& g);
  // Paints the table's area white inside a black outline.
  void EraseTable(CDC& dc, const dremo::TableGeometry& g);
  // The redraw after a removal: erase, then the table, or "LIST  IS EMPTY!"
  // when the list is empty.
  void RedrawTable(CDC& dc, const dremo::TableGeometry& g);

  // ID_FILE_NEW: the "BUSINESS" dialog; OK adds its entry to the list.
  void OnFileNew();
  // ID_FILE_START.
  void OnFileStart();

 protected:
  DECLARE_MESSAGE_MAP()
};

// The schedule's globals, all 0 (null) at program start.
extern LONG adding;         // 1 while the new-task dialog is open
extern CDremoView* pview;   // the one view, on which the timer works
extern LONG timerset;       // 1 once the reminder timer has been set
extern LONG checking;       // 1 while a due-task check runs
