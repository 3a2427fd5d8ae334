// The process entry: the command line the Linux way, then the application's
// start-up, its message loop and the exit status.
//
//   dremo [FILE]     start with a new document, or with FILE opened
//   dremo --help     the usage on standard output, status 0
//   dremo --version  the version on standard output, status 0
//
// "--" ends the options, Qt's own too: what follows it is a file name only.
// A bad command line gives a short usage on standard error and status 2; a
// start-up that fails (no display, or none that answers within 10 s, a file
// that cannot be opened) gives status 1. The display is the first that
// answers in the toolkit's order (see DisplayProbe.h).
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/CommandLineInfo.h"
#include "app/DisplayProbe.h"
#include "app/PlatformPreference.h"
#include "app/FileName.h"
#include "app/FontWarmUp.h"
#include "app/StartupMessages.h"
#include "app/WinApp.h"
#include "base/FirstExpose.h"
#include "res/Resources.h"

namespace {

// "dremo 1.0.0.1": the program's name and the version block's file version,
// the one version every text of dremo gives.
QString VersionText() {
  const std::optional<res::VersionInfo> info = res::LoadVersion(1);
  if (!info) return QStringLiteral("dremo\n");
  const auto& v = info->fileVersion;
  QString name = info->String(QStringLiteral("InternalName"));
  if (name.isEmpty()) name = QStringLiteral("dremo");
  return QStringLiteral("%1 %2.%3.%4.%5\n").arg(name).arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

// --help's text. It is written out rather than made by the parser, which
// would name the program by the path it was started by and leave out "--"
// and the toolkit's options.
QString HelpText() {
  return QCoreApplication::translate(
      "main",
      "Usage: dremo [options] [FILE]\n"
      "       dremo [options] -- FILE\n"
      "Keeps the day's business and reminds you of each entry at its time.\n"
      "The list lives only while dremo runs: quitting, or midnight, discards it;\n"
      "Save writes an empty file.\n"
      "\n"
      "Options:\n"
      "  -h, --help            Displays this help.\n"
      "  -v, --version         Displays version information.\n"
      "  --                    Ends the options, the toolkit's too: what follows is\n"
      "                        a file name, also when it begins with \"-\".\n"
      "\n"
      "Toolkit options (Qt's own, before \"--\"), among them:\n"
      "  -platform NAME        The window system: xcb (X11) or wayland.\n"
      "  -display DISPLAY      The X11 display, for xcb.\n"
      "  -style STYLE          The widget style, such as Fusion.\n"
      "  -reverse              Lays the windows out right to left.\n"
      "\n"
      "Arguments:\n"
      "  FILE                  A document to open (nothing is read from it).\n");
}

void Print(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

// What the command line asks for, read before any window can be made, so
// that --help and --version work without a display.
struct CommandLine {
  std::optional<int> exitNow;  // set: print nothing more, end with this status
  QStringList operands;
  QString display;   // -display's value, for xcb
  QString platform;  // -platform's value
};

// The arguments as their bytes give them: a file name that is not valid
// UTF-8 stays the name of its file (see FileName.h).
QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(AfxDecodeFileName(QByteArray(argv[i])));
  return arguments;
}

QString ProgramName(int argc, char* argv[]) {
  return argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("dremo");
}

// "-platform xcb" and the like are Qt's own options, taken off the command
// line by QApplication later; they are known here so that they pass.
void AddToolkitOptions(QCommandLineParser& parser) {
  for (const char* const* name = AfxToolkitOptionsWithValue(); *name != nullptr; ++name) {
    QCommandLineOption option(QString::fromLatin1(*name));
    option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* const* name = AfxToolkitFlags(); *name != nullptr; ++name) {
    QCommandLineOption option(QString::fromLatin1(*name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// A command line answered at once: text on stream, then the status.
CommandLine EndWith(FILE* stream, const QString& text, int status) {
  Print(stream, text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n'));
  CommandLine result;
  result.exitNow = status;
  return result;
}

CommandLine ReadCommandLine(int argc, char* argv[]) {
  const QStringList arguments = Arguments(argc, argv);
  int coreArgc = AfxToolkitArgumentCount(argc, argv);
  QCoreApplication core(coreArgc, argv);
  const QString program = ProgramName(argc, argv);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QCoreApplication::translate("main", "Keeps the day's business and reminds you of each entry at its time."));
  // Single-dash words are read as long options, as Qt's own are written.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QCoreApplication::translate("main", "Displays this help."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QCoreApplication::translate("main", "A document to open (nothing is read from it)."),
                               QStringLiteral("[FILE]"));
  AddToolkitOptions(parser);

  const QString usage = QCoreApplication::translate("main", "Usage: %1 [options] [FILE]\nTry '%1 --help' for more information.\n")
                            .arg(program);
  if (!parser.parse(arguments)) return EndWith(stderr, QStringLiteral("%1: %2\n").arg(program, parser.errorText()) + usage, 2);
  if (parser.isSet(help)) return EndWith(stdout, HelpText(), 0);
  if (parser.isSet(version)) return EndWith(stdout, VersionText(), 0);
  const QStringList operands = parser.positionalArguments();
  if (operands.size() > 1)
    return EndWith(stderr, QCoreApplication::translate("main", "%1: only one file can be opened\n").arg(program) + usage, 2);
  if (operands.size() == 1 && operands.front().isEmpty())
    return EndWith(stderr, QCoreApplication::translate("main", "%1: the file name is empty\n").arg(program) + usage, 2);
  CommandLine result;
  result.operands = operands;
  result.display = parser.value(QStringLiteral("display"));
  result.platform = parser.value(QStringLiteral("platform"));
  return result;
}

// -platform's value, when given, comes before QT_QPA_PLATFORM: it becomes
// the platforms chosen too (argv keeps pointing at them while Qt lives).
void GivePlatformOption(const QString& platforms, int argc, char* argv[]) {
  static QByteArray value;
  for (int i = 1; i + 1 < argc && !platforms.isEmpty(); ++i) {
    if (std::strcmp(argv[i], "-platform") != 0 && std::strcmp(argv[i], "--platform") != 0) continue;
    value = platforms.toLocal8Bit();
    argv[++i] = value.data();
  }
}

// Qt 6.4's Wayland platform now and then hangs in its own teardown: the
// display's destructor waits for Qt's event thread, which is blocked for
// good in wl_display_read_events. When the application's work is done there
// is nothing left to save (the profile is written at each change, the
// documents are closed, launched programs are not waited for), so under
// Wayland the process ends here without that teardown. Leaks are still
// looked for in a sanitizer build: what Qt still holds is reachable.
[[noreturn]] void EndSkippingPlatformTeardown(int status) {
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

// The program's icon, for the windows that have none of their own (the
// dialogs), is given once the main window is on the screen: the main window
// would otherwise upload it ahead of its first picture. The main window's
// own icon comes first, so that it is uploaded once.
void GiveProgramIcon(const CWinApp& app) {
  const auto give = [] { QApplication::setWindowIcon(res::LoadIcon(128)); };
  QWidget* main = app.m_pMainWnd != nullptr ? app.m_pMainWnd->GetSafeHwnd() : nullptr;
  if (main != nullptr)
    AfxAfterFirstExpose(main, give);
  else
    give();
}

}  // namespace

int AfxWinMain(int argc, char* argv[]) {
  const CommandLine commandLine = ReadCommandLine(argc, argv);
  if (commandLine.exitNow) return *commandLine.exitNow;
  // The program's few threads (Qt's, the launcher's, the font warm-up) share
  // one allocation arena: each thread's first allocation would otherwise make
  // an arena of its own, with memory of its own, and none of them allocates
  // enough to wait for another.
  mallopt(M_ARENA_MAX, 1);
  const CFontWarmUp fonts;

  std::optional<CStartupMessages> startup(std::in_place, ProgramName(argc, argv), commandLine.display);
  // The first platform that answers, in the order the toolkit would try
  // them (or the program prefers), is the one Qt is given.
  const DisplayChoice display = AfxChooseDisplay(commandLine.platform, commandLine.display);
  if (display.problem) CStartupMessages::GiveUp(*display.problem);
  for (const QString& notice : display.notices)
    Print(stderr, ProgramName(argc, argv) + QStringLiteral(": ") + notice + QLatin1Char('\n'));
  // Qt reads only its options before "--": "dremo -- -reverse" opens the
  // file "-reverse" (an operand, already read above) and reverses nothing.
  int toolkitArgc = AfxToolkitArgumentCount(argc, argv);
  std::optional<CPlatformChoice> choice(std::in_place, display.platforms);
  GivePlatformOption(display.platforms, toolkitArgc, argv);
  QApplication qapp(toolkitArgc, argv);
  choice.reset();
  if (const std::optional<QString> lost = AfxToolkitDisplayLost()) CStartupMessages::GiveUp(*lost);
  startup.reset();
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fputs("dremo: no application object\n", stderr);
    return 1;
  }
  AfxWinInit(commandLine.operands);
  QApplication::setApplicationName(app->m_pszAppName);
  // The installed desktop entry's id (a compile definition of the build),
  // which Wayland desktops match the window to its entry (name, icon) by: it
  // is the window's app id there. X11 desktops match the WM_CLASS to the
  // entry's StartupWMClass.
  QGuiApplication::setDesktopFileName(QStringLiteral(DREMO_APP_ID));

  int status;
  if (!app->InitInstance()) {
    // Start-up failed; whatever went wrong has been told.
    app->CloseAllDocuments(TRUE);
    app->ExitInstance();
    status = 1;
  } else {
    GiveProgramIcon(*app);
    status = app->Run();
  }
  app->CloseAllDocuments(TRUE);
  // Windows closed in the last moments of the loop are deleted before the
  // toolkit goes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) EndSkippingPlatformTeardown(status);
  return status;
}

int main(int argc, char* argv[]) { return AfxWinMain(argc, argv); }
