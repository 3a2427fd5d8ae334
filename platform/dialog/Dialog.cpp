/*
 * Runs modal dialogs built from resource templates. DoModal checks that a run is possible, builds
 * the window and its controls, runs the event loop and takes the window down. Control lookups and
 * data exchange work only between building and taking down, while Impl holds a live window.
 * EndDialog records the outcome there, and RunModalLoop reads it back as DoModal's result.
 */
#include "dialog/Dialog.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QPointer>

#include <optional>

#include "dialog/DialogAccessible.h"
#include "dialog/DialogControls.h"
#include "dialog/DialogFont.h"
#include "dialog/DialogUnits.h"
#include "dialog/DialogWindow.h"
#include "dialog/GroupBoxFrame.h"
#include "dialog/RadioGroup.h"
#include "dialog/TitleBar.h"
#include "res/Resources.h"
#include "base/WindowStyles.h"

// State of one run, set afresh by CreateDialogWindow. The widget pointers are guarded: they turn
// null if Qt deletes a widget early, for example along with its owner.
struct CDialog::Impl {
  struct Control {
    int id;
    QPointer<QWidget> widget;
  };
  QPointer<DialogWindow> window;
  QPointer<QWidget> clientArea;  // the window, or its part below its own title bar
  std::vector<Control> controls;
  QSize baseUnits;
  // Kept apart from result because EndDialog may be given any value, -1 included.
  bool ended = false;
  int result = -1;
};

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd), m_impl(std::make_unique<Impl>()) {}

