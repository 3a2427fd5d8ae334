/*
 * Walks a path one component at a time, replacing each symbolic link by its target, and refuses
 * links whose owner is neither the effective user nor root. The folder check runs that walk first,
 * then climbs from the result to the nearest existing ancestor and tests its owner. Both report a
 * refusal through reason, naming the path and the owner.
 */
#include "app/FileOwner.h"

#include <QByteArrayList>
#include <QObject>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ErrnoText.h"
#include "app/FileName.h"

namespace {

// As many as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// "/a/b" gives "/a"; "/a" and "/" both give "/", so climbing always ends at the root.
QByteArray ParentOf(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray CurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? QByteArray(buffer) : QByteArray("/");
}

}  // namespace

bool AfxIsTrustedOwner(uid_t uid) { return uid == ::geteuid() || uid == 0; }

QString AfxUserName(uid_t uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(uid);
}

bool AfxResolveTrustedPath(const QByteArray& path, QByteArray& resolved, QString& reason) {
  QByteArrayList pending = path.split('/');
  QByteArray done = path.startsWith('/') ? QByteArray() : CurrentFolder();  // "" stands for "/"
  if (done == "/") done.clear();
  int links = 0;
  while (!pending.isEmpty()) {
    const QByteArray part = pending.takeFirst();
    if (part.isEmpty() || part == ".") continue;
    if (part == "..") {
      // Links in done are already replaced, so cutting the last name gives the real parent, not
      // the folder that holds a link.
      done = ParentOf(done.isEmpty() ? QByteArray("/") : done);
      if (done == "/") done.clear();
      continue;
    }
    const QByteArray next = done + '/' + part;
    struct stat st {};
    if (::lstat(next.constData(), &st) != 0) {
      // Nothing more to follow: the rest is named as it is.
      pending.prepend(part);
      // Empty parts from doubled or trailing slashes would otherwise reappear in the join.
      pending.removeAll(QByteArray());
      done += '/' + pending.join('/');
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      done = next;
      continue;
    }
    if (!AfxIsTrustedOwner(st.st_uid)) {
      reason = QObject::tr("%1 is a link of another user (%2), which is not followed")
                   .arg(AfxDecodeFileName(next), AfxUserName(st.st_uid));
      return false;
    }
    char target[4096];
    const ssize_t n = ::readlink(next.constData(), target, sizeof target);
    // readlink adds no terminator and cuts silently, so a full buffer counts as a failure.
    if (++links > kMaxLinks || n <= 0 || size_t(n) >= sizeof target) {
      const int err = n < 0 ? errno : ELOOP;
      reason = QObject::tr("%1 cannot be followed: %2").arg(AfxDecodeFileName(next), AfxErrnoText(err));
      return false;
    }
    const QByteArray link(target, int(n));
    if (link.startsWith('/')) done.clear();
    // A relative target continues from the link's own folder: in /home/a, a link to ../b followed
    // by x resolves to /home/b/x.
    pending = link.split('/') + pending;
  }
  resolved = done.isEmpty() ? QByteArray("/") : done;
  return true;
}

bool AfxCheckOwnFolder(const QByteArray& path, QByteArray& resolved, QString& reason) {
  if (!AfxResolveTrustedPath(path, resolved, reason)) return false;
  // Climbs on a copy, so resolved keeps the full path even where its last folders do not exist
  // yet.
  QByteArray existing = resolved;
  struct stat st {};
  while (::stat(existing.constData(), &st) != 0 && existing != "/") existing = ParentOf(existing);
  if (AfxIsTrustedOwner(st.st_uid)) return true;
  reason = QObject::tr("its folder %1 belongs to another user (%2)")
               .arg(AfxDecodeFileName(existing), AfxUserName(st.st_uid));
  return false;
}
