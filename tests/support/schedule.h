#pragma once
// The day as the in-process tests drive it: the view's size in the pixel
// tests, the moments they set the clock to, the reminder timer's tick, and a
// recorder that stands in for the reminders.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <string>

#include "DremoView.h"
#include "ReminderActions.h"

namespace support {

// The view's client area in the tests that compare its pixels: odd sizes, so
// that halves and fifths round.
constexpr int kViewW = 801;
constexpr int kViewH = 603;

// A moment of the tests' day, 2026-12-22 unless another day is given.
inline QDateTime At(int h, int m, int s = 0, QDate day = QDate(2026, 12, 22)) {
  return QDateTime(day, QTime(h, m, s), Qt::LocalTime);
}

// One timer tick, as the reminder timer delivers it.
inline void Tick() { TimerProc(nullptr, WM_TIMER, 1, 0); }

// Records the reminders instead of performing them, in order: "message",
// "beep" and "run " with the command line; onEvent (when set) runs inside
// each one, while the check that fired it stands still.
class ReminderRecorder : public dremo::ReminderActions {
 public:
  QStringList events;
  std::function<void()> onEvent;

  void ShowMessage() override { Record(QStringLiteral("message")); }
  void Beep() override { Record(QStringLiteral("beep")); }
  void RunCommandLine(const std::string& commandLine) override {
    Record(QStringLiteral("run ") + QString::fromStdString(commandLine));
  }

  // How many of the events are of the kind: "message", "beep" or "run".
  int Count(const QString& kind) const {
    int n = 0;
    for (const QString& e : events)
      if (e == kind || e.startsWith(kind + QLatin1Char(' '))) ++n;
    return n;
  }

 private:
  void Record(const QString& what) {
    events.append(what);
    if (onEvent) onEvent();
  }
};

}  // namespace support
