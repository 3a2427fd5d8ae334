// The socket deadline: a blocking read on a socket opened after the limit
// was set returns once the limit runs out, and the sockets open before are
// left as they were.
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

#include "app/SocketDeadline.h"

namespace {

struct SocketPair {
  int fd[2] = {-1, -1};
  SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd); }
  ~SocketPair() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;
};

}  // namespace

class SocketDeadlineTest : public QObject {
  Q_OBJECT

 private slots:
  void shutsDownOnlyTheNewSockets() {
    SocketPair before;
    QVERIFY(before.fd[0] >= 0);
    bool passed = false;
    ssize_t got = 1;
    {
      const CSocketDeadline deadline(50);
      SocketPair after;
      QVERIFY(after.fd[0] >= 0);
      char byte = 0;
      // Nothing is ever written to it: only the deadline ends this read.
      got = ::recv(after.fd[0], &byte, 1, 0);
      passed = deadline.Passed();
    }
    QVERIFY(got <= 0);
    QVERIFY(passed);
    // The pair that was there before still carries a byte both ways.
    char byte = 'x';
    QCOMPARE(::send(before.fd[0], &byte, 1, MSG_NOSIGNAL), ssize_t(1));
    QCOMPARE(::recv(before.fd[1], &byte, 1, 0), ssize_t(1));
    QCOMPARE(::send(before.fd[1], &byte, 1, MSG_NOSIGNAL), ssize_t(1));
    QCOMPARE(::recv(before.fd[0], &byte, 1, 0), ssize_t(1));
  }
};

QTEST_APPLESS_MAIN(SocketDeadlineTest)
#include "socket_deadline_test.moc"
