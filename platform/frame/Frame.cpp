#include "frame/Frame.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <memory>

#include "app/WinApp.h"
#include "base/AfxRes.h"
#include "base/FirstExpose.h"
#include "dialog/TitleBar.h"
#include "doc/Document.h"
#include "frame/CommandActions.h"
#include "frame/ControlBar.h"
#include "frame/DockSides.h"
#include "frame/FrameEdges.h"
#include "frame/FrameWindow.h"
#include "frame/StatusBar.h"
#include "frame/ToolBar.h"
#include "res/Resources.h"
#include "view/View.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  m_destroying = true;
  // The views go first (their objects with them), then the window.
  const std::vector<CView*> views = m_views;
  // The loop runs over a copy because views take themselves out of m_views as they are destroyed.
  // Clearing m_pFrame first leaves a view that is not deleted here without a pointer to a dead
  // frame.
  for (CView* v : views) {
    v->m_pFrame = nullptr;
    if (v->m_bAutoDelete) delete v;
  }
  m_views.clear();
  m_pViewActive = nullptr;
  if (auto* w = static_cast<Window*>(GetMainWindow())) {
    // Both links are cut before the delete, so that the end of the window cannot lead back to this
    // object, which is already being destroyed.
    w->m_frame = nullptr;
    Attach(nullptr);
    delete w;
  }
  if (AfxGetMainWnd() == this) AfxSetMainWnd(nullptr);
}

