#pragma once
// The file behind a document: opened without surprises, and named in one form.
#include <QString>

class QFile;

// Opens path as a regular file, for reading or (created if need be, emptied)
// for writing. Never blocks: the descriptor is opened non-blocking, so a FIFO
// without a writer or a device cannot hold the program, and anything but a
// regular file is refused before a byte moves. On failure, reason says why.
bool AfxOpenRegularFile(const QString& path, bool forWriting, QFile& file, QString& reason);

// The one form of a document's name that the title and the recent-file list
// show: the real path of its folder (links and ".." resolved by the file
// system, not folded as text, which would name another file when a folder on
// the way is a link) and the file's own name as it was given (a link stays a
// link). A folder that cannot be resolved is kept as given, made absolute.
QString AfxDocumentPath(const QString& path);
