#pragma once
// A time limit for library calls that wait for a server without a limit of
// their own (xcb_connect and its first reply, wl_display_roundtrip). When it
// runs out, a signal shuts down every socket opened since the limit was set,
// so that the call waiting on one returns with an error; the wait stays in
// the caller's thread, with no thread of its own. Sockets open before are
// left alone. One at a time; it uses SIGALRM and the real-time interval
// timer while it lives.
#include <csignal>
#include <sys/time.h>

class CSocketDeadline {
 public:
  explicit CSocketDeadline(int limitMs);
  ~CSocketDeadline();
  CSocketDeadline(const CSocketDeadline&) = delete;
  CSocketDeadline& operator=(const CSocketDeadline&) = delete;

  // The limit ran out (the sockets have been shut down).
  bool Passed() const;

 private:
  static void ShutDownNewSockets(int signal);

  struct sigaction m_previousAction {};
  struct itimerval m_previousTimer {};
};