QMainWindow* CFrameWnd::GetMainWindow() const { return qobject_cast<QMainWindow*>(GetSafeHwnd()); }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.style == 0) cs.style = static_cast<long>(WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Creation

BOOL CFrameWnd::LoadFrame(UINT nIDResource, CCreateContext* pContext) {
  if (GetSafeHwnd() != nullptr) return FALSE;
  m_nIDHelp = nIDResource;
  // The window title is the first field of the document string.
  const QString docString = res::LoadString(nIDResource).value_or(QString());
  CREATESTRUCT cs;
  cs.style = static_cast<long>(WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
  cs.lpszName = docString.section(QLatin1Char('\n'), 0, 0);
  // PreCreateWindow may change the title and the style or refuse the window, so both values are
  // taken from cs after the call.
  if (!PreCreateWindow(cs)) return FALSE;
  m_strTitle = cs.lpszName;
  m_dwStyle = static_cast<DWORD>(cs.style);
  // m_bCreated is still false here, so a failure inside deletes the window at once and leaves this
  // object to the caller.
  if (!CreateFrameWindow(nIDResource, cs, pContext)) return FALSE;
  // The size depends on the view's size hint, so this has to follow the creation of the view.
  ResizeToDesktop();
  // Nothing is polled: the commands' states are brought up to date when the
  // window is activated, a menu opens or a command has run.
  m_bCreated = true;
  UpdateCommandUI();
  return TRUE;
}

// The window with its menu, keys and icon, then OnCreate (the bars, the view).
BOOL CFrameWnd::CreateFrameWindow(UINT nIDResource, CREATESTRUCT& cs, CCreateContext* pContext) {
  if (!res::LoadMenu(static_cast<int>(nIDResource))) {
    TRACE("Warning: failed to load menu for CFrameWnd\n");
    return FALSE;
  }
  auto* window = new Window(this);
  Attach(window);
  if (AfxDrawOwnTitleBars()) DrawOwnTitleBar(window);
  window->setWindowTitle(m_strTitle);
  // The icon is read and given after the window's first picture (see
  // FirstExpose.h).
  AfxAfterFirstExpose(window, [window, nIDResource] {
    const QIcon icon = res::LoadIcon(static_cast<int>(nIDResource));
    if (!icon.isNull()) window->setWindowIcon(icon);
  });
  m_commands = std::make_unique<CommandActions>(window, [this](UINT nID) { RunCommand(nID); });
  // The keys first: a menu item's text depends on its command's key.
  CreateAccelerators(nIDResource);
  CreateMenus(nIDResource);

  m_pCreateContext = pContext;
  const int created = SendCreate(&cs);
  m_pCreateContext = nullptr;
  if (created == -1) {
    Destroy();
    return FALSE;
  }
  return TRUE;
}

// Where the compositor draws no frame: frameless, under a title bar of the
// window's own with the boxes a main window has, above the menu, the bars
// and the view, which keep their places relative to each other; a strip on
// the other sides resizes the window.
void CFrameWnd::DrawOwnTitleBar(QMainWindow* window) {
  window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window->setContentsMargins(kFrameEdge, TitleBar::HeightFor(window), kFrameEdge, kFrameEdge);
  new TitleBar(window, TitleBar::kClose | TitleBar::kMinimize | TitleBar::kMaximize);
  new FrameEdges(window);
}

// The client area gets a sensible desktop size, within the screen.
void CFrameWnd::ResizeToDesktop() {
  QMainWindow* window = GetMainWindow();
  if (CView* view = m_views.empty() ? nullptr : m_views.front()) {
    QWidget* central = view->GetSafeHwnd();
    // What the window needs around the view is added to 800 x 600. Hints of 300 x 260 for the
    // window and 200 x 200 for the view leave 100 x 60, so 900 x 660 is wanted; a screen with 640
    // usable rows cuts that to 900 x 640. A negative difference counts as 0.
    const QSize extra = window->sizeHint() - central->sizeHint();
    QSize size = QSize(800, 600) + extra.expandedTo(QSize(0, 0));
    if (const QScreen* screen = window->screen()) size = size.boundedTo(screen->availableSize());
    window->resize(size);
  } else {
    window->resize(800, 600);
  }
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The client area: the view of the creation context.
  CCreateContext* context = m_pCreateContext;
  if (context == nullptr || context->m_pNewViewClass == nullptr) return 0;
  std::unique_ptr<CView> view(
      static_cast<CView*>(AfxCreateObjectOfKind(context->m_pNewViewClass, RUNTIME_CLASS(CView))));
  if (view == nullptr) return -1;
  view->m_pFrame = this;
  m_views.push_back(view.get());
  if (!view->Create(GetMainWindow(), context)) {
    TRACE("Warning: could not create the view\n");
    return -1;  // the view removes itself from m_views as it goes
  }
  GetMainWindow()->setCentralWidget(view->GetSafeHwnd());
  view.release();  // from now on it lives as long as its window (see ~CFrameWnd)
  return 0;
}

// ---------------------------------------------------------------------------
// Menu, keys and commands

void CFrameWnd::CreateMenus(UINT nIDResource) {
  const std::optional<res::Menu> menu = res::LoadMenu(static_cast<int>(nIDResource));
  if (!menu) return;
  QMenuBar* bar = GetMainWindow()->menuBar();
  for (const res::MenuItem& popup : menu->popups) {
    if (popup.IsPopup())
      FillMenu(bar->addMenu(popup.text), popup.items);
    else if (!popup.separator)
      CreateMenuAction(bar, popup);
  }
}

void CFrameWnd::FillMenu(QMenu* menu, const std::vector<res::MenuItem>& items) {
  for (const res::MenuItem& item : items) {
    if (item.separator)
      menu->addSeparator();
    else if (item.IsPopup())
      FillMenu(menu->addMenu(item.text), item.items);
    else
      CreateMenuAction(menu, item);
  }
  QMainWindow* window = GetMainWindow();
  // Submenus pass through here too, so each has its own connections and m_menusOpen counts nested
  // menus: a menu with one submenu open makes 2.
  QObject::connect(menu, &QMenu::aboutToShow, window, [this] { MenuShown(); });
  QObject::connect(menu, &QMenu::aboutToHide, window, [this] { MenuHidden(); });
  QObject::connect(menu, &QMenu::hovered, window, [this](QAction* action) {
    // Separators and submenus have no command of their own; 0 clears the message pane.
    SetMessageText(action->isSeparator() || action->menu() != nullptr ? 0u : action->data().toUInt());
  });
}

void CFrameWnd::CreateMenuAction(QWidget* menu, const res::MenuItem& item) {
  // The action is shared, so if two menu items carry the same id, the text of the later one shows
  // in both.
  m_commands->SetMenuText(item.id, item.text);
  menu->addAction(CommandAction(item.id));
}

void CFrameWnd::MenuShown() {
  // Counted first: from here until the menus close, ToolButtonHovered leaves the message pane
  // alone.
  ++m_menusOpen;
  UpdateCommandUI();
  SetMessageText(CString());  // a pop-up is highlighted
}

void CFrameWnd::MenuHidden() {
  // The count is held at 0 or above, so a hide without a matching show cannot upset later ones.
  m_menusOpen = std::max(0, m_menusOpen - 1);
  // Moving from one pop-up to the next hides one and shows the other; the
  // idle text comes back only when no menu is left open.
  QTimer::singleShot(0, GetMainWindow(), [this] {
    // The count is read when the event loop gets here, not when the menu hid. Going from one
    // pop-up to the next takes it from 1 to 0 and back to 1, so the test fails and the text stays.
    // The window is the timer's context, so nothing runs once it is gone.
    if (m_menusOpen == 0) SetMessageText(AFX_IDS_IDLEMESSAGE);
  });
}

void CFrameWnd::CreateAccelerators(UINT nIDResource) {
  const auto accels = res::LoadAccelerators(static_cast<int>(nIDResource));
  if (!accels) return;
  for (const res::Accelerator& a : *accels) {
    // A key without a Qt equivalent is skipped with a warning, and the remaining entries still get
    // theirs. Table order matters: a command's first usable entry becomes the key its menu item
    // shows.
    const std::optional<QKeySequence> keys = AcceleratorKeys(a);
    if (!keys) {
      TRACE("Warning: accelerator key 0x%02X has no equivalent here\n", a.key);
      continue;
    }
    m_commands->AddKeys(a.command, *keys);
  }
}

// Makes the action if there is none and uses m_commands unchecked, so it may be called only after
// CreateFrameWindow has set it. GetCommandAction creates nothing and can be called earlier.
QAction* CFrameWnd::CommandAction(UINT nID) { return m_commands->Get(nID); }

QAction* CFrameWnd::GetCommandAction(UINT nID) const {
  return m_commands != nullptr ? m_commands->Find(nID) : nullptr;
}

void CFrameWnd::RunCommand(UINT nID) {
  // The pointer is a local that turns null when the widget is deleted. It is tested before
  // m_destroying because this object may have gone together with the window, and then no member
  // can be read.
  const QPointer<QWidget> window = GetSafeHwnd();
  OnCmdMsg(nID, CN_COMMAND);
  // The command may have closed the frame (Exit).
  if (window != nullptr && !m_destroying) UpdateCommandUI();
}

void CFrameWnd::UpdateCommandUI() {
  // During teardown the views and the document may be partly gone, so no command is asked for its
  // state.
  if (m_destroying) return;
  if (m_commands != nullptr)
    m_commands->UpdateStates([this](UINT nID) { return OnCmdMsg(nID, CN_UPDATE_COMMAND_UI) != FALSE; });
  if (m_pStatusBar != nullptr) m_pStatusBar->UpdateIndicators();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode) {
  // The active view is asked first, then the frame itself, then the application, and the first
  // TRUE ends the search. A state query that gets TRUE from none of them returns FALSE, which
  // disables the action.
  if (CView* view = GetActiveView()) {
    if (view->OnCmdMsg(nID, nCode)) return TRUE;
  }
  if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(nID, nCode) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// The message pane

void CFrameWnd::SetMessageText(UINT nID) {
  // The idle message is shown whole, whereas a command's string is cut at its newline and gives
  // only its prompt.
  if (nID == AFX_IDS_IDLEMESSAGE) {
    SetMessageText(res::LoadString(AFX_IDS_IDLEMESSAGE).value_or(QString()));
    return;
  }
  SetMessageText(nID == 0 ? CString() : CommandPrompt(nID));
}

void CFrameWnd::SetMessageText(const CString& text) {
  if (m_pStatusBar == nullptr) return;
  m_pStatusBar->SetPaneText(0, text);
}

CString CFrameWnd::GetMessageText() const {
  return m_pStatusBar != nullptr ? m_pStatusBar->GetPaneText(0) : CString();
}

void CFrameWnd::ToolButtonHovered(UINT nID, bool entered) {
  // While a menu is open the pane shows the text for its items, and a tool button under the
  // pointer must not replace it.
  if (m_menusOpen > 0) return;
  SetMessageText(entered ? nID : static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
}

// ---------------------------------------------------------------------------
// Views and title

void CFrameWnd::SetActiveView(CView* pView) {
  m_pViewActive = pView;
  if (pView != nullptr && pView->GetSafeHwnd() != nullptr) pView->GetSafeHwnd()->setFocus();
}

CDocument* CFrameWnd::GetActiveDocument() const {
  return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

CDocument* CFrameWnd::ShownDocument() const {
  if (CDocument* active = GetActiveDocument()) return active;
  return m_views.empty() ? nullptr : m_views.front()->GetDocument();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  // A view that is already active stays so. Otherwise the first view showing pDoc is taken, and
  // failing that the first view of all.
  if (m_pViewActive == nullptr) {
    CView* first = nullptr;
    if (pDoc != nullptr) {
      const auto it = std::find_if(m_views.begin(), m_views.end(), [pDoc](CView* v) { return v->GetDocument() == pDoc; });
      if (it != m_views.end()) first = *it;
    }
    if (first == nullptr && !m_views.empty()) first = m_views.front();
    if (first != nullptr) SetActiveView(first);
  }
  // A copy again, so a change to m_views during these calls does not invalidate the loop. Title
  // and command states follow, and so reflect what the views' first update changed.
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
  CDocument* doc = ShownDocument();
  if (bAddToTitle && (m_dwStyle & FWS_ADDTOTITLE) && doc != nullptr && !doc->GetTitle().isEmpty())
    title = doc->GetTitle() + QStringLiteral(" - ") + m_strTitle;
  if (w->windowTitle() != title) w->setWindowTitle(title);
}

void CFrameWnd::ViewDestroyed(CView* pView) {
  // A view that is not in the list changes nothing here.
  m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
  if (m_pViewActive == pView) m_pViewActive = nullptr;
}

// ---------------------------------------------------------------------------
// Control bars and docking

CToolBar* CFrameWnd::GetToolBar() const { return m_pToolBar; }
CStatusBar* CFrameWnd::GetStatusBar() const { return m_pStatusBar; }

void CFrameWnd::BarCreated(CControlBar* pBar) {
  // The first tool bar and the first status bar are the ones kept; a further bar of the same kind
  // is not recorded.
  if (m_pToolBar == nullptr && pBar->IsKindOf(RUNTIME_CLASS(CToolBar))) m_pToolBar = static_cast<CToolBar*>(pBar);
  if (m_pStatusBar == nullptr && pBar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
    m_pStatusBar = static_cast<CStatusBar*>(pBar);
}

void CFrameWnd::BarDestroyed(CControlBar* pBar) {
  if (m_pToolBar == pBar) m_pToolBar = nullptr;
  if (m_pStatusBar == pBar) m_pStatusBar = nullptr;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  // The tool bar's allowed sides depend on the frame's, so they are worked out again here. The
  // result is the same whether the bar or the frame enabled docking first.
  if (m_pToolBar != nullptr && m_pToolBar->m_dwDockStyle != 0) m_pToolBar->EnableDocking(m_pToolBar->m_dwDockStyle);
}

namespace {

// The side a bar docks on when no dock bar is named: the one its style names
// if the bar and the frame allow it, else the first one allowed.
Qt::ToolBarArea DefaultDockArea(DWORD barStyle, DWORD barDocking, DWORD frameDocking) {
  const DWORD allowed =
      (barDocking != 0 ? barDocking : CBRS_ALIGN_ANY) & (frameDocking != 0 ? frameDocking : CBRS_ALIGN_ANY);
  if (const auto named = FirstToolBarAreaOf(barStyle & allowed)) return *named;
  return FirstToolBarAreaOf(allowed).value_or(Qt::TopToolBarArea);
}

}  // namespace

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, const CRect*) {
  QMainWindow* window = GetMainWindow();
  auto* bar = pBar != nullptr ? qobject_cast<QToolBar*>(pBar->GetSafeHwnd()) : nullptr;
  if (window == nullptr || bar == nullptr) return;
  // The bar's destructor reports to its dock site, so this must name the frame that now holds it.
  pBar->m_pDockSite = this;
  Qt::ToolBarArea area;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: area = Qt::TopToolBarArea; break;
    case AFX_IDW_DOCKBAR_BOTTOM: area = Qt::BottomToolBarArea; break;
    case AFX_IDW_DOCKBAR_LEFT: area = Qt::LeftToolBarArea; break;
    case AFX_IDW_DOCKBAR_RIGHT: area = Qt::RightToolBarArea; break;
    default: area = DefaultDockArea(pBar->m_dwStyle, pBar->m_dwDockStyle, m_dwDockStyle); break;
  }
  // isVisibleTo tells whether the bar would show along with the window, which works while the
  // window itself is still hidden; isVisible would be false then. The state is set again after the
  // move.
  const bool visible = bar->isVisibleTo(window);
  window->addToolBar(area, bar);
  bar->setVisible(visible);
}

void CFrameWnd::AssertValid() const { CWnd::AssertValid(); }

void CFrameWnd::Dump(CDumpContext& dc) const { CWnd::Dump(dc); }

// ---------------------------------------------------------------------------
// Closing

void CFrameWnd::OnClose() {
  CDocument* doc = ShownDocument();
  if (doc != nullptr && !doc->CanCloseFrame(this)) return;
  // The views go (their destructors leave the document), then the document,
  // then the window and this object.
  m_destroying = true;
  const std::vector<CView*> views = m_views;
  for (CView* v : views) {
    if (v->m_bAutoDelete) delete v;
  }
  if (doc != nullptr) doc->OnCloseDocument();
  Destroy();
}

void CFrameWnd::Destroy() {
  m_destroying = true;
  // Noted before the main window pointer is cleared, because the decision to quit at the end still
  // needs it.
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
  auto* w = static_cast<Window*>(GetMainWindow());
  // The links are cut before the delete below, so the destructor finds no window and does not
  // delete it a second time.
  if (w != nullptr) w->m_frame = nullptr;
  Attach(nullptr);
  m_pToolBar = nullptr;
  m_pStatusBar = nullptr;
  // This must stay the last statement, since no member may be touched afterwards. A frame whose
  // creation never finished is left to its owner.
  if (m_bAutoDelete && m_bCreated) delete this;
}
