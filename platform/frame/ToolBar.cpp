#include "frame/ToolBar.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <functional>

#include "frame/CommandActions.h"
#include "frame/DockSides.h"
#include "frame/Frame.h"
#include "frame/PixelArtStyle.h"
#include "res/PixelArt.h"
#include "res/Resources.h"

namespace {

// Reports the pointer entering and leaving one toolbar button.
class HoverFilter : public QObject {
 public:
  HoverFilter(QObject* parent, std::function<void(bool)> onHover) : QObject(parent), m_onHover(std::move(onHover)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter) m_onHover(true);
    if (event->type() == QEvent::Leave) m_onHover(false);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(bool)> m_onHover;
};

// The strip with light grey, the button face, made transparent.
QImage WithTransparentFace(const QImage& strip) {
  QImage all = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < all.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(all.scanLine(y));
    for (int x = 0; x < all.width(); ++x) {
      if ((line[x] & 0x00FFFFFF) == 0x00C0C0C0) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return all;
}

}  // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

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
  // The buttons' pictures stay pixel art at any device pixel ratio.
  m_pictureStyle = new PixelArtStyle;
  m_pictureStyle->setParent(bar);
  window->addToolBar(FirstToolBarAreaOf(dwStyle).value_or(Qt::TopToolBarArea), bar);
  EndCreate(bar);
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  auto* bar = qobject_cast<QToolBar*>(GetSafeHwnd());
  if (bar == nullptr || m_pDockSite == nullptr) return FALSE;
  const std::optional<res::ToolBar> tb = res::LoadToolBar(static_cast<int>(nIDResource));
  if (!tb || tb->width <= 0 || tb->height <= 0) return FALSE;
  const QImage strip = res::LoadBitmap(static_cast<int>(nIDResource));
  if (strip.isNull()) return FALSE;
  const auto images = std::count_if(tb->items.begin(), tb->items.end(), [](uint32_t id) { return id != 0; });
  if (strip.width() < images * tb->width || strip.height() < tb->height) return FALSE;

  // The commands' actions belong to the frame; a reload takes only the
  // buttons and the separators away.
  for (Item& item : m_items) {
    if (item.id == 0) delete item.action.data();
  }
  m_items.clear();
  bar->clear();
  bar->setIconSize(QSize(tb->width, tb->height));

  const QImage all = WithTransparentFace(strip);
  int image = 0;
  for (uint32_t id : tb->items) {
    if (id == 0) {
      m_items.push_back(Item{0, bar->addSeparator()});
      continue;
    }
    AddButton(bar, id, all.copy(image * tb->width, 0, tb->width, tb->height));
    ++image;
  }
  m_pDockSite->UpdateCommandUI();
  return TRUE;
}

void CToolBar::AddButton(QToolBar* bar, UINT nID, const QImage& picture) {
  CFrameWnd* frame = m_pDockSite;
  QAction* action = frame->CommandAction(nID);
  const CString tip = CommandTip(nID);
  action->setIcon(res::PixelArtIcon({picture}));
  action->setIconVisibleInMenu(false);  // the menu shows no pictures
  if (action->text().isEmpty()) action->setText(tip);
  action->setToolTip(tip);
  bar->addAction(action);
  if (QWidget* button = bar->widgetForAction(action)) {
    button->setStyle(m_pictureStyle);
    // Read out as the tool tip and the status bar show it, every button
    // with a name, none with the key that a menu item's text may carry.
    button->setAccessibleName(CommandName(nID));
    button->setAccessibleDescription(CommandPrompt(nID));
    button->installEventFilter(
        new HoverFilter(button, [frame, nID](bool entered) { frame->ToolButtonHovered(nID, entered); }));
  }
  m_items.push_back(Item{nID, action});
}

QToolBar* CToolBar::GetToolBarCtrl() const { return qobject_cast<QToolBar*>(GetSafeHwnd()); }

UINT CToolBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<size_t>(nIndex)].id : 0;
}

QAction* CToolBar::GetItemAction(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  const Item& item = m_items[static_cast<size_t>(nIndex)];
  return item.id != 0 ? item.action.data() : nullptr;
}
