// The view's hot paths at 10, 1 000 and 100 000 entries, offscreen, in an
// 800 x 600 client area: one tick's check with none due, a paint of the view,
// and the redraw that follows a removal.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "App.h"
#include "DremoView.h"
#include "Frame.h"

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

void BM_CheckNoneDue(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  for (auto _ : state) pview->CheckTasks();
  state.SetLabel(std::to_string(pview->count) + " entries");
}

void BM_Paint(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  QWidget* w = pview->GetSafeHwnd();
  for (auto _ : state) {
    pview->Invalidate(TRUE);
    w->repaint();
  }
}

void BM_RedrawAfterRemoval(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CClientDC dc(pview);
    pview->RedrawTable(dc, pview->GetTableGeometry());
  }
}

BENCHMARK(BM_CheckNoneDue)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawAfterRemoval)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qapp(argc, argv);
  CWinApp* app = AfxGetApp();
  AfxWinInit(QStringList());
  if (app == nullptr || !app->InitInstance() || pview == nullptr) {
    std::fprintf(stderr, "bench_view: the program did not start\n");
    return 1;
  }
  // An 800 x 600 client area, as the other measurements use.
  QWidget* view = pview->GetSafeHwnd();
  QWidget* window = view->window();
  window->resize(window->size() + QSize(800, 600) - view->size());
  QApplication::processEvents();
  if (view->size() != QSize(800, 600)) {
    std::fprintf(stderr, "bench_view: the view is %dx%d, not 800x600\n", view->width(), view->height());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
