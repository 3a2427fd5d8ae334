// process_launch: starts a program on the X display and measures it from the
// outside, the same way for any program.
//
//   process_launch [--timeout S] [--settle MS] [--memory] [--idle S] [--verbose]
//                  -- PROGRAM [ARG...]
//
// Time zero is taken in the child just before exec (CLOCK_MONOTONIC). The
// launcher watches the root window (SubstructureNotify) and every top-level
// window created on it (StructureNotify, and a DAMAGE object made as soon as
// the window exists, before it can be mapped or drawn):
//   shown_ms  the MapNotify of the program's top-level window: the first
//             mapped, not override-redirect, InputOutput window whose
//             _NET_WM_PID is the child's (a window without that property is
//             taken too). Under a window manager the client's own MapNotify
//             is used, not the frame's, so reparenting does not matter.
//   paint_ms  the first Damage event on that window after its MapNotify.
// Then, after --settle MS (default 0), --memory reads VmHWM and VmRSS from
// /proc/PID/status, and --idle S reads the CPU time (utime+stime of
// /proc/PID/stat, and the nanoseconds of every thread's schedstat) over the
// next S seconds, counting the window's repaints meanwhile. The program is
// then ended (SIGTERM, SIGKILL after 2 s).
//
// Results go to standard output as key=value lines; the exit status is 0 when
// every asked figure was measured, 1 otherwise (with the reason on standard
// error), 2 for a bad command line, 3 when the launcher saw the window mapped
// before its watch on it was in place (the run does not count: run again).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Options {
  double timeout = 30;
  double settleMs = 0;
  bool memory = false;
  std::optional<double> idle;
  bool verbose = false;
  std::string snapshot;  // a PPM of the window as it is at its first paint
  std::vector<char*> command;  // null-terminated
};

void Usage(FILE* out) {
  std::fputs(
      "usage: process_launch [--timeout S] [--settle MS] [--memory] [--idle S] [--verbose] [--snapshot FILE.ppm]\n"
      "                      -- PROGRAM [ARG...]\n",
      out);
}

bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !(v >= 0)) return false;
  value = v;
  return true;
}

// Returns false on a bad command line (after saying why).
bool ParseOptions(int argc, char* argv[], Options& o) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    auto number = [&](double& value) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], value)) {
        std::fprintf(stderr, "process_launch: %s needs a number of at least 0\n", a.c_str());
        return false;
      }
      ++i;
      return true;
    };
    if (a == "--") {
      ++i;
      break;
    } else if (a == "--timeout") {
      if (!number(o.timeout)) return false;
    } else if (a == "--settle") {
      if (!number(o.settleMs)) return false;
    } else if (a == "--idle") {
      double s = 0;
      if (!number(s)) return false;
      o.idle = s;
    } else if (a == "--memory") {
      o.memory = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--snapshot" && i + 1 < argc) {
      o.snapshot = argv[++i];
    } else if (a == "--help") {
      Usage(stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "process_launch: unknown option %s\n", a.c_str());
      return false;
    }
  }
  if (i >= argc) {
    std::fputs("process_launch: no program given\n", stderr);
    return false;
  }
  for (; i < argc; ++i) o.command.push_back(argv[i]);
  o.command.push_back(nullptr);
  return true;
}

// The program being measured, for the signal handler: a launcher that is
// stopped ends the program first, so that none is left behind.
volatile sig_atomic_t runningChild = 0;

void EndChildAndExit(int sig) {
  const pid_t pid = runningChild;
  if (pid > 0) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  _exit(128 + sig);
}

// Windows can vanish between an event and the request that follows it; such
// errors are expected and ignored.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::optional<long> ReadPid(Display* dpy, Window w, Atom netWmPid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> pid;
  if (XGetWindowProperty(dpy, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_CARDINAL && format == 32 && count == 1 && data != nullptr) {
    pid = *reinterpret_cast<unsigned long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

// Writes what the window shows now as a binary PPM (a check that the first
// paint is the program's own drawing, not a background fill).
void WriteSnapshot(Display* dpy, Window w, int width, int height, const std::string& path) {
  XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "process_launch: cannot read the window for %s\n", path.c_str());
    return;
  }
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        const unsigned char rgb[3] = {static_cast<unsigned char>((p & image->red_mask) >> 16),
                                      static_cast<unsigned char>((p & image->green_mask) >> 8),
                                      static_cast<unsigned char>(p & image->blue_mask)};
        std::fwrite(rgb, 1, 3, out);
      }
    std::fclose(out);
  }
  XDestroyImage(image);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A "Name:   1234 kB" line of /proc/PID/status, in KiB.
