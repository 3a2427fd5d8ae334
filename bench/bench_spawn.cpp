// The launcher against the floor of a launch, a plain posix_spawn of the same
// program from C (plain_spawn.c), timed in turns in the same process so that
// the machine's load meets both alike. The whole program runs (offscreen
// unless QT_QPA_PLATFORM says otherwise) with 1 000 entries in its list, so
// the process that launches is as large as the real one.
//
// This is the launch alone. What a user sees during a check that launches
// many programs (the launches together with the table's redraws) is the
// storm benchmark's to measure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <string>

#include "DremoView.h"
#include "plain_spawn.h"
#include "services/Launch.h"
#include "services/LaunchThread.h"
#include "whole_program.h"

namespace {

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
constexpr char kProgram[] = "/bin/true";

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point from) {
  return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

enum class Way { InTurn, OnTheCaller };

// range(0) launches of /bin/true, in turns with as many plain spawns: the
// time until every program has been started, per launch. Reaping is left out
// of both (the floor reaps after its clock stops, the launcher's thread on
// its own, and the next turn begins once all are reaped).
//   launch_us  the launcher's, handed over in turn (as a check does) or run
//              on the caller's thread (WinExec)
//   plain_us   the floor's
//   ratio      launch_us / plain_us, the goal's figure
//   window_us  the caller's thread's time per launch, the time a check is held
void LaunchAgainstPlainSpawn(benchmark::State& state, Way way) {
  const QString line = QString::fromLatin1(kProgram);
  const int launches = static_cast<int>(state.range(0));
  double launchUs = 0, plainUs = 0, windowUs = 0;
  int64_t rounds = 0;
  LaunchThread& launcher = LaunchThread::Instance();
  for (auto _ : state) {
    const bool plainFirst = rounds % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == plainFirst) {
        int failed = 0;
        plainUs += PlainSpawns(kProgram, launches, &failed) * 1e6;
        if (failed != 0) state.SkipWithError("a plain spawn failed");
      } else {
        const auto start = Clock::now();
        for (int i = 0; i < launches; ++i) {
          if (way == Way::InTurn) WinExecInTurn(line, kShowNormal);
          else if (WinExec(line, kShowNormal) <= 31) state.SkipWithError("a launch failed");
        }
        windowUs += MicrosecondsSince(start);
        launcher.WaitUntilQueueDone();
        launchUs += MicrosecondsSince(start);
        launcher.WaitUntilChildrenReaped();
      }
    }
    ++rounds;
  }
  const double n = static_cast<double>(rounds) * launches;
  state.counters["launch_us"] = launchUs / n;
  state.counters["plain_us"] = plainUs / n;
  state.counters["ratio"] = launchUs / plainUs;
  state.counters["window_us"] = windowUs / n;
  state.SetItemsProcessed(static_cast<int64_t>(n));
}

void BM_LaunchInTurnAgainstPlainSpawn(benchmark::State& state) { LaunchAgainstPlainSpawn(state, Way::InTurn); }
void BM_WinExecAgainstPlainSpawn(benchmark::State& state) { LaunchAgainstPlainSpawn(state, Way::OnTheCaller); }

// One launch found on PATH, as a command line names it mostly.
void BM_LaunchFromPath(benchmark::State& state) {
  const QString line = QStringLiteral("true");
  for (auto _ : state) {
    if (WinExec(line, kShowNormal) <= 31) {
      state.SkipWithError("a launch failed");
      break;
    }
  }
  LaunchThread::Instance().WaitUntilChildrenReaped();
}

// An even number of rounds, so that each side goes first as often.
BENCHMARK(BM_LaunchInTurnAgainstPlainSpawn)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_WinExecAgainstPlainSpawn)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_LaunchFromPath)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qapp(argc, argv);
  if (!StartWholeProgram("bench_spawn")) return 1;
  for (int i = 0; i < 1000; ++i) {
    pview->AddTask("Business number " + std::to_string(i), "3", "99", "/bin/true", std::to_string(i % 60));
  }
  QApplication::processEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
