#pragma once
// The frame window with its control bars: a QMainWindow with the menu,
// accelerators, icon and title of a resource id, a dockable toolbar, a status
// bar with a message pane and key indicators, and the command routing from
// the menu, the keys and the toolbar to the active view, its document, the
// frame and the application.
#include <QPointer>
#include <QString>

#include <map>
#include <vector>

#include "Afx.h"
#include "AfxRes.h"
#include "View.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QShortcut;
class QStatusBar;
class QTimer;
class QToolBar;
class CDocument;

// Window and control-bar styles.
enum : DWORD {
  WS_CHILD = 0x40000000,
  WS_VISIBLE = 0x10000000,
  WS_OVERLAPPEDWINDOW = 0x00CF0000,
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

class CFrameWnd;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  ~CControlBar() override;
  // The sides (CBRS_ALIGN_*) the bar may dock on; 0 keeps it where it is.
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetBarStyle() const { return m_dwStyle; }

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;

 protected:
  CControlBar() = default;
  // The first step of creating a bar in the frame pParentWnd: the frame's
  // window, or null when the parent is no frame with a window or the bar
  // exists already. Records the dock site, the style and the id.
  QMainWindow* BeginCreate(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

  CFrameWnd* m_pDockSite = nullptr;
  UINT m_nID = 0;
  friend class CFrameWnd;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar() = default;
  ~CToolBar() override;

  // Makes the (still empty) toolbar in the frame pParentWnd. FALSE when the
  // parent is not a frame with a window.
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  // Fills it from toolbar resource nIDResource and bitmap nIDResource: one
  // button per command id, the i-th button showing the i-th image; light grey
  // is the button face. FALSE when the bar was not created or the toolbar or
  // its bitmap is missing or too small.
  BOOL LoadToolBar(UINT nIDResource);

  QToolBar* GetToolBarCtrl() const;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  UINT GetItemID(int nIndex) const;  // 0 for a separator
  // The action of item nIndex (null for a separator or a bad index).
  QAction* GetItemAction(int nIndex) const;

 private:
  struct Item {
    UINT id;
    QPointer<QAction> action;
  };
  std::vector<Item> m_items;
  DWORD m_dwCtrlStyle = 0;
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar() = default;
  ~CStatusBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT nID = AFX_IDW_STATUS_BAR);
  // The panes, left to right. ID_SEPARATOR is the message pane (the first
  // one stretches); any other id is an indicator showing its string while its
  // state is on. FALSE when the bar was not created or an indicator has no
  // string.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int GetCount() const { return static_cast<int>(m_panes.size()); }
  UINT GetItemID(int nIndex) const;
  CString GetPaneText(int nIndex) const;
  BOOL SetPaneText(int nIndex, const CString& text);
  QLabel* GetPaneLabel(int nIndex) const;
  QStatusBar* GetStatusBarCtrl() const;

  // Shows the Caps Lock, Num Lock and Scroll Lock indicators as the keys
  // stand now (blank where the platform cannot tell).
  void UpdateIndicators();

 private:
  struct Pane {
    UINT id;
    CString text;  // the indicator's text; empty for the message pane
    QPointer<QLabel> label;
  };
  std::vector<Pane> m_panes;
};

// The state of a lock key: 1 on, 0 off, -1 when the platform cannot tell
// (no X11 display, e.g. offscreen or Wayland). id is ID_INDICATOR_CAPS,
// ID_INDICATOR_NUM or ID_INDICATOR_SCRL.
int AfxGetLockKeyState(UINT id);

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // PreCreateWindow, the window with menu, accelerators, icon and title of
  // nIDResource, OnCreate (-1: the window is destroyed and FALSE returned),
  // then the view of pContext->m_pNewViewClass as the central widget, added
  // to pContext->m_pCurrentDoc.
  virtual BOOL LoadFrame(UINT nIDResource, CCreateContext* pContext = nullptr);
  // Makes the view active, runs its OnInitialUpdate and sets the title;
  // shows the frame only when bMakeVisible.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pView);
  CDocument* GetActiveDocument() const;

  // "<document title> - <application title>", or the application title alone
  // without a document.
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

  // The active view (which passes it on to its document), the frame's own
  // map, then the application.
  BOOL OnCmdMsg(UINT nID, int nCode) override;

  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, const CRect* lpRect = nullptr);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // The message pane: the first half of command nID's string (empty when it
  // has none), or the idle text "Ready" for AFX_IDS_IDLEMESSAGE.
  void SetMessageText(UINT nID);
  void SetMessageText(const CString& text);
  CString GetMessageText() const;

  // Enables every menu, toolbar and key command that has a handler along the
  // routing and disables the others; refreshes the key indicators. Runs when
  // the frame is made and activated, when a menu opens and after a command.
  void UpdateCommandUI();
  // Routes command nID from a menu, a toolbar button or a key, then brings
  // the commands' states up to date.
  void RunCommand(UINT nID);

  QMainWindow* GetMainWindow() const;
  // The menu or toolbar action of command nID (the menu's when both exist).
  QAction* GetCommandAction(UINT nID) const;
  CToolBar* GetToolBar() const;      // the first toolbar made in this frame
  CStatusBar* GetStatusBar() const;  // the status bar made in this frame

  // When the user closes the window: the document is asked to save (only
  // when it is modified), then the view, the window and, with m_bAutoDelete,
  // this object are destroyed. The main window's close ends the application.
  virtual void OnClose();

  BOOL m_bAutoDelete = TRUE;
  UINT m_nIDHelp = 0;  // the resource id the frame was loaded from

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  friend class CControlBar;
  friend class CToolBar;
  friend class CStatusBar;
  friend class CView;
  class Window;

  void BuildMenu(UINT nIDResource);
  void BuildAccelerators(UINT nIDResource);
  void RegisterAction(UINT nID, QAction* action);
  void WindowDestroyed();
  void ViewDestroyed(CView* pView);
  void ToolButtonHovered(UINT nID, bool entered);
  void Destroy();

  CString m_strTitle;  // the window title of the resource (the application's)
  DWORD m_dwStyle = 0;
  CCreateContext* m_pCreateContext = nullptr;  // while OnCreate runs
  bool m_bCreated = false;
  CView* m_pViewActive = nullptr;
  std::vector<CView*> m_views;  // the views of this frame, deleted with it
  std::multimap<UINT, QPointer<QAction>> m_actions;
  std::vector<QPointer<QShortcut>> m_shortcuts;
  CToolBar* m_pToolBar = nullptr;
  CStatusBar* m_pStatusBar = nullptr;
  DWORD m_dwDockStyle = 0;
  int m_menusOpen = 0;
  QPointer<QObject> m_keyWatch;  // refreshes the key indicators
  bool m_destroying = false;
};
