/*
 * Ties a bar's widget to its frame: BeginCreate checks and records the frame, the caller makes the
 * widget, EndCreate attaches and announces it, and the destructor undoes both.
 */
#include "frame/ControlBar.h"

#include <QMainWindow>
#include <QToolBar>

#include "frame/DockSides.h"
#include "frame/Frame.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::~CControlBar() {
  // The frame clears its pointer to this bar, so a later UpdateCommandUI cannot reach a deleted
  // one.
  if (m_pDockSite != nullptr) m_pDockSite->BarDestroyed(this);
  delete GetSafeHwnd();
}

QMainWindow* CControlBar::BeginCreate(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (pParentWnd == nullptr || !pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) || GetSafeHwnd() != nullptr)
    return nullptr;
  auto* frame = static_cast<CFrameWnd*>(pParentWnd);
  QMainWindow* window = frame->GetMainWindow();
  if (window == nullptr) return nullptr;
  m_pDockSite = frame;
  m_dwStyle = dwStyle;
  m_nID = nID;
  return window;
}

void CControlBar::EndCreate(QWidget* bar) {
  bar->setVisible((m_dwStyle & WS_VISIBLE) != 0);
  Attach(bar);
  // Needs the m_pDockSite that a successful BeginCreate has set.
  m_pDockSite->BarCreated(this);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  auto* bar = qobject_cast<QToolBar*>(GetSafeHwnd());
  if (bar == nullptr) return;
  // A frame style of 0 sets no limit; otherwise the common sides remain: 0xF000 with 0x2000 leaves
  // top.
  const DWORD sides = m_pDockSite != nullptr && m_pDockSite->m_dwDockStyle != 0
                          ? m_dwDockStyle & m_pDockSite->m_dwDockStyle
                          : m_dwDockStyle;
  bar->setMovable(m_dwDockStyle != 0);
  bar->setFloatable(m_dwDockStyle != 0);
  bar->setAllowedAreas(ToolBarAreasOf(sides));
}
