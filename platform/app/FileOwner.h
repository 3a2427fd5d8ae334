#pragma once
// Whose files the program writes through: those of the user it runs as, and
// root's (which only root may write, unless the kernel lets everyone). A
// file, folder or link of any other user is not written through, whatever
// the permission bits allow: run as root with a user's HOME (sudo keeps it),
// a rename would hand that user's file to root, and a link would let its
// owner point root's write at any file of the system. Links of the user's
// own are followed (dotfile managers link profiles).
#include <QByteArray>
#include <QString>

#include <sys/types.h>

bool AfxIsTrustedOwner(uid_t uid);

// "alice" for alice's id; the number when the id names no user.
QString AfxUserName(uid_t uid);

// path with every symbolic link on the way followed, as the kernel follows
// them, each only when its owner is trusted: FALSE (with reason) at a link
// of another user or a loop of links. A name that does not exist ends the
// walk; it and what follows it are kept as they are.
bool AfxResolveTrustedPath(const QByteArray& path, QByteArray& resolved, QString& reason);

// The nearest folder at or above path (resolved) that exists: FALSE (with
// reason) when it belongs to another user. resolved is the folder path.
bool AfxCheckOwnFolder(const QByteArray& path, QByteArray& resolved, QString& reason);
