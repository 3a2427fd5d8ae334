// The program launcher: how a command line is split, and what the started
// program receives, inherits and leaves behind. Uses real processes: the
// helper program writes what it got into a file that the tests read.
#include "services/Launch.h"
#include "services/LaunchThread.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Words = std::vector<std::string>;

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

Words ToWords(const QStringList& list) {
  Words words;
  for (const QString& s : list) words.push_back(s.toStdString());
  return words;
}

TEST(SplitCommandLine, ReadsWordsQuotesAndBackslashes) {
  struct Case {
    const char* line;
    Words words;
  };
  const Case cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"   prog    a  ", {"prog", "a"}},
      {"prog\ta\t\t b", {"prog", "a", "b"}},
      {R"(prog "a b" c)", {"prog", "a b", "c"}},
      {R"(pro"g a"b next)", {"prog ab", "next"}},
      {R"(prog "" x)", {"prog", "", "x"}},
      {R"("")", {""}},
      {R"(prog \"a\")", {"prog", R"("a")"}},
      {R"(prog "say \"hi\" now")", {"prog", R"(say "hi" now)"}},
      {R"(prog a\\b c\d)", {"prog", R"(a\\b)", R"(c\d)"}},
      {R"(prog a\\"b c")", {"prog", R"(a\b c)"}},
      {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
      {R"(prog "open to the end)", {"prog", "open to the end"}},
      {R"(prog 'single quoted')", {"prog", "'single", "quoted'"}},
      {"a;b | c && $(d) `e` > f <g 2>&1 * ~", {"a;b", "|", "c", "&&", "$(d)", "`e`", ">", "f", "<g", "2>&1", "*", "~"}},
      {"", {}},
      {"  \t  ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ToWords(SplitCommandLine(QString::fromUtf8(c.line))), c.words);
  }
}

// What the helper wrote about itself.
struct Report {
  int pid = 0, ppid = 0, sid = 0;
  std::string stdinTarget, stdoutTarget, stderrTarget;
  std::vector<int> fds;
  std::string argv0;
  Words args;
};

bool ReadReport(const QString& path, Report& report) {
  std::ifstream in(QFile::encodeName(path).toStdString());
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (key == "pid") report.pid = std::stoi(value);
    else if (key == "ppid") report.ppid = std::stoi(value);
    else if (key == "sid") report.sid = std::stoi(value);
    else if (key == "stdin") report.stdinTarget = value;
    else if (key == "stdout") report.stdoutTarget = value;
    else if (key == "stderr") report.stderrTarget = value;
    else if (key == "fd") report.fds.push_back(std::stoi(value));
    else if (key == "argv0") report.argv0 = value;
    else if (key == "arg") report.args.push_back(value);
  }
  return true;
}

// A generous deadline for a started program to show up; it says nothing about
// speed, it only keeps a broken launcher from hanging the test.
constexpr auto kDeadline = std::chrono::seconds(30);

template <typename Done>
bool PollUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The state letter of a process from /proc, 0 when it is gone.
char ProcessState(int pid, int* ppid = nullptr) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return 0;
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 1));
  char state = 0;
  int parent = 0;
  rest >> state >> parent;
  if (ppid) *ppid = parent;
  return state;
}

bool Finished(int pid) {
  const char state = ProcessState(pid);
  return state == 0 || state == 'Z' || state == 'X';
}

// Sends this process's standard error to a file while it lives; Text() gives
// what was written so far.
class CapturedStderr {
 public:
  explicit CapturedStderr(const QString& path) : path_(QFile::encodeName(path).toStdString()) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CapturedStderr() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  std::string Text() const {
    std::fflush(stderr);
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
  int saved_ = -1;
};

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // Replaces %H by the helper, %O by the output file and %D by the folder.
  QString Expand(QString line) const {
    return line.replace("%H", QStringLiteral(LAUNCH_HELPER))
        .replace("%O", Path("out.txt"))
        .replace("%D", dir.path());
  }

  Words ExpandAll(const Words& words) const {
    Words expanded;
    for (const std::string& w : words) expanded.push_back(Expand(QString::fromStdString(w)).toStdString());
    return expanded;
  }

