/*
 * Decodes a byte string into operations on a task list, applies each one both to the real list
 * with its due check and tick guard and to the reference model, and stops at the first difference.
 * Reader hands out the bytes; Scenario turns them into adds, starts, clock moves and ticks, and
 * compares the two sides after every operation. During a check RecordingView logs what the view is
 * asked to do and inspects the list at that moment. Both log into the same events and problem
 * text, which Scenario owns, and the earliest problem is the one reported.
 */
#include "Scenario.h"

#include <algorithm>
#include <array>
#include <deque>
#include <sstream>
#include <vector>

#include "BusinessNode.h"
#include "DueCheck.h"
#include "TaskList.h"
#include "check_walk.h"

namespace dremo::fuzz {
namespace {

// The year turns ten days later, so jumps of 28 days or more in MoveClock soon cross from December
// into January.
constexpr int64_t kFirstDay = 20809;  // 2026-12-22
constexpr int32_t kMinutesPerDay = 1440;
constexpr std::size_t kTraceLength = 40;

// Past the end every read gives 0, so an operation cut off by the end of the input still
// completes, with zeros for its missing operands.
class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(std::min(size, kMaxInput)) {}
  bool AtEnd() const { return at_ >= size_; }
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A text with its control characters as escapes, in double quotes.
std::string Quoted(const std::string& text) {
  // Iterating as unsigned char keeps bytes from 0x80 up positive, so c >> 4 stays a valid index:
  // byte 0xe9 comes out as \xe9.
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Texts such as " 1" and "3 " read as the numbers 1 and 3, yet the model performs a reminder only
// for exactly "1", "2" or "3". They check that the list chooses by the text and not by its number.
std::string ReadWay(Reader& in) {
  static const char* const kWays[] = {"1", "2", "3", "", "1", "2", "3", "12", " 1", "3 ", "one", "0"};
  return kWays[in.Next() % 12];
}

// Builds prefix, number and suffix from two bytes. For an hour, a = 5 and b = 0x7d give "0" + "1"
// + a NUL and "7", which ModelToInt reads as 1 because it stops at the NUL. Ordinary minutes run
// to 61, so 60 and 61 turn up without the odd table.
std::string ReadTimeText(Reader& in, bool hour) {
  static const char* const kOdd[32] = {
      "4",   "5",   "10",  "12",  "20",         "22",         "23",          "24",
      "25",  "-1",  "-23", "60",  "59",         "61",         "99",          "100",
      "007", "0000000001", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967296",
      "99999999999999999999", "-99999999999999999999", "", "", "0", "00", "+", "-", " "};
  static const char* const kPrefixes[16] = {"", "", "", "", "", "", "", "\v\f\r",
                                            " ", "  ", "\t", "+", "-", "0", "\n", "x"};
  // The literal is split so that \0 does not take the 7 into one octal escape, and the length 2
  // keeps the text from ending at the NUL.
  static const std::string kSuffixes[8] = {"", "", "", "", "a", " ", ":", std::string("\0" "7", 2)};
  const uint8_t a = in.Next();
  const uint8_t b = in.Next();
  std::string number = a < 224 ? std::to_string(hour ? a % 4 : a % 62) : kOdd[a - 224];
  return kPrefixes[b & 15] + number + kSuffixes[(b >> 4) & 7];
}

std::string ReadApp(Reader& in) {
  static const char kAlphabet[] = "ab /\"'$;|*";
  const int length = in.Next() % 4;
  std::string app;
  // The - 1 leaves out the literal's closing NUL, so only the ten visible or blank characters are
  // drawn.
  for (int i = 0; i < length; ++i) app += kAlphabet[in.Next() % (sizeof kAlphabet - 1)];
  return app;
}

// The view as the check sees it: records every request, checks the list at
// each of them, and tries a second tick inside every reminder.
class RecordingView : public test::CheckRecorder {
 public:
  RecordingView(TaskList& list, test::TickGuard& guard, std::vector<std::string>& events,
                std::string& problem)
      : list_(list), guard_(guard), events_(events), problem_(problem) {}

  // The count is logged while the entry is still in the list, as the model logs it before erasing.
  // The position is then checked twice, by row from beg and by the link from before, where a null
  // before means the entry must be the head.
  void FireTask(const BusinessNode& entry, const BusinessNode* before, int32_t row) override {
    events_.push_back("fire " + entry.bus + " count=" + std::to_string(list_.count));
    Note(ListProblem(list_), "when the reminder starts");
    // Where the walk says the entry stands: after before, at row.
    const BusinessNode* e = list_.beg;
    // A row beyond the end leaves e null, which the comparison below reports as a wrong row.
    for (int32_t r = 0; r < row && e != nullptr; ++r) e = e->next;
    if (e != &entry) Note("the entry is not at its row", "when its reminder starts");
    if ((before != nullptr ? before->next : list_.beg) != &entry) {
      Note("the entry does not follow the one before it", "when its reminder starts");
    }
    // A reminder dialog dispatches ticks; none of them may start a check.
    bool nested = false;
    // The callback only sets a flag, so even if the guard let it through, no second check would
    // disturb the running one.
    guard_.Tick([&] { nested = true; });
    if (nested) Note("a tick ran a check", "inside a running check");
    Perform(entry);
  }
  void RedrawTable() override {
    events_.push_back("redraw count=" + std::to_string(list_.count));
    Note(ListProblem(list_), "at a redraw");
  }
  void EraseTable() override {
    events_.push_back("erase count=" + std::to_string(list_.count));
    Note(ListProblem(list_), "at an erase");
  }
  // The reminder the entry's way chooses, as the view performs it.
  void Perform(const BusinessNode& entry) {
    // Chosen from the node's own reminder value, while the model decides from the way text; a
    // wrong conversion shows as differing events.
    switch (entry.reminder) {
      case Reminder::kMessage:
        events_.push_back("message");
        break;
      case Reminder::kSound:
        events_.push_back("beep");
        break;
      case Reminder::kApplication:
        events_.push_back("run " + entry.app);
        break;
      case Reminder::kNone:
        break;
    }
  }

  // The first broken invariant of the list, or an empty text.
  static std::string ListProblem(const TaskList& list) {
    // An empty list must have both a null beg and a count of 0; either one alone is a fault.
    if ((list.beg == nullptr) != (list.count == 0)) {
      return "beg is " + std::string(list.beg ? "set" : "null") + " but count is " +
             std::to_string(list.count);
    }
    // Walk at most count + 1 steps: a cycle or a wrong count shows as a
    // mismatch instead of a hang.
    int64_t reached = 0;
    const BusinessNode* last = nullptr;
    // With count 3 and a cycle, the walk stops after 4 nodes and reports "more". A negative count
    // stops it before the first node and is a mismatch too.
    for (const BusinessNode* e = list.beg; e != nullptr && reached <= list.count; e = e->next) {
      last = e;
      ++reached;
    }
    if (reached != list.count) {
      return "count is " + std::to_string(list.count) + " but " +
             (reached > list.count ? "more" : std::to_string(reached)) + " entries are reachable";
    }
    // While started is 0 new entries go to the end, so tek has to be the last node then. Once
    // started, its position is not checked.
    if (list.started == 0 && list.count > 0 && list.tek != last) {
      return "started is 0 and tek is not the last entry";
    }
    return {};
  }

 private:
  // Keeps the first problem only, since later ones may just follow from it.
  void Note(const std::string& what, const char* when) {
    if (!what.empty() && problem_.empty()) problem_ = what + " " + when;
  }

  TaskList& list_;
  test::TickGuard& guard_;
  std::vector<std::string>& events_;
  std::string& problem_;
};

// Holds both sides and one clock that they share. Every operation must change the list and the
// model alike, or Compare reports a difference that the list did not cause.
class Scenario {
 public:
  Scenario(const uint8_t* data, std::size_t size, ModelFault fault)
      : in_(data, size), view_(list_, guard_, events_, problem_) {
    model_.fault = fault;
    // Gives 00:00 to 03:45, within the hours 0 to 3 that ReadTimeText mostly produces, so entries
    // soon fall due. A byte of 5 starts at 01:15.
    minuteOfDay_ = (in_.Next() % 16) * 15;
  }

  std::string Run() {
    for (std::size_t index = 1; !in_.AtEnd(); ++index) {
      // Both logs start empty for each operation, so Compare sees only what this one caused.
      events_.clear();
      modelEvents_.clear();
      const uint8_t op = in_.Next();
      switch (op % 8) {
        case 0: case 1: case 2: Add(); break;
        case 3: Start(); break;
        case 4: case 5: case 6: Tick(); break;
        default: Dialog(); break;
      }
      Compare();
      if (!problem_.empty()) return Report(index);
    }
    return {};
  }

 private:
  void Trace(std::string line) {
    trace_.push_back(std::move(line));
    if (trace_.size() > kTraceLength) trace_.pop_front();
  }

  void Add() {
    // The serial number makes each bus name unique, so a fire event tells which entry it was even
    // when all else is equal.
    const std::string bus = "e" + std::to_string(++serial_);
    // The operands are read in separate statements because the order of the reads is the input
    // format; as arguments of one call their order would be unspecified and saved inputs could
    // decode differently.
    const std::string way = ReadWay(in_);
    const std::string chour = ReadTimeText(in_, true);
    const std::string cminute = ReadTimeText(in_, false);
    const std::string app = ReadApp(in_);
    Trace("add " + bus + " way " + Quoted(way) + " at " + Quoted(chour) + ":" + Quoted(cminute) +
          " app " + Quoted(app));
    list_.AddTask(bus, way, chour, app, cminute);
    model_.Add(bus, way, chour, app, cminute);
  }

  void Start() {
    Trace("start at " + Describe(CoreReading()));
    // The model's Start sets started and records the reading in one call; here the two steps are
    // done one by one to match it.
    list_.started = 1;
    check_.RecordStart(CoreReading());
    model_.Start(ModelReading{day_, minuteOfDay_});
  }

  void MoveClock() {
    static const int32_t kDayJumps[8] = {1, 7, 28, 29, 30, 31, 365, 366};
    const uint8_t mode = in_.Next();
    const uint8_t p = in_.Next();
    // Working in minutes since day 0 lets a move carry over midnight: 00:10 less 30 minutes
    // becomes 23:40 of the day before.
    int64_t total = day_ * kMinutesPerDay + minuteOfDay_;
    switch (mode % 16) {
      case 8: case 9: total += p; break;
      case 10: total -= 1 + p % 30; break;
      case 11: total += int64_t{1 + p % 3} * kMinutesPerDay; break;
      case 12: total += int64_t{kDayJumps[p % 8]} * kMinutesPerDay; break;
      // Landing exactly on minute 0 reaches the rule that clears the list at midnight, even when
      // the day stays the same.
      case 13: total = (day_ + (p & 1)) * kMinutesPerDay; break;
      case 14: total = day_ * kMinutesPerDay + (p * 6) % kMinutesPerDay; break;
      case 15: total -= int64_t{1 + p % 2} * kMinutesPerDay; break;
      default: total += p % 5; break;
    }
    // Division and remainder need a total that is not negative. A move takes three bytes or more
    // of input on average and goes back two days at most, so kMaxInput allows under 3,000 days
    // back from day 20809.
    day_ = total / kMinutesPerDay;
    minuteOfDay_ = static_cast<int32_t>(total % kMinutesPerDay);
  }

  ClockReading CoreReading() const {
    const ModelDate date = DateOfDay(day_);
    return ClockReading{date.year, date.month, date.day, minuteOfDay_ / 60, minuteOfDay_ % 60};
  }

  std::string Describe(const ClockReading& r) const {
    std::ostringstream out;
    out << r.year << "-" << r.month << "-" << r.day << " " << r.hour << ":" << r.minute;
    return out.str();
  }

  // One timer tick at the present clock; with the dialog open it must do nothing.
  void TickNow(bool dialogOpen) {
    const ClockReading now = CoreReading();
    Trace(std::string(dialogOpen ? "  tick under the dialog at " : "tick at ") + Describe(now));
    bool ran = false;
    guard_.Tick([&] {
      ran = true;
      test::RunCheck(check_, list_, now, view_);
    });
    if (guard_.checking != 0 && problem_.empty()) problem_ = "checking stays set after a tick";
    // Equality is the wrong outcome in both cases: a check that ran under the dialog, or one that
    // did not run without it.
    if (ran == dialogOpen && problem_.empty()) {
      problem_ = dialogOpen ? "a tick ran a check while the new-task dialog was open"
                            : "a tick ran no check";
    }
    if (!dialogOpen) model_.Check(ModelReading{day_, minuteOfDay_}, modelEvents_);
  }

  void Tick() {
    MoveClock();
    TickNow(false);
  }

  void Dialog() {
    const uint8_t b = in_.Next();
    Trace("new-task dialog opens");
    // Set before the ticks and reset before the add, so the guard refuses ticks only while the
    // dialog is open.
    guard_.adding = 1;
    for (int i = 0; i < b % 3; ++i) {
      MoveClock();
      TickNow(true);
    }
    guard_.adding = 0;
    // For b = 5 there are two ticks and then an add; for b = 200 also two ticks, but nothing is
    // added.
    if (b >= 128) {
      Trace("  cancel");
    } else {
      Add();
    }
  }

  // The order matters: the structure and the count are settled first, so the walk over the entries
  // ends and model_.entries[i] stays in range. A problem noted during the operation is kept.
  void Compare() {
    if (!problem_.empty()) return;
    problem_ = RecordingView::ListProblem(list_);
    if (!problem_.empty()) return;
    if (events_ != modelEvents_) {
      problem_ = "the check did\n" + Lines(events_) + "  where the model did\n" + Lines(modelEvents_);
      return;
    }
    if (list_.started != model_.started) {
      problem_ = "started is " + std::to_string(list_.started) + ", the model has " +
                 std::to_string(model_.started);
      return;
    }
    if (static_cast<std::size_t>(list_.count) != model_.entries.size()) {
      problem_ = "count is " + std::to_string(list_.count) + ", the model has " +
                 std::to_string(model_.entries.size()) + " entries";
      return;
    }
    std::size_t i = 0;
    for (const BusinessNode* e = list_.beg; e != nullptr; e = e->next, ++i) {
      const ModelEntry& m = model_.entries[i];
      // The model has no numeric way, so iway is compared with the way text read by ModelToInt:
      // "12" must give 12 and "one" 0.
      const bool same = e->bus == m.bus && e->way == m.way && e->chour == m.chour &&
                        e->app == m.app && e->cminute == m.cminute && e->hour == m.hour &&
                        e->minute == m.minute && e->iway == ModelToInt(m.way);
      if (!same) {
        problem_ = "entry " + std::to_string(i + 1) + " is " + Entry(*e) + ", the model has " +
                   m.bus + " " + Quoted(m.way) + " " + Quoted(m.chour) + "=" +
                   std::to_string(m.hour) + " " + Quoted(m.cminute) + "=" +
                   std::to_string(m.minute) + " " + Quoted(m.app);
        return;
      }
    }
    problem_ = CountsProblem();
    if (!problem_.empty()) return;
    if (check_.HasPrevious() != model_.previous.has_value()) {
      problem_ = "the check has " + std::string(check_.HasPrevious() ? "a" : "no") +
                 " previous reading, the model " + (model_.previous ? "has one" : "none");
      return;
    }
    if (check_.PreviousIsStart() != model_.previousIsStart) {
      problem_ = "the previous reading is " + std::string(check_.PreviousIsStart() ? "" : "not ") +
                 "Start's, the model's " + (model_.previousIsStart ? "is" : "is not");
      return;
    }
    // Both sides are known to agree on having a reading here, so Previous() is asked for only when
    // there is one.
    if (model_.previous) {
      const ModelDate date = DateOfDay(model_.previous->day);
      const ClockReading& p = check_.Previous();
      const ClockReading expected{date.year, date.month, date.day, model_.previous->minuteOfDay / 60,
                                  model_.previous->minuteOfDay % 60};
      if (p.year != expected.year || p.month != expected.month || p.day != expected.day ||
          p.hour != expected.hour || p.minute != expected.minute) {
        problem_ = "the previous reading is " + Describe(p) + ", the model has " + Describe(expected);
      }
    }
  }

  // The list's per-minute counts against the model's entries: each entry at
  // its time of the day, or apart when its hour or minute is outside a day.
  std::string CountsProblem() const {
    std::array<int32_t, kMinutesPerDay> expected{};
    int32_t outside = 0;
    for (const ModelEntry& e : model_.entries) {
      const bool realTime = e.hour >= 0 && e.hour <= 23 && e.minute >= 0 && e.minute <= 59;
      // An entry at 23:59 counts at index 1439; one at 0:60 counts as outside and not as 1:00.
      ++(realTime ? expected[static_cast<std::size_t>(e.hour * 60 + e.minute)] : outside);
    }
    if (list_.minutes.OutsideTheDay() != outside) {
      return "the counts hold " + std::to_string(list_.minutes.OutsideTheDay()) +
             " entries outside the day, the model " + std::to_string(outside);
    }
    // The arrays are compared whole first; the loop only finds the earliest differing minute for
    // the message.
    if (list_.minutes.PerMinute() == expected) return {};
    for (int32_t m = 0; m < kMinutesPerDay; ++m) {
      if (list_.minutes.At(m) != expected[static_cast<std::size_t>(m)]) {
        return "the counts hold " + std::to_string(list_.minutes.At(m)) + " entries at " +
               std::to_string(m / 60) + ":" + std::to_string(m % 60) + ", the model " +
               std::to_string(expected[static_cast<std::size_t>(m)]);
      }
    }
    return {};
  }

  static std::string Entry(const BusinessNode& e) {
    return e.bus + " " + Quoted(e.way) + " " + Quoted(e.chour) + "=" + std::to_string(e.hour) + " " +
           Quoted(e.cminute) + "=" + std::to_string(e.minute) + " " + Quoted(e.app);
  }

  static std::string Lines(const std::vector<std::string>& events) {
    std::string out;
    for (const std::string& e : events) out += "    " + Quoted(e) + "\n";
    return out.empty() ? "    (nothing)\n" : out;
  }

  std::string Report(std::size_t index) const {
    std::string out = "operation " + std::to_string(index) + ": " + problem_ + "\nlast operations:\n";
    for (const std::string& line : trace_) out += "  " + line + "\n";
    return out;
  }

  Reader in_;
  TaskList list_;
  DueCheck check_;
  test::TickGuard guard_;
  std::vector<std::string> events_;
  std::string problem_;
  // Refers to list_, guard_, events_ and problem_ above, so it is valid only as long as this
  // Scenario and stays tied to it.
  RecordingView view_;
  ReferenceModel model_;
  std::vector<std::string> modelEvents_;
  std::deque<std::string> trace_;
  int64_t day_ = kFirstDay;
  int32_t minuteOfDay_ = 0;
  int serial_ = 0;
};

}  // namespace

// Each call builds a new Scenario, so nothing carries over between inputs and the same bytes give
// the same result.
std::string RunScenario(const uint8_t* data, std::size_t size, ModelFault fault) {
  return Scenario(data, size, fault).Run();
}

}  // namespace dremo::fuzz
