#pragma once
// Running an entry's command line: the program launcher behind the reminders
// that start an application.
#include <QString>
#include <QStringList>

// WinExec's results: a value above 31 when the program was started, one of
// the small codes when it was not.
namespace winexec {
inline constexpr unsigned kOutOfResources = 0;  // no process could be made
inline constexpr unsigned kFileNotFound = 2;    // no program named, or none found
inline constexpr unsigned kAccessDenied = 5;    // a directory, or not executable
inline constexpr unsigned kBadFormat = 11;      // a file the system cannot run
inline constexpr unsigned kStarted = 33;
}  // namespace winexec

// Splits a command line into words the way the program has always read them:
// blanks (spaces and tabs) separate words; double quotes group blanks into a
// word and may open or close in the middle of one (a"b c"d is the one word
// ab cd, "" is an empty word); a backslash is an ordinary character except
// before a double quote: 2n backslashes and a quote give n backslashes and
// open or close quoting, 2n+1 backslashes and a quote give n backslashes and
// a literal quote. Nothing else is special: ; | & $ ` > < * ~ are characters
// of the words.
QStringList SplitCommandLine(const QString& commandLine);

// Runs the command line as typed: the first word names the program (a word
// with a '/' is used as given; any other is looked up in PATH's absolute
// entries only, never in the current folder), the others are its arguments.
// No shell ever reads the line. The text ends at its first NUL character, as
// a C string would. The program is started in a session of its own, with its
// standard input on /dev/null, its output where ours goes, and no other file
// descriptor of this process; this call returns once the program has been
// executed (a fraction of a millisecond, whatever the size of this process)
// and does not wait for it. The launcher's thread reaps it when it ends, so
// it never stays behind as a zombie. showCmd is SW_SHOWNORMAL (1): the
// desktop's window manager shows the program's window the normal way.
// Returns winexec::kStarted, or one of the codes above when nothing was run;
// then one line on standard error names the command line and says why.
unsigned WinExec(const QString& commandLine, int showCmd);

// WinExec on the launcher's thread, after every command line handed over
// before this one: the programs start in the order of the calls, and the
// caller is never held by a launch (the window goes on drawing meanwhile).
// Returns at once; a command line that cannot start leaves its one line on
// standard error when its turn comes.
void WinExecInTurn(const QString& commandLine, int showCmd);

// Returns once every command line handed to WinExecInTurn has been started
// (or has failed to start): for an end of the program that skips the
// teardown of static objects, which would otherwise wait for them.
void WaitForLaunchesInTurn();
