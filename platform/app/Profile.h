#pragma once
// The application's profile: the INI file that QSettings keeps for an
// organisation and an application (~/.config/<organisation>/<application>.conf),
// read and written here directly so that nothing in the profile folder can
// hold the program:
// - a write waits at most a second for the profile's lock (a lock of the
//   kernel's on <file>.lck, released when its holder ends), then gives up;
// - the file is read only when it is a regular file of at most 1 MiB, never
//   from a FIFO or a device;
// - a write reads the list anew under the lock, so instances that write at
//   the same moment each build on the other's list;
// - it replaces the file atomically (see AtomicFile.h): a write that fails,
//   for a full disk or any other reason, leaves the old file as it was;
// - it keeps every line that is not one of the list's entries byte for byte,
//   even lines that are not settings at all.
// The entries are file names: bytes, kept byte for byte even when they are
// not valid UTF-8 (see FileName.h). Values are written as QSettings writes
// them, so that QSettings reads the same list.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class CProfile {
 public:
  CProfile(const QString& organisation, const QString& application);

  QString GetFileName() const { return m_fileName; }

  // The entries File1, File2 ... of section, at most nMax, without empty ones
  // and repeats. A profile that does not exist holds none; FALSE (with reason)
  // when it exists but cannot be read.
  bool ReadList(const QString& section, int nMax, QStringList& list, QString& reason) const;

  // Under the lock: reads the list anew, hands it to merge and writes what
  // merge returns (at most nMax entries) as the section's entries. FALSE
  // (with reason) when nothing was written.
  bool UpdateList(const QString& section, int nMax, const std::function<QStringList(const QStringList&)>& merge,
                  QStringList& written, QString& reason);

  static constexpr int kLockWaitMs = 1000;
  static constexpr qint64 kMaxFileSize = qint64(1) << 20;

 private:
  bool ReadFile(QByteArray& data, QString& reason) const;

  QString m_fileName;
};
