#include "view/View.h"

#include <QAccessible>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/WindowStyles.h"
#include "doc/Document.h"
#include "frame/Frame.h"
#include "view/ViewTable.h"
#include "view/ViewTableAccessible.h"

// ---------------------------------------------------------------------------
// The view's window: the view paints it.

class CView::Widget : public QWidget {
 public:
  Widget(CView* view, QWidget* parent) : QWidget(parent), m_view(view) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);
  }
  ~Widget() override {
    if (m_view != nullptr) m_view->WidgetDestroyed();
  }
  QSize sizeHint() const override { return QSize(800, 600); }

  CView* m_view;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (m_view != nullptr) m_view->Paint(this, event->region());
  }
  void resizeEvent(QResizeEvent*) override {
    if (m_view != nullptr) m_view->m_bRedraw = true;
  }
  // Where a moved or newly shown window stands, the backing store holds
  // someone else's pixels.
  void moveEvent(QMoveEvent*) override {
    if (m_view != nullptr) m_view->m_bNeedsFull = true;
  }
  void showEvent(QShowEvent*) override {
    if (m_view != nullptr) m_view->m_bNeedsFull = true;
  }
};

namespace {
// The views whose client contexts drew what is not on the screen yet.
std::vector<CView*>& ViewsWithPendingOutput() {
  static std::vector<CView*> views;
  return views;
}
}  // namespace

// ---------------------------------------------------------------------------
// The view

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
  auto& pending = ViewsWithPendingOutput();
  pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
  if (m_pFrame != nullptr) m_pFrame->ViewDestroyed(this);
  if (auto* w = static_cast<Widget*>(GetSafeHwnd())) {
    w->m_view = nullptr;
    Attach(nullptr);
    delete w;
  }
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

void CView::AssertValid() const { CWnd::AssertValid(); }

void CView::Dump(CDumpContext& dc) const { CWnd::Dump(dc); }

BOOL CView::Create(QWidget* parent, CCreateContext* pContext) {
  CREATESTRUCT cs;
  cs.style = static_cast<long>(WS_CHILD | WS_VISIBLE);
  if (!PreCreateWindow(cs)) return FALSE;
  // Before the first window: assistive technology may ask about it at once.
  AfxInstallViewAccessibility();
  auto* w = new Widget(this, parent);
  Attach(w);
  if (SendCreate(&cs) == -1) {
    w->m_view = nullptr;
    Attach(nullptr);
    delete w;
    return FALSE;
  }
  if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr) pContext->m_pCurrentDoc->AddView(this);
  return TRUE;
}

CView* CView::FromHandle(const QObject* object) {
  const auto* w = dynamic_cast<const Widget*>(object);
  return w != nullptr ? w->m_view : nullptr;
}

void CView::OnInitialUpdate() { Invalidate(TRUE); }

BOOL CView::OnCmdMsg(UINT nID, int nCode) {
  if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode) ? TRUE : FALSE;
}

void CView::Invalidate(BOOL) {
  m_bRedraw = true;
  if (QWidget* w = GetSafeHwnd()) w->update();
}

void CView::Paint(QWidget* widget, const QRegion& region) {
  if (m_bRedraw) {
    m_bRedraw = false;
    m_output.Clear();
    m_base = QImage();
    m_bBaseUnshown = false;
  }
  QPainter p(widget);
  // A flush's own repaint: the backing store holds everything else already.
  if (m_bFlushing && !m_bNeedsFull && m_output.PendingArea().contains(region.boundingRect())) {
    if (m_bBaseUnshown) p.drawImage(QPoint(0, 0), m_base);
    m_bBaseUnshown = false;
    m_output.DrawPending(p);
    return;
  }
  // What is pending stays so: this paint may be a grab, not the screen's.
  DrawContent(p, widget->rect());
  if (region.contains(widget->rect())) m_bNeedsFull = false;
}

void CView::DrawContent(QPainter& p, const QRect& client) {
  if (!m_base.isNull()) {
    p.drawImage(QPoint(0, 0), m_base);
  } else {
    p.fillRect(client, Qt::white);
    m_pPainter = &p;
    {
      CPaintDC dc(this);
      OnDraw(&dc);
    }
    m_pPainter = nullptr;
  }
  m_output.DrawAll(p);
}

void CView::Record(DrawOp op) {
  auto& pending = ViewsWithPendingOutput();
  if (std::find(pending.begin(), pending.end(), this) == pending.end()) pending.push_back(this);
  m_output.Add(std::move(op), GetSafeHwnd()->rect());
}

