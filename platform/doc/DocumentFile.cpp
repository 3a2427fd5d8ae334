#include "doc/DocumentFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

bool AfxOpenRegularFile(const QString& path, bool forWriting, QFile& file, QString& reason) {
  const QByteArray name = AfxEncodeFileName(path);
  if (name.isEmpty()) {
    reason = QObject::tr("No file name was given");
    return false;
  }
  const int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (forWriting ? O_WRONLY | O_CREAT : O_RDONLY);
  const int fd = ::open(name.constData(), flags, 0666);
  if (fd < 0) {
    reason = OpenFailure(name, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    reason = qt_error_string(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? QObject::tr("it is a folder, not a file")
                                 : QObject::tr("it is not a regular file");
    ::close(fd);
    return false;
  }
  // Only now, knowing it is a regular file, empty it.
  if (forWriting && st.st_size != 0 && ::ftruncate(fd, 0) != 0) {
    reason = qt_error_string(errno);
    ::close(fd);
    return false;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (!file.open(fd, forWriting ? QIODevice::WriteOnly : QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    reason = file.errorString();
    ::close(fd);
    return false;
  }
  return true;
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
  char* real = ::realpath(folder.constData(), nullptr);
  if (real == nullptr) return AfxDecodeFileName(bytes);
  QByteArray resolved(real);
  std::free(real);
  if (!nameIsFolder) resolved += (resolved.endsWith('/') ? "" : "/") + name;
  return AfxDecodeFileName(resolved);
}
