#pragma once
// Qt connects to the display within QApplication's constructor and waits
// for its answer without a limit: a display that takes the connection but
// never answers (a stale forwarded one) would hold the start for ever. So
// before that, each display that Qt is going to try, in Qt's order, is asked
// once on a connection of our own, from a thread of its own, and waited for
// at most kDisplayAnswerLimitMs: the X display (-display or DISPLAY) with a
// round trip, the Wayland compositor (WAYLAND_DISPLAY) with a round trip. The
// first one that answers ends the probe; one that fails at once (no server
// there, no permission) is left to Qt, which tells it as before.
#include <QString>

#include <optional>

inline constexpr int kDisplayAnswerLimitMs = 10000;

// What does not answer, for the line "cannot open the display: ...", or
// nothing when the start can go on. platformOption and displayOption are
// the values of -platform and -display (empty when not given).
std::optional<QString> AfxDisplayThatDoesNotAnswer(const QString& platformOption, const QString& displayOption);
