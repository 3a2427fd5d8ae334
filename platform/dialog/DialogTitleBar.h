#pragma once
// A dialog's own title bar, for the desktops that draw none around a Wayland
// client's window (GNOME Shell's mutter). There Qt draws a fallback bar of
// its own, with minimise and maximise buttons that a dialog's flags do not
// ask for and a look of no desktop; a dialog instead goes frameless and
// carries this bar above its client area, which stays as its template has
// it: the caption, and a close box when the dialog has a system menu. A
// press on the bar moves the window as the compositor does.
#include <QWidget>

#include <optional>

class QToolButton;

class DialogTitleBar final : public QWidget {
  Q_OBJECT

 public:
  // Above the client area of window, as wide as the window; with a close
  // box that closes the window when closeBox.
  DialogTitleBar(QWidget* window, bool closeBox);

  // The bar's height for the window's font.
  static int HeightFor(const QWidget* window);

  // The close box; null when the dialog has none.
  QToolButton* CloseBox() const { return m_close; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* m_close = nullptr;
};

// Whether dialogs carry their own title bar: on Wayland, when the compositor
// offers no server-side decorations (no xdg-decoration) and the user has not
// turned decorations off (QT_WAYLAND_DISABLE_WINDOWDECORATION). Asked once.
bool AfxDialogsDrawTheirTitleBars();

// From now on AfxDialogsDrawTheirTitleBars answers drawn; an empty one gives
// back the desktop's answer. For tests.
void AfxSetDialogTitleBarsForTesting(std::optional<bool> drawn);
