#include "DremoView.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "base/AfxRes.h"
#include "base/Time.h"
#include "CheckRedraws.h"
#include "DesktopReminders.h"
#include "services/Launch.h"
#include "DremoDoc.h"
#include "MyDlg.h"
#include "resource.h"

LONG adding = 0;
CDremoView* pview = nullptr;
LONG timerset = 0;
LONG checking = 0;

IMPLEMENT_DYNCREATE(CDremoView, CView)

BEGIN_MESSAGE_MAP(CDremoView, CView)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_START, OnFileStart)
END_MESSAGE_MAP()

namespace {
// The part of a clock reading that the check compares.
dremo::ClockReading Reading(const CTime& t) {
  return dremo::ClockReading{t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute()};
}
}  // namespace

CDremoView::CDremoView() {
  count = 0;
  started = 0;
  pview = this;
  beg = nullptr;
  adding = 0;
}

// The view goes when the program ends, and the list with it, as the design
// has it: a user who quits with reminders still to come learns so, on the
// terminal or in the session's journal. Nobody is told of the rows' end: the
// table goes with the view.
CDremoView::~CDremoView() {
  // The programs of the reminders already performed start before the
  // program ends, however it ends.
  WaitForLaunchesInTurn();
  TellUnperformed(count);
  ForgetReadPlace();
  TaskList::DiscardTasks();
}

void TellUnperformed(int count) {
  const std::string line = UnperformedLine(count);
  if (line.empty()) return;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::string UnperformedLine(int count) {
  if (count <= 0) return {};
  const std::string what = count == 1 ? "1 reminder was" : std::to_string(count) + " reminders were";
  return "dremo: " + what + " not performed: the list lives only while dremo runs";
}

void CDremoView::AddTask(const std::string& bus, const std::string& way, const std::string& chour,
                         const std::string& app, const std::string& cminute) {
  ForgetReadPlace();
  TaskList::AddTask(bus, way, chour, app, cminute);
}

// The removing notice reads the row's cells; the entry goes right after it.
dremo::BusinessNode* CDremoView::RemoveTask(dremo::BusinessNode* prev, dremo::BusinessNode* entry, int nRow) {
  NotifyRowsRemoving(nRow, nRow);
  ForgetReadPlace();
  dremo::BusinessNode* successor = TaskList::RemoveTask(prev, entry);
  NotifyRowsRemoved(nRow, nRow);
  return successor;
}

void CDremoView::DiscardTasks() noexcept {
  ForgetReadPlace();
  TaskList::DiscardTasks();
  NotifyTableReset();
}

BOOL CDremoView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

void CDremoView::AssertValid() const { CView::AssertValid(); }

void CDremoView::Dump(CDumpContext& dc) const { CView::Dump(dc); }

CDremoDoc* CDremoView::GetDocument() {
  ASSERT(m_pDocument != nullptr && m_pDocument->IsKindOf(RUNTIME_CLASS(CDremoDoc)));
  return static_cast<CDremoDoc*>(m_pDocument);
}

void CDremoView::OnDraw(CDC* pDC) {
  CDremoDoc* pDoc = GetDocument();
  ASSERT_VALID(pDoc);
  (void)pDoc;
  const dremo::TableGeometry g = GetTableGeometry();
  DrawTable(*pDC, g);
}

dremo::TableGeometry CDremoView::GetTableGeometry() const {
  CRect rect;
  GetClientRect(&rect);
  return dremo::TableGeometry::FromClient(rect.Width(), rect.Height());
}

namespace {
// Hands each placed text to the device context.
struct TextOutTo {
  CDC& dc;
  void operator()(const dremo::TextPlacement& t) const {
    dc.TextOut(t.x, t.y, QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size())));
  }
};
}  // namespace

void CDremoView::DrawTable(CDC& dc, const dremo::TableGeometry& g) {
  CRect rect;
  GetClientRect(&rect);
  dremo::PlaceTable(*this, g, rect.Height(), TextOutTo{dc});
}

void CDremoView::EraseTable(CDC& dc, const dremo::TableGeometry& g) {
  Rectangle(dc.m_hDC, 0, 0, g.EraseRight(), g.EraseBottom());
}

void CDremoView::RedrawTable(CDC& dc, const dremo::TableGeometry& g) {
  EraseTable(dc, g);
  CRect rect;
  GetClientRect(&rect);
  dremo::PlaceRedraw(*this, g, rect.Height(), TextOutTo{dc});
}

// ---------------------------------------------------------------------------
// The table for assistive technology

