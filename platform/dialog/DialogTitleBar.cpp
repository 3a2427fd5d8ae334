/*
 * Draws and runs a title bar inside a dialog's own window, and decides whether dialogs need one.
 * The bar is a child placed at the top of the window and filters the window's events, repainting
 * when its title or activation changes; paintEvent then reads both afresh, so no copy of them is
 * kept. The close box goes through the window's close(), and a left press hands the move to the
 * window system.
 */
#include "dialog/DialogTitleBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <QtGlobal>

#include "base/WaylandClient.h"

namespace {

// Room around the caption, in units of the font's height: about what GNOME's
// own dialog title bars leave.
constexpr double kPaddingLines = 0.9;

std::optional<bool>& TitleBarsForTesting() {
  static std::optional<bool> drawn;
  return drawn;
}

QIcon CloseIcon(const QWidget* bar) {
  const QIcon themed = QIcon::fromTheme(QStringLiteral("window-close-symbolic"),
                                        QIcon::fromTheme(QStringLiteral("window-close")));
  return !themed.isNull() ? themed : bar->style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, bar);
}

}  // namespace

DialogTitleBar::DialogTitleBar(QWidget* window, bool closeBox) : QWidget(window) {
  setObjectName(QStringLiteral("dialogTitleBar"));
  setFocusPolicy(Qt::NoFocus);
  // Width and font are read once here and not followed later, so the window needs its final width
  // and font before the bar is made.
  setGeometry(0, 0, window->width(), HeightFor(window));
  if (closeBox) {
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("dialogCloseBox"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setIcon(CloseIcon(this));
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    // A sixth of the height is left free around the box: at a height of 36 the margin is 6 and the
    // side 24, which puts the box 30 pixels from the right edge.
    const int side = height() - 2 * (height() / 6);
    m_close->setGeometry(width() - side - height() / 6, height() / 6, side, side);
    connect(m_close, &QToolButton::clicked, window, &QWidget::close);
  }
  // The caption follows the window's title, the look its activation.
  window->installEventFilter(this);
}

int DialogTitleBar::HeightFor(const QWidget* window) {
  // With a line height of 20 each padding is 18, so the bar is 56 pixels high.
  const int line = QFontMetrics(window->font()).height();
  return line + 2 * qRound(line * kPaddingLines);
}

void DialogTitleBar::paintEvent(QPaintEvent*) {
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
  // The close box and its margin are taken off both sides to keep the caption centred in the whole
  // bar. At 400 wide, with a box of 24 and a margin of 6, the room is 340 and runs from 30 to 370,
  // where the box begins.
  const int room = m_close != nullptr ? width() - 2 * m_close->width() - 2 * (height() / 6) : width();
  const QRect caption((width() - room) / 2, 0, room, height());
  p.drawText(caption, Qt::AlignCenter, p.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, room));
}

void DialogTitleBar::mousePressEvent(QMouseEvent* e) {
  // The native window handle is null until the window has been created, and a move can't start
  // without it. Other buttons get QWidget's default handling.
  if (e->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
    window()->windowHandle()->startSystemMove();
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

bool DialogTitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window()) {
    switch (event->type()) {
      case QEvent::WindowTitleChange:
      case QEvent::ActivationChange:
        update();
        break;
      default:
        break;
    }
  }
  // The event is only observed here; the window still has to receive it.
  return QWidget::eventFilter(watched, event);
}

bool AfxDialogsDrawTheirTitleBars() {
  // The test override is looked at before the cached answer, so it takes effect even after the
  // desktop has been asked, and clearing it brings the cached answer back.
  if (const std::optional<bool>& drawn = TitleBarsForTesting()) return *drawn;
  // The display check comes first, so outside Wayland the compositor's offers are not queried.
  static const bool drawn = AfxWaylandDisplay() != nullptr &&
                            !qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") &&
                            !AfxWaylandOffers("zxdg_decoration_manager_v1");
  return drawn;
}

void AfxSetDialogTitleBarsForTesting(std::optional<bool> drawn) { TitleBarsForTesting() = drawn; }
