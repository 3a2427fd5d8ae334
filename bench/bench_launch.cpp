// Starting the programs of APPLICATION reminders, timed on the thread that
// starts them, which is the window's: while a launch runs, the window does not
// answer. The whole program runs (offscreen unless QT_QPA_PLATFORM says
// otherwise) with 1 000 entries in its list, so the process that launches is
// as large as the real one; a launch that copies the process costs in
// proportion to that size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <cstdlib>
#include <string>

#include "DremoView.h"
#include "services/Launch.h"
#include "whole_program.h"

namespace {

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

// range(0) launches of /bin/true in a row, the time of the whole row. The
// programs run on after the launch; they end on their own.
void BM_Launches(benchmark::State& state) {
  const QString line = QStringLiteral("/bin/true");
  const int64_t launches = state.range(0);
  int64_t failed = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < launches; ++i) {
      if (WinExec(line, kShowNormal) <= 31) ++failed;
    }
  }
  if (failed > 0) state.SkipWithError("a launch failed");
  state.SetItemsProcessed(state.iterations() * launches);
}

// The same launch found on PATH, as a command line names it mostly.
void BM_LaunchFromPath(benchmark::State& state) {
  const QString line = QStringLiteral("true");
  for (auto _ : state) {
    if (WinExec(line, kShowNormal) <= 31) {
      state.SkipWithError("a launch failed");
      break;
    }
  }
}

BENCHMARK(BM_Launches)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_LaunchFromPath)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qapp(argc, argv);
  if (!StartWholeProgram("bench_launch")) return 1;
  for (int i = 0; i < 1000; ++i) {
    pview->AddTask("Business number " + std::to_string(i), "3", "99", "/bin/true", std::to_string(i % 60));
  }
  QApplication::processEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
