#pragma once
// The view: owns the day's list and draws it as a table, which assistive
// technology reads as a table of the same texts; handles the New and Start
// commands.
#include "core/BusinessNode.h"
#include "core/DueCheck.h"
#include "core/TableGeometry.h"
#include "core/TaskList.h"
#include "ReminderActions.h"
#include "view/View.h"
#include "view/ViewTable.h"

class CDremoDoc;
class CheckRedraws;

class CDremoView : public CView, public dremo::TaskList, private CViewTable {
  DECLARE_DYNCREATE(CDremoView)

 protected:
  CDremoView();

 public:
  ~CDremoView() override;

  CDremoDoc* GetDocument();

  // The list's three changes, as the list makes them, each also forgetting
  // where the last read of a cell stood (the entry it remembers may go).
  // RemoveTask takes the row of entry, whose predecessor is prev, and tells
  // assistive technology of the row's departure; DiscardTasks tells it that
  // the table starts afresh.
  void AddTask(const std::string& bus, const std::string& way, const std::string& chour, const std::string& app,
               const std::string& cminute);
  dremo::BusinessNode* RemoveTask(dremo::BusinessNode* prev, dremo::BusinessNode* entry, int nRow);
  void DiscardTasks() noexcept;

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
  // ID_FILE_START: started = 1; the first time, the 2000 ms reminder timer.
  void OnFileStart();

  // One due-task check: performs and removes every due entry, redrawing the
  // table after each removal (on the screen at most once a frame), or
  // discards the list at 00:00.
  void CheckTasks();
  // Performs the reminder that entry's way chooses. The user sees the table
  // as the list stands when a dialog or a beep reminds them.
  void FireTask(const dremo::BusinessNode& entry);

  // The reminders that FireTask performs: the MESSAGE dialog, the desktop's
  // beep and the program launcher, unless a test puts its own in place
  // (null restores them).
  dremo::ReminderActions& Reminders();
  void SetReminders(dremo::ReminderActions* actions) { reminders = actions; }

  // The table as assistive technology reads it: the four headers, one row
  // per entry with the texts the table draws, "LIST  IS EMPTY!" when empty.
  const CViewTable* GetAccessibleTable() const override { return this; }
 protected:
  DECLARE_MESSAGE_MAP()

 private:
  int GetColumnCount() const override;
  CString GetColumnHeader(int nColumn) const override;
  int GetRowCount() const override { return count; }
  CString GetCellText(int nRow, int nColumn) const override;
  CRect GetCellRect(int nRow, int nColumn) const override;
  CString GetEmptyText() const override;

  // The entry at row nRow, or null. A screen reader reads the cells row by
  // row: the walk starts at the row last reached when it is not below it, so
  // reading every cell costs one walk of the list.
  const dremo::BusinessNode* EntryAt(int nRow) const;
  void ForgetReadPlace() const { readPlace = ReadPlace(); }

  // Where EntryAt last stood, and the list it stood in (an entry is never
  // trusted once the list's head or length differ).
  struct ReadPlace {
    int row = -1;
    const dremo::BusinessNode* entry = nullptr;
    const dremo::BusinessNode* head = nullptr;
    int32_t count = 0;
  };
  mutable ReadPlace readPlace;

  // During a check: puts the check's table on the screen now.
  void ShowTable();

  dremo::DueCheck due;                          // remembers the previous check's reading
  CheckRedraws* redraws = nullptr;              // the running check's
  dremo::ReminderActions* reminders = nullptr;  // null: the desktop's own
};

// The line that tells of count entries never performed, empty when there
// are none: the view says it as it goes with its list.
std::string UnperformedLine(int count);
// Writes that line to standard error, when there is one.
void TellUnperformed(int count);

// The reminder timer's callback: runs CheckTasks on pview unless the
// new-task dialog is open or a check is already running.
void TimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIDEvent, DWORD dwTime);

// The schedule's globals, all 0 (null) at program start.
extern LONG adding;         // 1 while the new-task dialog is open
extern CDremoView* pview;   // the one view, on which the timer works
extern LONG timerset;       // 1 once the reminder timer has been set
extern LONG checking;       // 1 while a due-task check runs
