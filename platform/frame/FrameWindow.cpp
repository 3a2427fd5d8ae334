#include "frame/FrameWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>

CFrameWnd::Window::~Window() {
  if (m_frame != nullptr) m_frame->WindowDestroyed();
}

bool CFrameWnd::Window::event(QEvent* e) {
  // The message pane shows the prompts of the frame's own commands only.
  if (e->type() == QEvent::StatusTip) return true;
  if (e->type() == QEvent::WindowActivate && m_frame != nullptr) m_frame->UpdateCommandUI();
  // The status bar shows its size grip as it is shown itself, which widens
  // the window's minimum after the window's layout ran. Settled here, before
  // the platform window is made, the minimum goes out with the window's first
  // state: a Wayland compositor is otherwise told of a new minimum after it
  // has been given the window's geometry but no picture yet, which mutter
  // calls an invalid geometry.
  if (e->type() == QEvent::Show && layout() != nullptr) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
  }
  return QMainWindow::event(e);
}

void CFrameWnd::Window::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (m_frame != nullptr) m_frame->OnClose();
}
