// libFuzzer target: every input is a run of adds, Start commands and timer
// ticks on the day's list, compared with the reference model (Scenario.h).
#include <cstdio>
#include <cstdlib>

#include "Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string problem = dremo::fuzz::RunScenario(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "the list and its model part ways\n%s", problem.c_str());
    std::abort();
  }
  return 0;
}
