/*
 * Builds a bar as a child of the window and keeps it in step with that window through an event
 * filter. The constructor sizes the bar, creates the requested boxes, places them and only then
 * starts listening; later resizes place them again, while title and activation changes just
 * repaint. Boxes are found by object name rather than through stored pointers. Separately, a
 * process-wide answer, which tests can override, says whether such bars are wanted at all.
 */
#include "dialog/TitleBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QIconEngine>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QToolButton>
#include <QWindow>
#include <QtGlobal>

#include "base/WaylandClient.h"

namespace {

// Room around the caption, in units of the font's height: about what GNOME's
// own title bars leave.
constexpr double kPaddingLines = 0.9;

// Empty means no override. Being a local static, it exists from its first use, whichever function
// asks first.
std::optional<bool>& OwnTitleBarsForTesting() {
  static std::optional<bool> drawn;
  return drawn;
}

// A box's glyph drawn as lines, crisp at any scale, where the icon theme has
// none: a bar, a square or a cross.
class BoxGlyph final : public QIconEngine {
 public:
  explicit BoxGlyph(TitleBar::Box box) : m_box(box) {}
  void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // The glyph takes half of the shorter side, centred. A 16 by 16 rectangle gives a side of 8
    // with its top left at (3, 3).
    const int side = qMin(rect.width(), rect.height()) / 2;
    const QRect glyph(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPen pen(QGuiApplication::palette().color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                             QPalette::WindowText));
    // The stroke grows with the glyph but never drops below 1: a side of 8 gives 1, a side of 16
    // gives 2.
    pen.setWidthF(qMax(1.0, side / 8.0));
    p->setPen(pen);
    if (m_box == TitleBar::kMinimize) {
      p->drawLine(glyph.bottomLeft(), glyph.bottomRight());
    } else if (m_box == TitleBar::kMaximize) {
      p->drawRect(glyph);
    } else {
      p->drawLine(glyph.topLeft(), glyph.bottomRight());
      p->drawLine(glyph.topRight(), glyph.bottomLeft());
    }
    p->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    // A new QPixmap holds undefined pixels, so it must be cleared before the lines are drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(), size), mode, state);
    return pm;
  }
  // QIcon copies its engine through this when a shared icon is changed, so the copy must carry the
  // same box.
  QIconEngine* clone() const override { return new BoxGlyph(m_box); }

 private:
  TitleBar::Box m_box;
};

struct BoxLook {
  const char* name;
  const char* themeIcon;
  const char* text;
};

// The object name given here is also the key BoxButton searches by, so it must differ for each
// box.
BoxLook LookOf(TitleBar::Box box) {
  switch (box) {
    case TitleBar::kMinimize:
      return {"titleMinimizeBox", "window-minimize-symbolic", "Minimize"};
    case TitleBar::kMaximize:
      return {"titleMaximizeBox", "window-maximize-symbolic", "Maximize"};
    case TitleBar::kClose:
      break;
  }
  return {"titleCloseBox", "window-close-symbolic", "Close"};
}

}  // namespace

TitleBar::TitleBar(QWidget* window, int boxes) : QWidget(window), m_boxes(boxes) {
  setObjectName(QStringLiteral("titleBar"));
  setFocusPolicy(Qt::NoFocus);
  // The size must be set before PlaceBoxes, which derives every box's position from the bar's
  // width and height.
  setGeometry(0, 0, window->width(), HeightFor(window));
  // Right to left as GNOME lays them out: close, maximise, minimise.
  if (QToolButton* close = (boxes & kClose) ? AddBox(kClose) : nullptr)
    connect(close, &QToolButton::clicked, window, &QWidget::close);
  // The maximised state is read at the click, so the same box both maximises and restores.
  if (QToolButton* max = (boxes & kMaximize) ? AddBox(kMaximize) : nullptr)
    connect(max, &QToolButton::clicked, window,
            [window] { window->isMaximized() ? window->showNormal() : window->showMaximized(); });
  if (QToolButton* min = (boxes & kMinimize) ? AddBox(kMinimize) : nullptr)
    connect(min, &QToolButton::clicked, window, &QWidget::showMinimized);
  PlaceBoxes();
  // The width, the caption and the look follow the window.
  window->installEventFilter(this);
}

