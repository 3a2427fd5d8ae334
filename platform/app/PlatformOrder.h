#pragma once
// The platforms to try, in order, each entry as written ("xcb", "wayland",
// "xcb:option=value"): the program's preference when it has one
// (PlatformPreference.h), else the toolkit's own order: -platform's value
// when given, else QT_QPA_PLATFORM, else Wayland first in a Wayland session,
// then X. The display probe (DisplayProbe.h) asks them in this order.
#include <QString>
#include <QStringList>

QStringList AfxPlatformOrder(const QString& platformOption);

// An entry's platform name: "xcb" for "xcb:option=value".
QString AfxPlatformName(const QString& entry);
