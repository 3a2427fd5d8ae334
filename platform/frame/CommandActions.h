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
  // Enables each action whose command is enabled(id).
  void UpdateStates(const std::function<bool(UINT)>& enabled);

 private:
  QWidget* m_window;
  std::function<void(UINT)> m_run;
  std::map<UINT, QPointer<QAction>> m_actions;
};
