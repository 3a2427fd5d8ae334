#include "app/SocketDeadline.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptors from 0 up to this are watched: a probe's sockets are among the
// lowest free ones.
constexpr int kWatchedDescriptors = 256;
bool g_openBefore[kWatchedDescriptors];
volatile sig_atomic_t g_passed = 0;

// One poll() of every watched descriptor, which tells the closed ones
// (POLLNVAL) without waiting, instead of a call for each.
void RecordOpenDescriptors() {
  struct pollfd fds[kWatchedDescriptors];
  for (int fd = 0; fd < kWatchedDescriptors; ++fd) fds[fd] = {fd, 0, 0};
  const bool polled = ::poll(fds, kWatchedDescriptors, 0) >= 0;
  for (int fd = 0; fd < kWatchedDescriptors; ++fd)
    g_openBefore[fd] = polled ? (fds[fd].revents & POLLNVAL) == 0 : ::fcntl(fd, F_GETFD) != -1;
}

}  // namespace

CSocketDeadline::CSocketDeadline(int limitMs) {
  RecordOpenDescriptors();
  g_passed = 0;
  struct sigaction action {};
  action.sa_handler = &ShutDownNewSockets;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking connect() returns at once
  ::sigaction(SIGALRM, &action, &m_previousAction);
  struct itimerval limit {};
  limit.it_value.tv_sec = limitMs / 1000;
  limit.it_value.tv_usec = (limitMs % 1000) * 1000;
  // Then again and again: a call that goes on to another address after the
  // first is shut down finds its next socket shut down too.
  limit.it_interval.tv_usec = 50 * 1000;
  ::setitimer(ITIMER_REAL, &limit, &m_previousTimer);
}

CSocketDeadline::~CSocketDeadline() {
  const struct itimerval off {};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &m_previousAction, nullptr);
  ::setitimer(ITIMER_REAL, &m_previousTimer, nullptr);
}

bool CSocketDeadline::Passed() const { return g_passed != 0; }

// A signal handler: async-signal-safe calls only.
void CSocketDeadline::ShutDownNewSockets(int) {
  const int savedErrno = errno;
  g_passed = 1;
  for (int fd = 0; fd < kWatchedDescriptors; ++fd) {
    struct stat st {};
    if (!g_openBefore[fd] && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) ::shutdown(fd, SHUT_RDWR);
  }
  errno = savedErrno;
}
