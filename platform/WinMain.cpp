// The process entry: the command line the Linux way, then the application's
// start-up, its message loop and the exit status.
//
//   dremo [FILE]     start with a new document, or with FILE opened
//   dremo --help     the usage on standard output, status 0
//   dremo --version  the version on standard output, status 0
//
// A bad command line gives a short usage on standard error and status 2; a
// start-up that fails (a file that cannot be opened) gives status 1.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "App.h"
#include "Resources.h"

namespace {

// "1.0.0.1" from the version block's file version, and its product name.
QString VersionText() {
  const std::optional<res::VersionInfo> info = res::LoadVersion(1);
  if (!info) return QStringLiteral("dremo\n");
  const auto& v = info->fileVersion;
  QString name = info->String(QStringLiteral("InternalName"));
  if (name.isEmpty()) name = QStringLiteral("dremo");
  QString text = QStringLiteral("%1 %2.%3.%4.%5\n").arg(name).arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
  const QString product = info->String(QStringLiteral("ProductName"));
  if (!product.isEmpty()) text += product + QLatin1Char('\n');
  return text;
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
};

CommandLine ReadCommandLine(int argc, char* argv[]) {
  CommandLine result;
  int coreArgc = argc;
  QCoreApplication core(coreArgc, argv);
  const QString program = QFileInfo(QCoreApplication::arguments().value(0, QStringLiteral("dremo"))).fileName();

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QCoreApplication::translate("main", "Keeps the day's business and reminds you of each entry at its time."));
  // "-platform xcb" and the like are Qt's own options, taken off the command
  // line by QApplication later; single-dash words are read as long options so
  // that they pass here.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QCoreApplication::translate("main", "Displays this help."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QCoreApplication::translate("main", "A document to open (nothing is read from it)."),
                               QStringLiteral("[FILE]"));
  for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry",
                           "qwindowgeometry", "qwindowicon", "qwindowtitle", "style", "stylesheet", "session",
                           "name", "title"}) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : {"reverse", "nograb", "dograb", "sync", "widgetcount"}) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  const QString usage = QCoreApplication::translate("main", "Usage: %1 [options] [FILE]\nTry '%1 --help' for more information.\n")
                            .arg(program);
  if (!parser.parse(QCoreApplication::arguments())) {
    Print(stderr, QStringLiteral("%1: %2\n").arg(program, parser.errorText()) + usage);
    result.exitNow = 2;
    return result;
  }
  if (parser.isSet(help)) {
    QString text = parser.helpText();
    if (!text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    Print(stdout, text);
    result.exitNow = 0;
    return result;
  }
  if (parser.isSet(version)) {
    Print(stdout, VersionText());
    result.exitNow = 0;
    return result;
  }
  result.operands = parser.positionalArguments();
  if (result.operands.size() > 1) {
    Print(stderr, QCoreApplication::translate("main", "%1: only one file can be opened\n").arg(program) + usage);
    result.exitNow = 2;
  } else if (result.operands.size() == 1 && result.operands.front().isEmpty()) {
    Print(stderr, QCoreApplication::translate("main", "%1: the file name is empty\n").arg(program) + usage);
    result.exitNow = 2;
  }
  return result;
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

}  // namespace

int AfxWinMain(int argc, char* argv[]) {
  const CommandLine commandLine = ReadCommandLine(argc, argv);
  if (commandLine.exitNow) return *commandLine.exitNow;

  QApplication qapp(argc, argv);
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
  QApplication::setWindowIcon(res::LoadIcon(128));

  int status;
  if (!app->InitInstance()) {
    // Start-up failed; whatever went wrong has been told.
    app->CloseAllDocuments(TRUE);
    app->ExitInstance();
    status = 1;
  } else {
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
