/*
 * Runs the application's main window: it builds menu, keys, bars and view from resources and
 * routes commands among them. LoadFrame creates the window, and OnCreate makes the view inside
 * that call. Menu items, tool buttons and shortcuts all end in RunCommand, which passes the
 * command through OnCmdMsg to the active view, the frame and the application and then refreshes
 * the enabled states. OnClose asks the document, deletes views, closes the document and calls
 * Destroy; the window is deleted later, and its destructor can delete the frame. Once m_destroying
 * is set, updates are skipped.
 */
#include "Frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "App.h"
#include "Resources.h"

namespace {

// The first half of a command's string (the status-bar prompt) or its second
// half (the tool tip); empty when the command has no string.
CString PromptPart(UINT nID, int part) {
  const std::optional<QString> s = res::LoadString(nID);
  if (!s) return CString();
  // "Open a file\nOpen" splits at index 11 into the prompt "Open a file" and the tip "Open". A
  // string without a line break is all prompt and has no tip.
  const qsizetype nl = s->indexOf(QLatin1Char('\n'));
  if (part == 0) return nl < 0 ? *s : s->left(nl);
  return nl < 0 ? CString() : s->mid(nl + 1);
}

Qt::ToolBarAreas AreasFromStyle(DWORD style) {
  // The sides add up, so a style naming several gives several areas and a style naming none gives
  // an empty set.
  Qt::ToolBarAreas areas;
  if (style & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
  if (style & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
  if (style & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
  if (style & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
  return areas;
}

// A Windows virtual-key code as a Qt key; 0 for a code without one.
int QtKeyFromVirtualKey(uint16_t vk) {
  // Letters, digits and F1 to F24 lie in unbroken runs in both numberings, so the offset in the
  // run carries over: 0x4F is 14 past 0x41 and gives Key_O, 0x74 is 4 past 0x70 and gives Key_F5.
  if (vk >= 0x41 && vk <= 0x5A) return Qt::Key_A + (vk - 0x41);
  if (vk >= 0x30 && vk <= 0x39) return Qt::Key_0 + (vk - 0x30);
  if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
  switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    default: return 0;
  }
}

// Calls back when a key is released anywhere in the program: the moment a
// lock key's state may have changed.
class KeyWatch : public QObject {
 public:
  KeyWatch(QObject* parent, std::function<void()> onKey) : QObject(parent), m_onKey(std::move(onKey)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A held key produces repeated release events, which are left out. The event is only watched
    // and passed on. Installed on the application, the filter can see one release at more than one
    // object, so the callback must bear being repeated.
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) m_onKey();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onKey;
};

// Reports the pointer entering and leaving one toolbar button.
class HoverFilter : public QObject {
 public:
  HoverFilter(QObject* parent, std::function<void(bool)> onHover) : QObject(parent), m_onHover(std::move(onHover)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The button still receives both events; the filter only reports them.
    if (event->type() == QEvent::Enter) m_onHover(true);
    if (event->type() == QEvent::Leave) m_onHover(false);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(bool)> m_onHover;
};

}  // namespace

// ---------------------------------------------------------------------------
// The frame's window

class CFrameWnd::Window : public QMainWindow {
 public:
  explicit Window(CFrameWnd* frame) : m_frame(frame) {}
  ~Window() override {
    // Reached with a frame when Qt destroys the window on its own or through deleteLater. When the
    // frame deletes the window itself, it clears m_frame first and hears nothing.
    if (m_frame != nullptr) m_frame->WindowDestroyed();
  }

  CFrameWnd* m_frame;

  // No menu for hiding the toolbar: there would be no way to bring it back.
  QMenu* createPopupMenu() override { return nullptr; }

 protected:
  bool event(QEvent* e) override {
    // The message pane shows the prompts of the frame's own commands only.
    if (e->type() == QEvent::StatusTip) return true;
    // State may have changed while another window was active, so the commands are asked again on
    // return.
    if (e->type() == QEvent::WindowActivate && m_frame != nullptr) m_frame->UpdateCommandUI();
    return QMainWindow::event(e);
  }
  void closeEvent(QCloseEvent* e) override {
    // Qt must not close the window by itself: OnClose may be refused by the document, and Destroy
    // does the removal when it is not.
    e->ignore();
    if (m_frame != nullptr) m_frame->OnClose();
  }
};

// ---------------------------------------------------------------------------
// Control bars

CRuntimeClass CControlBar::classCControlBar = {"CControlBar", static_cast<int>(sizeof(CControlBar)), 0xFFFF,
                                               nullptr, RUNTIME_CLASS(CWnd)};
CRuntimeClass* CControlBar::GetRuntimeClass() const { return RUNTIME_CLASS(CControlBar); }

CControlBar::~CControlBar() {
  if (m_pDockSite != nullptr) {
    // The frame's slot is cleared only if it holds this bar, since another bar may have taken it
    // first. Left set, it would have the frame updating a deleted object.
    if (m_pDockSite->m_pToolBar == this) m_pDockSite->m_pToolBar = nullptr;
    if (m_pDockSite->m_pStatusBar == this) m_pDockSite->m_pStatusBar = nullptr;
  }
  delete GetSafeHwnd();
}

QMainWindow* CControlBar::BeginCreate(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // The kind check is what makes the cast below valid. A bar that already has a widget, or a frame
  // without a window, is refused before a member is changed.
  if (pParentWnd == nullptr || !pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) || GetSafeHwnd() != nullptr)
    return nullptr;
  auto* frame = static_cast<CFrameWnd*>(pParentWnd);
  QMainWindow* window = frame->GetMainWindow();
  if (window == nullptr) return nullptr;
  m_pDockSite = frame;
  m_dwStyle = dwStyle;
  m_nID = nID;
  return window;
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  // A style without sides fixes the bar in place. Otherwise the sides are those that bar and frame
  // both allow: a bar for all four in a frame for top and bottom may go to those two. While the
  // frame has no docking style the bar's own sides count alone.
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  auto* bar = qobject_cast<QToolBar*>(GetSafeHwnd());
  if (bar == nullptr) return;
  const DWORD sides = m_pDockSite != nullptr && m_pDockSite->m_dwDockStyle != 0
                          ? m_dwDockStyle & m_pDockSite->m_dwDockStyle
                          : m_dwDockStyle;
  bar->setMovable(m_dwDockStyle != 0);
  bar->setFloatable(m_dwDockStyle != 0);
  bar->setAllowedAreas(AreasFromStyle(sides));
}

CRuntimeClass CToolBar::classCToolBar = {"CToolBar", static_cast<int>(sizeof(CToolBar)), 0xFFFF, nullptr,
                                         RUNTIME_CLASS(CControlBar)};
CRuntimeClass* CToolBar::GetRuntimeClass() const { return RUNTIME_CLASS(CToolBar); }

CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  QMainWindow* window = BeginCreate(pParentWnd, dwStyle, nID);
  if (window == nullptr) return FALSE;
  m_dwCtrlStyle = dwCtrlStyle;
  auto* bar = new QToolBar(window);
  bar->setObjectName(QStringLiteral("toolbar%1").arg(nID));
  bar->setWindowTitle(QObject::tr("Toolbar"));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->setContentsMargins(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
  // Until docking is enabled the bar stays where its style puts it.
  bar->setMovable(false);
  bar->setFloatable(false);
  // The tests run in order and the last match wins; with none of these bits set the bar goes to
  // the top.
  Qt::ToolBarArea area = Qt::TopToolBarArea;
  if (dwStyle & CBRS_ALIGN_BOTTOM) area = Qt::BottomToolBarArea;
  if (dwStyle & CBRS_ALIGN_LEFT) area = Qt::LeftToolBarArea;
  if (dwStyle & CBRS_ALIGN_RIGHT) area = Qt::RightToolBarArea;
  window->addToolBar(area, bar);
  bar->setVisible((dwStyle & WS_VISIBLE) != 0);
  Attach(bar);
  // BeginCreate has set m_pDockSite by now. The first tool bar becomes the one the frame knows;
  // later ones do not replace it.
  if (m_pDockSite->m_pToolBar == nullptr) m_pDockSite->m_pToolBar = this;
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  // Everything that can fail is checked before the old buttons go, so a failed load leaves the bar
  // as it was.
  auto* bar = qobject_cast<QToolBar*>(GetSafeHwnd());
  if (bar == nullptr || m_pDockSite == nullptr) return FALSE;
  const std::optional<res::ToolBar> tb = res::LoadToolBar(static_cast<int>(nIDResource));
  if (!tb || tb->width <= 0 || tb->height <= 0) return FALSE;
  const QImage strip = res::LoadBitmap(static_cast<int>(nIDResource));
  if (strip.isNull()) return FALSE;
  // Separators have id 0 and no picture in the strip. Items 5, 0, 6 with pictures 16 wide need a
  // strip of 32 pixels, not 48.
  const auto images = std::count_if(tb->items.begin(), tb->items.end(), [](uint32_t id) { return id != 0; });
  if (strip.width() < images * tb->width || strip.height() < tb->height) return FALSE;

  // Deleting the actions leaves null entries in the frame's command table, which UpdateCommandUI
  // drops on its next pass.
  for (Item& item : m_items) delete item.action.data();
  m_items.clear();
  bar->clear();
  bar->setIconSize(QSize(tb->width, tb->height));

  // Light grey is the button face: it becomes transparent.
  QImage all = strip.convertToFormat(QImage::Format_ARGB32);
  // The conversion to ARGB32 makes each pixel one QRgb, which the cast of the scan line depends
  // on. The mask leaves out alpha, so the exact colour matches whatever its opacity.
  for (int y = 0; y < all.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(all.scanLine(y));
    for (int x = 0; x < all.width(); ++x) {
      if ((line[x] & 0x00FFFFFF) == 0x00C0C0C0) line[x] = qRgba(0, 0, 0, 0);
    }
  }

  CFrameWnd* frame = m_pDockSite;
  // Counts pictures, not items, because separators use none. For items 5, 0, 6 at width 16 the
  // last button is cut from x = 16.
  int image = 0;
  for (uint32_t id : tb->items) {
    if (id == 0) {
      m_items.push_back(Item{0, bar->addSeparator()});
      continue;
    }
    const QPixmap picture = QPixmap::fromImage(all.copy(image * tb->width, 0, tb->width, tb->height));
    ++image;
    auto* action = new QAction(QIcon(picture), PromptPart(id, 1), bar);
    action->setToolTip(PromptPart(id, 1));
    action->setData(id);
    QObject::connect(action, &QAction::triggered, bar, [frame, id] { frame->RunCommand(id); });
    bar->addAction(action);
    if (QWidget* button = bar->widgetForAction(action)) {
      // The window swallows Qt's status tips, so the prompt for a tool button reaches the message
      // pane through this filter. It is a child of the button and goes with it.
      button->installEventFilter(
          new HoverFilter(button, [frame, id](bool entered) { frame->ToolButtonHovered(id, entered); }));
    }
    frame->RegisterAction(id, action);
    m_items.push_back(Item{id, action});
  }
  // New actions start out enabled; this greys those that nothing handles.
  frame->UpdateCommandUI();
  return TRUE;
}

QToolBar* CToolBar::GetToolBarCtrl() const { return qobject_cast<QToolBar*>(GetSafeHwnd()); }

UINT CToolBar::GetItemID(int nIndex) const {
  // 0 stands both for a separator and for an index out of range.
  return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<size_t>(nIndex)].id : 0;
}

QAction* CToolBar::GetItemAction(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  const Item& item = m_items[static_cast<size_t>(nIndex)];
  // A separator does have an action in the list, but callers get null for it as for a bad index.
  return item.id != 0 ? item.action.data() : nullptr;
}

CRuntimeClass CStatusBar::classCStatusBar = {"CStatusBar", static_cast<int>(sizeof(CStatusBar)), 0xFFFF,
                                             nullptr, RUNTIME_CLASS(CControlBar)};
CRuntimeClass* CStatusBar::GetRuntimeClass() const { return RUNTIME_CLASS(CStatusBar); }

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  QMainWindow* window = BeginCreate(pParentWnd, dwStyle, nID);
  if (window == nullptr) return FALSE;
  auto* bar = new QStatusBar(window);
  bar->setObjectName(QStringLiteral("statusbar%1").arg(nID));
  window->setStatusBar(bar);
  bar->setVisible((dwStyle & WS_VISIBLE) != 0);
  Attach(bar);
  if (m_pDockSite->m_pStatusBar == nullptr) m_pDockSite->m_pStatusBar = this;
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  auto* bar = qobject_cast<QStatusBar*>(GetSafeHwnd());
  if (bar == nullptr || (lpIDArray == nullptr && nIDCount > 0) || nIDCount < 0) return FALSE;
  // Every indicator needs its text; check them all before anything changes.
  std::vector<Pane> panes;
  for (int i = 0; i < nIDCount; ++i) {
    const UINT id = lpIDArray[i];
    Pane pane{id, CString(), nullptr};
    if (id != ID_SEPARATOR) {
      const std::optional<QString> text = res::LoadString(id);
      if (!text) {
        TRACE("Error: failed to load indicator string %u\n", id);
        return FALSE;
      }
      pane.text = *text;
    }
    panes.push_back(pane);
  }
  // From here on nothing fails, so the old labels can go.
  for (Pane& old : m_panes) delete old.label.data();
  m_panes = std::move(panes);
  bool first = true;
  for (Pane& pane : m_panes) {
    auto* label = new QLabel(bar);
    if (pane.id == ID_SEPARATOR) {
      label->setObjectName(QStringLiteral("messagePane"));
      // The idle text and the stretch go to a separator in first position only, which is the pane
      // SetMessageText writes to. Later separators stay empty and do not stretch.
      label->setText(first ? res::LoadString(AFX_IDS_IDLEMESSAGE).value_or(QString()) : QString());
      // A label otherwise asks for the width of its text, and a long prompt would then force the
      // window wider.
      label->setMinimumWidth(1);
      bar->addWidget(label, first ? 1 : 0);
    } else {
      label->setObjectName(QStringLiteral("indicator%1").arg(pane.id));
      label->setAlignment(Qt::AlignCenter);
      label->setFrameShape(QFrame::StyledPanel);
      label->setFrameShadow(QFrame::Sunken);
      // Sized to the indicator's text, shown or not.
      label->setText(pane.text);
      // The width is measured while the text is in place and then fixed, so the bar does not shift
      // when the indicator goes on and off.
      label->setFixedWidth(label->sizeHint().width() + label->fontMetrics().averageCharWidth());
      label->clear();
      bar->addPermanentWidget(label);
    }
    pane.label = label;
    first = false;
  }
  // The labels were just cleared; this brings back the text of lock keys that are on.
  UpdateIndicators();
  return TRUE;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

QLabel* CStatusBar::GetPaneLabel(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].label.data() : nullptr;
}

CString CStatusBar::GetPaneText(int nIndex) const {
  QLabel* label = GetPaneLabel(nIndex);
  return label != nullptr ? label->text() : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, const CString& text) {
  QLabel* label = GetPaneLabel(nIndex);
  if (label == nullptr) return FALSE;
  // Setting the text only when it differs saves a repaint, which matters because hovering and key
  // releases lead here often.
  if (label->text() != text) label->setText(text);
  return TRUE;
}

QStatusBar* CStatusBar::GetStatusBarCtrl() const { return qobject_cast<QStatusBar*>(GetSafeHwnd()); }

void CStatusBar::UpdateIndicators() {
  for (Pane& pane : m_panes) {
    // Panes other than the three lock keys keep what SetPaneText gave them. A lock state that
    // cannot be read is -1 and is shown like a key that is off.
    if (pane.id != ID_INDICATOR_CAPS && pane.id != ID_INDICATOR_NUM && pane.id != ID_INDICATOR_SCRL) continue;
    if (pane.label == nullptr) continue;
    const CString text = AfxGetLockKeyState(pane.id) == 1 ? pane.text : CString();
    if (pane.label->text() != text) pane.label->setText(text);
  }
}

// ---------------------------------------------------------------------------
// The frame

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  m_destroying = true;
  // The views go first (their objects with them), then the window.
  const std::vector<CView*> views = m_views;
  for (CView* v : views) {
    // Without its frame pointer a view has no frame to report to while this destructor runs. A
    // view that is not auto-deleted outlives the frame and must not keep a pointer to it.
    v->m_pFrame = nullptr;
    if (v->m_bAutoDelete) delete v;
  }
  m_views.clear();
  m_pViewActive = nullptr;
  if (auto* w = static_cast<Window*>(GetMainWindow())) {
    // Otherwise the window's destructor would call WindowDestroyed on an object that is already
    // being destroyed.
    w->m_frame = nullptr;
    Attach(nullptr);
    delete w;
  }
  if (AfxGetMainWnd() == this) AfxSetMainWnd(nullptr);
}

