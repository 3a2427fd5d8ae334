#include "services/Launch.h"

#include <QFile>

#include "services/LaunchThread.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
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
// is a path, used as given; any other is looked up in the directories of PATH
// in order, as execvp would, except that only absolute entries count: an
// empty entry, ".", or any other relative one would search the folder dremo
// happened to be started from, so a reminder's "notify" could run whatever
// file of that name lies there. Only the first executable file counts; a
// directory or a file without execute permission found on the way makes the
// answer EACCES when nothing better comes. Returns 0 or that errno (for a
// path, 0: the launch finds out).
int FindProgram(const QString& name, std::string& path) {
  const std::string encoded = QFile::encodeName(name).toStdString();
  if (encoded.find('/') != std::string::npos) {
    // Nothing to choose between: the exec's own error (posix_spawn reports
    // it) says why it cannot run, as the probe would.
    path = encoded;
    return 0;
  }
  QByteArray search = qgetenv("PATH");
  if (search.isNull()) search = "/usr/local/bin:/usr/bin:/bin";
  int result = ENOENT;
  for (const QByteArray& dir : search.split(':')) {
    if (!dir.startsWith('/')) continue;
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

// Sets up what the program receives: a session of its own (so that a
// terminal's hang-up or a signal to our group does not reach it), standard
// input from /dev/null, standard output and error ours (or /dev/null when one
// of ours is closed, so that the program's first file does not take its
// place), no other descriptor, no signal blocked, every signal's action the
// default.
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
  ok = ok && ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                         POSIX_SPAWN_SETSIGDEF) == 0;
  return ok;
}

// 0 when the program was executed, else the errno that stopped it. glibc's
// posix_spawn does not copy this process (the child shares our memory until
// it executes, whatever our size) and returns only once the program has been
// executed, with the exec's errno when that failed. The program is our child;
// the launcher's thread reaps it when it ends.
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
    pid_t program = 0;
    result = ::posix_spawn(&program, path.c_str(), &actions, &attributes, argv.data(), environ);
    // A failed exec leaves a child that has exited already: it is reaped too.
    if (program > 0) LaunchThread::Instance().Watch(program);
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

void WinExecInTurn(const QString& commandLine, int showCmd) {
  (void)showCmd;  // as WinExec's
  LaunchThread::Instance().Queue(commandLine);
}

void WaitForLaunchesInTurn() { LaunchThread::Instance().WaitUntilQueueDone(); }
