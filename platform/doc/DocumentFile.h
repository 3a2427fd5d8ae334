#pragma once
// The file behind a document: opened without surprises, and named in one form.
#include <QString>

#include <functional>

class QFile;

// Opens path as a regular file, for reading or (created if need be, emptied)
// for writing. Never blocks: the descriptor is opened non-blocking, so a FIFO
// without a writer or a device cannot hold the program, and anything but a
// regular file is refused before a byte moves. On failure, reason says why.
bool AfxOpenRegularFile(const QString& path, bool forWriting, QFile& file, QString& reason);

enum class AfxReplaceOpen { opened, declined, failed };

// Opens path for writing, as AfxOpenRegularFile does, for a save that
// replaces what the file holds; an absent file is created, a link is
// followed and its target written. The decision is made on the file that
// was opened, never on an earlier look at the path: when it holds data,
// confirm(size) is asked, and the file is emptied only after a yes. If,
// while confirm ran, the file grew or shrank, or the path came to name
// another file, the path is opened again and the question asked anew, so no
// byte is lost without a yes about the size the file has.
// declined: a no; nothing was changed. failed: reason says why.
AfxReplaceOpen AfxOpenFileToReplace(const QString& path, const std::function<bool(qint64 size)>& confirm, QFile& file,
                                    QString& reason);

// For tests only: hook runs in AfxOpenFileToReplace after each open and
// before the open file's size is looked at, the moment in which data that
// another program writes would slip past a check made before the open.
// An empty hook: nothing runs.
void AfxSetHookBetweenOpenAndSizeCheckForTests(std::function<void()> hook);

// The one form of a document's name that the title and the recent-file list
// show: the real path of its folder (links and ".." resolved by the file
// system, not folded as text, which would name another file when a folder on
// the way is a link) and the file's own name as it was given (a link stays a
// link). A folder that cannot be resolved is kept as given, made absolute.
QString AfxDocumentPath(const QString& path);
