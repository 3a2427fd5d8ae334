#pragma once
// The desktop's beep, for the reminders that sound.
#include <string>

// Plays the desktop's default event sound, the sound theme's "bell", through
// libcanberra. Where that cannot be played (no sound server or device, no
// sound theme), rings the display's bell instead on X11, or writes the
// terminal bell to standard error when the program has no display; under
// Wayland (and any other platform without a bell) nothing sounds then.
// Returns at once: the sound plays on its own. True when the theme's sound
// was started, false otherwise. The sound system's own complaints stay off
// standard error; the first fall-back says in one line why there is no sound
// and what happens instead.
// type: the sound a caller asks for, as a message box's type names it
// (MB_OK ...); every type plays the same sound here.
bool MessageBeep(unsigned type);

namespace beep_testing {

// What the last MessageBeep did. Silent: no sound, and no bell to ring.
enum class Outcome { None, Sound, DisplayBell, TerminalBell, Silent };
Outcome LastOutcome();

// What a beep does without sound on the GUI platform of that name (empty:
// no GUI application), and the line that says so, with libcanberra's reason.
Outcome FallbackFor(const std::string& platformName);
std::string FallbackLine(const std::string& why, Outcome outcome, const std::string& platformName);

// What a beep needs besides libcanberra, as this machine has it now.
struct SoundPieces {
  bool bellFile = false;  // the sound theme's "bell"
  bool server = false;    // a PulseAudio or PipeWire server of the session
  bool device = false;    // a playback device of the kernel's sound drivers
};
SoundPieces LookForSoundPieces();
// What the no-sound line names as missing, empty when nothing is seen to be.
std::string WhatIsMissing(const SoundPieces& pieces);

// Closes the sound context and forgets the last outcome; the next MessageBeep
// opens a new context on this libcanberra driver and device (nullptr:
// libcanberra's own choice). A driver
// that does not exist makes the sound fail; the "alsa" driver with device
// "null" plays into nothing and succeeds.
void UseOutput(const char* driver, const char* device);

}  // namespace beep_testing