namespace {

constexpr int kColumns = 4;

// Where the table's drawing puts its headers and its rows' texts, taken from
// the drawing walk itself over a sample list of two rows.
struct TableLayout {
  std::array<dremo::TextPlacement, kColumns> headers;
  std::array<int32_t, kColumns> cellX;
  int32_t firstRowY = 0;
  int32_t rowPitch = 0;
};

TableLayout LayoutFor(const dremo::TableGeometry& g) {
  dremo::TaskList sample;
  sample.AddTask("", "1", "", "", "");
  sample.AddTask("", "1", "", "", "");
  TableLayout l;
  int n = 0;
  dremo::PlaceTable(sample, g, std::numeric_limits<int32_t>::max(), [&](const dremo::TextPlacement& t) {
    if (n < kColumns) {
      l.headers[n] = t;
    } else if (n < 2 * kColumns) {
      l.cellX[n - kColumns] = t.x;
      l.firstRowY = t.y;
    } else {
      l.rowPitch = t.y - l.firstRowY;
    }
    ++n;
  });
  return l;
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int CDremoView::GetColumnCount() const { return kColumns; }

CString CDremoView::GetColumnHeader(int nColumn) const {
  if (nColumn < 0 || nColumn >= kColumns) return CString();
  return FromUtf8(LayoutFor(GetTableGeometry()).headers[nColumn].text);
}

const dremo::BusinessNode* CDremoView::EntryAt(int nRow) const {
  if (nRow < 0 || nRow >= count) return nullptr;
  const bool placeHolds = readPlace.entry != nullptr && readPlace.head == beg && readPlace.count == count &&
                          readPlace.row <= nRow;
  int row = placeHolds ? readPlace.row : 0;
  const dremo::BusinessNode* e = placeHolds ? readPlace.entry : beg;
  for (; row < nRow && e != nullptr; ++row) e = e->next;
  if (e == nullptr) {
    ForgetReadPlace();
    return nullptr;
  }
  readPlace = ReadPlace{row, e, beg, count};
  return e;
}

CString CDremoView::GetCellText(int nRow, int nColumn) const {
  const dremo::BusinessNode* e = EntryAt(nRow);
  if (e == nullptr) return CString();
  switch (nColumn) {
    case 0:
      return QString::fromStdString(e->bus);
    case 1: {
      const char* label = dremo::WayLabel(e->way);
      return label != nullptr ? QString::fromLatin1(label) : QString();
    }
    case 2:
      return QString::fromStdString(e->chour);
    case 3:
      return QString::fromStdString(e->cminute);
    default:
      return CString();
  }
}

// A cell covers its text as drawn, a line of the font high (an empty text a
// pixel wide): a screen reader's review of the window places the words by it.
CRect CDremoView::GetCellRect(int nRow, int nColumn) const {
  if (nRow < -1 || nRow >= count || nColumn < 0 || nColumn >= kColumns) return CRect();
  CRect client;
  GetClientRect(&client);
  const TableLayout l = LayoutFor(GetTableGeometry());
  const int64_t y = nRow < 0 ? l.headers[0].y : l.firstRowY + int64_t{l.rowPitch} * nRow;
  if (y >= client.Height()) return CRect();
  const int left = nRow < 0 ? l.headers[nColumn].x : l.cellX[nColumn];
  const QString text = nRow < 0 ? GetColumnHeader(nColumn) : GetCellText(nRow, nColumn);
  // Each character is at least a pixel wide: what lies past the right edge
  // need not be measured (an entry's text may be very long).
  const qsizetype seen = std::max<qsizetype>(client.Width() - left, 0) + 1;
  const QFontMetrics fm(QGuiApplication::font());
  const int width = std::max(fm.horizontalAdvance(text.left(seen)), 1);
  return CRect(left, static_cast<int>(y), left + width, static_cast<int>(y) + fm.height());
}

CString CDremoView::GetEmptyText() const { return FromUtf8(dremo::kEmptyListText); }

// ---------------------------------------------------------------------------

void CDremoView::OnFileNew() {
  MyDlg dlg;
  InterlockedExchange(&adding, 1);
  if (dlg.DoModal() == IDOK) {
    // A day that ended while the dialog was open ends before the new entry.
    if (due.NewDayBeforeAdd(Reading(CTime::GetCurrentTime()))) DiscardTasks();
    AddTask(dlg.bus.toStdString(), dlg.way.toStdString(), dlg.chour.toStdString(), dlg.app.toStdString(),
            dlg.cminute.toStdString());
    // Started, the list takes new entries at the front.
    const int row = started != 0 ? 0 : count - 1;
    NotifyRowsInserted(row, row);
    Invalidate(TRUE);
  }
  adding = 0;
}

void CDremoView::OnFileStart() {
  started = 1;
  // Until the first check, Start's reading is where the catch-up begins.
  due.RecordStart(Reading(CTime::GetCurrentTime()));
  if (timerset == 0) {
    SetTimer(1, 2000, TimerProc);
    timerset = 1;
  }
}

void TimerProc(HWND, UINT, UINT_PTR, DWORD) {
  dremo::GuardedTick(adding, checking, [] { pview->CheckTasks(); });
}

dremo::ReminderActions& CDremoView::Reminders() {
  static DesktopReminders desktop;
  return reminders != nullptr ? *reminders : desktop;
}

void CDremoView::ShowTable() {
  if (redraws != nullptr) redraws->Show();
}

void CDremoView::FireTask(const dremo::BusinessNode& entry) {
  dremo::ReminderActions& actions = Reminders();
  switch (entry.reminder) {
    case dremo::Reminder::kMessage:
      ShowTable();
      actions.ShowMessage();
      break;
    case dremo::Reminder::kSound:
      ShowTable();
      actions.Beep();
      break;
    case dremo::Reminder::kApplication:
      actions.RunCommandLine(entry.app);
      break;
    case dremo::Reminder::kNone:
      break;
  }
}

// The table on the screen follows the check at most once a frame, and is as
// the list stands whenever the user is reminded and when the check ends.
void CDremoView::CheckTasks() {
  CClientDC dc(this);
  const dremo::TableGeometry g = GetTableGeometry();
  dremo::DueWalk walk = due.Walk(*this, Reading(CTime::GetCurrentTime()));
  if (walk.EndsTheDay()) {
    DiscardTasks();
    EraseTable(dc, g);
    GdiFlush();
    return;
  }
  CheckRedraws checkRedraws(*this, dc, g);
  redraws = &checkRedraws;
  struct Done {
    CheckRedraws*& redraws;
    ~Done() { redraws = nullptr; }
  } done{redraws};
  while (dremo::BusinessNode* entry = walk.Next()) {
    FireTask(*entry);
    walk.Removed(RemoveTask(walk.Before(), entry, walk.Row()));
    checkRedraws.Redraw();
  }
  checkRedraws.Show();
}
