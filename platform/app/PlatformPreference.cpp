/*
 * Decides from a snapshot of the session whether to name a platform list for Qt, and holds such a
 * list in QT_QPA_PLATFORM while a CPlatformChoice lives. The snapshot has to be taken before that
 * object sets the variable, as a non-empty QT_QPA_PLATFORM counts as the user's choice and yields
 * no preference.
 */
#include "app/PlatformPreference.h"

#include <QStringList>
#include <QtGlobal>

namespace {

bool IsGnome(const QString& currentDesktop) {
  // The variable may hold several names: "ubuntu:GNOME" matches on its second.
  for (const QString& name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

PlatformSession AfxThisPlatformSession(const QString& platformOption) {
  return {platformOption, qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("XDG_SESSION_TYPE"),
          qEnvironmentVariable("XDG_CURRENT_DESKTOP"), qEnvironmentVariable("DISPLAY")};
}

QString AfxPreferredPlatforms(const PlatformSession& session) {
  if (!session.platformOption.isEmpty() || !session.qtPlatform.isEmpty()) return {};
  // Qt goes for Wayland first only in a Wayland session.
  if (session.sessionType != QLatin1String("wayland")) return {};
  if (!IsGnome(session.currentDesktop) || session.x11Display.isEmpty()) return {};
  return QStringLiteral("xcb;wayland");
}

CPlatformChoice::CPlatformChoice(const QString& platforms)
    : m_set(!platforms.isEmpty()),
      m_hadValue(qEnvironmentVariableIsSet("QT_QPA_PLATFORM")),
      m_previous(qgetenv("QT_QPA_PLATFORM")) {
  if (m_set) qputenv("QT_QPA_PLATFORM", platforms.toLocal8Bit());
}

CPlatformChoice::~CPlatformChoice() {
  if (!m_set) return;
  // A variable that was set but empty is restored as empty; m_previous alone could not tell it
  // from an unset one.
  if (m_hadValue)
    qputenv("QT_QPA_PLATFORM", m_previous);
  else
    qunsetenv("QT_QPA_PLATFORM");
}
