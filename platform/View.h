#pragma once
// The view and its device contexts: a view is a child window of a frame that
// shows one document. It keeps a retained surface (an image of its size): a
// paint after Invalidate or a resize clears the surface to white and runs
// OnDraw on it; any other paint just shows it. A client device context draws
// into that surface outside a paint and shows the result at once; what it
// draws stays until the view is next invalidated.
#include <QImage>
#include <QPointer>

#include <map>

#include "Afx.h"

class QTimer;
class QWidget;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;
class CDC;

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
};

// A device context handle is the device context itself.
using HDC = CDC*;
using HWND = QWidget*;

enum : UINT { WM_TIMER = 0x0113 };

// A timer callback: window, message (WM_TIMER), timer id, milliseconds since
// the system started.
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// ---------------------------------------------------------------------------
// Device contexts. A fresh context draws with the defaults and nothing can be
// changed: the application font, black text in opaque white cells, a black
// pen one pixel wide and a white brush.
class CDC {
 public:
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC();

  // Draws text with its top-left corner at (x, y). Only the part that can be
  // seen is laid out, so a very long text costs no more than the width of the
  // surface. FALSE when the context has nothing to draw on.
  BOOL TextOut(int x, int y, const CString& text);

  // The surface this context draws on, or null.
  QImage* GetSurface() const;

  HDC m_hDC;  // this context

 protected:
  // Draws on the view's retained surface; when bShow is set, each drawing
  // operation repaints the part of the view's window that it changed.
  CDC(CView* pView, bool bShow);

 private:
  friend BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
  void Shown(const QRect& area);

  CView* m_pView;               // null: nothing to draw on
  QPointer<QWidget> m_pWindow;  // the view's window; drawing stops when it is gone
  bool m_bShow;
};

// The context OnDraw gets while the view is painted (the view makes it).
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CView* pView);
};

// A context on the view's client area, for drawing outside a paint. Each
// drawing operation is shown at once.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
};

// Windows' Rectangle: a one-pixel black outline around a white interior,
// covering x from left to right - 1 and y from top to bottom - 1. Nothing is
// drawn for an empty rectangle. FALSE when hdc is null or has no surface.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);

// ---------------------------------------------------------------------------
class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnDraw(CDC* pDC) = 0;
  // Called by the frame once the view is in place: invalidates it.
  virtual void OnInitialUpdate();
  // The view's own map, then its document's.
  BOOL OnCmdMsg(UINT nID, int nCode) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // Creates the view's window as a child of parent (the frame's window when
  // the frame makes it). FALSE when PreCreateWindow or OnCreate refuse.
  BOOL Create(QWidget* parent, CCreateContext* pContext);

  // Marks the whole surface for redrawing: the next paint clears it and runs
  // OnDraw. The view is always erased, so bErase has no effect. (CWnd's
  // Invalidate only asks for a paint, which would show the surface as it is.)
  void Invalidate(BOOL bErase = TRUE);

  // Sets (or resets) timer nIDEvent with a period of nElapse ms. The
  // callback gets the view's window, WM_TIMER, the id and the system time.
  // The timer lives until the view's window is destroyed.
  // Returns nIDEvent, 0 when the view has no window or lpfnTimer is null.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);

  CFrameWnd* GetParentFrame() const { return m_pFrame; }

  CDocument* m_pDocument = nullptr;
  // When set (the default), destroying the view's window deletes the view.
  BOOL m_bAutoDelete = TRUE;

 protected:
  CView();
  DECLARE_MESSAGE_MAP()

 private:
  friend class CDC;
  friend class CPaintDC;
  friend class CClientDC;
  friend class CFrameWnd;
  class Widget;

  // Makes the surface match the window's size; a new surface is white and
  // marked for redrawing.
  QImage* PrepareSurface();
  void Paint(QWidget* widget);
  void WidgetDestroyed();

  QImage m_surface;
  bool m_bRedraw = true;
  CFrameWnd* m_pFrame = nullptr;
  std::map<UINT_PTR, QPointer<QTimer>> m_timers;
};
