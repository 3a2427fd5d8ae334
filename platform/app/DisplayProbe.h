#pragma once
// Qt connects to the display within QApplication's constructor and waits
// for its answer without a limit: a display that takes the connection but
// never answers (a stale forwarded one) would hold the start for ever, and
// one that closes the connection at once ends the process from Qt's own
// thread. Qt goes on to the next platform of its order (PlatformOrder.h) only
// when a connection cannot be made at all. So before Qt starts, each platform
// is asked in that order, on a connection of our own that is closed again,
// and waited for at most kDisplayAnswerLimitMs (SocketDeadline.h): the X
// display (-display or DISPLAY) and the Wayland compositor (WAYLAND_DISPLAY
// in XDG_RUNTIME_DIR), each with a round trip. The first that answers is the
// one Qt is given. One that does not answer in time, refuses, closes the
// connection or cannot be reached is passed over; a runtime folder that is
// not the user's own or that others may write to is not used. Platforms
// without a display (offscreen and the like) and a Wayland connection handed
// over in WAYLAND_SOCKET (usable once: Qt's) are left to Qt, with the rest of
// the order after them.
#include <QString>
#include <QStringList>

#include <optional>

inline constexpr int kDisplayAnswerLimitMs = 10000;

struct DisplayChoice {
  // The platforms for Qt to try, in order, as QT_QPA_PLATFORM takes them.
  QString platforms;
  // Set when none answers: what each one asked gave, for the line "cannot
  // open the display: ...".
  std::optional<QString> problem;
  // The platforms passed over that the user is told of (one that kept the
  // start waiting, a display or a runtime folder refused), each a line.
  QStringList notices;
};

// platformOption and displayOption: -platform's and -display's values
// (empty when not given).
DisplayChoice AfxChooseDisplay(const QString& platformOption, const QString& displayOption);

// Once QApplication has started on Wayland: whether Qt's own connection still
// answers a round trip (a compositor may answer the probe and then close
// Qt's connection, which Qt's event thread finds out later); the line's
// problem when it does not.
std::optional<QString> AfxToolkitDisplayLost();
