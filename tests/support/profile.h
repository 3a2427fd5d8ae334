#pragma once
// The program's profile and files as a test reads them back.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace support {

// The organisation the profile is kept under.
inline const char kOrganisation[] = "Local AppWizard-Generated Applications";

// The profile's folder and file.
inline QString ProfileFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
         QString::fromLatin1(kOrganisation);
}
inline QString ProfilePath() { return ProfileFolder() + QStringLiteral("/dremo.conf"); }

// Removes the profile and whatever a case left in its folder, so that a case
// starts without a recent-file list.
inline void ClearProfile() { QDir(ProfileFolder()).removeRecursively(); }

// The recent-file list as the profile holds it, File1 first, read by
// QSettings from a copy of its own: QSettings keeps the files it has read in
// a cache that trusts size and time stamp, and a list reordered within the
// same clock tick has both unchanged.
inline QStringList ProfileRecentFiles() {
  QTemporaryDir copyDir;
  const QString copy = copyDir.filePath(QStringLiteral("dremo.conf"));
  if (!QFile::copy(ProfilePath(), copy)) return {};
  QSettings s(copy, QSettings::IniFormat);
  s.beginGroup(QStringLiteral("Recent File List"));
  QStringList list;
  for (int i = 1; i <= 16; ++i) {
    const QString v = s.value(QStringLiteral("File%1").arg(i)).toString();
    if (!v.isEmpty()) list.append(v);
  }
  return list;
}

// A file's bytes, or "<unreadable>".
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace support
