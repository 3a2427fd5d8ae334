#include "view/DeviceContext.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

#include <utility>

#include "view/View.h"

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
  Draw(DrawOp::Text(QPoint(x, y), VisiblePart(text, x, size.width(), fm), font, fm, m_bClient));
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
  CView::FlushAllClientOutput();
  return TRUE;
}

