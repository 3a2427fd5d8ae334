#pragma once
// The launcher's own thread: it starts the command lines handed to it one by
// one in the order they came, so that the caller (the window's thread) only
// hands them over, and it reaps every program this process launched, so that
// none stays behind as a zombie. It is made at the first launch; when it has
// nothing to start and no program of ours has ended, it sleeps without a
// timeout and never wakes.
#include <QString>

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class LaunchThread {
 public:
  // The one of this process, made (with its thread) at the first call.
  static LaunchThread& Instance();

  // The command line is started after every one queued before it; returns at once.
  void Queue(const QString& commandLine);
  // A program this process started: it is reaped once it ends.
  void Watch(pid_t child);

  // For tests and benchmarks: until every queued command line has been
  // started (or has failed to start) ...
  void WaitUntilQueueDone();
  // ... and also every watched program has ended and been reaped.
  void WaitUntilChildrenReaped();

  // Starts what is still queued, then ends the thread. Programs still running
  // are left to run; once this process ends they are init's to reap.
  ~LaunchThread();

  LaunchThread(const LaunchThread&) = delete;
  LaunchThread& operator=(const LaunchThread&) = delete;

 private:
  struct Child {
    pid_t pid;
    int pidfd;  // -1: none yet, or too many are watched already: it is polled
  };

  LaunchThread() = default;
  void StartLocked();
  void Wake();
  void Run();
  void StartBatch(std::deque<QString>& batch);
  void Adopt(pid_t child);
  // Reaps the oldest children as long as they have ended: a few system
  // calls, which keep the watch short while a batch of short programs starts.
  void ReapOldest();
  // Opens a descriptor for each running child that has none, up to the cap.
  void WatchByDescriptor();
  // True when child has ended and has been reaped (its descriptor closed).
  bool Reaped(const Child& child);
  // Reaps the children that have ended; waits up to timeoutMs (-1: no limit)
  // for one to end or for new work.
  void ReapEnded(int timeoutMs);
  void Publish();

  std::mutex mutex_;
  std::condition_variable settled_;
  std::deque<QString> queue_;
  std::vector<pid_t> handedOver_;  // watched from another thread, not adopted yet
  uint64_t queued_ = 0, started_ = 0;
  size_t children_ = 0;  // the worker's count, published for the waits
  bool stopping_ = false;
  int wake_ = -1;  // an eventfd
  std::thread thread_;

  // The worker's own.
  std::deque<Child> watched_;  // in the order they were started
  size_t pidfds_ = 0;
};