std::optional<long> StatusKiB(const std::string& status, const char* name) {
  std::istringstream lines(status);
  std::string line;
  const std::string prefix = std::string(name) + ":";
  while (std::getline(lines, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return std::nullopt;
}

struct Cpu {
  double statMs = 0;                // utime + stime, every thread, dead ones included
  std::map<long, double> threadMs;  // each live thread's schedstat run time
};

// The run time of the threads alive at the end since the start (a thread
// that began meanwhile counts whole; one that ended is missing).
double ThreadMsBetween(const Cpu& before, const Cpu& after) {
  double ms = 0;
  for (const auto& [tid, t] : after.threadMs) {
    const auto it = before.threadMs.find(tid);
    ms += it != before.threadMs.end() ? t - it->second : t;
  }
  return ms;
}

bool AThreadEnded(const Cpu& before, const Cpu& after) {
  for (const auto& entry : before.threadMs)
    if (after.threadMs.count(entry.first) == 0) return true;
  return false;
}

std::optional<Cpu> ReadCpu(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // Fields after the command's closing parenthesis start with field 3, the
  // state; utime and stime are fields 14 and 15.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (n == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  Cpu cpu;
  cpu.statMs = static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(taskDir.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      const std::string sched = ReadFile(taskDir + "/" + e->d_name + "/schedstat");
      if (sched.empty()) continue;  // it ended just now
      cpu.threadMs[std::strtol(e->d_name, nullptr, 10)] = static_cast<double>(std::strtoull(sched.c_str(), nullptr, 10)) * 1e-6;
    }
    closedir(dir);
  }
  return cpu;
}

class Launcher {
 public:
  explicit Launcher(Options o) : opt_(std::move(o)) {}
  ~Launcher() {
    Stop();
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
  }

  int Run();

 private:
  bool OpenDisplay();
  bool Start();
  // Handles every queued X event; returns false once the program is gone.
  void DrainEvents();
  void HandleEvent(XEvent& ev, double at);
  bool ChildAlive();
  // Waits until done() or the deadline, handling X events; false when the
  // program ended first.
  template <class Done>
  bool WaitFor(double deadline, Done done);
  void Stop();
  void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  Options opt_;
  Display* dpy_ = nullptr;
  Window root_ = None;
  Atom netWmPid_ = None;
  int damageEvent_ = 0;
  pid_t child_ = -1;
  int childStatus_ = 0;
  bool childExited_ = false;
  double t0_ = 0;
  std::map<Window, Damage> damages_;  // top-level windows being watched
  // The request number of each window's DamageCreate. An event's serial is
  // the last of our requests that the server had processed when it made the
  // event, so a MapNotify with a smaller serial came before the watch existed.
  std::map<Window, unsigned long> damageSerials_;
  bool late_ = false;  // the shown window was mapped before it was watched
  Window shownWindow_ = None;
  double shownAt_ = 0;
  double paintAt_ = 0;
  int width_ = 0, height_ = 0;
  long damageEvents_ = 0;  // on the shown window, after its first paint
};

void Launcher::Log(const char* fmt, ...) {
  if (!opt_.verbose) return;
  std::fprintf(stderr, "[%9.3f ms] ", (Now() - t0_) * 1000.0);
  va_list args;
  va_start(args, fmt);
  std::vfprintf(stderr, fmt, args);
  va_end(args);
  std::fputc('\n', stderr);
}

bool Launcher::OpenDisplay() {
  dpy_ = XOpenDisplay(nullptr);
  if (dpy_ == nullptr) {
    std::fprintf(stderr, "process_launch: cannot open the X display %s\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY is not set)");
    return false;
  }
  fcntl(ConnectionNumber(dpy_), F_SETFD, FD_CLOEXEC);
  XSetErrorHandler(IgnoreXError);
  int errorBase = 0;
  if (!XDamageQueryExtension(dpy_, &damageEvent_, &errorBase)) {
    std::fputs("process_launch: the X server offers no DAMAGE extension\n", stderr);
    return false;
  }
  int major = 0, minor = 0;
  XDamageQueryVersion(dpy_, &major, &minor);
  root_ = DefaultRootWindow(dpy_);
  netWmPid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
  XSelectInput(dpy_, root_, SubstructureNotifyMask);
  XSync(dpy_, False);
  return true;
}

bool Launcher::Start() {
  // The child writes its time zero here just before exec.
  void* page = mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) {
    std::perror("process_launch: mmap");
    return false;
  }
  auto* shared = static_cast<volatile double*>(page);
  *shared = 0;
  int failPipe[2];
  if (pipe2(failPipe, O_CLOEXEC) != 0) {
    std::perror("process_launch: pipe");
    return false;
  }
  const double forkedAt = Now();
  child_ = fork();
  if (child_ < 0) {
    std::perror("process_launch: fork");
    return false;
  }
  if (child_ == 0) {
    setpgid(0, 0);  // its own group, so that ending it ends whatever it started
    close(failPipe[0]);
    *shared = Now();
    execvp(opt_.command[0], opt_.command.data());
    const int err = errno;
    (void)!write(failPipe[1], &err, sizeof err);
    _exit(127);
  }
  setpgid(child_, child_);
  runningChild = child_;
  close(failPipe[1]);
  int err = 0;
  const ssize_t n = read(failPipe[0], &err, sizeof err);  // 0: exec succeeded (the pipe closed)
  close(failPipe[0]);
  t0_ = *shared != 0 ? *shared : forkedAt;
  munmap(page, sizeof(double));
  if (n == static_cast<ssize_t>(sizeof err)) {
    std::fprintf(stderr, "process_launch: cannot run %s: %s\n", opt_.command[0], std::strerror(err));
    waitpid(child_, &childStatus_, 0);
    child_ = -1;
    runningChild = 0;
    return false;
  }
  Log("exec %s, pid %d", opt_.command[0], static_cast<int>(child_));
  return true;
}

