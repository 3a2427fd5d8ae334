#include "doc/DocumentFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "app/FileName.h"

namespace {

// Why open(2) failed on name with err, in the user's words.
QString OpenFailure(const QByteArray& name, int err) {
  struct stat st {};
  if (err == ENOENT && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
    return QObject::tr("it is a link to a file that does not exist");
  if (err == EISDIR) return QObject::tr("it is a folder, not a file");
  if (err == ENXIO)  // a FIFO that nobody reads, or a device that is not there
    return QObject::tr("it is not a regular file");
  return qt_error_string(err);
}

std::function<void()>& HookBetweenOpenAndSizeCheck() {
  static std::function<void()> hook;
  return hook;
}

// Opens name (never blocking) with flags added to the usual ones; -1 with
// reason on failure.
int OpenName(const QByteArray& name, int flags, QString& reason) {
  if (name.isEmpty()) {
    reason = QObject::tr("No file name was given");
    return -1;
  }
  const int fd = ::open(name.constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) reason = OpenFailure(name, errno);
  return fd;
}

// Whether fd is a regular file; st is what fstat says of it.
bool IsRegular(int fd, struct stat& st, QString& reason) {
  if (::fstat(fd, &st) != 0) {
    reason = qt_error_string(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? QObject::tr("it is a folder, not a file")
                                 : QObject::tr("it is not a regular file");
    return false;
  }
  return true;
}

// Hands fd, a regular file, to file in blocking mode; closes fd on failure.
bool Adopt(int fd, QIODevice::OpenMode mode, QFile& file, QString& reason) {
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    reason = file.errorString();
    ::close(fd);
    return false;
  }
  return true;
}

bool Empty(int fd, QString& reason) {
  if (::ftruncate(fd, 0) == 0) return true;
  reason = qt_error_string(errno);
  return false;
}

// Whether name still names the file open as fd, seen as asked, and that file
// still has the size it had then.
bool UnchangedSince(int fd, const QByteArray& name, const struct stat& asked) {
  struct stat now {};
  struct stat named {};
  return ::fstat(fd, &now) == 0 && now.st_size == asked.st_size && ::stat(name.constData(), &named) == 0 &&
         named.st_dev == asked.st_dev && named.st_ino == asked.st_ino;
}

}  // namespace

bool AfxOpenRegularFile(const QString& path, bool forWriting, QFile& file, QString& reason) {
  const int fd = OpenName(AfxEncodeFileName(path), forWriting ? O_WRONLY | O_CREAT : O_RDONLY, reason);
  if (fd < 0) return false;
  struct stat st {};
  // Only once it is known to be a regular file is it emptied.
  if (!IsRegular(fd, st, reason) || (forWriting && st.st_size != 0 && !Empty(fd, reason))) {
    ::close(fd);
    return false;
  }
  return Adopt(fd, forWriting ? QIODevice::WriteOnly : QIODevice::ReadOnly, file, reason);
}

AfxReplaceOpen AfxOpenFileToReplace(const QString& path, const std::function<bool(qint64 size)>& confirm, QFile& file,
                                    QString& reason) {
  const QByteArray name = AfxEncodeFileName(path);
  for (;;) {
    const int fd = OpenName(name, O_WRONLY | O_CREAT, reason);
    if (fd < 0) return AfxReplaceOpen::failed;
    if (HookBetweenOpenAndSizeCheck()) HookBetweenOpenAndSizeCheck()();
    struct stat st {};
    if (!IsRegular(fd, st, reason)) {
      ::close(fd);
      return AfxReplaceOpen::failed;
    }
    if (st.st_size > 0) {
      if (!confirm(st.st_size)) {
        ::close(fd);
        return AfxReplaceOpen::declined;
      }
      if (!UnchangedSince(fd, name, st)) {  // the yes was about another file, or other data
        ::close(fd);
        continue;
      }
      if (!Empty(fd, reason)) {
        ::close(fd);
        return AfxReplaceOpen::failed;
      }
    }
    return Adopt(fd, QIODevice::WriteOnly, file, reason) ? AfxReplaceOpen::opened : AfxReplaceOpen::failed;
  }
}

void AfxSetHookBetweenOpenAndSizeCheckForTests(std::function<void()> hook) {
  HookBetweenOpenAndSizeCheck() = std::move(hook);
}

QString AfxDocumentPath(const QString& path) {
  if (path.isEmpty()) return QString();
  QByteArray bytes = AfxEncodeFileName(path);
  if (!bytes.startsWith('/')) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) bytes = QByteArray(cwd) + '/' + bytes;
  }
  const int slash = int(bytes.lastIndexOf('/'));
  const QByteArray name = bytes.mid(slash + 1);
  const bool nameIsFolder = name.isEmpty() || name == "." || name == "..";
  const QByteArray folder = nameIsFolder ? bytes : slash == 0 ? QByteArray("/") : bytes.left(slash);
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.constData(), nullptr), &std::free);
  if (real == nullptr) return AfxDecodeFileName(bytes);
  QByteArray resolved(real.get());
  if (!nameIsFolder) resolved += (resolved.endsWith('/') ? "" : "/") + name;
  return AfxDecodeFileName(resolved);
}
