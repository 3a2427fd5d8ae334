#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ReferenceModel.h"

// Turns a string of bytes into a run of the day's list: adds, Start commands
// and clock readings each followed by a timer tick, driven at once on the real
// list (TaskList, DueCheck, TickGuard) and on the reference model, and compared
// after every operation.
//
// The bytes, read in order (a missing byte reads as 0):
//   first byte      the starting time: (b % 16) * 15 minutes after 00:00 on
//                   2026-12-22
//   then operations, each one byte op and its operands:
//     op % 8 = 0..2   add:     way, hour text (2 bytes), minute text (2 bytes), app
//     op % 8 = 3      Start
//     op % 8 = 4..6   tick:    clock move (2 bytes), then one timer tick
//     op % 8 = 7      dialog:  b; (b % 3) clock moves of 2 bytes with a tick each
//                              while the new-task dialog is open, then an add as
//                              above, or nothing (Cancel) when b >= 128
//   hour or minute text (a, b): a < 224 gives a % 4 (hour) or a % 62 (minute),
//     otherwise one of 32 odd texts (out of range, overflowing, empty, signs);
//     b & 15 picks a prefix (blanks, sign, zero, letter), (b >> 4) & 7 a suffix
//   clock move (mode, p) by mode % 16:
//     0-7 forward p % 5 minutes, 8-9 forward p minutes, 10 back 1 + p % 30
//     minutes, 11 forward 1 + p % 3 days, 12 forward 1, 7, 28..31, 365 or 366
//     days, 13 to 00:00 (of the next day when p is odd), 14 to minute
//     (p * 6) % 1440 of the same day, 15 back 1 + p % 2 days
// Inputs longer than kMaxInput bytes are cut there.
namespace dremo::fuzz {

constexpr std::size_t kMaxInput = 4096;

// Runs the input; returns an empty text when the list and the model agreed all
// along, otherwise what differed and the operations that led there.
std::string RunScenario(const uint8_t* data, std::size_t size,
                        ModelFault fault = ModelFault::None);

}  // namespace dremo::fuzz
