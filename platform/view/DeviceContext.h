#pragma once
// The device contexts a view draws with. A paint context draws OnDraw's
// output straight into the view's window; a client context draws outside a
// paint, and what it draws is batched and reaches the screen in one repaint
// when the context is flushed (GdiFlush) or destroyed.
#include <QPointer>

#include "base/Afx.h"
#include "view/ViewDrawing.h"

class QWidget;
class CDC;
class CView;

// A device context handle is the device context itself.
using HDC = CDC*;

// A fresh context draws with the defaults and nothing can be changed: the
// application font, black text in opaque white cells, a black pen one pixel
// wide and a white brush.
class CDC {
 public:
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  // A client context shows what it drew and has not shown yet.
  virtual ~CDC();

  // Draws text with its top-left corner at (x, y). Only the part that can be
  // seen is laid out, so a very long text costs no more than the width of the
  // view. FALSE when the context has nothing to draw on.
  BOOL TextOut(int x, int y, const CString& text);

  HDC m_hDC;  // this context

 protected:
  // A paint context draws on the view's paint; a client context (bClient)
  // records for the view and shows at a flush.
  CDC(CView* pView, bool bClient);

 private:
  friend BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
  // False when there is nothing to draw on.
  bool CanDraw() const;
  void Draw(DrawOp op);

  CView* m_pView;               // null: nothing to draw on
  QPointer<QWidget> m_pWindow;  // the view's window; drawing stops when it is gone
  bool m_bClient;
};

// The context OnDraw gets while the view is painted (the view makes it).
// Made outside a paint it has nothing to draw on.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CView* pView);
};

// A context on the view's client area, for drawing outside a paint. Its
// drawing is shown in one repaint of the area it changed, at the next
// GdiFlush or when the context is destroyed.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
};

// Windows' GdiFlush: shows at once what every client context drew and has
// not shown yet, each view in one repaint. Always TRUE.
BOOL GdiFlush();

// Windows' Rectangle: a one-pixel black outline around a white interior,
// covering x from left to right - 1 and y from top to bottom - 1. Nothing is
// drawn for an empty rectangle. FALSE when hdc is null or has no surface.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
