#include "services/Beep.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <canberra.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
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
  decltype(&ca_strerror) strerror = nullptr;  // may be missing: then the number is told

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
    loaded.strerror = reinterpret_cast<decltype(strerror)>(::dlsym(lib, "ca_strerror"));
    if (!loaded.create || !loaded.destroy || !loaded.change_props || !loaded.set_driver ||
        !loaded.change_device || !loaded.play) {
      ::dlclose(lib);
      return false;
    }
    *this = loaded;  // the library stays loaded for the life of the process
    return true;
  }
};

// ALSA, which libcanberra plays through, writes every failure to standard
// error: on a machine without a sound device each beep would print a few
// lines of "ALSA lib ... cannot find card" on the user's terminal. The beep
// says once itself why there is no sound and what happens instead
// (ShowFallback below).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Installs the silent handler in libasound before libcanberra's ALSA driver
// first uses it. The library stays loaded, so the driver finds it with the
// handler in place; without libasound there is nothing to silence.
void SilenceAlsa() {
  void* lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  auto set = reinterpret_cast<SetHandler>(::dlsym(lib, "snd_lib_error_set_handler"));
  if (set != nullptr) set(&IgnoreAlsaError);
}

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

  // libcanberra's words for an error of PlayBell.
  std::string Describe(int error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ca_.play == nullptr) return "libcanberra cannot be loaded";
    if (ca_.strerror != nullptr) return ca_.strerror(error);
    return "libcanberra error " + std::to_string(error);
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
    static std::once_flag silenced;
    std::call_once(silenced, SilenceAlsa);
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

// The GUI platform's name ("xcb", "wayland" ...); empty without a GUI
// application.
std::string PlatformName() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return {};
  return QGuiApplication::platformName().toStdString();
}

// One line, the first time only: a machine without sound stays without it,
// and a line at every reminder would say nothing new.
void ShowFallback(int error, beep_testing::Outcome outcome) {
  static std::once_flag told;
  std::call_once(told, [error, outcome] {
    const std::string line = beep_testing::FallbackLine(Sound().Describe(error), outcome, PlatformName());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  });
}

}  // namespace

bool MessageBeep(unsigned type) {
  (void)type;
  const int played = Sound().PlayBell();
  if (played == CA_SUCCESS) {
    lastOutcome = beep_testing::Outcome::Sound;
    return true;
  }
  const beep_testing::Outcome outcome = beep_testing::FallbackFor(PlatformName());
  ShowFallback(played, outcome);
  if (outcome == beep_testing::Outcome::DisplayBell) {
    QApplication::beep();
  } else if (outcome == beep_testing::Outcome::TerminalBell) {
    const ssize_t written = ::write(STDERR_FILENO, "\a", 1);
    (void)written;
  }
  lastOutcome = outcome;
  return false;
}

namespace beep_testing {

Outcome LastOutcome() { return lastOutcome; }

// Of Qt's platforms only xcb rings a bell (XBell); on the others
// QApplication::beep() does nothing, Wayland's included: the core protocol
// has no bell, and no bell protocol comes with Debian 12's compositors.
Outcome FallbackFor(const std::string& platformName) {
  if (platformName.empty()) return Outcome::TerminalBell;
  if (platformName == "xcb") return Outcome::DisplayBell;
  return Outcome::Silent;
}

std::string FallbackLine(const std::string& why, Outcome outcome, const std::string& platformName) {
  std::string line = "dremo: the reminder sound cannot be played (" + why + "); ";
  if (outcome != Outcome::Silent) return line + "a bell rings instead";
  if (platformName.rfind("wayland", 0) == 0) {
    return line +
           "no bell can ring under Wayland either, so nothing sounds: the main window's request for attention "
           "is the only signal";
  }
  return line + "the \"" + platformName + "\" platform has no bell either, so nothing sounds";
}

void UseOutput(const char* driver, const char* device) {
  Sound().UseOutput(driver, device);
  lastOutcome = Outcome::None;
}

}  // namespace beep_testing
