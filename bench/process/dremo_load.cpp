// process_dremo: dremo started the way its process entry starts it, then
// entries added through the list (pview->AddTask), not through the dialog.
//
//   process_dremo --report [--entries N]
//       Shows the window, waits for its first paint, reads the memory, adds N
//       entries (default 100000), repaints, reads the memory again and prints
//       key=value lines (sizes in KiB, growth per entry in bytes), then ends.
//   process_dremo [--entries N] [--hour H] [--start]
//       Adds N entries (default 1000) at hour H (default 99, never due),
//       runs File > Start when asked and then the message loop, for an
//       outside measurement (process_launch --idle).
// Arguments after "--" go to Qt (-qwindowgeometry +X+Y, for instance).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/WinApp.h"
#include "DremoView.h"
#include "res/Resources.h"
#include "../paint_counter.h"

namespace {

struct Options {
  bool report = false;
  long entries = -1;  // -1: the mode's default
  std::string hour = "99";
  bool start = false;
};

// Returns false on a bad command line; qtArgs gets argv[0] and what follows "--".
bool ParseOptions(int argc, char* argv[], Options& o, std::vector<char*>& qtArgs) {
  qtArgs.assign(1, argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      qtArgs.insert(qtArgs.end(), argv + i + 1, argv + argc);
      break;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "--start") {
      o.start = true;
    } else if ((a == "--entries" || a == "--hour") && i + 1 < argc) {
      const char* text = argv[++i];
      char* end = nullptr;
      errno = 0;
      const long v = std::strtol(text, &end, 10);
      if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 100000000) {
        std::fprintf(stderr, "process_dremo: %s needs a whole number from 0 to 100000000\n", a.c_str());
        return false;
      }
      if (a == "--entries")
        o.entries = v;
      else
        o.hour = text;
    } else {
      std::fprintf(stderr,
                   "usage: process_dremo --report [--entries N] [-- QT-ARG...]\n"
                   "       process_dremo [--entries N] [--hour H] [--start] [-- QT-ARG...]\n");
      return false;
    }
  }
  if (o.entries < 0) o.entries = o.report ? 100000 : 1000;
  return true;
}

struct Memory {
  long hwmKiB = 0;
  long rssKiB = 0;
  size_t heapBytes = 0;  // in use by malloc, mapped blocks included
};

Memory ReadMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) m.hwmKiB = std::strtol(line.c_str() + 6, nullptr, 10);
    if (line.rfind("VmRSS:", 0) == 0) m.rssKiB = std::strtol(line.c_str() + 6, nullptr, 10);
  }
  const struct mallinfo2 info = mallinfo2();
  m.heapBytes = info.uordblks + info.hblkhd;
  return m;
}

// Runs the event loop until the counter has seen one more paint (or the
// limit passes), then lets it settle for settleMs. Returns the milliseconds
// until that paint was done, or -1 when none came.
double PumpUntilPainted(PaintCounter& counter, int limitMs, int settleMs) {
  const long before = counter.paints;
  QElapsedTimer timer;
  timer.start();
  double paintedMs = -1;
  while (timer.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (counter.paints > before) {
      paintedMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      break;
    }
  }
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < settleMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return paintedMs;
}

void AddEntries(long n, const std::string& hour) {
  // The business text is longer than the strings kept inside std::string, as
  // typed texts mostly are.
  for (long i = 0; i < n; ++i)
    pview->AddTask("Business entry " + std::to_string(i), "1", hour, std::string(), "30");
}

}  // namespace

int main(int argc, char* argv[]) {
  Options o;
  std::vector<char*> qtArgs;
  if (!ParseOptions(argc, argv, o, qtArgs)) return 2;

  // As platform/WinMain.cpp starts the program, without a document.
  int qtArgc = static_cast<int>(qtArgs.size());
  qtArgs.push_back(nullptr);
  QApplication qapp(qtArgc, qtArgs.data());
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fputs("process_dremo: no application object\n", stderr);
    return 1;
  }
  AfxWinInit(QStringList());
  QApplication::setApplicationName(app->m_pszAppName);
  QApplication::setWindowIcon(res::LoadIcon(128));
  if (!app->InitInstance() || pview == nullptr || pview->GetSafeHwnd() == nullptr) {
    std::fputs("process_dremo: the program did not start\n", stderr);
    app->CloseAllDocuments(TRUE);
    return 1;
  }

  if (!o.report) {
    AddEntries(o.entries, o.hour);
    pview->Invalidate(TRUE);
    if (o.start) pview->OnFileStart();
    const int status = app->Run();
    app->CloseAllDocuments(TRUE);
    return status;
  }

  PaintCounter counter;
  pview->GetSafeHwnd()->installEventFilter(&counter);
  if (PumpUntilPainted(counter, 10000, 300) < 0) {
    std::fputs("process_dremo: the view was never painted\n", stderr);
    return 1;
  }
  const Memory empty = ReadMemory();

  QElapsedTimer timer;
  timer.start();
  AddEntries(o.entries, o.hour);
  const double addMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  const Memory added = ReadMemory();

  pview->Invalidate(TRUE);
  const double paintMs = PumpUntilPainted(counter, 60000, 300);
  const Memory painted = ReadMemory();
  if (pview->count != o.entries) {
    std::fprintf(stderr, "process_dremo: the list holds %d entries, not %ld\n", pview->count, o.entries);
    return 1;
  }

  const double n = o.entries > 0 ? static_cast<double>(o.entries) : 1.0;
  std::printf("entries=%ld\n", o.entries);
  std::printf("empty_vmhwm_kb=%ld\nempty_vmrss_kb=%ld\n", empty.hwmKiB, empty.rssKiB);
  std::printf("full_vmhwm_kb=%ld\nfull_vmrss_kb=%ld\n", painted.hwmKiB, painted.rssKiB);
  std::printf("heap_per_entry_b=%.1f\n", (static_cast<double>(added.heapBytes) - static_cast<double>(empty.heapBytes)) / n);
  std::printf("rss_per_entry_b=%.1f\n", static_cast<double>(painted.rssKiB - empty.rssKiB) * 1024.0 / n);
  std::printf("hwm_per_entry_b=%.1f\n", static_cast<double>(painted.hwmKiB - empty.hwmKiB) * 1024.0 / n);
  std::printf("add_ms=%.3f\npaint_ms=%.3f\n", addMs, paintMs);
  std::fflush(stdout);

  app->CloseAllDocuments(TRUE);
  return 0;
}
