/*
 * Keeps one QAction for a command id, made on first request and held by the window, so that all
 * places showing the command share its text, keys and enabled state. A triggered action hands its
 * id to the run callback, and the owner brings the states up to date through UpdateStates. The
 * free functions split a command's string at its newline and turn accelerator entries into key
 * sequences. A command's keys must be added before its menu text is set, because SetMenuText
 * compares the text with the first key.
 */
#include "frame/CommandActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include "base/AfxRes.h"

namespace {

// Part 0 is the text before the first newline, and another part number gives all that follows it:
// "Open a file\nOpen" yields "Open a file" and "Open". Without a newline the whole string is part
// 0 and the rest is empty.
CString CommandStringPart(UINT nID, int part) {
  const std::optional<QString> s = res::LoadString(nID);
  if (!s) return CString();
  const qsizetype nl = s->indexOf(QLatin1Char('\n'));
  if (part == 0) return nl < 0 ? *s : s->left(nl);
  return nl < 0 ? CString() : s->mid(nl + 1);
}

// A Windows virtual-key code as a Qt key; 0 for a code without one.
int QtKeyFromVirtualKey(uint16_t vk) {
  // Letters, digits and function keys run without gaps in both numberings, so the distance from
  // the start of the range carries over: 0x43 lies 2 past 0x41 and becomes Key_A + 2, which is
  // Key_C.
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

}  // namespace

CString CommandPrompt(UINT nID) { return CommandStringPart(nID, 0); }

CString CommandTip(UINT nID) { return CommandStringPart(nID, 1); }

CString CommandName(UINT nID) {
  const CString tip = CommandTip(nID);
  if (!tip.isEmpty()) return tip;
  // The framework's standard commands that its resources give no string.
  static const struct {
    UINT id;
    const char* name;
  } standard[] = {
      {ID_FILE_PRINT, QT_TRANSLATE_NOOP("CommandActions", "Print")},
  };
  for (const auto& s : standard) {
    if (s.id == nID) return QCoreApplication::translate("CommandActions", s.name);
  }
  return CString();
}

std::optional<QKeySequence> AcceleratorKeys(const res::Accelerator& accelerator) {
  const int key = QtKeyFromVirtualKey(accelerator.key);
  if (key == 0) return std::nullopt;
  Qt::KeyboardModifiers mods;
  if (accelerator.ctrl) mods |= Qt::ControlModifier;
  if (accelerator.shift) mods |= Qt::ShiftModifier;
  if (accelerator.alt) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

CommandActions::CommandActions(QWidget* window, std::function<void(UINT)> run)
    : m_window(window), m_run(std::move(run)) {}

QAction* CommandActions::Get(UINT nID) {
  if (QAction* found = Find(nID)) return found;
  auto* action = new QAction(m_window);
  action->setData(nID);
  // The window holds every action, so that its keys work wherever else the
  // action shows or not. A disabled command's key is used up and does nothing.
  m_window->addAction(action);
  // The window is the context object, so the connection ends with it. The lambda also uses this
  // object, which must still exist whenever an action is triggered.
  QObject::connect(action, &QAction::triggered, m_window, [this, nID] { m_run(nID); });
  m_actions[nID] = action;
  return action;
}

QAction* CommandActions::Find(UINT nID) const {
  const auto it = m_actions.find(nID);
  // An entry whose action was deleted elsewhere reads as null, so Get makes a new action and
  // overwrites the entry.
  return it != m_actions.end() ? it->second.data() : nullptr;
}

void CommandActions::AddKeys(UINT nID, const QKeySequence& keys) {
  QAction* action = Get(nID);
  // setShortcuts replaces the whole list, so the present keys are read first and the new one goes
  // to the end.
  QList<QKeySequence> all = action->shortcuts();
  all.append(keys);
  action->setShortcuts(all);
}

void CommandActions::SetMenuText(UINT nID, const QString& text) {
  QAction* action = Get(nID);
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  const QKeySequence key = action->shortcut();
  // For "&New\tCtrl+N" the tab is at 4; if the first key also reads "Ctrl+N", the text becomes
  // "&New". With a different key, or none, the text keeps its tab and key part.
  const bool shownByMenu = tab >= 0 && !key.isEmpty() && text.mid(tab + 1) == key.toString(QKeySequence::NativeText);
  action->setText(shownByMenu ? text.left(tab) : text);
}

void CommandActions::UpdateStates(const std::function<bool(UINT)>& enabled) {
  for (const auto& [id, action] : m_actions) {
    if (action == nullptr) continue;
    const bool on = enabled(id);
    if (action->isEnabled() != on) action->setEnabled(on);
  }
}
