#pragma once
// The frame's toolbar: one button per command of a toolbar resource, each
// showing its picture from the toolbar's bitmap.
#include <QPointer>

#include <vector>

#include "base/AfxRes.h"
#include "frame/ControlBar.h"

class PixelArtStyle;
class QAction;
class QImage;
class QToolBar;

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar() = default;
  ~CToolBar() override;

  // Makes the (still empty) toolbar in the frame pParentWnd. FALSE when the
  // parent is not a frame with a window.
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  // Fills it from toolbar resource nIDResource and bitmap nIDResource: one
  // button per command id, the i-th button showing the i-th image; light grey
  // is the button face. A button shares its command's action with the menu
  // and the keys. FALSE when the bar was not created or the toolbar or its
  // bitmap is missing or too small.
  BOOL LoadToolBar(UINT nIDResource);

  QToolBar* GetToolBarCtrl() const;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  UINT GetItemID(int nIndex) const;  // 0 for a separator
  // The action of item nIndex (null for a separator or a bad index).
  QAction* GetItemAction(int nIndex) const;

 private:
  struct Item {
    UINT id;
    QPointer<QAction> action;
  };
  void AddButton(QToolBar* bar, UINT nID, const QImage& picture);

  std::vector<Item> m_items;
  DWORD m_dwCtrlStyle = 0;
  QPointer<PixelArtStyle> m_pictureStyle;  // the buttons' style; the bar's widget owns it
};
