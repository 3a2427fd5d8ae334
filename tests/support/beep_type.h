#pragma once
// The sound type the beep tests ask for: a message box's plain type (MB_OK),
// which the program's reminders pass too.
constexpr unsigned kBeepDefault = 0x0;
