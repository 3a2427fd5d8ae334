#pragma once
// Text that a display server sends (the reason an X server refuses a
// connection, a Wayland compositor's error message) goes to the terminal only
// escaped: the printable ASCII characters as they are, a backslash doubled,
// every other byte as \xNN. A server cannot send the terminal an escape
// sequence or make a line look like one of the program's own.
#include <QByteArray>

QByteArray AfxEscapedServerText(const QByteArray& text);

// libwayland's own messages (which quote what the compositor sent) go to
// standard error escaped, line by line, from now on: the probe's and Qt's.
void AfxEscapeWaylandMessages();

// While one lives, libwayland's messages are kept instead (for the probe,
// which tells them in its own line); Take() gives them, escaped, and ends
// the keeping. Needs AfxEscapeWaylandMessages() first.
class CWaylandMessageCapture {
 public:
  CWaylandMessageCapture();
  ~CWaylandMessageCapture();
  CWaylandMessageCapture(const CWaylandMessageCapture&) = delete;
  CWaylandMessageCapture& operator=(const CWaylandMessageCapture&) = delete;
  QByteArray Take();
};
