/*
 * Replaces a file's contents by filling a temporary file beside it and renaming that over the
 * target, so a reader opening the path finds either the old contents or the new. AfxReplaceFile
 * resolves the path, creates, fills, syncs and closes the temporary, renames it and then syncs the
 * folder. Its data writes, syncs, closing of the filled file and rename go through one shared
 * table of calls that can be swapped. AfxRemoveLeftoverTemporaries finds files an interrupted run
 * left behind by the name pattern CreateTemporary builds.
 */
#include "app/AtomicFile.h"

#include <QObject>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ErrnoText.h"
#include "app/FileName.h"
#include "app/FileOwner.h"

namespace {

// CreateTemporary and IsOurTemporaryName share this pattern; after a change to it, leftovers with
// the old names are no longer recognised.
const char kTemporaryMark[] = ".dremo-new-";
constexpr int kRandomLength = 6;
const char kRandomAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

AtomicFileCalls SystemCalls() { return {::write, ::fdatasync, ::close, ::rename, ::fsync}; }

QString Shown(const QByteArray& path) { return AfxDecodeFileName(path); }

QByteArray FolderOf(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  // A bare name lies in the current directory; "/a" needs its own case because left(0) would give
  // an empty path.
  if (slash < 0) return ".";
  return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray BaseNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// With base "day.txt" the prefix has 7 + 11 = 18 characters, so only names of exactly 24 can
// match.
bool IsOurTemporaryName(const QByteArray& name, const QByteArray& base) {
  const QByteArray prefix = base + kTemporaryMark;
  if (name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix)) return false;
  for (int i = prefix.size(); i < name.size(); ++i) {
    // strchr also finds the terminating zero, so a zero byte has to be refused separately.
    if (name[i] == 0 || std::strchr(kRandomAlphabet, name[i]) == nullptr) return false;
  }
  return true;
}

// The new file fd takes the owner, group and permissions of the file it
// replaces (the owner and group first: a change of owner clears set-id bits).
bool TakeOwnerAndMode(int fd, const struct stat& old) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  // fchown is skipped when nothing differs, since an ordinary user may not give files away; 07777
  // keeps the set-id and sticky bits but drops the file type.
  if ((st.st_uid != old.st_uid || st.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Creates a new temporary file beside target, with target's owner, group and
// permissions when it exists (as the user's umask gives them otherwise).
int CreateTemporary(const QByteArray& target, QByteArray& name) {
  struct stat st {};
  const bool exists = ::stat(target.constData(), &st) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + kTemporaryMark;
    // sizeof counts the terminating zero: 63 - 1 = 62, and bounded() excludes its limit, so the
    // index runs from 0 to 61.
    for (int i = 0; i < kRandomLength; ++i)
      name += kRandomAlphabet[QRandomGenerator::global()->bounded(int(sizeof kRandomAlphabet) - 1)];
    // O_EXCL refuses a name that exists, even as a link. A replacement starts as 0600 so that
    // others cannot open it before TakeOwnerAndMode sets the final mode.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                          exists ? 0600 : 0666);
    // Only a name collision is tried again; any other failure returns -1 with open's errno for the
    // caller's message.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0 && exists && !TakeOwnerAndMode(fd, st)) {
      const int err = errno;
      ::close(fd);
      ::unlink(name.constData());
      errno = err;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// The file that a replace of path writes: path with the links on the way
// followed, when they, the file and its folder all belong to trusted owners
// (see FileOwner.h). FALSE (with reason) otherwise.
bool TargetOf(const QByteArray& path, QByteArray& target, QString& reason) {
  if (!AfxResolveTrustedPath(path, target, reason)) return false;
  struct stat st {};
  // A target that does not exist yet fails lstat and skips this check; its folder is still checked
  // below.
  if (::lstat(target.constData(), &st) == 0 && !AfxIsTrustedOwner(st.st_uid)) {
    reason = target == path ? QObject::tr("it belongs to another user (%1)").arg(AfxUserName(st.st_uid))
                            : QObject::tr("it leads to %1, a file of another user (%2)")
                                  .arg(Shown(target), AfxUserName(st.st_uid));
    return false;
  }
  const QByteArray folder = FolderOf(target);
  if (::stat(folder.constData(), &st) == 0 && !AfxIsTrustedOwner(st.st_uid)) {
    reason = QObject::tr("it leads to the folder %1 of another user (%2)").arg(Shown(folder), AfxUserName(st.st_uid));
    return false;
  }
  return true;
}

// A write may take only part of the data: if 4096 of 10000 bytes go out, the loop continues with
// the remaining 5904.
bool WriteAll(const AtomicFileCalls& calls, int fd, const QByteArray& data) {
  const char* p = data.constData();
  size_t left = size_t(data.size());
  while (left > 0) {
    const ssize_t n = calls.write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the caller to report.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

// Writes, syncs and closes the temporary file fd; FALSE (with reason) at the
// first step that fails. fd is closed in any case.
bool FillTemporary(const AtomicFileCalls& calls, int fd, const QByteArray& name, const QByteArray& data,
                   QString& reason) {
  const char* failed = nullptr;
  if (!WriteAll(calls, fd, data))
    failed = QT_TR_NOOP("its temporary file %1 cannot be written: %2");
  else if (calls.fdatasync(fd) != 0)
    failed = QT_TR_NOOP("its temporary file %1 cannot be synced: %2");
  if (failed != nullptr) {
    const int err = errno;
    ::close(fd);
    reason = QObject::tr(failed).arg(Shown(name), AfxErrnoText(err));
    return false;
  }
  // A delayed write error can surface here, so the rename must wait for this result. The
  // descriptor is not closed again, as Linux releases it even on failure.
  if (calls.close(fd) != 0) {
    const int err = errno;
    reason = QObject::tr("its temporary file %1 cannot be closed: %2").arg(Shown(name), AfxErrnoText(err));
    return false;
  }
  return true;
}

}  // namespace

AtomicFileCalls& AfxAtomicFileCalls() {
  static AtomicFileCalls calls = SystemCalls();
  return calls;
}

void AfxResetAtomicFileCalls() { AfxAtomicFileCalls() = SystemCalls(); }

bool AfxReplaceFile(const QString& path, const QByteArray& data, QString& reason) {
  const AtomicFileCalls& calls = AfxAtomicFileCalls();
  QByteArray target;
  if (!TargetOf(AfxEncodeFileName(path), target, reason)) return false;
  // Renaming needs write permission on the folder only, so without this check a read-only file
  // would be replaced. A missing file passes.
  if (::access(target.constData(), F_OK) == 0 && ::access(target.constData(), W_OK) != 0) {
    const int err = errno;
    reason = QObject::tr("it cannot be written: %1").arg(AfxErrnoText(err));
    return false;
  }
  QByteArray temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) {
    const int err = errno;
    reason = QObject::tr("its temporary file %1 cannot be made: %2").arg(Shown(temporary), AfxErrnoText(err));
    return false;
  }
  if (!FillTemporary(calls, fd, temporary, data, reason)) {
    ::unlink(temporary.constData());
    return false;
  }
  if (calls.rename(temporary.constData(), target.constData()) != 0) {
    const int err = errno;
    ::unlink(temporary.constData());
    reason = QObject::tr("it cannot be replaced by %1: %2").arg(Shown(temporary), AfxErrnoText(err));
    return false;
  }
  // The rename is on the disk only once the folder is.
  const QByteArray folder = FolderOf(target);
  const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // EINVAL comes from file systems that cannot sync a folder and counts as success. If the open
  // failed, errno is still the one it set.
  const bool synced = folderFd >= 0 && (calls.fsyncFolder(folderFd) == 0 || errno == EINVAL);
  const int err = errno;  // before close() can change it
  if (folderFd >= 0) ::close(folderFd);
  // The new contents are already in place here, so FALSE does not mean that the old file is still
  // there.
  if (!synced) {
    reason = QObject::tr("it was replaced, but its folder %1 cannot be synced: %2").arg(Shown(folder), AfxErrnoText(err));
    return false;
  }
  return true;
}

void AfxRemoveLeftoverTemporaries(const QString& path) {
  QByteArray target;
  QString reason;
  if (!TargetOf(AfxEncodeFileName(path), target, reason)) return;
  const QByteArray base = BaseNameOf(target);
  DIR* folder = ::opendir(FolderOf(target).constData());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const QByteArray name(entry->d_name);
    struct stat st {};
    // Links are not followed, and only regular files of the effective user are removed, whatever
    // else bears a matching name.
    if (IsOurTemporaryName(name, base) && ::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}
