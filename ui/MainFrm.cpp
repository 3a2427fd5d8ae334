/*
 * Builds the frame window's bars while the window itself is being created. OnCreate runs the base
 * creation first, then makes the toolbar, the status bar and the docking in turn. A -1 from a
 * failed step makes the window's creation fail.
 */
#include "MainFrm.h"

#include "base/AfxRes.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// The panes of the status bar, left to right.
static UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;

  if (!toolbar.CreateEx(this, TBSTYLE_FLAT,
                        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                            CBRS_SIZE_DYNAMIC,
                        CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !toolbar.LoadToolBar(IDR_MAINFRAME)) {
    AfxTrace("%s", "Failed to create toolbar\n");
    return -1;
  }

  // The array's byte size over the size of one UINT gives the pane count, here 4, so it follows
  // the array when panes change.
  if (!statusbar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !statusbar.SetIndicators(indicators, sizeof(indicators) / sizeof(UINT))) {
    AfxTrace("%s", "Failed to create status bar\n");
    return -1;
  }

  // Docking needs consent from both the bar and the frame, so both calls come before
  // DockControlBar.
  toolbar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&toolbar, 0, nullptr);

  return 0;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  return TRUE;
}

void CMainFrame::AssertValid() const { CFrameWnd::AssertValid(); }

void CMainFrame::Dump(CDumpContext& dc) const { CFrameWnd::Dump(dc); }