QMainWindow* CFrameWnd::GetMainWindow() const { return qobject_cast<QMainWindow*>(GetSafeHwnd()); }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // A style that is already set is left alone. LoadFrame fills in the same default beforehand, so
  // an override can change single bits of it.
  if (cs.style == 0) cs.style = static_cast<long>(WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, CCreateContext* pContext) {
  // One frame has one window; a second load is refused.
  if (GetSafeHwnd() != nullptr) return FALSE;
  m_nIDHelp = nIDResource;
  // The window title is the first field of the document string.
  const QString docString = res::LoadString(nIDResource).value_or(QString());
  CREATESTRUCT cs;
  cs.style = static_cast<long>(WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
  // For "App\nDocument" the title is "App". Name and style are read back after PreCreateWindow, so
  // an override can replace both.
  cs.lpszName = docString.section(QLatin1Char('\n'), 0, 0);
  if (!PreCreateWindow(cs)) return FALSE;
  m_strTitle = cs.lpszName;
  m_dwStyle = static_cast<DWORD>(cs.style);

  // Tested before the window exists, so a missing menu leaves nothing to undo.
  if (!res::LoadMenu(static_cast<int>(nIDResource))) {
    TRACE("Warning: failed to load menu for CFrameWnd\n");
    return FALSE;
  }

  auto* window = new Window(this);
  // Attached before the menu and keys are built, because both builders fetch the window through
  // GetMainWindow.
  Attach(window);
  window->setWindowTitle(m_strTitle);
  const QIcon icon = res::LoadIcon(static_cast<int>(nIDResource));
  if (!icon.isNull()) window->setWindowIcon(icon);
  BuildMenu(nIDResource);
  BuildAccelerators(nIDResource);

  // OnCreate receives only the CREATESTRUCT, so the context is passed through this member. It is
  // set just for the call, since it belongs to the caller.
  m_pCreateContext = pContext;
  const int created = SendCreate(&cs);
  m_pCreateContext = nullptr;
  if (created == -1) {
    // m_bCreated is still false here, so Destroy deletes the window at once and leaves the frame
    // object to the caller.
    Destroy();
    return FALSE;
  }

  // The client area gets a sensible desktop size, within the screen.
  if (CView* view = m_views.empty() ? nullptr : m_views.front()) {
    QWidget* central = view->GetSafeHwnd();
    // What menu and bars need on top of the view. If the window wants 300 by 340 and the view 300
    // by 250, extra is 0 by 90 and the window becomes 800 by 690, cut down to the screen if that
    // is smaller.
    const QSize extra = window->sizeHint() - central->sizeHint();
    QSize size = QSize(800, 600) + extra.expandedTo(QSize(0, 0));
    if (const QScreen* screen = window->screen()) size = size.boundedTo(screen->availableSize());
    window->resize(size);
  } else {
    window->resize(800, 600);
  }

  // Nothing is polled: the commands' states are brought up to date when the
  // window is activated, a menu opens or a command has run, and the lock-key
  // indicators when a key goes up anywhere in the program.
  m_keyWatch = new KeyWatch(window, [this] {
    if (m_pStatusBar != nullptr && !m_destroying) m_pStatusBar->UpdateIndicators();
  });
  qApp->installEventFilter(m_keyWatch);
  // From here on the destruction of the window also deletes an auto-deleting frame, so this must
  // not be set before creation has succeeded.
  m_bCreated = true;
  UpdateCommandUI();
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The client area: the view of the creation context.
  CCreateContext* context = m_pCreateContext;
  // A frame without a view class is allowed: creation succeeds with an empty client area.
  if (context == nullptr || context->m_pNewViewClass == nullptr) return 0;
  auto* view = static_cast<CView*>(AfxCreateObjectOfKind(context->m_pNewViewClass, RUNTIME_CLASS(CView)));
  if (view == nullptr) return -1;
  // The view is linked and listed before Create, so it can reach its frame while being created,
  // and a failed one can take itself off the list again.
  view->m_pFrame = this;
  m_views.push_back(view);
  if (!view->Create(GetMainWindow(), context)) {
    TRACE("Warning: could not create the view\n");
    delete view;  // removes itself from m_views
    return -1;
  }
  // The main window takes ownership of the view's widget from here on.
  GetMainWindow()->setCentralWidget(view->GetSafeHwnd());
  return 0;
}

void CFrameWnd::BuildMenu(UINT nIDResource) {
  const std::optional<res::Menu> menu = res::LoadMenu(static_cast<int>(nIDResource));
  if (!menu) return;
  QMainWindow* window = GetMainWindow();
  QMenuBar* bar = window->menuBar();
  // A std::function, because the lambda calls itself for nested pop-ups. The connected handlers do
  // not capture it, so it may end with this method.
  std::function<void(QMenu*, const std::vector<res::MenuItem>&)> fill = [&](QMenu* qmenu,
                                                                           const std::vector<res::MenuItem>& items) {
    for (const res::MenuItem& item : items) {
      if (item.separator) {
        qmenu->addSeparator();
      } else if (item.IsPopup()) {
        fill(qmenu->addMenu(item.text), item.items);
      } else {
        QAction* action = qmenu->addAction(item.text);
        const UINT id = item.id;
        // The hovered handler below reads the command id back from here to find the prompt.
        action->setData(id);
        QObject::connect(action, &QAction::triggered, window, [this, id] { RunCommand(id); });
        RegisterAction(id, action);
      }
    }
    QObject::connect(qmenu, &QMenu::aboutToShow, window, [this] {
      ++m_menusOpen;
      UpdateCommandUI();
      SetMessageText(CString());  // a pop-up is highlighted
    });
    // Going from one pop-up to its neighbour takes the count from 1 to 0 and back to 1; the
    // delayed check then finds 1 and leaves the text alone. The lower bound of 0 keeps a stray
    // hide from upsetting later counts.
    QObject::connect(qmenu, &QMenu::aboutToHide, window, [this, window] {
      m_menusOpen = std::max(0, m_menusOpen - 1);
      // Moving from one pop-up to the next hides one and shows the other;
      // the idle text comes back only when no menu is left open.
      QTimer::singleShot(0, window, [this] {
        if (m_menusOpen == 0) SetMessageText(AFX_IDS_IDLEMESSAGE);
      });
    });
    QObject::connect(qmenu, &QMenu::hovered, window, [this](QAction* action) {
      // Separators and entries that open a further menu have no command of their own; 0 blanks the
      // pane for them.
      SetMessageText(action->isSeparator() || action->menu() != nullptr ? 0u : action->data().toUInt());
    });
  };
  for (const res::MenuItem& popup : menu->popups) {
    if (popup.IsPopup()) {
      fill(bar->addMenu(popup.text), popup.items);
    } else if (!popup.separator) {
      // An entry directly on the menu bar runs as a command like one inside a pop-up.
      QAction* action = bar->addAction(popup.text);
      const UINT id = popup.id;
      action->setData(id);
      QObject::connect(action, &QAction::triggered, window, [this, id] { RunCommand(id); });
      RegisterAction(id, action);
    }
  }
}

void CFrameWnd::BuildAccelerators(UINT nIDResource) {
  const auto accels = res::LoadAccelerators(static_cast<int>(nIDResource));
  // A frame without an accelerator table is complete; unlike the menu, it is not required.
  if (!accels) return;
  QMainWindow* window = GetMainWindow();
  for (const res::Accelerator& a : *accels) {
    const int key = QtKeyFromVirtualKey(a.key);
    if (key == 0) {
      TRACE("Warning: accelerator key 0x%02X has no equivalent here\n", a.key);
      continue;
    }
    // Ctrl with code 0x4F, for instance, becomes Ctrl+O.
    Qt::KeyboardModifiers mods;
    if (a.ctrl) mods |= Qt::ControlModifier;
    if (a.shift) mods |= Qt::ShiftModifier;
    if (a.alt) mods |= Qt::AltModifier;
    auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key))), window);
    // The key works while this window is the active one, so it does not fire while a dialog has
    // the keyboard.
    shortcut->setContext(Qt::WindowShortcut);
    const UINT id = a.command;
    // A command without a handler does nothing; the key is used up all the same.
    QObject::connect(shortcut, &QShortcut::activated, window, [this, id] { RunCommand(id); });
    m_shortcuts.emplace_back(shortcut);
  }
}

