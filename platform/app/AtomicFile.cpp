/*
 * Swaps a file's contents by filling a temporary file beside it and renaming that over the target,
 * and clears away temporary files that killed replaces left. Both entry points resolve links
 * first, so they work on the same folder and base name. A replace runs in a fixed order:
 * permission check, create, write, sync, close, rename, folder sync. A failing step turns errno
 * into the reason text, saving it before a clean-up call can overwrite it.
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

#include "app/FileName.h"

namespace {

const char kTemporaryMark[] = ".dremo-new-";
constexpr int kRandomLength = 6;
const char kRandomAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

AtomicFileCalls SystemCalls() { return {::write, ::fdatasync, ::close, ::rename, ::fsync}; }

QString ErrnoText(int err) { return qt_error_string(err); }
QString Shown(const QByteArray& path) { return AfxDecodeFileName(path); }

QByteArray FolderOf(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray BaseNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The file that path names once links are followed; path itself when it
// names no link, or a loop of them.
QByteArray FollowLinks(QByteArray path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[4096];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target);
    // readlink cuts a long target silently, so a result that fills the buffer may be incomplete
    // and the link is left unfollowed.
    if (n <= 0 || size_t(n) >= sizeof target) return path;
    const QByteArray next(target, int(n));
    // A relative target counts from the link's own folder: /a/b/link pointing to ../c/doc becomes
    // /a/b/../c/doc.
    path = next.startsWith('/') ? next : FolderOf(path) + '/' + next;
  }
  return path;
}

bool IsOurTemporaryName(const QByteArray& name, const QByteArray& base) {
  const QByteArray prefix = base + kTemporaryMark;
  if (name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix)) return false;
  for (int i = prefix.size(); i < name.size(); ++i) {
    // strchr also matches the alphabet's closing null, so a zero byte has to be turned away
    // separately.
    if (name[i] == 0 || std::strchr(kRandomAlphabet, name[i]) == nullptr) return false;
  }
  return true;
}

// Creates a new temporary file beside target, with target's permissions
// when it exists (as the user's umask gives them otherwise).
int CreateTemporary(const QByteArray& target, QByteArray& name) {
  struct stat st {};
  const bool exists = ::stat(target.constData(), &st) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + kTemporaryMark;
    for (int i = 0; i < kRandomLength; ++i)
      name += kRandomAlphabet[QRandomGenerator::global()->bounded(int(sizeof kRandomAlphabet) - 1)];
    // O_EXCL makes open fail on a name already taken instead of reusing that file. Beside an
    // existing target the file starts as 0600, which keeps other users out until fchmod sets the
    // target's mode, unaffected by the umask.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                          exists ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0 && exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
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

// write may take fewer bytes than asked: with 10 left and 4 taken, the next call starts 4 further
// on with 6 left. An interrupted call is repeated from the same place.
bool WriteAll(const AtomicFileCalls& calls, int fd, const QByteArray& data) {
  const char* p = data.constData();
  size_t left = size_t(data.size());
  while (left > 0) {
    const ssize_t n = calls.write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is supplied here for the reason text.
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
    reason = QObject::tr(failed).arg(Shown(name), ErrnoText(err));
    return false;
  }
  // Closing can still report a delayed write error, so it counts as a step. On Linux the
  // descriptor is released even then, so it is not closed again.
  if (calls.close(fd) != 0) {
    const int err = errno;
    reason = QObject::tr("its temporary file %1 cannot be closed: %2").arg(Shown(name), ErrnoText(err));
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
  const QByteArray target = FollowLinks(AfxEncodeFileName(path));
  // rename needs rights on the folder only, so without this test a read-only file would be
  // replaced too. A target that does not exist passes and is created.
  if (::access(target.constData(), F_OK) == 0 && ::access(target.constData(), W_OK) != 0) {
    const int err = errno;
    reason = QObject::tr("it cannot be written: %1").arg(ErrnoText(err));
    return false;
  }
  QByteArray temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) {
    const int err = errno;
    reason = QObject::tr("its temporary file %1 cannot be made: %2").arg(Shown(temporary), ErrnoText(err));
    return false;
  }
  if (!FillTemporary(calls, fd, temporary, data, reason)) {
    ::unlink(temporary.constData());
    return false;
  }
  if (calls.rename(temporary.constData(), target.constData()) != 0) {
    const int err = errno;
    ::unlink(temporary.constData());
    reason = QObject::tr("it cannot be replaced by %1: %2").arg(Shown(temporary), ErrnoText(err));
    return false;
  }
  // The rename is on the disk only once the folder is.
  const QByteArray folder = FolderOf(target);
  const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // EINVAL means the file system cannot sync a folder, which is accepted. When open failed, errno
  // still holds its error for the reason.
  const bool synced = folderFd >= 0 && (calls.fsyncFolder(folderFd) == 0 || errno == EINVAL);
  const int err = errno;  // before close() can change it
  if (folderFd >= 0) ::close(folderFd);
  if (!synced) {
    reason = QObject::tr("it was replaced, but its folder %1 cannot be synced: %2").arg(Shown(folder), ErrnoText(err));
    return false;
  }
  return true;
}

void AfxRemoveLeftoverTemporaries(const QString& path) {
  const QByteArray target = FollowLinks(AfxEncodeFileName(path));
  const QByteArray base = BaseNameOf(target);
  DIR* folder = ::opendir(FolderOf(target).constData());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const QByteArray name(entry->d_name);
    struct stat st {};
    // A matching name is not enough: the entry itself is examined without following links, so a
    // link or folder of that name stays.
    if (IsOurTemporaryName(name, base) && ::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}
