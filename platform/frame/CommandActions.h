#pragma once
// The frame's commands: one action per command id, shared by the menu, the
// toolbar and the accelerator keys, with the command strings' two halves.
#include <QKeySequence>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

#include "base/Afx.h"
#include "res/Resources.h"

class QAction;

// The first half of command nID's string (the status-bar prompt) and its
// second half (the tool tip); empty when the command has no string.
CString CommandPrompt(UINT nID);
CString CommandTip(UINT nID);
// What command nID is called where it is read out: its tool tip, or for a
// standard command without a string the framework's name for it; empty
// when it has neither.
CString CommandName(UINT nID);

// The keys of an accelerator; none for a virtual-key code without a Qt key.
std::optional<QKeySequence> AcceleratorKeys(const res::Accelerator& accelerator);

class CommandActions {
 public:
  // The actions belong to window; triggering one runs run(its id).
  CommandActions(QWidget* window, std::function<void(UINT)> run);

  // The action of command nID, made on first use (without text or keys).
  QAction* Get(UINT nID);
  // The action of command nID, or null when none was made.
  QAction* Find(UINT nID) const;
  // One more key for command nID; the first key added is the one menus show.
  void AddKeys(UINT nID, const QKeySequence& keys);
  // The text of command nID's menu item, from its resource ("&New\tCtrl+N").
  // The menu shows the action's first key after the name, so a key text
  // that names that key is left out of the action's text: a screen reader
  // would read the key twice, once as part of the name. Its keys come first.
  void SetMenuText(UINT nID, const QString& text);
  // Enables each action whose command is enabled(id).
  void UpdateStates(const std::function<bool(UINT)>& enabled);

 private:
  QWidget* m_window;
  std::function<void(UINT)> m_run;
  std::map<UINT, QPointer<QAction>> m_actions;
};