// A command can be listed more than once, for its menu item and its tool button, and each entry is
// enabled and disabled with it.
void CFrameWnd::RegisterAction(UINT nID, QAction* action) { m_actions.emplace(nID, action); }

QAction* CFrameWnd::GetCommandAction(UINT nID) const {
  // A tool button's action is kept as the fallback while the search for a menu action goes on.
  // Tool bar actions are known by their parent, which LoadToolBar sets to the bar.
  QAction* found = nullptr;
  auto [first, last] = m_actions.equal_range(nID);
  for (auto it = first; it != last; ++it) {
    QAction* a = it->second.data();
    if (a == nullptr) continue;
    // The menu's action wins over the toolbar's.
    if (qobject_cast<QToolBar*>(a->parent()) == nullptr) return a;
    if (found == nullptr) found = a;
  }
  return found;
}

CToolBar* CFrameWnd::GetToolBar() const { return m_pToolBar; }
CStatusBar* CFrameWnd::GetStatusBar() const { return m_pStatusBar; }

void CFrameWnd::RunCommand(UINT nID) {
  // If the command destroys the window, the frame may be gone too. The guarded pointer is
  // therefore tested first, and m_destroying is read only when the window still exists. That flag
  // covers the usual close, where the window is merely waiting for its deletion.
  const QPointer<QWidget> window = GetSafeHwnd();
  OnCmdMsg(nID, CN_COMMAND);
  // The command may have closed the frame (Exit).
  if (window != nullptr && !m_destroying) UpdateCommandUI();
}

