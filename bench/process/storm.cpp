// process_storm: the reminder storm as a user meets it. dremo is started the
// way its process entry starts it, on the display the environment names (xcb
// under the Xvfb of bench/run.sh), with N APPLICATION entries (/bin/true) due
// in the same minute. One timer tick's check performs them all, while a 10 ms
// timer of the same process records the longest gap between two of its shots:
// the longest time the window did not answer. Each count is run on a quiet
// machine and with every core busy (one spinning process per core), with the
// view at the size the program opens it and again at an odd size; each
// figure is printed with the load average beside it, and then the goal lines.
//
//   process_storm [--runs N] [COUNT ...]    (default: 3 runs each of 100, 1000 and 10000)
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DremoView.h"
#include "base/Time.h"
#include "../whole_program.h"

namespace {

// The goals: the longest freeze allowed for a count of entries.
struct Goal {
  long entries;
  double ms;
};
constexpr Goal kGoals[] = {{1000, 100.0}, {10000, 250.0}};

double LoadAverage() {
  std::ifstream f("/proc/loadavg");
  double one = -1;
  f >> one;
  return one;
}

// One spinning process per core while it lives; each dies with this process.
class BusyCores {
 public:
  BusyCores() {
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    for (long i = 0; i < cores; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (volatile unsigned long n = 0;; n = n + 1) {
        }
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~BusyCores() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;
  size_t Count() const { return pids_.size(); }

 private:
  std::vector<pid_t> pids_;
};

// Gives the view an odd width and a height that 5 does not divide: each
// redraw then leaves texts outside its erase rectangle, which the next does
// not cover, the most a check has to draw.
void MakeViewOdd() {
  QWidget* view = pview->GetSafeHwnd();
  QWidget* top = view->window();
  const QSize size = view->size();
  const int dw = size.width() % 2 == 0 ? 1 : 0;
  const int dh = (3 - size.height() % 5 + 5) % 5;
  top->resize(top->size() + QSize(dw, dh));
}

// Runs the event loop for ms milliseconds.
void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Storm {
  double longestGapMs = 0;
  double checkMs = 0;
  bool allPerformed = false;
};

// One check that performs n due entries, with the gap probe running from
// 100 ms before it until 300 ms after it.
Storm OneStorm(long n) {
  pview->DiscardTasks();
  for (long i = 0; i < n; ++i) pview->AddTask("Storm " + std::to_string(i), "3", "10", "/bin/true", "30");
  pview->started = 1;
  pview->Invalidate(TRUE);
  Spin(200);  // the full table painted, the previous storm's programs gone

  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  qint64 longest = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  probe.start();
  Storm s;
  QEventLoop loop;
  QTimer::singleShot(100, [&] {
    const qint64 begin = clock.nsecsElapsed();
    TimerProc(pview->GetSafeHwnd(), WM_TIMER, 1, 0);
    s.checkMs = static_cast<double>(clock.nsecsElapsed() - begin) / 1e6;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
  });
  loop.exec();
  probe.stop();
  s.longestGapMs = static_cast<double>(longest) / 1e6;
  s.allPerformed = pview->count == 0;
  return s;
}

struct Figure {
  long entries;
  bool odd;
  bool loaded;
  double medianMs;
  double maxMs;
  double checkMs;
  double load;
  bool ok;
};

Figure Measure(long n, bool odd, bool loaded, int runs) {
  std::vector<double> gaps;
  std::vector<double> checks;
  bool ok = true;
  double load = 0;
  for (int r = 0; r < runs; ++r) {
    const Storm s = OneStorm(n);
    gaps.push_back(s.longestGapMs);
    checks.push_back(s.checkMs);
    ok = ok && s.allPerformed;
    load = LoadAverage();
  }
  std::sort(gaps.begin(), gaps.end());
  std::sort(checks.begin(), checks.end());
  return Figure{n, odd, loaded, gaps[gaps.size() / 2], gaps.back(), checks[checks.size() / 2], load, ok};
}

std::string Count(long n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), " ");
  return digits;
}

void Print(const Figure& f, int runs) {
  std::printf("storm %6s entries, %-9s %-6s: longest gap %8.1f ms (median of %d, max %.1f), check %8.1f ms, load %.2f%s\n",
              Count(f.entries).c_str(), f.odd ? "odd size," : "opened,", f.loaded ? "loaded" : "quiet", f.medianMs,
              runs, f.maxMs, f.checkMs, f.load, f.ok ? "" : "  (NOT every entry performed)");
  std::fflush(stdout);
}

bool ParseArgs(int argc, char** argv, int& runs, std::vector<long>& counts) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool isRuns = a == "--runs";
    const char* text = isRuns ? (i + 1 < argc ? argv[++i] : "") : argv[i];
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 1 || v > 1000000) {
      std::fprintf(stderr, "usage: process_storm [--runs N] [COUNT ...] (whole numbers from 1 to 1000000)\n");
      return false;
    }
    if (isRuns) runs = static_cast<int>(v);
    else counts.push_back(v);
  }
  if (counts.empty()) counts = {100, 1000, 10000};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::vector<long> counts;
  if (!ParseArgs(argc, argv, runs, counts)) return 2;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // Every entry is due at 10:30, the minute of every check.
  CTime::SetClockForTesting([] { return QDateTime(QDate(2026, 12, 22), QTime(10, 30, 5)); });
  if (!StartWholeProgram("process_storm")) return 1;
  Spin(300);

  std::vector<Figure> figures;
  for (const bool odd : {false, true}) {
    if (odd) MakeViewOdd();
    Spin(300);
    const QSize view = pview->GetSafeHwnd()->size();
    std::printf("the view: %d x %d pixels\n", view.width(), view.height());
    for (const bool loaded : {false, true}) {
      std::unique_ptr<BusyCores> busy;
      if (loaded) {
        busy = std::make_unique<BusyCores>();
        Spin(1000);
      }
      for (long n : counts) {
        figures.push_back(Measure(n, odd, loaded, runs));
        Print(figures.back(), runs);
      }
    }
  }
  bool measured = true;
  for (const Figure& f : figures) {
    measured = measured && f.ok;
    for (const Goal& g : kGoals) {
      if (g.entries != f.entries) continue;
      std::printf("goal: longest freeze, a check of %s due APPLICATION entries, %s, %s: %.1f ms <= %.0f ms %s (load %.2f)\n",
                  Count(f.entries).c_str(), f.odd ? "odd-sized view" : "view as opened",
                  f.loaded ? "every core busy" : "quiet", f.medianMs, g.ms, f.ok && f.medianMs <= g.ms ? "met" : "missed",
                  f.load);
    }
  }
  return measured ? 0 : 1;
}
