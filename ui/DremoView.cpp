#include "DremoView.h"

#include "base/AfxRes.h"
#include "frame/Attention.h"
#include "services/Beep.h"
#include "DremoDoc.h"
#include "services/Launch.h"
#include "Message.h"
#include "MyDlg.h"
#include "base/Time.h"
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

CDremoView::~CDremoView() { DiscardTasks(); }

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

void CDremoView::OnFileNew() {
  MyDlg dlg;
  InterlockedExchange(&adding, 1);
  if (dlg.DoModal() == IDOK) {
    // A day that ended while the dialog was open ends before the new entry.
    due.DiscardIfNewDay(*this, Reading(CTime::GetCurrentTime()));
    AddTask(dlg.bus.toStdString(), dlg.way.toStdString(), dlg.chour.toStdString(), dlg.app.toStdString(),
            dlg.cminute.toStdString());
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

namespace {

// The desktop's reminders: the modal "MESSAGE" dialog, the beep, and the
// entry's command line started as a program (never through a shell).
class DesktopReminders : public dremo::ReminderActions {
 public:
  void ShowMessage() override {
    AfxRequestAttention();
    Message dlg;
    dlg.DoModal();
  }
  void Beep() override {
    AfxRequestAttention();
    MessageBeep(MB_OK);
  }
  void RunCommandLine(const std::string& commandLine) override {
    WinExec(QString::fromStdString(commandLine), SW_SHOWNORMAL);
  }
};

// Connects the due-entry walk to this check's device context and geometry.
class ViewCheckOps : public dremo::DueCheckOps {
 public:
  ViewCheckOps(CDremoView& view, CDC& dc, const dremo::TableGeometry& g) : view_(view), dc_(dc), g_(g) {}
  void FireTask(const dremo::BusinessNode& entry) override { entry.FireTask(view_.Reminders()); }
  // Each step's drawing is on the screen, in one repaint, before the next
  // reminder can run.
  void RedrawTable() override {
    view_.RedrawTable(dc_, g_);
    GdiFlush();
  }
  void EraseTable() override {
    view_.EraseTable(dc_, g_);
    GdiFlush();
  }

 private:
  CDremoView& view_;
  CDC& dc_;
  const dremo::TableGeometry& g_;
};

}  // namespace

dremo::ReminderActions& CDremoView::Reminders() {
  static DesktopReminders desktop;
  return reminders != nullptr ? *reminders : desktop;
}

void CDremoView::CheckTasks() {
  CClientDC dc(this);
  const dremo::TableGeometry g = GetTableGeometry();
  ViewCheckOps ops(*this, dc, g);
  due.Run(*this, Reading(CTime::GetCurrentTime()), ops);
}
