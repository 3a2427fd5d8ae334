/*
 * Builds the status bar's widgets and keeps its lock-key panes in step with the keyboard. Create
 * has to succeed before SetIndicators, which replaces the whole pane list together with its
 * labels. Key releases and the lock-key watch both end in UpdateIndicators, which asks for each
 * light's state anew and touches only the labels that differ.
 */
#include "frame/StatusBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <functional>

#include "res/Resources.h"

namespace {

// Calls back when a key is released anywhere in the program: the moment a
// lock key's state may have changed.
class KeyWatch : public QObject {
 public:
  KeyWatch(QObject* parent, std::function<void()> onKey) : QObject(parent), m_onKey(std::move(onKey)) {}
  // As a filter on the application this sees events for every object, so one release may call back
  // more than once. Releases made by auto-repeat are skipped because the key is still held down.
  // The base class's answer lets the event go on to its target.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) m_onKey();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onKey;
};

bool IsLockIndicator(UINT id) {
  return id == ID_INDICATOR_CAPS || id == ID_INDICATOR_NUM || id == ID_INDICATOR_SCRL;
}

// What a lock indicator is read out as: the key and whether it is on ("Caps
// Lock on"); the key alone when the platform cannot tell. What it shows
// ("CAP" or nothing) says too little to be heard.
CString LockIndicatorName(UINT id, int state) {
  // The macro only marks the literals for translation; the lookup happens at each call, so the
  // name follows the translator installed at that time.
  static const struct {
    UINT id;
    const char* key;
    const char* on;
    const char* off;
  } names[] = {
      {ID_INDICATOR_CAPS, QT_TRANSLATE_NOOP("CStatusBar", "Caps Lock"), QT_TRANSLATE_NOOP("CStatusBar", "Caps Lock on"),
       QT_TRANSLATE_NOOP("CStatusBar", "Caps Lock off")},
      {ID_INDICATOR_NUM, QT_TRANSLATE_NOOP("CStatusBar", "Num Lock"), QT_TRANSLATE_NOOP("CStatusBar", "Num Lock on"),
       QT_TRANSLATE_NOOP("CStatusBar", "Num Lock off")},
      {ID_INDICATOR_SCRL, QT_TRANSLATE_NOOP("CStatusBar", "Scroll Lock"),
       QT_TRANSLATE_NOOP("CStatusBar", "Scroll Lock on"), QT_TRANSLATE_NOOP("CStatusBar", "Scroll Lock off")},
  };
  for (const auto& n : names) {
    if (n.id == id) return QCoreApplication::translate("CStatusBar", state == 1 ? n.on : state == 0 ? n.off : n.key);
  }
  return CString();
}

}  // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  QMainWindow* window = BeginCreate(pParentWnd, dwStyle, nID);
  if (window == nullptr) return FALSE;
  auto* bar = new QStatusBar(window);
  bar->setObjectName(QStringLiteral("statusbar%1").arg(nID));
  window->setStatusBar(bar);
  EndCreate(bar);
  // Comes after EndCreate because the watches are tied to the widget that GetSafeHwnd returns.
  WatchKeys();
  return TRUE;
}

// Nothing is polled: the indicators follow the key releases and, under
// Wayland, the compositor's word. The watches go with the bar's widget.
void CStatusBar::WatchKeys() {
  auto* watch = new KeyWatch(GetSafeHwnd(), [this] { UpdateIndicators(); });
  qApp->installEventFilter(watch);
  AfxWatchLockKeys(GetSafeHwnd(), [this] { UpdateIndicators(); });
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  auto* bar = qobject_cast<QStatusBar*>(GetSafeHwnd());
  // A null array is accepted with a count of 0, which leaves the bar without panes.
  if (bar == nullptr || (lpIDArray == nullptr && nIDCount > 0) || nIDCount < 0) return FALSE;
  // Every indicator needs its text; check them all before anything changes.
  std::optional<std::vector<Pane>> panes = LoadPanes(lpIDArray, nIDCount);
  if (!panes) return FALSE;
  // Deleting a label also takes it out of the status bar. A label that Qt has already destroyed
  // reads as null here, and deleting null does nothing.
  for (Pane& old : m_panes) delete old.label.data();
  m_panes = std::move(*panes);
  bool first = true;
  for (Pane& pane : m_panes) {
    // The flag belongs to index 0 whatever stands there: a message pane further along gets neither
    // the stretch nor the idle text.
    pane.label = pane.id == ID_SEPARATOR ? MakeMessagePane(bar, first) : MakeIndicator(bar, pane);
    first = false;
  }
  // New indicators start out blank, so a key that is already on shows only after this call.
  UpdateIndicators();
  return TRUE;
}

std::optional<std::vector<CStatusBar::Pane>> CStatusBar::LoadPanes(const UINT* lpIDArray, int nIDCount) {
  std::vector<Pane> panes;
  for (int i = 0; i < nIDCount; ++i) {
    const UINT id = lpIDArray[i];
    Pane pane{id, CString(), nullptr};
    if (id != ID_SEPARATOR) {
      const std::optional<QString> text = res::LoadString(id);
      if (!text) {
        TRACE("Error: failed to load indicator string %u\n", id);
        return std::nullopt;
      }
      pane.text = *text;
    }
    panes.push_back(pane);
  }
  return panes;
}

QLabel* CStatusBar::MakeMessagePane(QStatusBar* bar, bool first) {
  auto* label = new QLabel(bar);
  label->setObjectName(QStringLiteral("messagePane"));
  label->setText(first ? res::LoadString(AFX_IDS_IDLEMESSAGE).value_or(QString()) : QString());
  // An explicit minimum replaces the one derived from the text, so a long message is cut off
  // instead of widening the window.
  label->setMinimumWidth(1);
  bar->addWidget(label, first ? 1 : 0);
  return label;
}

QLabel* CStatusBar::MakeIndicator(QStatusBar* bar, const Pane& pane) {
  auto* label = new QLabel(bar);
  label->setObjectName(QStringLiteral("indicator%1").arg(pane.id));
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::StyledPanel);
  label->setFrameShadow(QFrame::Sunken);
  // Sized to the indicator's text, shown or not.
  label->setText(pane.text);
  // The text and frame must be set before this, since the size hint counts both. A hint of 30 and
  // an average character of 7 give a fixed 37, so neighbours do not shift when the text comes and
  // goes.
  label->setFixedWidth(label->sizeHint().width() + label->fontMetrics().averageCharWidth());
  label->clear();
  // Permanent widgets sit at the right end and are not covered by the bar's temporary messages.
  bar->addPermanentWidget(label);
  return label;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  // The range is tested before the cast, as -1 would otherwise become a huge index.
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
  if (label->text() != text) label->setText(text);
  return TRUE;
}

void CStatusBar::UpdateIndicators() {
  for (Pane& pane : m_panes) {
    // Indicators with other ids are not touched, so they stay blank until SetPaneText fills them.
    if (!IsLockIndicator(pane.id) || pane.label == nullptr) continue;
    const int state = AfxGetLockKeyState(pane.id);
    // An unknown state (-1) looks the same as off; only the accessible name below tells the two
    // apart.
    const CString text = state == 1 ? pane.text : CString();
    if (pane.label->text() != text) pane.label->setText(text);
    const CString name = LockIndicatorName(pane.id, state);
    if (pane.label->accessibleName() != name) pane.label->setAccessibleName(name);
  }
}