bool Launcher::ChildAlive() {
  if (child_ < 0 || childExited_) return false;
  const pid_t r = waitpid(child_, &childStatus_, WNOHANG);
  if (r == child_) {
    childExited_ = true;
    runningChild = 0;
    return false;
  }
  return true;
}

void Launcher::HandleEvent(XEvent& ev, double at) {
  if (ev.type == CreateNotify) {
    const XCreateWindowEvent& c = ev.xcreatewindow;
    if (c.parent != root_ || c.override_redirect) return;
    XSelectInput(dpy_, c.window, StructureNotifyMask);
    if (damages_.count(c.window) == 0) {
      damageSerials_[c.window] = NextRequest(dpy_);
      damages_[c.window] = XDamageCreate(dpy_, c.window, XDamageReportRawRectangles);
    }
    XFlush(dpy_);
    Log("create 0x%lx %dx%d", c.window, c.width, c.height);
  } else if (ev.type == DestroyNotify) {
    const Window w = ev.xdestroywindow.window;
    damageSerials_.erase(w);
    if (damages_.erase(w) != 0) Log("destroy 0x%lx", w);  // the server freed its Damage with it
    if (w == shownWindow_ && paintAt_ == 0) {
      // A window that goes before it was ever painted is not the one shown.
      shownWindow_ = None;
      shownAt_ = 0;
    }
  } else if (ev.type == MapNotify) {
    const Window w = ev.xmap.window;
    if (shownWindow_ != None || damages_.count(w) == 0 || ev.xmap.override_redirect) return;
    XWindowAttributes attr{};
    if (!XGetWindowAttributes(dpy_, w, &attr) || attr.c_class != InputOutput) return;
    const std::optional<long> pid = ReadPid(dpy_, w, netWmPid_);
    Log("map 0x%lx %dx%d pid %ld", w, attr.width, attr.height, pid ? *pid : -1L);
    if (pid && *pid != child_) return;
    if (ev.xmap.serial < damageSerials_[w]) {
      // The launcher was too slow for the program (a busy machine): its
      // first paint may have come before the watch. The run does not count.
      late_ = true;
      return;
    }
    shownWindow_ = w;
    shownAt_ = at;
    width_ = attr.width;
    height_ = attr.height;
  } else if (ev.type == damageEvent_ + XDamageNotify) {
    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
    if (d.drawable != shownWindow_ || shownWindow_ == None) return;
    if (paintAt_ == 0) {
      paintAt_ = at;
      Log("first damage 0x%lx %dx%d+%d+%d", d.drawable, d.area.width, d.area.height, d.area.x, d.area.y);
      if (!opt_.snapshot.empty()) WriteSnapshot(dpy_, shownWindow_, width_, height_, opt_.snapshot);
      // Only the shown window is watched from now on.
      for (auto it = damages_.begin(); it != damages_.end();) {
        if (it->first == shownWindow_) {
          ++it;
        } else {
          XDamageDestroy(dpy_, it->second);
          it = damages_.erase(it);
        }
      }
      XFlush(dpy_);
    } else {
      ++damageEvents_;
      Log("damage %dx%d+%d+%d", d.area.width, d.area.height, d.area.x, d.area.y);
    }
  }
}