QToolButton* TitleBar::AddBox(Box box) {
  const BoxLook look = LookOf(box);
  auto* button = new QToolButton(this);
  button->setObjectName(QLatin1String(look.name));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  const QIcon themed = QIcon::fromTheme(QLatin1String(look.themeIcon));
  // The QIcon takes ownership of the glyph engine.
  button->setIcon(!themed.isNull() ? themed : QIcon(new BoxGlyph(box)));
  button->setToolTip(tr(look.text));
  button->setAccessibleName(tr(look.text));
  return button;
}

QToolButton* TitleBar::BoxButton(Box box) const {
  return findChild<QToolButton*>(QLatin1String(LookOf(box).name), Qt::FindDirectChildrenOnly);
}

// Works from the right edge inwards and skips absent boxes, so no hole is left. For a bar 400 wide
// and 56 high, the gap is 9 and the side 38: close lands at x 353, maximise at 306, minimise at
// 259.
void TitleBar::PlaceBoxes() {
  const int gap = height() / 6;
  const int side = height() - 2 * gap;
  int right = width() - gap;
  for (Box box : {kClose, kMaximize, kMinimize}) {
    if (QToolButton* button = BoxButton(box)) {
      right -= side;
      button->setGeometry(right, gap, side, side);
      right -= gap;
    }
  }
}

int TitleBar::HeightFor(const QWidget* window) {
  const int line = QFontMetrics(window->font()).height();
  // The padding is rounded once and then doubled, which keeps it equal above and below. A font
  // height of 20 gives 20 + 2 * 18 = 56.
  return line + 2 * qRound(line * kPaddingLines);
}

int TitleBar::BoxesAskedBy(Qt::WindowFlags flags) {
  int boxes = 0;
  if (flags & Qt::WindowCloseButtonHint) boxes |= kClose;
  if (flags & Qt::WindowMinimizeButtonHint) boxes |= kMinimize;
  if (flags & Qt::WindowMaximizeButtonHint) boxes |= kMaximize;
  return boxes;
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const bool active = window()->isActiveWindow();
  p.fillRect(rect(), active ? pal.window().color().darker(108) : pal.window().color());
  p.setPen(pal.mid().color());
  p.drawLine(0, height() - 1, width(), height() - 1);
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(pal.color(active ? QPalette::Active : QPalette::Inactive, QPalette::WindowText));
  // Centred on the window, clear of the boxes on either side.
  int boxesWidth = 0;
  for (QToolButton* button : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    boxesWidth += button->width() + height() / 6;
  // The boxes' width is taken off both sides to keep the caption centred. With three boxes on a
  // bar 400 by 56, boxesWidth is 3 * (38 + 9) = 141 and room is 400 - 2 * 150 = 100, from x 150. A
  // narrow window yields 0, not a negative width.
  const int room = qMax(0, width() - 2 * (boxesWidth + height() / 6));
  const QRect caption((width() - room) / 2, 0, room, height());
  p.drawText(caption, Qt::AlignCenter, p.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, room));
}

void TitleBar::mousePressEvent(QMouseEvent* e) {
  // windowHandle is null until the window has a native counterpart, and without one there is
  // nothing to move.
  if (e->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
    window()->windowHandle()->startSystemMove();
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* e) {
  // Without a maximise box the double click goes to the base class, so the bar offers no more than
  // its boxes do.
  if (e->button() == Qt::LeftButton && (m_boxes & kMaximize)) {
    window()->isMaximized() ? window()->showNormal() : window()->showMaximized();
    e->accept();
    return;
  }
  QWidget::mouseDoubleClickEvent(e);
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window()) {
    switch (event->type()) {
      case QEvent::Resize:
        setGeometry(0, 0, window()->width(), height());
        PlaceBoxes();
        break;
      case QEvent::WindowTitleChange:
      case QEvent::ActivationChange:
        update();
        break;
      default:
        break;
    }
  }
  // The events are only observed: the base returns false, so the window still handles them itself.
  return QWidget::eventFilter(watched, event);
}

bool AfxDrawOwnTitleBars() {
  // The override is looked up on every call, before the cached answer, so a test can set or clear
  // it at any time.
  if (const std::optional<bool>& drawn = OwnTitleBarsForTesting()) return *drawn;
  // Evaluated once, on the first call without an override. The display test comes first, so off
  // Wayland the compositor's offers are not queried.
  static const bool drawn = AfxWaylandDisplay() != nullptr &&
                            !qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") &&
                            !AfxWaylandOffers("zxdg_decoration_manager_v1");
  return drawn;
}

void AfxSetOwnTitleBarsForTesting(std::optional<bool> drawn) { OwnTitleBarsForTesting() = drawn; }
