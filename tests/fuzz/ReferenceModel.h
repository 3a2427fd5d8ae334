#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A deliberately plain model of the day's list and its due check, written from
// the program's rules rather than from the list code, so that the fuzz target
// can compare the two after every operation.
namespace dremo::fuzz {

// atoi as the program reads typed numbers, held to the 32-bit range.
int32_t ModelToInt(const std::string& text);

struct ModelDate {
  int32_t year;
  int32_t month;
  int32_t day;
};
// The calendar date of a day counted from 1970-01-01.
ModelDate DateOfDay(int64_t day);

// One reading of the clock: a day number and the minute of that day.
struct ModelReading {
  int64_t day = 0;
  int32_t minuteOfDay = 0;  // 0 to 1439
};

struct ModelEntry {
  std::string bus, way, chour, app, cminute;
  int32_t hour = 0;
  int32_t minute = 0;
};

// A fault planted on purpose, so that a test can show the comparison notices
// when the model and the list part ways.
enum class ModelFault {
  None,
  AppendWhileStarted,     // adds at the end even while started
  NoCatchUp,              // performs only entries of the exact minute
  KeepStartedWhenEmptied, // leaves started at 1 when the last entry goes
  StartIsNoReading        // the first check after Start catches nothing up
};

class ReferenceModel {
 public:
  std::vector<ModelEntry> entries;  // in list order
  int32_t started = 0;
  // The reading of the previous check; before the first check, that of the
  // first Start, whose own minute no check has seen yet (previousIsStart).
  std::optional<ModelReading> previous;
  bool previousIsStart = false;
  ModelFault fault = ModelFault::None;

  void Add(const std::string& bus, const std::string& way, const std::string& chour,
           const std::string& app, const std::string& cminute);
  void Start(const ModelReading& now);
  // One check at now; appends what the view is asked to do, in order, as
  // "fire BUS count=N", "message", "beep", "run APP", "redraw count=N" and
  // "erase count=N".
  void Check(const ModelReading& now, std::vector<std::string>& events);
};

}  // namespace dremo::fuzz