void CFrameWnd::UpdateCommandUI() {
  if (m_destroying) return;
  // Entries whose action has been deleted are erased on the way, which is why the iterator
  // advances in two places.
  for (auto it = m_actions.begin(); it != m_actions.end();) {
    QAction* a = it->second.data();
    if (a == nullptr) {
      it = m_actions.erase(it);
      continue;
    }
    // The update code takes the same route as the command itself. An action is enabled if
    // something on that route answers, so a command without a handler turns grey by itself.
    const bool enabled = OnCmdMsg(it->first, CN_UPDATE_COMMAND_UI) != FALSE;
    if (a->isEnabled() != enabled) a->setEnabled(enabled);
    ++it;
  }
  if (m_pStatusBar != nullptr) m_pStatusBar->UpdateIndicators();
}

void CFrameWnd::SetMessageText(UINT nID) {
  // The idle string is shown whole, while a command's string is cut at the line break; 0 empties
  // the pane.
  if (nID == AFX_IDS_IDLEMESSAGE) {
    SetMessageText(res::LoadString(AFX_IDS_IDLEMESSAGE).value_or(QString()));
    return;
  }
  SetMessageText(nID == 0 ? CString() : PromptPart(nID, 0));
}

void CFrameWnd::SetMessageText(const CString& text) {
  if (m_pStatusBar == nullptr) return;
  // Pane 0 is taken as the message pane, so the indicator array should begin with a separator.
  m_pStatusBar->SetPaneText(0, text);
}

