#pragma once
// The desktop's beep, for the reminders that sound.

// The sound type a caller passes, as a message box's type would name it
// (MB_OK is 0 too): every type plays the same sound here.
constexpr unsigned kBeepDefault = 0x0;

// Plays the desktop's default event sound, the sound theme's "bell", through
// libcanberra. Where that cannot be played (no sound server or device, no
// sound theme), rings the display's bell instead, or writes the terminal bell
// to standard error when the program has no display. Returns at once: the
// sound plays on its own. True when the theme's sound was started, false when
// a bell rang in its place. The sound system's own complaints stay off
// standard error; the first fall-back says why in one line.
bool MessageBeep(unsigned type);

namespace beep_testing {

// What the last MessageBeep did.
enum class Outcome { None, Sound, DisplayBell, TerminalBell };
Outcome LastOutcome();

// Closes the sound context and forgets the last outcome; the next MessageBeep
// opens a new context on this libcanberra driver and device (nullptr:
// libcanberra's own choice). A driver
// that does not exist makes the sound fail; the "alsa" driver with device
// "null" plays into nothing and succeeds.
void UseOutput(const char* driver, const char* device);

}  // namespace beep_testing
