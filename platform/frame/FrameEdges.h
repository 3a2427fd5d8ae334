#pragma once
// The borders by which a frameless main window is resized, where the window
// draws its own title bar (the compositor draws no frame around it): a strip
// of kFrameEdge pixels on the left, right and bottom that shows the resize
// cursor and hands a press to the compositor's interactive resize.
#include <QObject>

class QWidget;

inline constexpr int kFrameEdge = 4;

class FrameEdges final : public QObject {
 public:
  // Watches window, whose contents margins leave the strip free.
  explicit FrameEdges(QWidget* window);

  // The edges of the window at pos (window coordinates); none inside.
  static Qt::Edges EdgesAt(const QWidget* window, const QPoint& pos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_window;
};