  // Waits for the helper's report and reads it.
  Report AwaitReport() const {
    const QString out = Path("out.txt");
    Report report;
    EXPECT_TRUE(PollUntil([&] { return QFile::exists(out); })) << "the helper never wrote " << out.toStdString();
    EXPECT_TRUE(ReadReport(out, report));
    return report;
  }

  void WriteFile(const QString& name, const QByteArray& content, QFile::Permissions mode) const {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ASSERT_TRUE(f.setPermissions(mode));
  }

  QTemporaryDir dir;
};

TEST_F(LaunchTest, ProgramReceivesExactlyTheTypedWords) {
  struct Case {
    QString line;
    Words args;
  };
  const Case cases[] = {
      {"%H %O plain words", {"plain", "words"}},
      {R"("%H" %O "a b" "" c"d e"f "say \"hi\"" back\slash)", {"a b", "", "cd ef", R"(say "hi")", R"(back\slash)"}},
      {"  %H\t%O   spaced\t\tout  ", {"spaced", "out"}},
      {"%H %O \"Привет мир\" ü", {"Привет мир", "ü"}},
      {"%H %O before" + QString(QChar(u'\0')) + " after the end", {"before"}},
  };
  for (const Case& c : cases) {
    const QString line = Expand(c.line);
    SCOPED_TRACE(line.toStdString());
    QFile::remove(Path("out.txt"));
    EXPECT_GT(WinExec(line, kShowNormal), 31u);
    const Report report = AwaitReport();
    EXPECT_EQ(report.argv0, LAUNCH_HELPER);
    EXPECT_EQ(report.args, c.args);
  }
}

TEST_F(LaunchTest, BareNameIsLookedUpOnPath) {
  const QByteArray oldPath = qgetenv("PATH");
  const QString helperDir = QFileInfo(QStringLiteral(LAUNCH_HELPER)).absolutePath();
  // An entry that holds the name only as a non-executable file comes first:
  // the search goes on to the one that can run.
  ASSERT_TRUE(QDir(dir.path()).mkdir("shadow"));
  WriteFile("shadow/launch_helper", "#!/bin/sh\ntouch " + Path("shadowed").toUtf8() + "\n",
            QFile::ReadOwner | QFile::WriteOwner);
  qputenv("PATH", (Path("shadow") + ":" + helperDir).toUtf8() + ":" + oldPath);
  const unsigned result = WinExec(Expand("launch_helper %O via-path"), kShowNormal);
  qputenv("PATH", oldPath);
  EXPECT_GT(result, 31u);
  const Report report = AwaitReport();
  EXPECT_EQ(report.argv0, "launch_helper");
  EXPECT_EQ(report.args, Words{"via-path"});
  EXPECT_FALSE(QFile::exists(Path("shadowed")));
}

// A shell would run the second command, substitute, or redirect; each case
// leaves the file "m" behind when one reads the line.
TEST_F(LaunchTest, ShellSyntaxIsPassedOnLiterally) {
  struct Case {
    QString line;
    Words args;
  };
  const Case cases[] = {
      {"%H %O ; touch %D/m", {";", "touch", "%D/m"}},
      {"%H %O | touch %D/m", {"|", "touch", "%D/m"}},
      {"%H %O && touch %D/m", {"&&", "touch", "%D/m"}},
      {"%H %O $(touch %D/m)", {"$(touch", "%D/m)"}},
      {"%H %O `touch %D/m`", {"`touch", "%D/m`"}},
      {"%H %O > %D/m", {">", "%D/m"}},
      {"%H %O \"$(touch %D/m)\" '*' ~ $HOME 2>%D/m", {"$(touch %D/m)", "'*'", "~", "$HOME", "2>%D/m"}},
  };
  for (const Case& c : cases) {
    const QString line = Expand(c.line);
    SCOPED_TRACE(line.toStdString());
    QFile::remove(Path("out.txt"));
    QFile::remove(Path("m"));
    EXPECT_GT(WinExec(line, kShowNormal), 31u);
    const Report report = AwaitReport();
    EXPECT_EQ(report.args, ExpandAll(c.args));
    EXPECT_TRUE(PollUntil([&] { return Finished(report.pid); }));
    EXPECT_FALSE(QFile::exists(Path("m")));
  }
}

