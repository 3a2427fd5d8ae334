#include "Beep.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <canberra.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

// The process's one libcanberra context: made at the first beep, destroyed at
// exit. libcanberra opens its output when it first plays and tries again on a
// later beep when that failed, so a sound server that starts later is used.
class SoundContext {
 public:
  ~SoundContext() { Close(); }

  // CA_SUCCESS when the bell sound was started; it plays in the background.
  int PlayBell() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!context_) {
      const int created = Create();
      if (created != CA_SUCCESS) return created;
    }
    return ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                           "Reminder", nullptr);
  }

  void UseOutput(const char* driver, const char* device) {
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
    driver_ = driver ? std::optional<std::string>(driver) : std::nullopt;
    device_ = device ? std::optional<std::string>(device) : std::nullopt;
  }

 private:
  int Create() {
    int result = ca_context_create(&context_);
    if (result != CA_SUCCESS) {
      context_ = nullptr;
      return result;
    }
    QString name;
    if (QCoreApplication::instance()) name = QCoreApplication::applicationName();
    if (name.isEmpty()) name = QStringLiteral("dremo");
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, name.toUtf8().constData(), nullptr);
    if (driver_) result = ca_context_set_driver(context_, driver_->c_str());
    if (result == CA_SUCCESS && device_) result = ca_context_change_device(context_, device_->c_str());
    if (result != CA_SUCCESS) CloseLocked();
    return result;
  }

  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
  }

  void CloseLocked() {
    if (context_) ca_context_destroy(context_);
    context_ = nullptr;
  }

  std::mutex mutex_;
  ca_context* context_ = nullptr;
  std::optional<std::string> driver_;
  std::optional<std::string> device_;
};

SoundContext& Sound() {
  static SoundContext sound;
  return sound;
}

std::atomic<beep_testing::Outcome> lastOutcome{beep_testing::Outcome::None};

}  // namespace

bool MessageBeep(unsigned type) {
  (void)type;
  if (Sound().PlayBell() == CA_SUCCESS) {
    lastOutcome = beep_testing::Outcome::Sound;
    return true;
  }
  // QApplication::beep() goes to the display (XBell on X11); it needs the
  // GUI application to exist.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QApplication::beep();
    lastOutcome = beep_testing::Outcome::DisplayBell;
  } else {
    const ssize_t written = ::write(STDERR_FILENO, "\a", 1);
    (void)written;
    lastOutcome = beep_testing::Outcome::TerminalBell;
  }
  return false;
}

namespace beep_testing {

Outcome LastOutcome() { return lastOutcome; }

void UseOutput(const char* driver, const char* device) {
  Sound().UseOutput(driver, device);
  lastOutcome = Outcome::None;
}

}  // namespace beep_testing
