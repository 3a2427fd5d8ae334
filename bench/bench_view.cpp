// The view's hot paths at 10, 1 000 and 100 000 entries in an 800 x 600
// client area: one tick's check with none due (warm, and cold as a tick on a
// busy desktop meets it), a paint of the view, the redraw that follows a
// removal, and a screen reader's reading of every cell of the table. It runs
// on whatever platform QT_QPA_PLATFORM names (offscreen when none); on xcb
// every paint and redraw waits until the X server has done it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "app/WinApp.h"
#include "DremoView.h"
#include "frame/Frame.h"
#include "paint_counter.h"
#include "whole_program.h"

namespace {

// Entries that are never due (hour 99), with texts of a usual length.
void Fill(int n) {
  pview->DiscardTasks();
  pview->started = 0;
  for (int i = 0; i < n; ++i) {
    pview->AddTask("Business number " + std::to_string(i), std::to_string(1 + i % 3), "99",
                   "true", std::to_string(i % 60));
  }
}

// The same entries, each added after an allocation of an assorted size that
// stays (as a running program's heap holds them): the list is spread over
// memory instead of lying in one run. Returns the allocations.
std::vector<std::unique_ptr<char[]>> FillInterleaved(int n) {
  pview->DiscardTasks();
  pview->started = 0;
  std::mt19937 random(2026);
  std::uniform_int_distribution<std::size_t> size(16, 512);
  std::vector<std::unique_ptr<char[]>> others;
  for (int i = 0; i < n; ++i) {
    others.emplace_back(new char[size(random)]());
    pview->AddTask("Business number " + std::to_string(i), std::to_string(1 + i % 3), "99", "true",
                   std::to_string(i % 60));
  }
  return others;
}

// Walks twice the last-level cache (at least 64 MiB), as the other programs
// of a desktop do in the 2 seconds between two ticks.
class CacheEvictor {
 public:
  CacheEvictor() {
    const long l3 = sysconf(_SC_LEVEL3_CACHE_SIZE);
    const std::size_t bytes = std::max<std::size_t>(l3 > 0 ? 2 * static_cast<std::size_t>(l3) : 0, 64u << 20);
    m_words.assign(bytes / sizeof(std::uint64_t), 1);
  }
  void Evict() {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < m_words.size(); i += 8) sum += ++m_words[i];
    benchmark::DoNotOptimize(sum);
  }

 private:
  std::vector<std::uint64_t> m_words;
};

// The view's paints, for the repaints per operation.
PaintCounter* paintCounter = nullptr;

// On xcb: waits until the X server has done every request so far, so that a
// paint's figure includes putting its pixels on the screen.
Display* xDisplay = nullptr;
void WaitForTheScreen() {
  if (xDisplay != nullptr) XSync(xDisplay, False);
}

void BM_CheckNoneDue(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  for (auto _ : state) pview->CheckTasks();
  state.SetLabel(std::to_string(pview->count) + " entries");
}

// A tick's check, cold: entries interleaved with other allocations, and the
// caches walked over before every check. Only the check is timed.
void BM_CheckNoneDueCold(benchmark::State& state) {
  const auto others = FillInterleaved(static_cast<int>(state.range(0)));
  CacheEvictor evictor;
  for (auto _ : state) {
    evictor.Evict();
    const auto start = std::chrono::steady_clock::now();
    pview->CheckTasks();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetLabel(std::to_string(pview->count) + " entries");
}

void CountRepaints(benchmark::State& state, long before) {
  state.counters["repaints"] =
      benchmark::Counter(static_cast<double>(paintCounter->paints - before), benchmark::Counter::kAvgIterations);
}

void BM_Paint(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  QWidget* w = pview->GetSafeHwnd();
  const long before = paintCounter->paints;
  for (auto _ : state) {
    pview->Invalidate(TRUE);
    w->repaint();
    WaitForTheScreen();
  }
  CountRepaints(state, before);
}

void BM_RedrawAfterRemoval(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  const long before = paintCounter->paints;
  for (auto _ : state) {
    {
      CClientDC dc(pview);
      pview->RedrawTable(dc, pview->GetTableGeometry());
      GdiFlush();
    }
    WaitForTheScreen();
  }
  CountRepaints(state, before);
}

// Every cell's text read row by row through the view's accessible table, as
// a screen reader that lists the table's children reads them.
void BM_ReadAllCells(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(pview->GetSafeHwnd());
  QAccessibleTableInterface* cells = table != nullptr ? table->tableInterface() : nullptr;
  if (cells == nullptr || cells->rowCount() != state.range(0)) {
    state.SkipWithError("the view offers no accessible table of the list");
    return;
  }
  for (auto _ : state) {
    qsizetype characters = 0;
    for (int r = 0; r < cells->rowCount(); ++r) {
      for (int c = 0; c < cells->columnCount(); ++c) characters += cells->cellAt(r, c)->text(QAccessible::Name).size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * cells->columnCount());
}

BENCHMARK(BM_CheckNoneDue)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckNoneDueCold)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
// A paint and a redraw in turns, each timed on its own: a change in the
// machine's load meets both alike. The counters give the median of each and
// the ratio of the two medians.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_RedrawAgainstPaint(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  QWidget* w = pview->GetSafeHwnd();
  std::vector<double> paints, redraws;
  auto timed = [](auto&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    WaitForTheScreen();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    paints.push_back(timed([&] {
      pview->Invalidate(TRUE);
      w->repaint();
    }));
    redraws.push_back(timed([&] {
      CClientDC dc(pview);
      pview->RedrawTable(dc, pview->GetTableGeometry());
      GdiFlush();
    }));
    state.SetIterationTime(paints.back() + redraws.back());
  }
  const double paint = Median(paints), redraw = Median(redraws);
  state.counters["paint_us"] = paint * 1e6;
  state.counters["redraw_us"] = redraw * 1e6;
  state.counters["ratio"] = paint > 0 ? redraw / paint : 0;
}

// A paint and a redraw of the same list one after the other, so that a
// change in the machine's load meets both alike.
BENCHMARK(BM_Paint)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawAfterRemoval)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawAfterRemoval)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawAfterRemoval)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawAgainstPaint)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAllCells)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllCells)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qapp(argc, argv);
  if (!StartWholeProgram("bench_view")) return 1;
  // An 800 x 600 client area, as the other measurements use.
  QWidget* view = pview->GetSafeHwnd();
  QWidget* window = view->window();
  window->resize(window->size() + QSize(800, 600) - view->size());
  // A window on a real display is shown when its server says so.
  QElapsedTimer shown;
  shown.start();
  while (window->windowHandle() != nullptr && !window->windowHandle()->isExposed() && shown.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  QApplication::processEvents();
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) xDisplay = x11->display();
  PaintCounter counter;
  paintCounter = &counter;
  view->installEventFilter(&counter);
  if (view->size() != QSize(800, 600)) {
    std::fprintf(stderr, "bench_view: the view is %dx%d, not 800x600\n", view->width(), view->height());
    return 1;
  }
  benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
