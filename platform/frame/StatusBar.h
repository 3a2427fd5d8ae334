#pragma once
// The frame's status bar: a message pane and the lock-key indicators.
#include <QPointer>

#include <optional>
#include <vector>

#include "base/AfxRes.h"
#include "frame/ControlBar.h"
#include "frame/LockKeys.h"

class QLabel;
class QStatusBar;

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar() = default;
  ~CStatusBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT nID = AFX_IDW_STATUS_BAR);
  // The panes, left to right. ID_SEPARATOR is the message pane (the first
  // one stretches); any other id is an indicator showing its string while its
  // state is on. FALSE when the bar was not created or an indicator has no
  // string.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int GetCount() const { return static_cast<int>(m_panes.size()); }
  UINT GetItemID(int nIndex) const;
  CString GetPaneText(int nIndex) const;
  BOOL SetPaneText(int nIndex, const CString& text);
  QLabel* GetPaneLabel(int nIndex) const;

  // Shows the Caps Lock, Num Lock and Scroll Lock indicators as the keys
  // stand now (blank where the platform cannot tell). Runs by itself when a
  // key goes up anywhere in the program.
  void UpdateIndicators();

 private:
  struct Pane {
    UINT id;
    CString text;  // the indicator's text; empty for the message pane
    QPointer<QLabel> label;
  };
  static std::optional<std::vector<Pane>> LoadPanes(const UINT* lpIDArray, int nIDCount);
  static QLabel* MakeMessagePane(QStatusBar* bar, bool first);
  static QLabel* MakeIndicator(QStatusBar* bar, const Pane& pane);
  void WatchKeys();

  std::vector<Pane> m_panes;
};