CString CFrameWnd::GetMessageText() const {
  return m_pStatusBar != nullptr ? m_pStatusBar->GetPaneText(0) : CString();
}

void CFrameWnd::ToolButtonHovered(UINT nID, bool entered) {
  // While a menu is open its own prompts fill the pane, and the pointer passing over a button must
  // not overwrite them.
  if (m_menusOpen > 0) return;
  SetMessageText(entered ? nID : static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
}

void CFrameWnd::SetActiveView(CView* pView) {
  m_pViewActive = pView;
  if (pView != nullptr && pView->GetSafeHwnd() != nullptr) pView->GetSafeHwnd()->setFocus();
}

CDocument* CFrameWnd::GetActiveDocument() const {
  return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  // An active view that is already set is kept. Otherwise the first view of pDoc is taken, or
  // failing that the first view of all. This comes before the title update, which finds its
  // document through the active view.
  if (m_pViewActive == nullptr) {
    CView* first = nullptr;
    if (pDoc != nullptr) {
      for (CView* v : m_views) {
        if (v->GetDocument() == pDoc) {
          first = v;
          break;
        }
      }
    }
    if (first == nullptr && !m_views.empty()) first = m_views.front();
    if (first != nullptr) SetActiveView(first);
  }
  // A copy is walked, so the loop survives a change to m_views made during OnInitialUpdate.
  const std::vector<CView*> views = m_views;
  for (CView* v : views) v->OnInitialUpdate();
  OnUpdateFrameTitle(TRUE);
  UpdateCommandUI();
  if (bMakeVisible) {
    if (QWidget* w = GetSafeHwnd()) {
      w->show();
      w->activateWindow();
    }
  }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  QWidget* w = GetSafeHwnd();
  if (w == nullptr) return;
  CString title = m_strTitle;
  CDocument* doc = GetActiveDocument();
  // With no document from an active view, the first view's document names the window.
  if (doc == nullptr && !m_views.empty()) doc = m_views.front()->GetDocument();
  // Document "Notes" in frame "App" gives "Notes - App". The caller's flag, the style bit and a
  // document title that is not empty are all needed; otherwise the frame's title stands alone.
  if (bAddToTitle && (m_dwStyle & FWS_ADDTOTITLE) && doc != nullptr && !doc->GetTitle().isEmpty())
    title = doc->GetTitle() + QStringLiteral(" - ") + m_strTitle;
  if (w->windowTitle() != title) w->setWindowTitle(title);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode) {
  // The first to answer TRUE ends the search, so a handler in the active view hides one for the
  // same id in the frame, and the frame's hides the application's.
  if (CView* view = GetActiveView()) {
    if (view->OnCmdMsg(nID, nCode)) return TRUE;
  }
  if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(nID, nCode) ? TRUE : FALSE;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  // Repeats the bar's own call so that its allowed sides are worked out against the frame's new
  // ones. This lets frame and bar enable docking in either order.
  if (m_pToolBar != nullptr && m_pToolBar->m_dwDockStyle != 0) m_pToolBar->EnableDocking(m_pToolBar->m_dwDockStyle);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, const CRect*) {
  QMainWindow* window = GetMainWindow();
  auto* bar = pBar != nullptr ? qobject_cast<QToolBar*>(pBar->GetSafeHwnd()) : nullptr;
  if (window == nullptr || bar == nullptr) return;
  pBar->m_pDockSite = this;
  Qt::ToolBarArea area = Qt::TopToolBarArea;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: area = Qt::TopToolBarArea; break;
    case AFX_IDW_DOCKBAR_BOTTOM: area = Qt::BottomToolBarArea; break;
    case AFX_IDW_DOCKBAR_LEFT: area = Qt::LeftToolBarArea; break;
    case AFX_IDW_DOCKBAR_RIGHT: area = Qt::RightToolBarArea; break;
    default: {
      // The side the bar's style names, if the bar and the frame allow it.
      const DWORD allowed = (pBar->m_dwDockStyle != 0 ? pBar->m_dwDockStyle : CBRS_ALIGN_ANY) &
                            (m_dwDockStyle != 0 ? m_dwDockStyle : CBRS_ALIGN_ANY);
      const DWORD wanted = pBar->m_dwStyle & allowed;
      if (wanted & CBRS_ALIGN_TOP) area = Qt::TopToolBarArea;
      else if (wanted & CBRS_ALIGN_BOTTOM) area = Qt::BottomToolBarArea;
      else if (wanted & CBRS_ALIGN_LEFT) area = Qt::LeftToolBarArea;
      else if (wanted & CBRS_ALIGN_RIGHT) area = Qt::RightToolBarArea;
      else if (allowed & CBRS_ALIGN_TOP) area = Qt::TopToolBarArea;
      else if (allowed & CBRS_ALIGN_BOTTOM) area = Qt::BottomToolBarArea;
      else if (allowed & CBRS_ALIGN_LEFT) area = Qt::LeftToolBarArea;
      else if (allowed & CBRS_ALIGN_RIGHT) area = Qt::RightToolBarArea;
      break;
    }
  }
  // Asked relative to the window, so the answer is right even before the window is shown. The
  // bar's visibility is put back after the move.
  const bool visible = bar->isVisibleTo(window);
  window->addToolBar(area, bar);
  bar->setVisible(visible);
}