TEST_F(LaunchTest, NothingRunsForABadCommandLine) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("bin"));
  const QByteArray touchMarker = "touch " + Path("m").toUtf8() + "\n";
  // A script without execute permission, and an executable text without "#!"
  // that execvp would hand to /bin/sh: both would leave "m" if they ran.
  WriteFile("noexec.sh", "#!/bin/sh\n" + touchMarker, QFile::ReadOwner | QFile::WriteOwner);
  WriteFile("noformat", touchMarker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteFile("bin/dremo-test-noexec", "#!/bin/sh\n" + touchMarker, QFile::ReadOwner | QFile::WriteOwner);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", Path("bin").toUtf8() + ":" + oldPath);

  // Each failure leaves one line on standard error that names the command
  // line and says why (the system's words for the errno, or that no program
  // is named).
  struct Case {
    QString line;
    unsigned code;
    std::string reason;
  };
  const std::string noProgram = "it names no program";
  const Case cases[] = {
      {"", winexec::kFileNotFound, noProgram},
      {"   \t  ", winexec::kFileNotFound, noProgram},
      {R"("" %H %O)", winexec::kFileNotFound, noProgram},
      {"/nonexistent-dremo-dir/prog %O", winexec::kFileNotFound, std::strerror(ENOENT)},
      {"dremo-no-such-program-7f3a %O", winexec::kFileNotFound, std::strerror(ENOENT)},
      {"%D %O", winexec::kAccessDenied, std::strerror(EACCES)},
      {"%D/noexec.sh %O", winexec::kAccessDenied, std::strerror(EACCES)},
      {"dremo-test-noexec %O", winexec::kAccessDenied, std::strerror(EACCES)},
      // This one passes every check before the exec; the exec's own error comes back.
      {"%D/noformat %O", winexec::kBadFormat, std::strerror(ENOEXEC)},
  };
  for (const Case& c : cases) {
    const QString line = Expand(c.line);
    SCOPED_TRACE(line.toStdString());
    std::string said;
    {
      CapturedStderr err(Path("stderr.txt"));
      EXPECT_EQ(WinExec(line, kShowNormal), c.code);
      said = err.Text();
    }
    EXPECT_EQ(said, "dremo: cannot start the command line \"" + line.toStdString() + "\": " + c.reason + "\n");
  }
  qputenv("PATH", oldPath);
  // The launcher has already seen exec fail or never forked, so nothing can
  // still be on its way.
  EXPECT_FALSE(QFile::exists(Path("m")));
  EXPECT_FALSE(QFile::exists(Path("out.txt")));
}

