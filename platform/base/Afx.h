#pragma once
// The base of dremo's application framework on Qt: plain types, the run-time
// class records used for dynamic creation, command targets with their message
// maps, the window wrapper, and the debug trace and assertions.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QWidget;

using BOOL = int;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
using UINT = unsigned int;
using LONG = int32_t;
using DWORD = uint32_t;
using UINT_PTR = uintptr_t;

// Texts are Qt strings; comparison with a literal is exact and case-sensitive.
using CString = QString;

// ---------------------------------------------------------------------------
// Diagnostics. Trace lines go to standard error.
void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define TRACE AfxTrace
// A failed debug assertion: reported on standard error with file and line;
// debug builds then abort.
void AfxAssertFailedLine(const char* file, int line);
#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#else
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__))
#endif

class CDumpContext {
 public:
  CDumpContext& operator<<(const char* text);
};

// ---------------------------------------------------------------------------
// Run-time class records.
class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                 // 0xFFFF: no serialisation schema
  CObject* (*m_pfnCreateObject)();  // null when the class cannot be created dynamically
  CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;  // null when the class has no creation function
  bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const CRuntimeClass* cls) const;
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

// Asserts that p is not null and runs its AssertValid.
void AfxAssertValidObject(const CObject* p, const char* file, int line);
#ifdef NDEBUG
#define ASSERT_VALID(p) ((void)0)
#else
#define ASSERT_VALID(p) AfxAssertValidObject(p, __FILE__, __LINE__)
#endif

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Creates an object of class cls, which must be derived from kind; null (with
// a trace line) when cls cannot be created dynamically or is of another kind.
CObject* AfxCreateObjectOfKind(const CRuntimeClass* cls, const CRuntimeClass* kind);

#define DECLARE_DYNAMIC(class_name)            \
 public:                                       \
  static CRuntimeClass class##class_name;      \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)                     \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                 schema, pfnNew, RUNTIME_CLASS(base_class_name)}; \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)          \
  CObject* class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// ---------------------------------------------------------------------------
// Messages and command ids.
enum : UINT {
  WM_CREATE = 0x0001,
  WM_COMMAND = 0x0111,
};
enum : int {
  CN_COMMAND = 0,      // a menu item, an accelerator or a toolbar button
  BN_CLICKED = 0,      // a button of a dialog
  CN_UPDATE_COMMAND_UI = -1,  // asks whether a handler exists (enables the item)
};

// ---------------------------------------------------------------------------
// Message maps: a static table per class, searched from the most derived class
// to its bases.
class CCmdTarget;
class CWnd;
struct CREATESTRUCT;
using LPCREATESTRUCT = CREATESTRUCT*;

using AFX_PMSG = void (CCmdTarget::*)();

enum AfxSig : int {
  AfxSig_end = 0,
  AfxSig_vv,  // void f()
  AfxSig_is,  // int f(LPCREATESTRUCT)
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  int nCode;
  UINT nID;
  UINT nLastID;
  int nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;  \
                                                     \
 protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    using ThisClass [[maybe_unused]] = theClass; /* unused by an empty map */      \
    typedef baseClass TheBaseClass;                                              \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                              \
  {0, 0, 0, 0, AfxSig_end, nullptr}                                    \
  }                                                                    \
  ;                                                                    \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                  \
  }

#define ON_COMMAND(id, memberFxn)                            \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, \
   static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(&ThisClass::memberFxn))},

#define ON_BN_CLICKED(id, memberFxn)                         \
  {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, \
   static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(&ThisClass::memberFxn))},

// WM_CREATE goes to the virtual OnCreate; the entry records that the class
// handles it (the compile-time check makes sure it declares one).
#define ON_WM_CREATE()                                                              \
  {WM_CREATE, 0, 0, 0, AfxSig_is,                                                   \
   (static_cast<void>(static_cast<int (ThisClass::*)(LPCREATESTRUCT)>(&ThisClass::OnCreate)), nullptr)},

class CCmdTarget : public CObject {
 public:
  // Looks the command up in this object's map and its bases' and runs the
  // handler. With CN_UPDATE_COMMAND_UI it only reports whether one exists.
  // Returns TRUE when an entry was found.
  virtual BOOL OnCmdMsg(UINT nID, int nCode);

  DECLARE_DYNAMIC(CCmdTarget)

 protected:
  // The root of every map: no base map, no entries.
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry for (message, code, id) in the map chain, or null.
  static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT nMessage, int nCode, UINT nID);
};

// ---------------------------------------------------------------------------
// Geometry.
struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  CRect() = default;
  CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct CREATESTRUCT {
  int x = 0, y = 0, cx = 0, cy = 0;
  long style = 0;
  QString lpszName;
};

// ---------------------------------------------------------------------------
// A window: a C++ object bound to a Qt widget. The widget belongs to Qt's
// parent chain; the CWnd object belongs to whoever created it.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };
// A message box with an OK button; also the beep's default sound.
enum : UINT { MB_OK = 0x0 };

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;

  QWidget* GetSafeHwnd() const { return m_pWidget.data(); }
  void Attach(QWidget* widget) { m_pWidget = widget; }

  void GetClientRect(CRect* rect) const;
  BOOL ShowWindow(int nCmdShow);
  void UpdateWindow();
  void Invalidate(BOOL bErase = TRUE);
  void SetWindowText(const CString& text);

  virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

  DECLARE_DYNAMIC(CWnd)
  DECLARE_MESSAGE_MAP()

  // Sends WM_CREATE: runs OnCreate.
  int SendCreate(LPCREATESTRUCT cs);

  QPointer<QWidget> m_pWidget;
};

// The application object and its main window. The application registers
// itself when it is constructed, its main window when that is created. The
// main window has one record, here; CWinApp::m_pMainWnd names the same one.
class CWinApp;
CWinApp* AfxGetApp();
void AfxSetApp(CWinApp* app);
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);
// The record itself, which CWinApp::m_pMainWnd is bound to.
CWnd*& AfxMainWndRecord();

// Windows' interlocked exchange of a 32-bit value.
LONG InterlockedExchange(volatile LONG* target, LONG value);
