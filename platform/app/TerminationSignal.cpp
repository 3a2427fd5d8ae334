#include "app/TerminationSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler only writes the signal's number down the pipe; the event loop
// reads it and does the rest where anything may be done.
int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t pending = 0;

void EndAsTheSignalWould(int signo) {
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

void Handle(int signo) {
  if (pending != 0) {
    EndAsTheSignalWould(signo);
    return;
  }
  pending = signo;
  const unsigned char byte = static_cast<unsigned char>(signo);
  const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  if (written != 1) EndAsTheSignalWould(signo);
}

}  // namespace

void AfxOnTerminationSignal(std::function<void()> before) {
  if (pipeEnds[0] >= 0 || QCoreApplication::instance() == nullptr) return;
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [before = std::move(before)] {
    unsigned char byte = 0;
    if (::read(pipeEnds[0], &byte, 1) != 1) return;
    if (before) before();
    EndAsTheSignalWould(byte);
  });
  // Once the application is gone no loop reads the pipe: the signals end
  // the process at once again, as during the exit's last steps.
  QObject::connect(notifier, &QObject::destroyed, [] {
    for (const int signo : kSignals) {
      struct sigaction current = {};
      if (::sigaction(signo, nullptr, &current) == 0 && current.sa_handler == Handle) std::signal(signo, SIG_DFL);
    }
  });
  struct sigaction action = {};
  action.sa_handler = Handle;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signo : kSignals) {
    struct sigaction previous = {};
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (::sigaction(signo, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signo, &action, nullptr);
  }
}