TEST_F(LaunchTest, ProgramRunsDetachedAndInheritsNoDescriptors) {
  // Descriptors without close-on-exec, as a library might leave them.
  const int extraFile = ::open("/dev/null", O_RDONLY);
  int extraPipe[2];
  ASSERT_GE(extraFile, 0);
  ASSERT_EQ(::pipe(extraPipe), 0);

  // Our standard input is a pipe for the launch: the program's must not be.
  int inputPipe[2];
  ASSERT_EQ(::pipe(inputPipe), 0);
  const int savedInput = ::dup(0);
  ASSERT_GE(savedInput, 0);
  ::dup2(inputPipe[0], 0);

  EXPECT_GT(WinExec(Expand("%H %O --hold"), kShowNormal), 31u);
  ::dup2(savedInput, 0);
  ::close(savedInput);
  ::close(inputPipe[0]);
  ::close(inputPipe[1]);
  ::close(extraFile);
  ::close(extraPipe[0]);
  ::close(extraPipe[1]);

  const Report report = AwaitReport();
  // WinExec came back while the program still runs (it waits for OUT.release).
  EXPECT_TRUE(report.pid > 0 && ::kill(report.pid, 0) == 0 && !Finished(report.pid));
  EXPECT_EQ(report.fds, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(report.stdinTarget, "/dev/null");
  // A session of its own, which it leads: a hang-up of our terminal or a
  // signal to our process group does not reach it.
  EXPECT_NE(report.sid, static_cast<int>(::getsid(0)));
  EXPECT_EQ(report.sid, report.pid);
  EXPECT_EQ(::getsid(report.pid), report.sid);

  // Once it ends it is reaped: gone, not left as our zombie.
  QFile release(Path("out.txt.release"));
  ASSERT_TRUE(release.open(QIODevice::WriteOnly));
  release.close();
  EXPECT_TRUE(PollUntil([&] { return ProcessState(report.pid) == 0; }));
}

// With our standard output and error closed, the program's are /dev/null,
// not the first file it opens; a program that starts says nothing.
TEST_F(LaunchTest, ClosedStandardStreamsBecomeDevNull) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(1), savedErr = ::dup(2);
  ASSERT_GE(savedOut, 0);
  ASSERT_GE(savedErr, 0);
  ::close(1);
  ::close(2);
  const unsigned result = WinExec(Expand("%H %O"), kShowNormal);
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  EXPECT_GT(result, 31u);
  const Report report = AwaitReport();
  EXPECT_EQ(report.fds, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(report.stdoutTarget, "/dev/null");
  EXPECT_EQ(report.stderrTarget, "/dev/null");

  QFile::remove(Path("out.txt"));
  CapturedStderr err(Path("stderr.txt"));
  EXPECT_GT(WinExec(Expand("%H %O"), kShowNormal), 31u);
  const Report second = AwaitReport();
  EXPECT_EQ(second.stderrTarget, QFile::encodeName(Path("stderr.txt")).toStdString());
  EXPECT_EQ(err.Text(), "");
}

// Children of this process in state Z.
int ZombieChildren() {
  int zombies = 0;
  const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    const int pid = entry.toInt(&number);
    if (!number) continue;
    int ppid = 0;
    if (ProcessState(pid, &ppid) == 'Z' && ppid == static_cast<int>(::getpid())) ++zombies;
  }
  return zombies;
}

TEST(Launch, ManyShortProgramsLeaveNoZombie) {
  for (int i = 0; i < 200; ++i) ASSERT_GT(WinExec("true", kShowNormal), 31u) << "launch " << i;
  // The programs may still be ending; give them a moment, but none of them
  // may stay behind as our zombie.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ZombieChildren() > 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ZombieChildren(), 0);
}

// Only absolute PATH entries are searched: an empty entry, "." or a relative
// one would find a program in whatever folder dremo was started from. A word
// with a '/' is used as given, relative ones included.
TEST_F(LaunchTest, RelativePathEntriesAreNeverSearched) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("rel"));
  const QByteArray touchMarker = "#!/bin/sh\ntouch " + Path("m").toUtf8() + "\n";
  const QFile::Permissions exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  WriteFile("dremo-test-here", touchMarker, exec);
  WriteFile("rel/dremo-test-here", touchMarker, exec);
  const QByteArray oldPath = qgetenv("PATH");
  const QString oldDir = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));

  const char* const paths[] = {"", ":", ".", "./", "rel", "rel/", "/nonexistent-dremo-dir::rel:.", "..:" };
  for (const char* path : paths) {
    SCOPED_TRACE(std::string("PATH=") + path);
    qputenv("PATH", path);
    std::string said;
    {
      CapturedStderr err(Path("stderr.txt"));
      EXPECT_EQ(WinExec("dremo-test-here", kShowNormal), winexec::kFileNotFound);
      said = err.Text();
    }
    EXPECT_EQ(said, "dremo: cannot start the command line \"dremo-test-here\": " + std::string(std::strerror(ENOENT)) + "\n");
  }
  qputenv("PATH", oldPath);
  EXPECT_FALSE(QFile::exists(Path("m")));

  for (const char* line : {"./dremo-test-here", "rel/dremo-test-here"}) {
    SCOPED_TRACE(line);
    QFile::remove(Path("m"));
    EXPECT_GT(WinExec(line, kShowNormal), 31u);
    EXPECT_TRUE(PollUntil([&] { return QFile::exists(Path("m")); }));
  }
  ASSERT_TRUE(QDir::setCurrent(oldDir));
}

