// Benchmarks of the core: adding an entry, one due check over a list in which
// nothing is due (warm, and cold as a tick on a busy desktop meets it), and
// the placements of one paint of an 800 x 600 view.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/DueCheck.h"
#include "core/TableGeometry.h"
#include "core/TaskList.h"

namespace {

using dremo::BusinessNode;
using dremo::ClockReading;
using dremo::DueCheck;
using dremo::TableGeometry;
using dremo::TaskList;
using dremo::TextPlacement;

// A list of n entries at 05:00 .. 05:59, none of them due at noon.
void Fill(TaskList& list, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    list.AddTask("business " + std::to_string(i), std::to_string(1 + i % 3), "5", "xterm",
                 std::to_string(i % 60));
  }
}

// One check at the reading now, as the view runs it with nothing due: the
// walk is asked for its first entry. Counts the checks that found any.
class Checks {
 public:
  void Run(DueCheck& check, TaskList& list, const ClockReading& now) {
    dremo::DueWalk walk = check.Walk(list, now);
    if (walk.EndsTheDay() || walk.Next() != nullptr) ++calls;
  }
  int64_t calls = 0;
};

// One AddTask; started chooses append (0) or front insertion (1). The list is
// discarded, outside the timing, every 4096 adds so that memory stays flat.
void BM_AddTask(benchmark::State& state) {
  TaskList list;
  list.started = static_cast<int32_t>(state.range(0));
  const std::string bus = "dentist at the corner";
  const std::string way = "1", chour = "10", app = "", cminute = "30";
  for (auto _ : state) {
    list.AddTask(bus, way, chour, app, cminute);
    if (list.count == 4096) {
      state.PauseTiming();
      list.DiscardTasks();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddTask)->ArgName("started")->Arg(0)->Arg(1);

// One check at noon over n entries of which none is due, warm: nothing is
// removed, so the list stays as it is between iterations.
void BM_DueCheckNoneDue(benchmark::State& state) {
  TaskList list;
  Fill(list, state.range(0));
  DueCheck check;
  Checks ops;
  const ClockReading noon{2026, 12, 22, 12, 0};
  for (auto _ : state) {
    ops.Run(check, list, noon);
    benchmark::DoNotOptimize(list.count);
  }
  if (ops.calls != 0 || list.count != state.range(0)) state.SkipWithError("an entry was due");
}
BENCHMARK(BM_DueCheckNoneDue)->Arg(10)->Arg(1000)->Arg(100000);

// Memory traffic larger than the last-level cache, as other programs make it
// in the 2 seconds between two ticks: after a walk of it, little of the list
// or of the check's state is left in any cache.
class CacheFlusher {
 public:
  CacheFlusher() : lines_(FlushBytes() / sizeof(uint64_t), 1) {}
  void Flush() {
    uint64_t sum = 0;
    for (std::size_t i = 0; i < lines_.size(); i += 8) {
      lines_[i] += sum;
      sum += lines_[i];
    }
    benchmark::DoNotOptimize(sum);
  }

 private:
  // Twice the last-level cache, at least 64 MiB, at most 512 MiB.
  static std::size_t FlushBytes() {
    const long l3 = sysconf(_SC_LEVEL3_CACHE_SIZE);
    const std::size_t twice = l3 > 0 ? 2 * static_cast<std::size_t>(l3) : 0;
    return std::clamp<std::size_t>(twice, std::size_t{64} << 20, std::size_t{512} << 20);
  }
  std::vector<uint64_t> lines_;
};

// One check at noon over n entries of which none is due, cold: the entries
// were added one by one between other allocations of assorted sizes (as a
// running program's heap holds them), and a walk of more memory than the
// last-level cache comes before every check. Only the check is timed.
void BM_CheckNoneDueCold(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> size(16, 512);
  std::vector<std::unique_ptr<char[]>> others;
  others.reserve(static_cast<std::size_t>(n) * 2);
  TaskList list;
  for (int64_t i = 0; i < n; ++i) {
    others.emplace_back(new char[size(random)]);
    list.AddTask("business " + std::to_string(i), std::to_string(1 + i % 3), "5", "xterm",
                 std::to_string(i % 60));
    others.emplace_back(new char[size(random)]);
  }
  DueCheck check;
  Checks ops;
  CacheFlusher flusher;
  const ClockReading noon{2026, 12, 22, 12, 0};
  ops.Run(check, list, noon);
  for (auto _ : state) {
    flusher.Flush();
    const auto begin = std::chrono::steady_clock::now();
    ops.Run(check, list, noon);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(list.count);
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  if (ops.calls != 0 || list.count != n) state.SkipWithError("an entry was due");
}
BENCHMARK(BM_CheckNoneDueCold)->Arg(10)->Arg(1000)->Arg(100000)->UseManualTime()->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

// The placements of one paint of an 800 x 600 view: only the rows that can be
// seen are produced, so the cost does not grow with the list.
void BM_PlaceTable(benchmark::State& state) {
  TaskList list;
  Fill(list, state.range(0));
  const int32_t w = 800, h = 600;
  const TableGeometry g = TableGeometry::FromClient(w, h);
  int64_t texts = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    dremo::PlaceTable(list, g, h, [&](const TextPlacement& p) {
      sum += p.x + p.y + static_cast<int64_t>(p.text.size());
      ++texts;
    });
    benchmark::DoNotOptimize(sum);
  }
  state.counters["texts"] =
      benchmark::Counter(static_cast<double>(texts) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlaceTable)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace
