#pragma once
// The main frame: the program's one top-level window, with its toolbar docked
// at the top and its status bar at the bottom.
#include "frame/Frame.h"
#include "frame/StatusBar.h"
#include "frame/ToolBar.h"

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 protected:
  CMainFrame();

 public:
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

 protected:
  CStatusBar statusbar;
  CToolBar toolbar;

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

  DECLARE_MESSAGE_MAP()
};
