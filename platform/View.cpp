#include "View.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include "App.h"
#include "Frame.h"

// ---------------------------------------------------------------------------
// The view's window: paints from the view's retained surface.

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
  void paintEvent(QPaintEvent*) override {
    if (m_view != nullptr) m_view->Paint(this);
  }
  void resizeEvent(QResizeEvent*) override {
    if (m_view != nullptr) m_view->m_bRedraw = true;
  }
};

// ---------------------------------------------------------------------------
// Device contexts

CDC::CDC(CView* pView, bool bShow)
    : m_hDC(this),
      m_pView(pView),
      m_pWindow(pView != nullptr ? pView->GetSafeHwnd() : nullptr),
      m_bShow(bShow) {}

CDC::~CDC() = default;

QImage* CDC::GetSurface() const {
  if (m_pView == nullptr || m_pWindow == nullptr) return nullptr;
  return m_pView->PrepareSurface();
}

void CDC::Shown(const QRect& area) {
  if (!m_bShow || m_pWindow == nullptr || !m_pWindow->isVisible()) return;
  const QRect visible = area.intersected(m_pWindow->rect());
  if (!visible.isEmpty()) m_pWindow->repaint(visible);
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

void SetDefaults(QPainter& p) {
  p.setFont(QGuiApplication::font());
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::white);
  p.setBackground(Qt::white);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setLayoutDirection(Qt::LeftToRight);
}

}  // namespace

BOOL CDC::TextOut(int x, int y, const CString& text) {
  QImage* surface = GetSurface();
  if (surface == nullptr) return FALSE;
  const QFont font = QGuiApplication::font();
  const QFontMetrics fm(font);
  const QSize size = surface->deviceIndependentSize().toSize();
  // Nothing of the text can be seen: left of the edge, right of it, above or below.
  if (text.isEmpty() || x >= size.width() || y >= size.height() || y + fm.height() <= 0) return TRUE;
  const QString part = VisiblePart(text, x, size.width(), fm);
  QRect area;
  {
    QPainter p(surface);
    SetDefaults(p);
    const QPoint baseline(x, y + fm.ascent());
    p.drawText(baseline, part);
    area = fm.boundingRect(part).translated(baseline).adjusted(-2, -2, 2, 2);
    area = area.united(QRect(x, y, fm.horizontalAdvance(part), fm.height()));
  }
  Shown(area);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (hdc == nullptr) return FALSE;
  QImage* surface = hdc->GetSurface();
  if (surface == nullptr) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const QRect outer(left, top, right - left, bottom - top);
  if (outer.isEmpty()) return TRUE;
  {
    QPainter p(surface);
    p.fillRect(outer, Qt::black);
    if (outer.width() > 2 && outer.height() > 2) p.fillRect(outer.adjusted(1, 1, -1, -1), Qt::white);
  }
  hdc->Shown(outer);
  return TRUE;
}

CPaintDC::CPaintDC(CView* pView) : CDC(pView, false) {}

namespace {
CView* AsView(CWnd* pWnd) {
  return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(pWnd) : nullptr;
}
}  // namespace

CClientDC::CClientDC(CWnd* pWnd) : CDC(AsView(pWnd), true) {}

// ---------------------------------------------------------------------------
// The view

CRuntimeClass CView::classCView = {"CView", static_cast<int>(sizeof(CView)), 0xFFFF, nullptr,
                                   RUNTIME_CLASS(CWnd)};
CRuntimeClass* CView::GetRuntimeClass() const { return RUNTIME_CLASS(CView); }

BEGIN_MESSAGE_MAP(CView, CWnd)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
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

void CView::OnInitialUpdate() { Invalidate(TRUE); }

BOOL CView::OnCmdMsg(UINT nID, int nCode) {
  if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode) ? TRUE : FALSE;
}

void CView::Invalidate(BOOL) {
  m_bRedraw = true;
  if (QWidget* w = GetSafeHwnd()) w->update();
}

QImage* CView::PrepareSurface() {
  QWidget* w = GetSafeHwnd();
  if (w == nullptr) return nullptr;
  const qreal dpr = w->devicePixelRatioF();
  const QSize pixels = (QSizeF(w->size()) * dpr).toSize().expandedTo(QSize(1, 1));
  if (m_surface.size() != pixels || m_surface.devicePixelRatio() != dpr) {
    m_surface = QImage(pixels, QImage::Format_RGB32);
    m_surface.setDevicePixelRatio(dpr);
    m_surface.fill(Qt::white);
    m_bRedraw = true;
  }
  return &m_surface;
}

void CView::Paint(QWidget* widget) {
  QImage* surface = PrepareSurface();
  if (surface == nullptr) return;
  if (m_bRedraw) {
    m_bRedraw = false;
    surface->fill(Qt::white);
    CPaintDC dc(this);
    OnDraw(&dc);
  }
  QPainter p(widget);
  p.drawImage(QPoint(0, 0), *surface);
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
