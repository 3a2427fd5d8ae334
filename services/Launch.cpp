#include "services/Launch.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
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

// 0 when path names a file this process may execute, else the WinExec code.
unsigned ProbeProgram(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return winexec::kFileNotFound;
  if (!S_ISREG(st.st_mode)) return winexec::kAccessDenied;
  if (::access(path.c_str(), X_OK) != 0) return winexec::kAccessDenied;
  return 0;
}

// Finds the program that a command line's first word names: a word with a '/'
// is a path, any other is looked up in the directories of PATH in order, as
// execvp would (an empty entry is skipped rather than taken for the current
// directory). Only the first executable file counts; a directory or a file
// without execute permission found on the way makes the answer "access denied"
// when nothing better comes.
unsigned FindProgram(const QString& name, std::string& path) {
  const std::string encoded = QFile::encodeName(name).toStdString();
  if (encoded.find('/') != std::string::npos) {
    path = encoded;
    return ProbeProgram(path);
  }
  QByteArray search = qgetenv("PATH");
  if (search.isNull()) search = "/usr/local/bin:/usr/bin:/bin";
  unsigned result = winexec::kFileNotFound;
  for (const QByteArray& dir : search.split(':')) {
    if (dir.isEmpty()) continue;
    std::string candidate = dir.toStdString();
    if (candidate.back() != '/') candidate += '/';
    candidate += encoded;
    const unsigned probe = ProbeProgram(candidate);
    if (probe == 0) {
      path = candidate;
      return 0;
    }
    if (probe == winexec::kAccessDenied) result = winexec::kAccessDenied;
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

// Between fork and exec only async-signal-safe calls are made: everything
// the child needs is prepared before the fork.
[[noreturn]] void ReportAndExit(int reportFd, int err) {
  while (::write(reportFd, &err, sizeof err) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

void EnsureOpen(int fd, int flags) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  const int opened = ::open("/dev/null", flags);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

[[noreturn]] void ExecProgram(const char* path, char* const* argv, int reportFd) {
  // Standard input from /dev/null; standard output and error stay ours, and
  // when one of them is closed it gets /dev/null so that the program's first
  // file does not take its place.
  const int nullIn = ::open("/dev/null", O_RDONLY);
  if (nullIn < 0) ReportAndExit(reportFd, errno);
  if (nullIn != 0) {
    ::dup2(nullIn, 0);
    ::close(nullIn);
  }
  EnsureOpen(1, O_WRONLY);
  EnsureOpen(2, O_WRONLY);

  // No signal blocked or ignored because this process wanted it so.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &byDefault, nullptr);
  }

  // None of our file descriptors beyond 0, 1 and 2 reach the program. The
  // report pipe is already close-on-exec.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    struct rlimit limit {};
    int top = 65536;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      top = static_cast<int>(limit.rlim_cur);
    }
    for (int fd = 3; fd < top; ++fd) {
      if (fd != reportFd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }

  ::execve(path, argv, environ);
  ReportAndExit(reportFd, errno);
}

// Starts the program twice removed: a short-lived go-between starts a new
// session, forks the program and leaves at once, so the program is never a
// child of ours (no zombie to reap) and belongs to no terminal of ours. The
// pipe tells whether exec succeeded: it closes on exec, or carries errno.
unsigned Spawn(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return winexec::kOutOfResources;
  // Keep the pipe off 0, 1 and 2 (they can be free when our own standard
  // streams are closed), since the child sets those up.
  for (int& end : report) {
    if (end < 3) {
      const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 3);
      ::close(end);
      end = moved;
    }
  }
  if (report[0] < 0 || report[1] < 0) {
    for (int end : report) {
      if (end >= 0) ::close(end);
    }
    return winexec::kOutOfResources;
  }

  const pid_t between = ::fork();
  if (between < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return winexec::kOutOfResources;
  }
  if (between == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t program = ::_Fork();
    if (program == 0) ExecProgram(path.c_str(), argv.data(), report[1]);
    if (program < 0) ReportAndExit(report[1], errno);
    ::_exit(0);
  }

  ::close(report[1]);
  while (::waitpid(between, nullptr, 0) < 0 && errno == EINTR) {
  }
  int childErrno = 0;
  ssize_t got;
  while ((got = ::read(report[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == 0) return winexec::kStarted;
  if (got == static_cast<ssize_t>(sizeof childErrno)) return CodeForErrno(childErrno);
  return winexec::kOutOfResources;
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
  if (words.isEmpty() || words.first().isEmpty()) return winexec::kFileNotFound;
  std::string path;
  if (const unsigned failed = FindProgram(words.first(), path)) return failed;

  std::vector<std::string> args;
  args.reserve(static_cast<size_t>(words.size()));
  for (const QString& w : words) args.push_back(QFile::encodeName(w).toStdString());
  return Spawn(path, args);
}
