// The process entry: the command line the Linux way, then the application's
// start-up, its message loop and the exit status.
//
//   dremo [FILE]     start with a new document, or with FILE opened
//   dremo --help     the usage on standard output, status 0
//   dremo --version  the version on standard output, status 0
//
// A bad command line gives a short usage on standard error and status 2; a
// start-up that fails (no display, a file that cannot be opened) gives
// status 1.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "App.h"
#include "FileName.h"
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
  QString display;  // -display's value, for xcb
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

CommandLine ReadCommandLine(int argc, char* argv[]) {
  CommandLine result;
  const QStringList arguments = Arguments(argc, argv);
  int coreArgc = argc;
  QCoreApplication core(coreArgc, argv);
  const QString program = ProgramName(argc, argv);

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
  if (!parser.parse(arguments)) {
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
  result.display = parser.value(QStringLiteral("display"));
  if (result.operands.size() > 1) {
    Print(stderr, QCoreApplication::translate("main", "%1: only one file can be opened\n").arg(program) + usage);
    result.exitNow = 2;
  } else if (result.operands.size() == 1 && result.operands.front().isEmpty()) {
    Print(stderr, QCoreApplication::translate("main", "%1: the file name is empty\n").arg(program) + usage);
    result.exitNow = 2;
  }
  return result;
}

// Qt ends the process with an abort when no platform plugin can start: no
// display, or one that cannot be reached. While the toolkit starts, its
// messages are held back; a fatal one becomes one line naming the display
// and its variable, and the status of a failed start-up. When the start
// succeeds, the messages held back go out as they came.
class StartupMessages {
 public:
  StartupMessages(QString program, QString displayOption) {
    s_program = std::move(program);
    s_displayOption = std::move(displayOption);
    s_previous = qInstallMessageHandler(&Hold);
  }
  ~StartupMessages() {
    qInstallMessageHandler(s_previous);
    for (const Held& m : s_held) {
      const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
      s_previous(m.type, context, m.text);
    }
    s_held.clear();
  }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

 private:
  struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
      s_held.append({type, QByteArray(context.category != nullptr ? context.category : "default"), text});
      return;
    }
    std::fprintf(stderr, "%s: %s\n", qPrintable(s_program), qPrintable(DisplayProblem(text)));
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(1);
  }

  // What could not be opened, from the plugins that Qt says it tried.
  static QString DisplayProblem(const QString& fatalText) {
    QStringList problems;
    static const QRegularExpression plugin(QStringLiteral("platform plugin \"([^\"]*)\""));
    for (const Held& m : s_held) {
      const QRegularExpressionMatch match = plugin.match(m.text);
      if (!match.hasMatch()) continue;
      const QString name = match.captured(1);
      QString problem;
      if (name.startsWith(QLatin1String("xcb")) && !s_displayOption.isEmpty())
        problem = NoAnswer(s_displayOption, QStringLiteral("-display"));
      else if (name.startsWith(QLatin1String("xcb")))
        problem = VariableProblem("DISPLAY");
      else if (name.startsWith(QLatin1String("wayland")))
        problem = VariableProblem("WAYLAND_DISPLAY");
      else
        problem = QStringLiteral("the platform plugin \"%1\" could not start").arg(name);
      if (!problems.contains(problem)) problems.append(problem);
    }
    if (problems.isEmpty()) problems.append(fatalText.section(QLatin1Char('\n'), 0, 0).trimmed());
    return QStringLiteral("cannot open the display: ") + problems.join(QStringLiteral("; "));
  }

  static QString VariableProblem(const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty()) return QStringLiteral("%1 is not set").arg(QLatin1String(variable));
    return NoAnswer(value, QLatin1String(variable));
  }
  static QString NoAnswer(const QString& display, const QString& source) {
    return QStringLiteral("no display answers at \"%1\" (%2)").arg(display, source);
  }

  static inline QString s_program;
  static inline QString s_displayOption;
  static inline QtMessageHandler s_previous = nullptr;
  static inline QList<Held> s_held;
};

}  // namespace

int AfxWinMain(int argc, char* argv[]) {
  const CommandLine commandLine = ReadCommandLine(argc, argv);
  if (commandLine.exitNow) return *commandLine.exitNow;

  std::optional<StartupMessages> startup(std::in_place, ProgramName(argc, argv), commandLine.display);
  QApplication qapp(argc, argv);
  startup.reset();
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fputs("dremo: no application object\n", stderr);
    return 1;
  }
  AfxWinInit(commandLine.operands);
  QApplication::setApplicationName(app->m_pszAppName);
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
  return status;
}

int main(int argc, char* argv[]) { return AfxWinMain(argc, argv); }