void CFrameWnd::AssertValid() const { CWnd::AssertValid(); }

void CFrameWnd::Dump(CDumpContext& dc) const { CWnd::Dump(dc); }

void CFrameWnd::OnClose() {
  // Fetched before the views are deleted, because the active document is found through the active
  // view.
  CDocument* doc = GetActiveDocument();
  if (doc == nullptr && !m_views.empty()) doc = m_views.front()->GetDocument();
  if (doc != nullptr && !doc->CanCloseFrame(this)) return;
  // The views go (their destructors leave the document), then the document,
  // then the window and this object.
  m_destroying = true;
  const std::vector<CView*> views = m_views;
  // The frame pointers stay set here, so a deleted view takes itself off m_views; the loop
  // therefore needs the copy.
  for (CView* v : views) {
    if (v->m_bAutoDelete) delete v;
  }
  if (doc != nullptr) doc->OnCloseDocument();
  Destroy();
}

void CFrameWnd::Destroy() {
  m_destroying = true;
  // Remembered first, because the main window is cleared at once to keep new dialogs from taking a
  // dying window as their owner, while quitting waits until the end.
  const bool wasMain = AfxGetMainWnd() == this;
  if (wasMain) AfxSetMainWnd(nullptr);
  if (auto* w = static_cast<Window*>(GetMainWindow())) {
    if (!m_bCreated) {
      // A frame whose creation failed belongs to whoever asked for it; its
      // window goes at once.
      w->m_frame = nullptr;
      Attach(nullptr);
      delete w;
    } else {
      // The window is deleted once the event that led here has been
      // handled; its destruction deletes this object.
      w->hide();
      w->deleteLater();
    }
  }
  // The end of the main window ends the message loop (quit does nothing
  // while the application's loop does not run).
  if (wasMain) QCoreApplication::quit();
}

