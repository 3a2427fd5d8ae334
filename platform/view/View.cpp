#include "view/View.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <vector>

#include "doc/Document.h"
#include "frame/Frame.h"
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
// Device contexts

CDC::CDC(CView* pView, bool bClient)
    : m_hDC(this),
      m_pView(pView),
      m_pWindow(pView != nullptr ? pView->GetSafeHwnd() : nullptr),
      m_bClient(bClient) {}

CDC::~CDC() {
  if (m_bClient && CanDraw()) m_pView->FlushClientOutput();
}

bool CDC::CanDraw() const {
  if (m_pView == nullptr || m_pWindow == nullptr) return false;
  return m_bClient || m_pView->m_pPainter != nullptr;
}

void CDC::Draw(DrawOp op) {
  if (m_bClient)
    m_pView->Record(std::move(op));
  else
    op.Draw(*m_pView->m_pPainter);
}

namespace {

bool ReordersText(QChar::Direction d) {
  switch (d) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
      return true;
    default:
      return false;
  }
}

// The part of text, drawn from x, that can reach the visible width: a text
// can be far longer than what fits (a whole MiB typed into one entry), and
// laying all of it out would stall the window. Every character takes at
// least one pixel, so "width - x" characters reach the right edge; the
// measurement makes sure of it (zero-width characters), and a margin of one
// glyph's width past the edge keeps whatever the cut touches out of sight
// (half a surrogate pair, a mark cut off its letter). Text with
// right-to-left characters is cut only in front of a left-to-right letter,
// where the reordering of what stands before cannot change.
QString VisiblePart(const QString& text, int x, int width, const QFontMetrics& fm) {
  const qsizetype avail = static_cast<qsizetype>(width) - x;
  const qsizetype len = text.size();
  for (qsizetype n = avail + 16;; n *= 2) {
    if (n >= len) return text;
    qsizetype cut = n;
    bool reorders = false;
    for (qsizetype i = 0; i < cut && !reorders; ++i) reorders = ReordersText(text.at(i).direction());
    if (reorders) {
      while (cut < len && text.at(cut).direction() != QChar::DirL) ++cut;
      if (cut >= len) return text;
    }
    QString part = text.left(cut);
    if (fm.horizontalAdvance(part) >= avail + fm.maxWidth()) return part;
  }
}

}  // namespace

BOOL CDC::TextOut(int x, int y, const CString& text) {
  if (!CanDraw()) return FALSE;
  const QFont font = QGuiApplication::font();
  const QFontMetrics fm(font);
  const QSize size = m_pWindow->size();
  // Nothing of the text can be seen: left of the edge, right of it, above or below.
  if (text.isEmpty() || x >= size.width() || y >= size.height() || y + fm.height() <= 0) return TRUE;
  Draw(DrawOp::Text(QPoint(x, y), VisiblePart(text, x, size.width(), fm), font, fm));
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (hdc == nullptr || !hdc->CanDraw()) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const QRect outer(left, top, right - left, bottom - top);
  if (outer.isEmpty()) return TRUE;
  hdc->Draw(DrawOp::Box(outer));
  return TRUE;
}

CPaintDC::CPaintDC(CView* pView) : CDC(pView, false) {}

namespace {
CView* AsView(CWnd* pWnd) {
  return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(pWnd) : nullptr;
}
}  // namespace

CClientDC::CClientDC(CWnd* pWnd) : CDC(AsView(pWnd), true) {}

BOOL GdiFlush() {
  // A flush's repaint can run code that draws and flushes again.
  std::vector<CView*> views;
  views.swap(ViewsWithPendingOutput());
  for (CView* view : views) view->FlushClientOutput();
  return TRUE;
}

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
