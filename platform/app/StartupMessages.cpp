/*
 * Holds back Qt's messages from constructor to destructor and searches them for the cause when a
 * fatal one arrives. Qt takes a plain function as its handler, so the state is static and only one
 * object may exist at a time. After a good start the destructor replays the messages in order
 * through the earlier handler. After a fatal one Hold ends the process through GiveUp, and the
 * destructor does not run.
 */
#include "app/StartupMessages.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

CStartupMessages::CStartupMessages(QString program, QString displayOption) {
  s_program = std::move(program);
  s_displayOption = std::move(displayOption);
  s_previous = qInstallMessageHandler(&Hold);
}

CStartupMessages::~CStartupMessages() {
  // The earlier handler comes back before the replay, so a message logged meanwhile is not
  // appended to s_held while the loop walks it.
  qInstallMessageHandler(s_previous);
  for (const Held& m : s_held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
    s_previous(m.type, context, m.text);
  }
  s_held.clear();
}

void CStartupMessages::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    s_held.append({type, QByteArray(context.category != nullptr ? context.category : "default"), text});
    return;
  }
  // Ends here, within Qt's start: nothing after it could run.
  GiveUp(DisplayProblem(text));
}

void CStartupMessages::GiveUp(const QString& problem) {
  std::fprintf(stderr, "%s: cannot open the display: %s\n", qPrintable(s_program), qPrintable(problem));
  // Both streams are flushed by hand because _Exit runs no exit handlers or static destructors and
  // may drop buffered text.
  std::fflush(stderr);
  std::fflush(stdout);
  std::_Exit(1);
}

QString CStartupMessages::DisplayProblem(const QString& fatalText) {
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
    // Several plugins can share one cause: "wayland" and "wayland-egl" both lead to
    // WAYLAND_DISPLAY, which is then named once.
    if (!problems.contains(problem)) problems.append(problem);
  }
  // No held message named a plugin, so the first line of the fatal text stands in.
  if (problems.isEmpty()) problems.append(fatalText.section(QLatin1Char('\n'), 0, 0).trimmed());
  return problems.join(QStringLiteral("; "));
}

QString CStartupMessages::VariableProblem(const char* variable) {
  const QString value = qEnvironmentVariable(variable);
  if (value.isEmpty()) return QStringLiteral("%1 is not set").arg(QLatin1String(variable));
  return NoAnswer(value, QLatin1String(variable));
}

QString CStartupMessages::NoAnswer(const QString& display, const QString& source) {
  return QStringLiteral("no display answers at \"%1\" (%2)").arg(display, source);
}
