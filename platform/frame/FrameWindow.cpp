#include "frame/FrameWindow.h"

#include <QCloseEvent>

CFrameWnd::Window::~Window() {
  if (m_frame != nullptr) m_frame->WindowDestroyed();
}

bool CFrameWnd::Window::event(QEvent* e) {
  // The message pane shows the prompts of the frame's own commands only.
  if (e->type() == QEvent::StatusTip) return true;
  if (e->type() == QEvent::WindowActivate && m_frame != nullptr) m_frame->UpdateCommandUI();
  return QMainWindow::event(e);
}

void CFrameWnd::Window::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (m_frame != nullptr) m_frame->OnClose();
}
