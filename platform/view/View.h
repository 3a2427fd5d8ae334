#pragma once
// The view: a child window of a frame that shows one document. A paint
// clears the view to white and runs OnDraw on it, straight into the window's
// backing store. What a client device context drew stays until the view is
// next invalidated: a paint after Invalidate or a resize shows OnDraw alone,
// any other paint shows OnDraw with the client contexts' drawing over it.
#include <QImage>
#include <QPointer>

#include <map>

#include "base/Afx.h"
#include "view/DeviceContext.h"
#include "view/ViewDrawing.h"

class QPainter;
class QRegion;
class QTimer;
class QWidget;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CViewTable;

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
};

using HWND = QWidget*;

enum : UINT { WM_TIMER = 0x0113 };

// A timer callback: window, message (WM_TIMER), timer id, milliseconds since
// the system started.
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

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

  // The view whose window object is, or null.
  static CView* FromHandle(const QObject* object);

  // What assistive technology is told the view shows: a table, when the view
  // draws one (null: the view is a picture with nothing to read).
  virtual const CViewTable* GetAccessibleTable() const { return nullptr; }

  CDocument* m_pDocument = nullptr;
  // When set (the default), destroying the view's window deletes the view.
  BOOL m_bAutoDelete = TRUE;

 protected:
  CView();
  DECLARE_MESSAGE_MAP()

  // Tell assistive technology how the accessible table changed, once the
  // change is made: rows nFirstRow to nLastRow (as numbered after an
  // insertion, before a removal), or everything at once. Where the rows to
  // be removed are known beforehand, NotifyRowsRemoving tells their cells'
  // departure while they can still be read.
  void NotifyRowsInserted(int nFirstRow, int nLastRow);
  void NotifyRowsRemoving(int nFirstRow, int nLastRow);
  void NotifyRowsRemoved(int nFirstRow, int nLastRow);
  void NotifyTableReset();

 private:
  friend class CDC;
  friend class CPaintDC;
  friend class CClientDC;
  friend class CFrameWnd;
  friend BOOL GdiFlush();
  class Widget;

  void Paint(QWidget* widget, const QRegion& region);
  // OnDraw, or the image that stands for it and for older client drawing,
  // then the client contexts' drawing.
  void DrawContent(QPainter& p, const QRect& client);
  // Adds a client context's operation, to be shown at the next flush.
  void Record(DrawOp op);
  // Draws everything into m_base and forgets the operations.
  void KeepOutputAsImage();
  void FlushClientOutput();
  // Every view's client output (GdiFlush).
  static void FlushAllClientOutput();
  void WidgetDestroyed();
  // nChange is a QAccessibleTableModelChangeEvent::ModelChangeType.
  void NotifyTableChange(int nChange, int nFirstRow, int nLastRow);

  bool m_bRedraw = true;     // the next paint shows OnDraw alone
  bool m_bNeedsFull = true;  // the backing store does not hold the view's pixels
  bool m_bFlushing = false;  // in the repaint of a flush
  QPainter* m_pPainter = nullptr;  // the paint's, while OnDraw runs
  ClientOutput m_output;
  // Null but when the client drawing grew too long to keep as operations.
  QImage m_base;
  bool m_bBaseUnshown = false;  // it holds drawing that is not on the screen yet
  CFrameWnd* m_pFrame = nullptr;
  std::map<UINT_PTR, QPointer<QTimer>> m_timers;
};