CDialog::~CDialog() {
  // Should the object go while its window still exists, the window must not
  // call back into it.
  if (m_impl->window) m_impl->window->Detach();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  // TRUE asks RunModalLoop to focus the first tab stop; an override that has placed the focus
  // itself returns FALSE.
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// The return value tells only whether there was a window to exchange with, since DoDataExchange
// returns nothing. OnOK therefore goes on to close the dialog once the exchange has run.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  if (!m_impl->window) return FALSE;
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CDialog::EndDialog(int nResult) {
  // Recorded before done() closes the window, because RunModalLoop takes the result from here and
  // not from exec(). A call made before DoModal does not affect the run, as CreateDialogWindow
  // clears both fields.
  m_impl->ended = true;
  m_impl->result = nResult;
  if (m_impl->window) m_impl->window->done(nResult);
}

QWidget* CDialog::GetDlgItem(int nID) const {
  if (!m_impl->window) return nullptr;
  // When an id is repeated, the first control in template order is the one found.
  for (const Impl::Control& c : m_impl->controls) {
    if (c.id == nID) return c.widget.data();
  }
  return nullptr;
}

QDialog* CDialog::GetDialog() const { return m_impl->window.data(); }

int CDialog::GetControlCount() const {
  return m_impl->window ? static_cast<int>(m_impl->controls.size()) : 0;
}

// A control deleted during the run keeps its place in the list, so the other indexes do not shift;
// its own index gives null.
QWidget* CDialog::GetControl(int index) const {
  if (!m_impl->window || index < 0 || index >= static_cast<int>(m_impl->controls.size())) return nullptr;
  return m_impl->controls[static_cast<size_t>(index)].widget.data();
}

BOOL CDialog::SetControlLabel(int nIDC, const CString& labelText) {
  QWidget* control = GetDlgItem(nIDC);
  if (control == nullptr) {
    TRACE("Error: no control with id %d to label\n", nIDC);
    return FALSE;
  }
  for (const Impl::Control& c : m_impl->controls) {
    auto* label = qobject_cast<QLabel*>(c.widget.data());
    // Compares the label's current text, not the template's, and stops at the first match in
    // template order.
    if (label != nullptr && label->text() == labelText) {
      label->setBuddy(control);
      return TRUE;
    }
  }
  TRACE("Error: no static text \"%s\" to label control %d\n", qPrintable(labelText), nIDC);
  return FALSE;
}

void CDialog::MapDialogRect(CRect* rect) const {
  if (rect == nullptr || !m_impl->window) return;
  // The right and bottom edges are computed below as start plus size, because QRect::right() is
  // one less: x 10 and width 50 give 60 here, where right() gives 59.
  const QRect r = DialogUnitsToPixels(m_impl->baseUnits, rect->left, rect->top, rect->Width(), rect->Height());
  *rect = CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

// ---------------------------------------------------------------------------
// The modal run: check, build, run, take down.

int CDialog::DoModal() {
  if (!CanRun()) return -1;
  const std::optional<res::DialogTemplate> tpl = res::LoadDialog(static_cast<int>(m_nIDTemplate));
  if (!tpl) {
    TRACE("Error: no dialog template %u\n", m_nIDTemplate);
    return -1;
  }
  // Checked before anything is built, so a bad template leaves no window to take down, and
  // CreateControls can call each builder without a null test.
  if (!CheckTemplate(*tpl)) return -1;
  CreateDialogWindow(*tpl);
  const std::vector<QWidget*> tabStops = CreateControls(*tpl);
  // Must come before RunModalLoop, which calls OnInitDialog, so that the CWnd already has its
  // window there.
  Attach(m_impl->window);
  const int result = RunModalLoop(tabStops);
  DestroyDialogWindow();
  return result;
}

bool CDialog::CanRun() const {
  // A second run inside the first would overwrite the window and controls that the first still
  // uses.
  if (m_impl->window) {
    TRACE("Error: dialog %u is already running\n", m_nIDTemplate);
    return false;
  }
  // Widgets need a QApplication; a plain QCoreApplication or QGuiApplication is not enough.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    TRACE("Error: a dialog needs the application object\n");
    return false;
  }
  return true;
}

bool CDialog::CheckTemplate(const res::DialogTemplate& tpl) const {
  for (const res::DialogItem& item : tpl.items) {
    if (FindControlBuilder(item.cls) == nullptr) {
      TRACE("Error: dialog %u: unknown control class %s\n", m_nIDTemplate, qPrintable(item.cls));
      return false;
    }
  }
  return true;
}

// The window, owned by the parent's window, else the application's main
// window, in the template's font, caption and size.
void CDialog::CreateDialogWindow(const res::DialogTemplate& tpl) {
  QWidget* owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
  if (owner == nullptr && AfxGetMainWnd() != nullptr) owner = AfxGetMainWnd()->GetSafeHwnd();
  // The parent may be a child widget, so its top-level window is taken as the owner.
  if (owner != nullptr) owner = owner->window();

  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (tpl.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // Qt drops the frameless hint beside any title bar hint: the bar of the
  // dialog's own shows what those hints ask for.
  const bool ownTitleBar = AfxDrawOwnTitleBars();
  if (ownTitleBar) flags = Qt::Dialog | Qt::FramelessWindowHint;
  auto* window = new DialogWindow(this, owner, flags);
  m_impl->window = window;
  // The same object can be run again, so the controls and outcome of the last run must not carry
  // over.
  m_impl->controls.clear();
  m_impl->ended = false;
  m_impl->result = -1;

  // The font has to be settled first: the base units are measured from it, and they fix the size
  // of the window and of each control.
  const QFont font = DialogFont(tpl);
  window->setFont(font);
  window->setWindowTitle(tpl.caption);
  const QSize base = AfxGetDialogBaseUnits(font);
  m_impl->baseUnits = base;
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height. With base units of 8 by 16, a template of 200 by 100 gives 400 by 200 pixels. The
  // minimum of 1 keeps an empty template from making a window without size.
  const QSize client(qMax(1, AfxMulDiv(tpl.cx, base.width(), 4)), qMax(1, AfxMulDiv(tpl.cy, base.height(), 8)));
  m_impl->clientArea = window;
  if (!ownTitleBar) {
    window->setFixedSize(client);
    return;
  }
  const int bar = TitleBar::HeightFor(window);
  // The bar is added to the template's height, not taken from it: a client height of 200 under a
  // bar of 30 makes a window 230 high, with the client area starting at 30.
  window->setFixedSize(client.width(), bar + client.height());
  new TitleBar(window, (tpl.style & WS_SYSMENU) != 0 ? TitleBar::kClose : 0);
  auto* area = new QWidget(window);
  area->setObjectName(QStringLiteral("dialogClientArea"));
  area->setGeometry(QRect(QPoint(0, bar), client));
  m_impl->clientArea = area;
}

// The controls in template order; returns the controls of the Tab chain, in
// Tab order: the tab stops, and every radio button where the template lists
// it (its group lets Tab stop at one of them).
std::vector<QWidget*> CDialog::CreateControls(const res::DialogTemplate& tpl) {
  // Passed to each builder in turn, so it carries state from item to item: the current radio
  // group, and the group boxes that are lowered after the loop.
  DialogBuild build{this, m_impl->window, m_impl->clientArea, m_impl->baseUnits, m_nIDTemplate, nullptr, {}};
  std::vector<QWidget*> tabStops;
  for (const res::DialogItem& item : tpl.items) {
    // WS_GROUP starts a new group of radio buttons.
    if (item.style & WS_GROUP) build.radioGroup = nullptr;
    QWidget* widget = FindControlBuilder(item.cls)(item, build);
    // The template's style alone is not enough: a widget that takes no focus would be a dead entry
    // in the chain, and RunModalLoop may focus the first one.
    const bool tabStop = (item.style & WS_TABSTOP) && widget->focusPolicy() != Qt::NoFocus;
    if (tabStop || qobject_cast<QRadioButton*>(widget) != nullptr) tabStops.push_back(widget);
    widget->setGeometry(ControlGeometry(item, build.baseUnits));
    if (item.style & WS_DISABLED) widget->setEnabled(false);
    // Hiding has to be explicit, since a child left alone would appear together with its parent.
    widget->setVisible((item.style & WS_VISIBLE) != 0);
    widget->setProperty("dremoControlId", item.id);
    m_impl->controls.push_back({item.id, widget});
  }
  // Frames lie below the controls they frame; the outermost (listed last) lowest.
  for (GroupBoxFrame* box : build.groupBoxes) box->lower();
  for (const Impl::Control& c : m_impl->controls) NameFramedControl(c.widget);
  // Waits for the end of the loop, when the groups have all their buttons and the enabled and
  // visible states are set.
  for (RadioGroup* group : m_impl->window->findChildren<RadioGroup*>()) group->UpdateTabStop();
  // Links neighbours from front to back: stops A, B, C give A to B, then B to C. Qt moves the
  // second widget behind the first, so linking B to C first would be undone when B moves behind A.
  for (size_t i = 1; i < tabStops.size(); ++i) QWidget::setTabOrder(tabStops[i - 1], tabStops[i]);
  return tabStops;
}

int CDialog::RunModalLoop(const std::vector<QWidget*>& tabStops) {
  const BOOL focusFirst = OnInitDialog();
  // OnInitDialog is virtual and may have ended the dialog or lost its window, so both are tested
  // again before the focus is set and the loop starts.
  if (focusFirst && !tabStops.empty() && m_impl->window) tabStops.front()->setFocus(Qt::OtherFocusReason);
  if (!m_impl->ended && m_impl->window) m_impl->window->exec();
  // An outcome given to EndDialog stands even if the window has since been destroyed.
  if (m_impl->ended) return m_impl->result;
  return m_impl->window ? IDCANCEL : -1;  // hidden by someone else, or destroyed with its owner
}

void CDialog::DestroyDialogWindow() {
  DialogWindow* alive = m_impl->window.data();
  // Cleared before the delete, so that a call to this object during the teardown finds no running
  // dialog. If the owner has already deleted the window, alive is null and only the bookkeeping is
  // left to do.
  m_impl->window = nullptr;
  m_impl->controls.clear();
  if (alive) {
    alive->Detach();
    delete alive;
  }
  Attach(nullptr);
}
