/*
 * Lets objects tell their class at run time, finds the handlers of commands in static tables, and
 * wraps Qt widgets as windows. Class records and message maps are both chains walked from the
 * derived class towards the root, where a null link ends the walk. The CWnd methods that touch the
 * widget test it first, because its QPointer becomes null when Qt deletes it. The application
 * pointer and the main window's record are kept here for the whole process, with no lock around
 * them.
 */
#include "base/Afx.h"

#include <QWidget>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

// ---------------------------------------------------------------------------
// Diagnostics

void AfxTrace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fflush(stderr);
}

// With NDEBUG defined this returns, so a caller must still deal with the failed case, as
// AfxAssertValidObject does by leaving before it uses the null pointer.
void AfxAssertFailedLine(const char* file, int line) {
  std::fprintf(stderr, "dremo: assertion failed: %s, line %d\n", file, line);
  std::fflush(stderr);
#ifndef NDEBUG
  std::abort();
#endif
}

CDumpContext& CDumpContext::operator<<(const char* text) {
  std::fputs(text, stderr);
  return *this;
}

void AfxAssertValidObject(const CObject* p, const char* file, int line) {
  if (p == nullptr) {
    AfxAssertFailedLine(file, line);
    return;
  }
  p->AssertValid();
}

// ---------------------------------------------------------------------------
// Run-time classes

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                       nullptr};

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) {
    AfxTrace("Error: cannot create an object of class %s dynamically\n", m_lpszClassName);
    return nullptr;
  }
  return m_pfnCreateObject();
}

CObject* AfxCreateObjectOfKind(const CRuntimeClass* cls, const CRuntimeClass* kind) {
  // The object has to exist before its kind can be asked, so a class of the wrong kind is
  // constructed and then deleted again by the unique_ptr. On success the caller owns the result.
  std::unique_ptr<CObject> obj(cls->CreateObject());
  if (obj == nullptr) return nullptr;
  if (!obj->IsKindOf(kind)) {
    AfxTrace("Error: %s is not derived from %s\n", cls->m_lpszClassName, kind->m_lpszClassName);
    return nullptr;
  }
  return obj.release();
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Records are compared by address, as each class has just one. A class counts as derived from
  // itself: CWnd matches CWnd at the first step and CObject at the third, after CCmdTarget.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    if (c == base) return true;
  }
  return false;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

// The virtual call starts from the object's real class; a class that declares no record of its own
// answers as its nearest base that does.
bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
  dc << "a " << GetRuntimeClass()->m_lpszClassName << " at some address\n";
}

// ---------------------------------------------------------------------------
// Command targets

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // FindEntry is given no count and reads up to AfxSig_end, so even an empty table needs this
  // entry.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

// Being virtual, this picks the map to start from. The links between maps use the static functions
// instead, as a virtual call there would lead back to the first map.
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* map, UINT nMessage, int nCode, UINT nID) {
  for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      // Both ends of the id range are included: an entry from 10 to 12 takes 10, 11 and 12.
      if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
  // Tables hold no entries for the update code, so the question whether a command is handled is
  // looked up as the command itself.
  const int lookup = nCode == CN_UPDATE_COMMAND_UI ? CN_COMMAND : nCode;
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, lookup, nID);
  if (e == nullptr) return FALSE;
  // This must come before the call below, or merely asking would run the command.
  if (nCode == CN_UPDATE_COMMAND_UI) return TRUE;
  // The cast back from CCmdTarget holds because the entry came from this object's own chain of
  // maps. An entry with another signature is not called, yet counts as found.
  if (e->nSig == AfxSig_vv) (this->*(e->pfn))();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Windows

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() = default;

void CWnd::GetClientRect(CRect* rect) const {
  if (rect == nullptr) return;
  if (m_pWidget == nullptr) {
    *rect = CRect();
    return;
  }
  // Built from width and height because QRect's right() is one less than left plus width: a widget
  // of 200 by 100 gives right 200 and bottom 100.
  const QRect r = m_pWidget->rect();
  *rect = CRect(0, 0, r.width(), r.height());
}

// The result tells whether the window was visible before the call, not whether the call worked.
// Every code other than SW_HIDE shows it.
BOOL CWnd::ShowWindow(int nCmdShow) {
  if (m_pWidget == nullptr) return FALSE;
  const bool wasVisible = m_pWidget->isVisible();
  if (nCmdShow == SW_HIDE)
    m_pWidget->hide();
  else
    m_pWidget->show();
  return wasVisible ? TRUE : FALSE;
}

void CWnd::UpdateWindow() {
  // repaint draws before it returns, whereas the update in Invalidate waits for the event loop,
  // which joins several requests into one painting.
  if (m_pWidget != nullptr && m_pWidget->isVisible()) m_pWidget->repaint();
}

void CWnd::Invalidate(BOOL) {
  if (m_pWidget != nullptr) m_pWidget->update();
}

void CWnd::SetWindowText(const CString& text) {
  if (m_pWidget != nullptr) m_pWidget->setWindowTitle(text);
}

int CWnd::OnCreate(LPCREATESTRUCT) { return 0; }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

int CWnd::SendCreate(LPCREATESTRUCT cs) { return OnCreate(cs); }

namespace {
// Set to null before any constructor runs, so an application object that is a global can register
// itself ahead of main without being overwritten.
CWinApp* currentApp = nullptr;
}  // namespace

CWinApp* AfxGetApp() { return currentApp; }
void AfxSetApp(CWinApp* app) { currentApp = app; }

CWnd*& AfxMainWndRecord() {
  static CWnd* mainWnd = nullptr;
  return mainWnd;
}
CWnd* AfxGetMainWnd() { return AfxMainWndRecord(); }
void AfxSetMainWnd(CWnd* wnd) { AfxMainWndRecord() = wnd; }

LONG InterlockedExchange(volatile LONG* target, LONG value) {
  // Returns the value held before: with 0 in target, exchanging in 1 gives 0 the first time and 1
  // the next, so just one of several threads sees the 0.
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
