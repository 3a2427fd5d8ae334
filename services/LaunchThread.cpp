#include "services/LaunchThread.h"

#include "services/Launch.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
// Each running program is watched through a descriptor; past this many, the
// rest are looked at every kPollMs instead, so that a storm of long-running
// programs cannot use up the descriptors the window needs.
constexpr size_t kMaxPidfds = 256;
constexpr int kPollMs = 100;
// Ended programs are reaped between launches this often during a long batch.
constexpr size_t kReapEvery = 64;

thread_local bool onLaunchThread = false;

// The descriptor moved above the standard streams: with one of those closed,
// it would take that number, a program would be given it as its output, and
// the stream's owner could put something else in its place.
int AboveStandardStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

}  // namespace

LaunchThread& LaunchThread::Instance() {
  static LaunchThread instance;
  return instance;
}

void LaunchThread::Queue(const QString& commandLine) {
  bool needsWake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    StartLocked();
    // Woken once for what it has not taken yet: it takes the whole queue.
    needsWake = queue_.empty();
    queue_.push_back(commandLine);
    ++queued_;
  }
  if (needsWake || wake_ < 0) Wake();
}

void LaunchThread::Watch(pid_t child) {
  if (onLaunchThread) {
    Adopt(child);
    return;
  }
  bool needsWake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    StartLocked();
    needsWake = handedOver_.empty();
    handedOver_.push_back(child);
  }
  if (needsWake || wake_ < 0) Wake();
}

void LaunchThread::WaitUntilQueueDone() {
  std::unique_lock<std::mutex> lock(mutex_);
  settled_.wait(lock, [this] { return started_ == queued_; });
}

void LaunchThread::WaitUntilChildrenReaped() {
  std::unique_lock<std::mutex> lock(mutex_);
  settled_.wait(lock, [this] { return started_ == queued_ && handedOver_.empty() && children_ == 0; });
}

LaunchThread::~LaunchThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return;
    stopping_ = true;
  }
  Wake();
  thread_.join();
  for (const Child& c : watched_) {
    if (c.pidfd >= 0) ::close(c.pidfd);
  }
  ::close(wake_);
}

// The thread blocks every signal: they are the window's thread's to handle,
// and none interrupts a launch. A thread that cannot be made leaves the
// launches to the caller's thread (see Run).
void LaunchThread::StartLocked() {
  if (thread_.joinable() || wake_ == -2) return;
  wake_ = AboveStandardStreams(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake_ < 0) {
    wake_ = -2;
    return;
  }
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    thread_ = std::thread(&LaunchThread::Run, this);
    ::pthread_setname_np(thread_.native_handle(), "dremo-launch");
  } catch (const std::system_error&) {
    ::close(wake_);
    wake_ = -2;
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void LaunchThread::Wake() {
  if (wake_ < 0) {
    // No thread: start the queue here and now, in order, and reap as we go.
    std::deque<QString> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(queue_);
    }
    for (const QString& line : batch) WinExec(line, kShowNormal);
    std::lock_guard<std::mutex> lock(mutex_);
    started_ += batch.size();
    handedOver_.clear();  // their own zombies until we end: nothing else can be done
    settled_.notify_all();
    return;
  }
  const uint64_t one = 1;
  while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void LaunchThread::Run() {
  onLaunchThread = true;
  for (;;) {
    std::deque<QString> batch;
    std::vector<pid_t> handed;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(queue_);
      handed.swap(handedOver_);
    }
    for (pid_t child : handed) Adopt(child);
    StartBatch(batch);
    ReapEnded(0);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      started_ += batch.size();
      if (!batch.empty()) settled_.notify_all();
      // Read now, not with the batch: the reap above may have taken the
      // wake-up that came with it, and nothing would wake the wait below.
      if (stopping_ && queue_.empty()) return;
      if (!queue_.empty() || !handedOver_.empty()) continue;
    }
    Publish();
    WatchByDescriptor();
    ReapEnded(-1);
    Publish();
  }
}

void LaunchThread::StartBatch(std::deque<QString>& batch) {
  size_t n = 0;
  for (const QString& line : batch) {
    WinExec(line, kShowNormal);
    ReapOldest();
    if (++n % kReapEvery == 0) ReapEnded(0);
  }
}

// Most programs of a batch have ended by the time the launches after them
// are done, so a child is first only looked at (ReapOldest); a descriptor to
// wait on is opened for those still running when the thread goes to sleep.
void LaunchThread::Adopt(pid_t child) { watched_.push_back(Child{child, -1}); }

void LaunchThread::WatchByDescriptor() {
  for (Child& c : watched_) {
    if (c.pidfd >= 0 || pidfds_ >= kMaxPidfds) continue;
    // glibc's wrapper lacks C linkage in its header; every pidfd is close-on-exec.
    c.pidfd = AboveStandardStreams(static_cast<int>(::syscall(SYS_pidfd_open, c.pid, 0)));
    if (c.pidfd >= 0) ++pidfds_;
  }
}

bool LaunchThread::Reaped(const Child& c) {
  bool ended = false;
  if (c.pidfd >= 0) {
    siginfo_t info{};
    ended = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(c.pidfd), &info, WEXITED | WNOHANG) == 0
                ? info.si_pid != 0
                : errno == ECHILD;
    if (ended) {
      ::close(c.pidfd);
      --pidfds_;
    }
  } else {
    const pid_t r = ::waitpid(c.pid, nullptr, WNOHANG);
    ended = r == c.pid || (r < 0 && errno == ECHILD);
  }
  return ended;
}

void LaunchThread::ReapOldest() {
  while (!watched_.empty() && Reaped(watched_.front())) watched_.pop_front();
}

void LaunchThread::ReapEnded(int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(pidfds_ + 1);
  fds.push_back(pollfd{wake_, POLLIN, 0});
  bool polled = false;  // a child without a descriptor
  for (const Child& c : watched_) {
    if (c.pidfd >= 0) fds.push_back(pollfd{c.pidfd, POLLIN, 0});
    else polled = true;
  }
  if (timeoutMs < 0 && polled) timeoutMs = kPollMs;
  if (::poll(fds.data(), fds.size(), timeoutMs) < 0) return;  // EINTR or ENOMEM: the next round
  if (fds[0].revents & POLLIN) {
    uint64_t count = 0;
    (void)!::read(wake_, &count, sizeof count);
  }
  size_t next = 1;
  std::deque<Child> running;
  for (const Child& c : watched_) {
    const bool ready = c.pidfd < 0 || fds[next++].revents != 0;
    if (!ready || !Reaped(c)) running.push_back(c);
  }
  watched_.swap(running);
}

// Wakes a waiter only when what it waits for may have come.
void LaunchThread::Publish() {
  std::lock_guard<std::mutex> lock(mutex_);
  children_ = watched_.size();
  if (children_ == 0) settled_.notify_all();
}
