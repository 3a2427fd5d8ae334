#pragma once
// The frame window: a QMainWindow with the menu, accelerators, icon and title
// of a resource id, docking for its control bars, and the command routing
// from the menu, the keys and the toolbar to the active view, its document,
// the frame and the application.
#include <memory>
#include <vector>

#include "base/Afx.h"

class QAction;
class QMainWindow;
class QMenu;
class CControlBar;
class CDocument;
class CStatusBar;
class CToolBar;
class CView;
class CommandActions;
struct CCreateContext;
namespace res {
struct MenuItem;
}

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
  // The one action of command nID, shared by its menu item, its toolbar
  // button and its keys; null when the frame has no such command.
  QAction* GetCommandAction(UINT nID) const;
  CToolBar* GetToolBar() const;      // the first toolbar made in this frame
  CStatusBar* GetStatusBar() const;  // the status bar made in this frame

  // When the user closes the window: the document is asked to save (only
  // when it is modified), then the view, the window and, with m_bAutoDelete,
  // this object are destroyed. The main window's close ends the application.
  virtual void OnClose();

  BOOL m_bAutoDelete = TRUE;
  UINT m_nIDHelp = 0;  // the resource id the frame was loaded from

  DECLARE_MESSAGE_MAP()

 private:
  friend class CControlBar;
  friend class CToolBar;
  friend class CView;
  class Window;

  BOOL CreateFrameWindow(UINT nIDResource, CREATESTRUCT& cs, CCreateContext* pContext);
  void CreateMenus(UINT nIDResource);
  void FillMenu(QMenu* menu, const std::vector<res::MenuItem>& items);
  void CreateMenuAction(QWidget* menu, const res::MenuItem& item);
  void CreateAccelerators(UINT nIDResource);
  void ResizeToDesktop();
  static void DrawOwnTitleBar(QMainWindow* window);
  // The document the frame shows: the active view's, else the first view's.
  CDocument* ShownDocument() const;
  QAction* CommandAction(UINT nID);  // made on first use
  void BarCreated(CControlBar* pBar);
  void BarDestroyed(CControlBar* pBar);
  void WindowDestroyed();
  void ViewDestroyed(CView* pView);
  void ToolButtonHovered(UINT nID, bool entered);
  void MenuShown();
  void MenuHidden();
  void Destroy();

  CString m_strTitle;  // the window title of the resource (the application's)
  DWORD m_dwStyle = 0;
  CCreateContext* m_pCreateContext = nullptr;  // while OnCreate runs
  bool m_bCreated = false;
  CView* m_pViewActive = nullptr;
  std::vector<CView*> m_views;  // the views of this frame, deleted with it
  std::unique_ptr<CommandActions> m_commands;
  CToolBar* m_pToolBar = nullptr;
  CStatusBar* m_pStatusBar = nullptr;
  DWORD m_dwDockStyle = 0;
  int m_menusOpen = 0;
  bool m_destroying = false;
};
