#pragma once
// A numbered list (File1=, File2= ...) in one section of an INI file in
// QSettings' format, read from and written into the file's bytes. An entry is
// a line of exactly the key the list is written with (File1= .. FilenMax=);
// every other byte of the file, a leading UTF-8 byte-order mark included, is
// left as it was. Values are file names: text outside
// ASCII is written as the name's own bytes (see FileName.h), the rest is
// escaped and quoted as QSettings does it, so that either reads the same.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The entries 1..nMax of section, in order, without empty ones and repeats.
QStringList IniReadList(const QByteArray& data, const QString& section, int nMax);

// data with the entries 1..nMax of section replaced by list (File1 first,
// right after the section's first header, which is appended when the file
// has none).
QByteArray IniReplaceList(const QByteArray& data, const QString& section, int nMax, const QStringList& list);