void CFrameWnd::WindowDestroyed() {
  // Called from the window's destructor. The frame must let go of the window here, or its own
  // destructor would delete it a second time.
  auto* w = static_cast<Window*>(GetMainWindow());
  if (w != nullptr) w->m_frame = nullptr;
  Attach(nullptr);
  // The bars' widgets are children of the window and go with it, so the frame must not update them
  // any more.
  m_pToolBar = nullptr;
  m_pStatusBar = nullptr;
  // Must stay the last statement, as no member may be touched afterwards. A frame that was not
  // fully created is left to its owner.
  if (m_bAutoDelete && m_bCreated) delete this;
}

void CFrameWnd::ViewDestroyed(CView* pView) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
  // The active view is the first stop of OnCmdMsg, so a pointer to a deleted view must not remain.
  if (m_pViewActive == pView) m_pViewActive = nullptr;
}

// ---------------------------------------------------------------------------
// The lock keys, read from the X server's keyboard extension. The X headers
// come last: their macros clash with Qt's names.

#include <X11/XKBlib.h>

int AfxGetLockKeyState(UINT id) {
  // The three ids must follow one another in the order caps, num, scroll, because the distance
  // from the first serves as the index into atoms.
  if (id < ID_INDICATOR_CAPS || id > ID_INDICATOR_SCRL) return -1;
  // Null when the program does not run on X11, for instance on Wayland; the state is then unknown
  // and -1 is returned.
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return -1;
  // Atoms are looked up once per display.
  static Display* atomsFor = nullptr;
  static Atom atoms[3] = {0, 0, 0};
  if (atomsFor != display) {
    atomsFor = display;
    atoms[0] = XInternAtom(display, "Caps Lock", False);
    atoms[1] = XInternAtom(display, "Num Lock", False);
    atoms[2] = XInternAtom(display, "Scroll Lock", False);
  }
  const Atom atom = atoms[id - ID_INDICATOR_CAPS];
  Bool on = False;
  // The call fails when the keyboard has no indicator of that name, which also counts as unknown
  // rather than off.
  if (atom == 0 || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return -1;
  return on ? 1 : 0;
}
