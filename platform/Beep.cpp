#include "Beep.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <canberra.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

// libcanberra, loaded at the first beep: a program that never beeps does not
// pay for it (and its sound libraries) at start-up. Null members when it is
// not installed; the display's bell rings then.
struct Canberra {
  decltype(&ca_context_create) create = nullptr;
  decltype(&ca_context_destroy) destroy = nullptr;
  decltype(&ca_context_change_props) change_props = nullptr;
  decltype(&ca_context_set_driver) set_driver = nullptr;
  decltype(&ca_context_change_device) change_device = nullptr;
  decltype(&ca_context_play) play = nullptr;

  bool Load() {
    if (play != nullptr) return true;
    void* lib = ::dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    Canberra loaded;
    loaded.create = reinterpret_cast<decltype(create)>(::dlsym(lib, "ca_context_create"));
    loaded.destroy = reinterpret_cast<decltype(destroy)>(::dlsym(lib, "ca_context_destroy"));
    loaded.change_props = reinterpret_cast<decltype(change_props)>(::dlsym(lib, "ca_context_change_props"));
    loaded.set_driver = reinterpret_cast<decltype(set_driver)>(::dlsym(lib, "ca_context_set_driver"));
    loaded.change_device = reinterpret_cast<decltype(change_device)>(::dlsym(lib, "ca_context_change_device"));
    loaded.play = reinterpret_cast<decltype(play)>(::dlsym(lib, "ca_context_play"));
    if (!loaded.create || !loaded.destroy || !loaded.change_props || !loaded.set_driver ||
        !loaded.change_device || !loaded.play) {
      ::dlclose(lib);
      return false;
    }
    *this = loaded;  // the library stays loaded for the life of the process
    return true;
  }
};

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
    return ca_.play(context_, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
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
    if (!ca_.Load()) return CA_ERROR_NOTAVAILABLE;
    int result = ca_.create(&context_);
    if (result != CA_SUCCESS) {
      context_ = nullptr;
      return result;
    }
    QString name;
    if (QCoreApplication::instance()) name = QCoreApplication::applicationName();
    if (name.isEmpty()) name = QStringLiteral("dremo");
    ca_.change_props(context_, CA_PROP_APPLICATION_NAME, name.toUtf8().constData(), nullptr);
    if (driver_) result = ca_.set_driver(context_, driver_->c_str());
    if (result == CA_SUCCESS && device_) result = ca_.change_device(context_, device_->c_str());
    if (result != CA_SUCCESS) CloseLocked();
    return result;
  }

  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
  }

  void CloseLocked() {
    if (context_) ca_.destroy(context_);
    context_ = nullptr;
  }

  std::mutex mutex_;
  Canberra ca_;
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
