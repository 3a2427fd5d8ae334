#pragma once
// File names as the file system holds them: bytes. A name that is valid UTF-8
// becomes the same text that Qt makes of it; each byte that is not part of a
// valid UTF-8 sequence becomes the lone surrogate U+DC80 + (byte - 0x80), so
// that encoding the text again gives back the very same bytes. Qt's own
// QFile::encodeName and decodeName turn such bytes into U+FFFD for good.
#include <QByteArray>
#include <QString>

QString AfxDecodeFileName(const QByteArray& bytes);
QByteArray AfxEncodeFileName(const QString& name);
