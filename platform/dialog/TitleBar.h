#pragma once
// A window's own title bar, for the desktops that draw none around a Wayland
// client's window (GNOME Shell's mutter, weston). There Qt draws a fallback
// bar of its own, with minimise and maximise boxes whatever the window's
// flags ask for and a look of no desktop; a window instead goes frameless
// and carries this bar above what it shows, which stays as it was: the
// caption, and the boxes the window asks for. A press on the bar moves the
// window as the compositor does; a double click maximises it or gives it
// back its size when it has a maximise box.
#include <QWidget>

#include <optional>

class QToolButton;

class TitleBar final : public QWidget {
  Q_OBJECT

 public:
  enum Box { kClose = 1, kMinimize = 2, kMaximize = 4 };

  // Across the top of window, which it follows in width; with the boxes of
  // the mask boxes.
  TitleBar(QWidget* window, int boxes);

  // The bar's height for the window's font.
  static int HeightFor(const QWidget* window);

  // The boxes that window flags ask for, as a mask.
  static int BoxesAskedBy(Qt::WindowFlags flags);

  // That box; null when the bar has none.
  QToolButton* BoxButton(Box box) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddBox(Box box);
  void PlaceBoxes();

  int m_boxes;
};

// Whether windows carry their own title bar: on Wayland, when the compositor
// offers no server-side decorations (no xdg-decoration) and the user has not
// turned decorations off (QT_WAYLAND_DISABLE_WINDOWDECORATION). Asked once.
bool AfxDrawOwnTitleBars();

// From now on AfxDrawOwnTitleBars answers drawn; an empty one gives back the
// desktop's answer. For tests.
void AfxSetOwnTitleBarsForTesting(std::optional<bool> drawn);
