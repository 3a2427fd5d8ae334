#pragma once
// The platforms the toolkit tries, in the order it tries them, each entry as
// written ("xcb", "wayland", "xcb:option=value"): -platform's value when
// given, else QT_QPA_PLATFORM, else Wayland first in a Wayland session, then
// X. The display probe (DisplayProbe.h) asks them in this order. A preference
// of the program's own between them belongs in this one function.
#include <QString>
#include <QStringList>

QStringList AfxPlatformOrder(const QString& platformOption);

// An entry's platform name: "xcb" for "xcb:option=value".
QString AfxPlatformName(const QString& entry);
