#pragma once
// Replacing a file's bytes so that a reader finds either the old bytes or the
// new ones, never a mix and never an empty file, even when the disk is full
// or the process is killed: the new bytes go into a temporary file of ours
// beside the file (<name>.dremo-new-XXXXXX), which is written, synced and
// closed, each step checked, then renamed over the file; the folder is
// synced after the rename. A step that fails leaves the file as it was and
// removes the temporary file. A link is followed, as QSaveFile follows it:
// the file it names is replaced, the link stays; but only a link, a file and
// a folder of the user's own or root's (see FileOwner.h). The new file keeps
// the old one's owner, group and permissions.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The calls through which a replace writes. A test replaces one of them to
// make that step fail as a full or failing disk makes it fail.
struct AtomicFileCalls {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fdatasync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*fsyncFolder)(int fd);
};
AtomicFileCalls& AfxAtomicFileCalls();
void AfxResetAtomicFileCalls();

// FALSE (with reason) when path keeps its old bytes.
bool AfxReplaceFile(const QString& path, const QByteArray& data, QString& reason);

// Removes the temporary files that replaces of path left behind when they
// were killed. Only names of exactly our pattern, regular files of this
// user, are removed. Call it only where no replace of path can be running
// (under the lock that every replace of path takes).
void AfxRemoveLeftoverTemporaries(const QString& path);
