#pragma once
// The frame's Qt window: it tells the frame of its activation, its close and
// its end.
#include <QMainWindow>

#include "frame/Frame.h"

class CFrameWnd::Window : public QMainWindow {
 public:
  explicit Window(CFrameWnd* frame) : m_frame(frame) {}
  ~Window() override;

  // No menu for hiding the toolbar: there would be no way to bring it back.
  QMenu* createPopupMenu() override { return nullptr; }

  CFrameWnd* m_frame;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
};