void CView::KeepOutputAsImage() {
  QWidget* w = GetSafeHwnd();
  const qreal dpr = w->devicePixelRatioF();
  QImage base((QSizeF(w->size()) * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  base.setDevicePixelRatio(dpr);
  {
    QPainter p(&base);
    DrawContent(p, w->rect());
  }
  m_base = std::move(base);
  // What was pending is in the image now, and shown from it at the flush.
  m_bBaseUnshown = true;
  m_output.ForgetOperations();
}

void CView::FlushAllClientOutput() {
  // A flush's repaint can run code that draws and flushes again.
  std::vector<CView*> views;
  views.swap(ViewsWithPendingOutput());
  for (CView* view : views) view->FlushClientOutput();
}

void CView::FlushClientOutput() {
  auto& pending = ViewsWithPendingOutput();
  pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
  QWidget* w = GetSafeHwnd();
  if (w == nullptr || !m_output.HasPending()) return;
  // Drawing that stays outside what later drawing covers has piled up (an
  // odd-sized view, redrawn many times without a paint): keep it as pixels.
  // This runs OnDraw, so it waits for the flush, when the client contexts'
  // drawing (and the table walk behind it) is done.
  if (m_output.TooLong()) KeepOutputAsImage();
  if (!w->isVisible()) return;
  const QRect area = m_output.PendingArea().intersected(w->rect());
  if (area.isEmpty()) return;
  m_bFlushing = true;
  w->repaint(area);
  m_bFlushing = false;
}

void CView::WidgetDestroyed() {
  auto* w = static_cast<Widget*>(GetSafeHwnd());
  if (w != nullptr) w->m_view = nullptr;
  Attach(nullptr);
  m_timers.clear();
  if (m_bAutoDelete) delete this;
}

namespace {
DWORD TickCount() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

UINT_PTR CView::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  QWidget* w = GetSafeHwnd();
  if (w == nullptr || lpfnTimer == nullptr) return 0;
  // As on Windows: at least 10 ms, at most 0x7FFFFFFF.
  const int interval = static_cast<int>(std::min<UINT>(std::max<UINT>(nElapse, 10), 0x7FFFFFFF));
  QPointer<QTimer>& slot = m_timers[nIDEvent];
  delete slot.data();  // setting an existing timer again replaces it
  auto* timer = new QTimer(w);
  timer->setInterval(interval);
  QObject::connect(timer, &QTimer::timeout, w,
                   [w, nIDEvent, lpfnTimer] { lpfnTimer(w, WM_TIMER, nIDEvent, TickCount()); });
  timer->start();
  slot = timer;
  return nIDEvent;
}

// ---------------------------------------------------------------------------
// What assistive technology is told of the table's changes

namespace {

// Raises event for each cell of rows nFirstRow to nLastRow. AT-SPI learns of
// new and departing children only from these: Qt's bridge passes no table
// change on.
void NotifyCells(QWidget* w, QAccessible::Event event, int nFirstRow, int nLastRow) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  QAccessibleTableInterface* table = iface != nullptr ? iface->tableInterface() : nullptr;
  if (table == nullptr) return;
  for (int row = std::max(nFirstRow, 0); row <= nLastRow && row < table->rowCount(); ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      if (QAccessibleInterface* cell = table->cellAt(row, column)) {
        QAccessibleEvent e(cell, event);
        QAccessible::updateAccessibility(&e);
      }
    }
  }
}

}  // namespace

void CView::NotifyTableChange(int nChange, int nFirstRow, int nLastRow) {
  QWidget* w = GetSafeHwnd();
  const CViewTable* table = GetAccessibleTable();
  if (w == nullptr || table == nullptr || !QAccessible::isActive()) return;
  const auto type = static_cast<QAccessibleTableModelChangeEvent::ModelChangeType>(nChange);
  QAccessibleTableModelChangeEvent change(w, type);
  change.setFirstRow(nFirstRow);
  change.setLastRow(nLastRow);
  QAccessible::updateAccessibility(&change);
  if (type == QAccessibleTableModelChangeEvent::RowsInserted)
    NotifyCells(w, QAccessible::ObjectCreated, nFirstRow, nLastRow);
  // The name is the empty text exactly while there are no rows.
  const int rows = table->GetRowCount();
  const bool emptied = type != QAccessibleTableModelChangeEvent::RowsInserted && rows == 0;
  const bool filled = type == QAccessibleTableModelChangeEvent::RowsInserted && rows == nLastRow - nFirstRow + 1;
  if (emptied || filled || type == QAccessibleTableModelChangeEvent::ModelReset) {
    QAccessibleEvent named(w, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
  }
}

void CView::NotifyRowsInserted(int nFirstRow, int nLastRow) {
  NotifyTableChange(QAccessibleTableModelChangeEvent::RowsInserted, nFirstRow, nLastRow);
}

void CView::NotifyRowsRemoving(int nFirstRow, int nLastRow) {
  QWidget* w = GetSafeHwnd();
  if (w == nullptr || GetAccessibleTable() == nullptr || !QAccessible::isActive()) return;
  NotifyCells(w, QAccessible::ObjectDestroyed, nFirstRow, nLastRow);
}

void CView::NotifyRowsRemoved(int nFirstRow, int nLastRow) {
  NotifyTableChange(QAccessibleTableModelChangeEvent::RowsRemoved, nFirstRow, nLastRow);
}

void CView::NotifyTableReset() { NotifyTableChange(QAccessibleTableModelChangeEvent::ModelReset, -1, -1); }