void Launcher::DrainEvents() {
  while (XPending(dpy_) > 0) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    HandleEvent(ev, Now());
  }
}

template <class Done>
bool Launcher::WaitFor(double deadline, Done done) {
  for (;;) {
    DrainEvents();
    if (done()) return true;
    if (!ChildAlive()) return false;
    const double left = deadline - Now();
    if (left <= 0) return true;
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    // The short poll also notices the program's end soon enough.
    poll(&p, 1, static_cast<int>(std::min(left * 1000.0, 20.0)) + 1);
  }
}

void Launcher::Stop() {
  if (child_ < 0) return;
  if (ChildAlive()) {
    kill(-child_, SIGTERM);
    const double deadline = Now() + 2.0;
    while (ChildAlive() && Now() < deadline) usleep(5000);
    if (ChildAlive()) {
      kill(-child_, SIGKILL);
      waitpid(child_, &childStatus_, 0);
    }
  }
  child_ = -1;
  runningChild = 0;
}

int Launcher::Run() {
  if (!OpenDisplay() || !Start()) return 1;

  auto ended = [&](const char* what) {
    if (childExited_) {
      if (WIFEXITED(childStatus_))
        std::fprintf(stderr, "process_launch: %s exited with status %d before %s\n", opt_.command[0],
                     WEXITSTATUS(childStatus_), what);
      else
        std::fprintf(stderr, "process_launch: %s was killed by signal %d before %s\n", opt_.command[0],
                     WTERMSIG(childStatus_), what);
    } else {
      std::fprintf(stderr, "process_launch: %g s passed before %s\n", opt_.timeout, what);
    }
    std::fprintf(stderr, "process_launch: %zu top-level windows watched; shown: 0x%lx at %.1f ms; painted at %.1f ms\n",
                 damages_.size(), shownWindow_, shownAt_ != 0 ? (shownAt_ - t0_) * 1000.0 : 0.0,
                 paintAt_ != 0 ? (paintAt_ - t0_) * 1000.0 : 0.0);
    return 1;
  };

  const double deadline = Now() + opt_.timeout;
  WaitFor(deadline, [&] { return paintAt_ != 0 || late_; });
  if (late_) {
    std::fputs("process_launch: the window was mapped before the launcher watched it (a busy machine?); run again\n",
               stderr);
    return 3;
  }
  if (shownAt_ == 0) return ended("the window was shown");
  if (paintAt_ == 0) return ended("the window was painted");
  std::printf("shown_ms=%.3f\npaint_ms=%.3f\nwidth=%d\nheight=%d\n", (shownAt_ - t0_) * 1000.0,
              (paintAt_ - t0_) * 1000.0, width_, height_);

  const pid_t pid = child_;
  if (!WaitFor(Now() + opt_.settleMs / 1000.0, [] { return false; })) return ended("the settle time was over");
  if (opt_.memory) {
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const std::optional<long> hwm = StatusKiB(status, "VmHWM");
    const std::optional<long> rss = StatusKiB(status, "VmRSS");
    if (!hwm || !rss) {
      std::fputs("process_launch: cannot read VmHWM and VmRSS\n", stderr);
      return 1;
    }
    std::printf("vmhwm_kb=%ld\nvmrss_kb=%ld\n", *hwm, *rss);
  }
  if (opt_.idle) {
    const std::optional<Cpu> before = ReadCpu(pid);
    const double from = Now();
    damageEvents_ = 0;
    if (!before || !WaitFor(from + *opt_.idle, [] { return false; })) return ended("the idle time was over");
    const std::optional<Cpu> after = ReadCpu(pid);
    const double seconds = Now() - from;
    if (!after) return ended("the idle time was over");
    const double statMs = after->statMs - before->statMs;
    const double threadMs = ThreadMsBetween(*before, *after);
    // The threads' run times are exact but miss a thread that ended
    // meanwhile; utime+stime counts every thread but in whole clock ticks,
    // charged to whichever thread the tick found running. The exact figure
    // serves unless a thread ended, then the larger of the two.
    const double ms = AThreadEnded(*before, *after) ? std::max(statMs, threadMs) : threadMs;
    std::printf("idle_s=%.3f\nidle_cpu_ms=%.1f\nidle_sched_ms=%.3f\nidle_percent=%.5f\nidle_repaints=%ld\nthreads=%zu\n",
                seconds, statMs, threadMs, ms / (seconds * 1000.0) * 100.0, damageEvents_, after->threadMs.size());
  }
  std::fflush(stdout);
  Stop();
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    Usage(stderr);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, EndChildAndExit);
  Launcher launcher(std::move(o));
  return launcher.Run();
}
