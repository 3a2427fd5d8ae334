#pragma once
// The platforms the program asks Qt for when the user names none. GNOME
// Shell's mutter draws no title bars for Wayland clients (Qt then draws a
// fallback of its own that looks like no desktop and offers buttons the
// window's flags do not ask for), while it draws its own for X clients and
// places their dialogs over their windows. So under GNOME on Wayland, with
// Xwayland at hand, X comes first (as Qt 5 had it) and Wayland second, in
// case Xwayland does not answer. -platform and QT_QPA_PLATFORM stay the
// user's word, and elsewhere Qt's own order holds.
#include <QByteArray>
#include <QString>

// What the choice depends on: -platform's value and the environment.
struct PlatformSession {
  QString platformOption;  // -platform
  QString qtPlatform;      // QT_QPA_PLATFORM
  QString sessionType;     // XDG_SESSION_TYPE
  QString currentDesktop;  // XDG_CURRENT_DESKTOP: desktop names, colon-separated
  QString x11Display;      // DISPLAY
};

// The session of this process, with -platform's value.
PlatformSession AfxThisPlatformSession(const QString& platformOption);

// The platform list for Qt ("xcb;wayland"), or empty when Qt's own choice
// (or the user's) stands.
QString AfxPreferredPlatforms(const PlatformSession& session);

// While it lives, Qt's start-up reads platforms (when not empty) as if
// QT_QPA_PLATFORM said so; afterwards the environment is as it was, so that
// the programs the user has the reminders launch never see it.
class CPlatformChoice {
 public:
  explicit CPlatformChoice(const QString& platforms);
  ~CPlatformChoice();
  CPlatformChoice(const CPlatformChoice&) = delete;
  CPlatformChoice& operator=(const CPlatformChoice&) = delete;

 private:
  bool m_set;
  bool m_hadValue;        // QT_QPA_PLATFORM was set before
  QByteArray m_previous;  // and held this
};
