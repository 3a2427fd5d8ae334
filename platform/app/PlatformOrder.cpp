/*
 * Takes the first non-empty platform list among its sources and splits it at semicolons into the
 * entries to try.
 */
#include "app/PlatformOrder.h"

#include <QByteArray>

#include "app/PlatformPreference.h"

QStringList AfxPlatformOrder(const QString& platformOption) {
  QString platforms = AfxPreferredPlatforms(AfxThisPlatformSession(platformOption));
  if (platforms.isEmpty()) platforms = platformOption;
  if (platforms.isEmpty()) platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platforms.isEmpty())
    platforms = qgetenv("XDG_SESSION_TYPE") == "wayland" ? QStringLiteral("wayland;xcb") : QStringLiteral("xcb");
  QStringList entries;
  for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // An entry without a name, such as ":option=value", is dropped; " xcb:a=b " is kept as
    // "xcb:a=b", options and case unchanged.
    if (!AfxPlatformName(entry).isEmpty()) entries.append(entry.trimmed());
  }
  return entries;
}

QString AfxPlatformName(const QString& entry) { return entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower(); }