// Handed over in turn, the command lines are taken one after the other in the
// order given: the failures' lines come in that order, and a good line in
// between runs.
TEST_F(LaunchTest, InTurnLaunchesRunInOrderAndReportFailures) {
  WriteFile("noformat", "true\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  struct Case {
    QString line;
    std::string reason;  // empty: it starts
  };
  const Case cases[] = {
      {"/nonexistent-dremo-dir/first", std::strerror(ENOENT)},
      {"%H %O in-turn", ""},
      {"%D/noformat second", std::strerror(ENOEXEC)},
      {"", "it names no program"},
      {"dremo-no-such-program-7f3a third", std::strerror(ENOENT)},
      {"%D fourth", std::strerror(EACCES)},
  };
  std::string expected, said;
  {
    CapturedStderr err(Path("stderr.txt"));
    for (const Case& c : cases) {
      const QString line = Expand(c.line);
      WinExecInTurn(line, kShowNormal);
      if (!c.reason.empty())
        expected += "dremo: cannot start the command line \"" + line.toStdString() + "\": " + c.reason + "\n";
    }
    LaunchThread::Instance().WaitUntilQueueDone();
    said = err.Text();
  }
  EXPECT_EQ(said, expected);
  const Report report = AwaitReport();
  EXPECT_EQ(report.args, Words{"in-turn"});
  EXPECT_EQ(report.fds, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(report.sid, report.pid);
}

// The launcher's thread by its name, 0 when there is none.
int LaunchThreadId() {
  QDirIterator tasks("/proc/self/task", QDir::Dirs | QDir::NoDotAndDotDot);
  while (tasks.hasNext()) {
    const QString task = tasks.next();
    QFile comm(task + "/comm");
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "dremo-launch")
      return QFileInfo(task).fileName().toInt();
  }
  return 0;
}

// How often a thread has been switched to, from its status.
long ContextSwitches(int tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string line;
  long switches = 0;
  while (std::getline(in, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      switches += std::stol(line.substr(line.find(':') + 1));
  }
  return switches;
}

// While a launched program runs and nothing is queued, the launcher's thread
// sleeps without waking; the program's end wakes it, and it reaps it.
TEST_F(LaunchTest, LaunchThreadSleepsUntilAProgramEnds) {
  WinExecInTurn(Expand("%H %O --hold"), kShowNormal);
  const Report report = AwaitReport();
  LaunchThread::Instance().WaitUntilQueueDone();
  const int tid = LaunchThreadId();
  ASSERT_NE(tid, 0);
  const long before = ContextSwitches(tid);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ContextSwitches(tid), before);
  EXPECT_FALSE(Finished(report.pid));

  QFile release(Path("out.txt.release"));
  ASSERT_TRUE(release.open(QIODevice::WriteOnly));
  release.close();
  EXPECT_TRUE(PollUntil([&] { return ProcessState(report.pid) == 0; }));
  EXPECT_GT(ContextSwitches(tid), before);
}

int OpenDescriptors() {
  return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

int Children() {
  int children = 0;
  const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    const int pid = entry.toInt(&number);
    int ppid = 0;
    if (number && ProcessState(pid, &ppid) != 0 && ppid == static_cast<int>(::getpid())) ++children;
  }
  return children;
}

// More programs running at once than the launcher watches by descriptor: the
// descriptors the rest of the program needs stay free, and every one of them
// is reaped once it ends.
TEST(Launch, ManyRunningProgramsAreAllReapedWithFewDescriptors) {
  const int descriptors = OpenDescriptors();
  for (int i = 0; i < 400; ++i) WinExecInTurn("sleep 1", kShowNormal);
  LaunchThread::Instance().WaitUntilQueueDone();
  EXPECT_LE(OpenDescriptors(), descriptors + 1 + 256);  // the thread's wake-up and its watches
  EXPECT_TRUE(PollUntil([] { return Children() == 0; })) << Children() << " left, " << ZombieChildren() << " zombies";
}

}  // namespace
