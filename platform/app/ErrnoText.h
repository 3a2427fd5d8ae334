#pragma once
// The system's text for an error number, as the toolkit words it.
#include <QString>
#include <QtGlobal>

inline QString AfxErrnoText(int err) { return qt_error_string(err); }
