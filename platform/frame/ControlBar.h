#pragma once
// The frame and control-bar styles, and the base of the frame's control
// bars: a bar that lives in a frame and may dock on some of its sides.
#include "base/Afx.h"
#include "base/WindowStyles.h"

class CFrameWnd;
class QMainWindow;

// Frame and control-bar styles.
enum : DWORD {
  FWS_ADDTOTITLE = 0x00008000,

  TBSTYLE_FLAT = 0x0800,

  CBRS_ALIGN_LEFT = 0x1000,
  CBRS_ALIGN_TOP = 0x2000,
  CBRS_ALIGN_RIGHT = 0x4000,
  CBRS_ALIGN_BOTTOM = 0x8000,
  CBRS_ALIGN_ANY = 0xF000,
  CBRS_BORDER_LEFT = 0x0100,
  CBRS_BORDER_TOP = 0x0200,
  CBRS_BORDER_RIGHT = 0x0400,
  CBRS_BORDER_BOTTOM = 0x0800,
  CBRS_TOOLTIPS = 0x0010,
  CBRS_FLYBY = 0x0020,
  CBRS_SIZE_DYNAMIC = 0x0004,
  CBRS_GRIPPER = 0x00400000,
  CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
  CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
  CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
  CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
};

// The dock-bar ids of DockControlBar; 0 docks on the side the bar's style names.
enum : UINT {
  AFX_IDW_DOCKBAR_TOP = 0xE81B,
  AFX_IDW_DOCKBAR_LEFT = 0xE81C,
  AFX_IDW_DOCKBAR_RIGHT = 0xE81D,
  AFX_IDW_DOCKBAR_BOTTOM = 0xE81E,
};

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  ~CControlBar() override;
  // The sides (CBRS_ALIGN_*) the bar may dock on; 0 keeps it where it is.
  void EnableDocking(DWORD dwDockStyle);

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;

 protected:
  CControlBar() = default;
  // The first step of creating a bar in the frame pParentWnd: the frame's
  // window, or null when the parent is no frame with a window or the bar
  // exists already. Records the dock site, the style and the id.
  QMainWindow* BeginCreate(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  // The last step: the bar's widget is made; the frame learns of the bar.
  void EndCreate(QWidget* bar);

  CFrameWnd* m_pDockSite = nullptr;
  UINT m_nID = 0;
  friend class CFrameWnd;
};
