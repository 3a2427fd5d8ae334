#include "app/Profile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/AtomicFile.h"
#include "app/ErrnoText.h"
#include "app/FileOwner.h"
#include "app/FileName.h"
#include "app/IniList.h"

namespace {

// Reads a regular file of at most maxSize bytes without ever blocking.
// exists is false (and the result true) when there is no file.
bool ReadRegularFile(const QString& path, qint64 maxSize, QByteArray& data, bool& exists, QString& reason) {
  data.clear();
  exists = false;
  const QByteArray name = AfxEncodeFileName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    reason = AfxErrnoText(errno);
    return false;
  }
  exists = true;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    reason = AfxErrnoText(errno);
  } else if (!S_ISREG(st.st_mode)) {
    reason = QObject::tr("it is not a regular file");
    ok = false;
  } else if (st.st_size > maxSize) {
    reason = QObject::tr("it is larger than %1 bytes").arg(maxSize);
    ok = false;
  }
  while (ok) {
    char buffer[16384];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = AfxErrnoText(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else {
      data.append(buffer, int(n));
      if (data.size() > maxSize) {
        reason = QObject::tr("it is larger than %1 bytes").arg(maxSize);
        ok = false;
      }
    }
  }
  ::close(fd);
  return ok;
}

// The profile's lock: a kernel lock on a file of its own, so that a holder
// that ends, even by a crash, leaves no stale lock behind.
class ProfileLock {
 public:
  ProfileLock() = default;
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;
  ~ProfileLock() {
    if (m_fd >= 0) ::close(m_fd);  // releases the lock
  }

  // Waits at most waitMs for the lock. A link as the lock is not followed:
  // the lock would be made wherever the link points.
  bool Take(const QString& path, int waitMs, QString& reason) {
    const QByteArray name = AfxEncodeFileName(path);
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (m_fd < 0 && errno == ELOOP) {
      reason = QObject::tr("its lock %1 is a link, which is not followed").arg(path);
      return false;
    }
    if (m_fd < 0) {
      reason = QObject::tr("its lock %1 cannot be opened: %2").arg(path, AfxErrnoText(errno));
      return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      reason = QObject::tr("its lock %1 is not a regular file").arg(path);
      return false;
    }
    if (!AfxIsTrustedOwner(st.st_uid)) {
      reason = QObject::tr("its lock %1 belongs to another user (%2)").arg(path, AfxUserName(st.st_uid));
      return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        reason = QObject::tr("its lock %1 cannot be taken: %2").arg(path, AfxErrnoText(errno));
        return false;
      }
      if (waited.elapsed() >= waitMs) {
        reason = QObject::tr("its lock %1 stayed taken for %2 ms").arg(path).arg(waitMs);
        return false;
      }
      ::usleep(10 * 1000);
    }
    return true;
  }

 private:
  int m_fd = -1;
};

// The folder of the user's settings: XDG_CONFIG_HOME when it is an absolute
// path (the base-directory rules ignore a relative one), ~/.config otherwise.
QString ConfigHome() {
  const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
  if (xdg.startsWith('/')) return AfxDecodeFileName(xdg);
  const QByteArray home = qgetenv("HOME");
  return (home.startsWith('/') ? AfxDecodeFileName(home) : QDir::homePath()) + QStringLiteral("/.config");
}

}  // namespace

CProfile::CProfile(const QString& organisation, const QString& application) {
  m_fileName = ConfigHome() + QLatin1Char('/') + organisation + QLatin1Char('/') + application + QStringLiteral(".conf");
}

bool CProfile::ReadFile(QByteArray& data, QString& reason) const {
  bool exists = false;
  return ReadRegularFile(m_fileName, kMaxFileSize, data, exists, reason);
}

bool CProfile::ReadList(const QString& section, int nMax, QStringList& list, QString& reason) const {
  list.clear();
  QByteArray data;
  if (!ReadFile(data, reason)) return false;
  list = IniReadList(data, section, nMax);
  return true;
}


bool CProfile::UpdateList(const QString& section, int nMax,
                          const std::function<QStringList(const QStringList&)>& merge, QStringList& written,
                          QString& reason) {
  const QString folder = QFileInfo(m_fileName).path();
  // Nothing is made or written in a folder of another user (see FileOwner.h).
  QByteArray ownFolder;
  if (!AfxCheckOwnFolder(AfxEncodeFileName(folder), ownFolder, reason)) return false;
  if (!QDir().mkpath(folder)) {
    reason = QObject::tr("its folder %1 cannot be made").arg(folder);
    return false;
  }
  ProfileLock lock;
  if (!lock.Take(m_fileName + QStringLiteral(".lck"), kLockWaitMs, reason)) return false;
  // No other write can be running now: a temporary file still there was left
  // by one that was killed.
  AfxRemoveLeftoverTemporaries(m_fileName);
  QByteArray data;
  if (!ReadFile(data, reason)) return false;
  written = merge(IniReadList(data, section, nMax)).mid(0, nMax);
  const QByteArray updated = IniReplaceList(data, section, nMax, written);
  return updated == data || AfxReplaceFile(m_fileName, updated, reason);
}
