#include "base/FirstExpose.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

constexpr int kLatestMs = 1000;

// Belongs to its window, watches it until the work has run, then goes.
class FirstExposeWatch : public QObject {
 public:
  explicit FirstExposeWatch(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
    if (window->isVisible()) Shown();
  }

  // The window's watch that has yet to run; one that has run is only
  // waiting to be deleted, and work given to it now would be lost.
  static FirstExposeWatch* Of(QWidget* window) {
    for (QObject* child : window->children()) {
      if (auto* watch = dynamic_cast<FirstExposeWatch*>(child); watch != nullptr && !watch->m_ran) return watch;
    }
    return new FirstExposeWatch(window);
  }

  void Add(std::function<void()> work) {
    m_work.push_back(std::move(work));
    const QWindow* handle = m_window->windowHandle();
    if (handle != nullptr && handle->isExposed()) RunSoon();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_window && event->type() == QEvent::Show) {
      Shown();
    } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
      // The expose is handled after this filter: the window is drawn and
      // flushed before the posted work runs.
      RunSoon();
    }
    return false;
  }

 private:
  void Shown() {
    if (QWindow* handle = m_window->windowHandle(); handle != nullptr && handle != m_handle) {
      m_handle = handle;
      handle->installEventFilter(this);
    }
    QTimer::singleShot(kLatestMs, this, [this] { Run(); });
  }

  void RunSoon() { QMetaObject::invokeMethod(this, [this] { Run(); }, Qt::QueuedConnection); }

  void Run() {
    if (m_ran) return;
    m_ran = true;
    const std::vector<std::function<void()>> work = std::move(m_work);
    for (const auto& item : work) item();
    deleteLater();
  }

  QWidget* m_window;
  QPointer<QWindow> m_handle;
  std::vector<std::function<void()>> m_work;
  bool m_ran = false;
};

}  // namespace

void AfxAfterFirstExpose(QWidget* window, std::function<void()> work) {
  if (window == nullptr || !work) return;
  FirstExposeWatch::Of(window)->Add(std::move(work));
}
