#include "services/Launch.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The command line is run as a program and its arguments, never handed to a
// shell: what the user typed in the entry starts that program with those
// words, and characters such as ; | && $( ) ` > are passed on as they stand
// instead of being read as shell syntax.

QStringList SplitCommandLine(const QString& commandLine) {
  QStringList words;
  QString word;
  bool inWord = false;  // a word has begun, even an empty quoted one
  bool quoted = false;
  const qsizetype n = commandLine.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = commandLine[i];
    if (!quoted && (c == u' ' || c == u'\t')) {
      if (inWord) {
        words << word;
        word.clear();
        inWord = false;
      }
      ++i;
      continue;
    }
    inWord = true;
    if (c == u'\\') {
      qsizetype j = i;
      while (j < n && commandLine[j] == u'\\') ++j;
      const qsizetype backslashes = j - i;
      if (j < n && commandLine[j] == u'"') {
        word += QString(backslashes / 2, u'\\');
        if (backslashes % 2 != 0) {
          word += u'"';
          i = j + 1;
        } else {
          i = j;  // the quote opens or closes quoting on the next round
        }
      } else {
        word += QString(backslashes, u'\\');
        i = j;
      }
      continue;
    }
    if (c == u'"') {
      quoted = !quoted;
    } else {
      word += c;
    }
    ++i;
  }
  if (inWord) words << word;
  return words;
}

namespace {

// 0 when path names a file this process may execute, else the errno that
// executing it would fail with.
int ProbeProgram(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (::access(path.c_str(), X_OK) != 0) return errno;
  return 0;
}

// Finds the program that a command line's first word names: a word with a '/'
// is a path, any other is looked up in the directories of PATH in order, as
// execvp would (an empty entry is skipped rather than taken for the current
// directory). Only the first executable file counts; a directory or a file
// without execute permission found on the way makes the answer EACCES when
// nothing better comes. Returns 0 or that errno.
int FindProgram(const QString& name, std::string& path) {
  const std::string encoded = QFile::encodeName(name).toStdString();
  if (encoded.find('/') != std::string::npos) {
    path = encoded;
    return ProbeProgram(path);
  }
  QByteArray search = qgetenv("PATH");
  if (search.isNull()) search = "/usr/local/bin:/usr/bin:/bin";
  int result = ENOENT;
  for (const QByteArray& dir : search.split(':')) {
    if (dir.isEmpty()) continue;
    std::string candidate = dir.toStdString();
    if (candidate.back() != '/') candidate += '/';
    candidate += encoded;
    const int probe = ProbeProgram(candidate);
    if (probe == 0) {
      path = candidate;
      return 0;
    }
    if (probe == EACCES) result = EACCES;
  }
  return result;
}

unsigned CodeForErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return winexec::kFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return winexec::kAccessDenied;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
      return winexec::kBadFormat;
    default:
      return winexec::kOutOfResources;
  }
}

// One line on standard error for a command line that started nothing: the
// entry's reminder is gone from the table, and this is the only trace.
void ReportNotStarted(const QString& line, const char* reason) {
  std::fprintf(stderr, "dremo: cannot start the command line \"%s\": %s\n", line.toLocal8Bit().constData(), reason);
  std::fflush(stderr);
}

// What the go-between needs, prepared before it is made: it shares our
// memory and only reads this, and writes back the spawn's result.
struct SpawnPlan {
  const char* path = nullptr;
  char* const* argv = nullptr;
  const posix_spawn_file_actions_t* actions = nullptr;
  const posix_spawnattr_t* attributes = nullptr;
  int result = 0;  // posix_spawn's: 0, or the errno of the failed exec
};

// The go-between, in a child that shares our memory and whose parent (the
// window's thread) sleeps until it ends: it starts a session of its own,
// spawns the program in it and leaves. The program is then nobody's child but
// init's (or a subreaper's): no zombie of ours, no reaping for us to do, and,
// not being the session's leader, it can never take a terminal as its own.
// glibc's posix_spawn shares the memory the same way and returns only once the
// program has been executed, with the exec's errno when that failed. It runs
// on a stack the address sanitizer does not know, so it is left uninstrumented.
__attribute__((no_sanitize("address"))) int GoBetween(void* data) {
  auto* plan = static_cast<SpawnPlan*>(data);
  ::setsid();
  pid_t program = 0;
  plan->result = ::posix_spawn(&program, plan->path, plan->actions, plan->attributes, plan->argv, environ);
  ::_exit(0);
}

// Sets up what the program receives: standard input from /dev/null, standard
// output and error ours (or /dev/null when one of ours is closed, so that the
// program's first file does not take its place), no other descriptor, no
// signal blocked, every signal's action the default.
bool PlanSpawn(posix_spawn_file_actions_t& actions, posix_spawnattr_t& attributes) {
  bool ok = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
  for (int fd : {1, 2}) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
      ok = ok && ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0) == 0;
  }
  ok = ok && ::posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  ok = ok && ::posix_spawnattr_setsigmask(&attributes, &none) == 0;
  ok = ok && ::posix_spawnattr_setsigdefault(&attributes, &all) == 0;
  ok = ok && ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  return ok;
}

// Makes the go-between without copying this process (which is what made a
// launch cost milliseconds): it runs on a stack of its own in our memory while
// this thread waits, as vfork would. Signals stay blocked meanwhile, so that
// none of our handlers runs in it on our memory. Returns 0 or an errno.
int RunGoBetween(SpawnPlan& plan) {
  constexpr size_t kStack = 256 * 1024;
  void* stack = ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return errno;
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  const pid_t between =
      ::clone(&GoBetween, static_cast<char*>(stack) + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
  const int cloneErrno = errno;
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ::munmap(stack, kStack);
  if (between < 0) return cloneErrno;
  // It has ended already (CLONE_VFORK): this only takes its exit status.
  while (::waitpid(between, nullptr, 0) < 0 && errno == EINTR) {
  }
  return plan.result;
}

// 0 when the program was executed, else the errno that stopped it.
int Spawn(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (::posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
  if (::posix_spawnattr_init(&attributes) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return ENOMEM;
  }
  int result = ENOMEM;
  if (PlanSpawn(actions, attributes)) {
    SpawnPlan plan;
    plan.path = path.c_str();
    plan.argv = argv.data();
    plan.actions = &actions;
    plan.attributes = &attributes;
    result = RunGoBetween(plan);
  }
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return result;
}

}  // namespace

unsigned WinExec(const QString& commandLine, int showCmd) {
  // The window manager shows the program's window; SW_SHOWNORMAL asks for
  // nothing beyond that.
  (void)showCmd;
  QString line = commandLine;
  const qsizetype nul = line.indexOf(QChar(u'\0'));
  if (nul >= 0) line.truncate(nul);

  const QStringList words = SplitCommandLine(line);
  if (words.isEmpty() || words.first().isEmpty()) {
    ReportNotStarted(line, "it names no program");
    return winexec::kFileNotFound;
  }
  std::string path;
  int failed = FindProgram(words.first(), path);
  if (failed == 0) {
    std::vector<std::string> args;
    args.reserve(static_cast<size_t>(words.size()));
    for (const QString& w : words) args.push_back(QFile::encodeName(w).toStdString());
    failed = Spawn(path, args);
  }
  if (failed == 0) return winexec::kStarted;
  ReportNotStarted(line, std::strerror(failed));
  return CodeForErrno(failed);
}
