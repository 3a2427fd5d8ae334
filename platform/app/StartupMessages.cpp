/*
 * Collects Qt's messages while a CStartupMessages lives and then passes them to the handler
 * installed before it. A message that tells of a failed or lost display goes to GiveUp instead,
 * which prints one line and ends the process. The state is static because Qt's message handler and
 * the exit function are plain functions with no object to work on.
 */
#include "app/StartupMessages.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

CStartupMessages::CStartupMessages(QString program, QString displayOption) {
  // A static local, so the exit function is registered once however many objects are made.
  static const bool releasedAtExit = std::atexit(&ReleaseHeldAtExit) == 0;
  Q_UNUSED(releasedAtExit);
  const std::lock_guard<std::mutex> lock(s_lock);
  s_program = std::move(program);
  s_displayOption = std::move(displayOption);
  s_startingThread = std::this_thread::get_id();
  s_holding = true;
  // Installed under the lock: a message arriving from another thread meanwhile waits in Hold until
  // s_previous is set.
  s_previous = qInstallMessageHandler(&Hold);
}

CStartupMessages::~CStartupMessages() {
  const std::lock_guard<std::mutex> lock(s_lock);
  qInstallMessageHandler(s_previous);
  s_holding = false;
  ReleaseHeld();
}

void CStartupMessages::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::lock_guard<std::mutex> lock(s_lock);
  // Each of these ends the process within Qt's start: nothing after it could run.
  if (type == QtFatalMsg) GiveUp(DisplayProblem(text));
  if (const std::optional<QString> lost = LostDisplay(text)) GiveUp(*lost);
  // The category is copied, since the context's pointers need not outlive this call.
  s_held.append({type, QByteArray(context.category != nullptr ? context.category : "default"), text});
  if (std::this_thread::get_id() != s_startingThread) ReleaseHeld();
}

void CStartupMessages::ReleaseHeld() {
  for (const Held& m : s_held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
    s_previous(m.type, context, m.text);
  }
  s_held.clear();
}

// exit() does not unwind the stack, so the destructor of an object living there would not run to
// release the messages.
void CStartupMessages::ReleaseHeldAtExit() {
  const std::lock_guard<std::mutex> lock(s_lock);
  if (s_holding) ReleaseHeld();
}

void CStartupMessages::GiveUp(const QString& problem) {
  // Two threads may give up at once (Qt's Wayland thread and the starting
  // one): the first one's line is the one line; the other waits for the end.
  static std::mutex givingUp;
  givingUp.lock();
  std::fprintf(stderr, "%s: cannot open the display: %s\n", qPrintable(s_program), qPrintable(problem));
  std::fflush(stderr);
  std::fflush(stdout);
  // _Exit runs no exit functions: ReleaseHeldAtExit would wait for s_lock, which Hold still has
  // when it calls here. It need not flush stdio either, hence the flushes above.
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
    if (name.startsWith(QLatin1String("xcb")))
      problem = XDisplayProblem();
    else if (name.startsWith(QLatin1String("wayland")))
      problem = VariableProblem("WAYLAND_DISPLAY");
    else
      problem = QStringLiteral("the platform plugin \"%1\" could not start").arg(name);
    // "wayland" and "wayland-egl" lead to the same problem, which is told once.
    if (!problems.contains(problem)) problems.append(problem);
  }
  // Without a plugin named in the held messages, the first line of Qt's fatal text has to do.
  if (problems.isEmpty()) problems.append(fatalText.section(QLatin1Char('\n'), 0, 0).trimmed());
  return problems.join(QStringLiteral("; "));
}

std::optional<QString> CStartupMessages::LostDisplay(const QString& text) {
  if (text.startsWith(QLatin1String("The Wayland connection broke")) ||
      text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"))) {
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    // libwayland connects to wayland-0 when the variable is unset, so that is the display that was
    // lost.
    return NoAnswer(name.isEmpty() ? QStringLiteral("wayland-0") : name, QStringLiteral("WAYLAND_DISPLAY"));
  }
  if (text.startsWith(QLatin1String("The X11 connection broke"))) return XDisplayProblem();
  return std::nullopt;
}

QString CStartupMessages::XDisplayProblem() {
  if (!s_displayOption.isEmpty()) return NoAnswer(s_displayOption, QStringLiteral("-display"));
  return VariableProblem("DISPLAY");
}

QString CStartupMessages::VariableProblem(const char* variable) {
  const QString value = qEnvironmentVariable(variable);
  if (value.isEmpty()) return QStringLiteral("%1 is not set").arg(QLatin1String(variable));
  return NoAnswer(value, QLatin1String(variable));
}

QString CStartupMessages::NoAnswer(const QString& display, const QString& source) {
  // Both arguments are filled in by one call, so a "%2" inside display stays as it is.
  return QStringLiteral("no display answers at \"%1\" (%2)").arg(display, source);
}
