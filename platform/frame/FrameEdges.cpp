/*
 * Watches a window's mouse events and turns them into edge cursors and system resizes. Moves and
 * presses both go through EdgesAt, so a press resizes exactly the edges whose cursor was shown. A
 * maximized window is left alone.
 */
#include "frame/FrameEdges.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

Qt::CursorShape CursorFor(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool bottom = edges & Qt::BottomEdge;
  if (horizontal && bottom) return (edges & Qt::LeftEdge) ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
  if (bottom) return Qt::SizeVerCursor;
  return Qt::SizeHorCursor;
}

}  // namespace

FrameEdges::FrameEdges(QWidget* window) : QObject(window), m_window(window) {
  // Without tracking, Qt reports moves only while a button is held, and hovering would not change
  // the cursor.
  window->setMouseTracking(true);
  window->installEventFilter(this);
}

Qt::Edges FrameEdges::EdgesAt(const QWidget* window, const QPoint& pos) {
  Qt::Edges edges;
  // At a width of 100 and an edge of 4, x from 0 to 3 is left and from 96 to 99 is right.
  if (pos.x() < kFrameEdge) edges |= Qt::LeftEdge;
  if (pos.x() >= window->width() - kFrameEdge) edges |= Qt::RightEdge;
  if (pos.y() >= window->height() - kFrameEdge) edges |= Qt::BottomEdge;
  return edges;
}

bool FrameEdges::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window || m_window->isMaximized()) return false;
  if (event->type() == QEvent::MouseMove) {
    const Qt::Edges edges = EdgesAt(m_window, static_cast<QMouseEvent*>(event)->position().toPoint());
    if (edges)
      m_window->setCursor(CursorFor(edges));
    else
      m_window->unsetCursor();
  } else if (event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    const Qt::Edges edges = EdgesAt(m_window, press->position().toPoint());
    if (press->button() == Qt::LeftButton && edges && m_window->windowHandle() != nullptr) {
      m_window->windowHandle()->startSystemResize(edges);
      // The press is consumed here, so the window itself does not handle it as well.
      return true;
    }
  }
  return false;
}
