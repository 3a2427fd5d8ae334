#include "services/Beep.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <canberra.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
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

// The process's one libcanberra context: made at the first beep and kept,
// like the object itself, until the process ends. libcanberra opens its
// output when it first plays and tries again on a later beep when that
// failed, so a sound server that starts later is used.
//
// A context is never destroyed: destroying it has libcanberra free ALSA's
// configuration, which unloads the ALSA plugins that opening the output
// loaded (the PulseAudio one, for a user with a session), and those keep
// allocations of their own in their globals. Unloaded, those allocations are
// lost to the leak checker, with no library name left to know them by; kept,
// they stay reachable, as they are in every process that plays a sound.
class SoundContext {
 public:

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

  // The next beep makes a new context; the old one is kept (see above).
  void CloseLocked() {
    if (context_) retired_.push_back(context_);
    context_ = nullptr;
  }

  std::mutex mutex_;
  Canberra ca_;
  ca_context* context_ = nullptr;
  std::vector<ca_context*> retired_;  // replaced by UseOutput, for tests
  std::optional<std::string> driver_;
  std::optional<std::string> device_;
};

// Never destroyed: see SoundContext.
SoundContext& Sound() {
  static SoundContext* const sound = new SoundContext;
  return *sound;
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
    const std::string missing = beep_testing::WhatIsMissing(beep_testing::LookForSoundPieces());
    const std::string why = missing.empty() ? Sound().Describe(error) : missing + "; libcanberra: " + Sound().Describe(error);
    const std::string line = beep_testing::FallbackLine(why, outcome, PlatformName());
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

namespace {

std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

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

// The sound theme's bell as libcanberra looks for it: the "freedesktop"
// theme (the fallback of every theme) in the data folders.
bool HasBellFile() {
  std::string dirs = EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  const std::string home = EnvOr("HOME", "");
  dirs = EnvOr("XDG_DATA_HOME", home.empty() ? "" : (home + "/.local/share").c_str()) + ":" + dirs;
  std::size_t from = 0;
  while (from <= dirs.size()) {
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    const std::string dir = dirs.substr(from, to - from);
    from = to + 1;
    if (dir.empty()) continue;
    for (const char* file : {"bell.oga", "bell.ogg", "bell.wav"}) {
      if (::access((dir + "/sounds/freedesktop/stereo/" + file).c_str(), R_OK) == 0) return true;
    }
  }
  return false;
}

// A PulseAudio or PipeWire server of the user's session, by its socket.
bool HasSoundServer() {
  if (!EnvOr("PULSE_SERVER", "").empty()) return true;
  const std::string runtime = EnvOr("XDG_RUNTIME_DIR", "");
  if (runtime.empty()) return false;
  for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
    if (::access((runtime + socket).c_str(), F_OK) == 0) return true;
  }
  return false;
}

// A playback device of the kernel's sound drivers.
bool HasSoundDevice() {
  DIR* dir = ::opendir("/dev/snd");
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') found = true;
  }
  ::closedir(dir);
  return found;
}

SoundPieces LookForSoundPieces() { return {HasBellFile(), HasSoundServer(), HasSoundDevice()}; }

std::string WhatIsMissing(const SoundPieces& pieces) {
  if (!pieces.bellFile) return "the sound theme's \"bell\" is not installed";
  if (!pieces.server && !pieces.device) return "no sound server is running and there is no sound device";
  return {};
}

void UseOutput(const char* driver, const char* device) {
  Sound().UseOutput(driver, device);
  lastOutcome = Outcome::None;
}

}  // namespace beep_testing
