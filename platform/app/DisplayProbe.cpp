#include "app/DisplayProbe.h"

#include <QByteArray>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include "app/PlatformOrder.h"
#include "app/ServerText.h"
#include "app/SocketDeadline.h"
#include "app/StartupMessages.h"

namespace {

enum class Outcome {
  Answers,
  Fails,     // no server there, the connection closed, nothing to ask
  Silent,    // no answer within the limit
  Refused,   // the server or the runtime folder refused
  Unasked,   // Qt's to try
};

struct Asked {
  Outcome outcome;
  QString problem;
};

// libxcb writes the reason an X server gives for refusing a connection
// straight to standard error. While a capture lives, standard error is a
// memory file of its own; Take() gives standard error back and returns what
// was written to it.
class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    std::fflush(stderr);
    m_file = ::memfd_create("dremo-display-refusal", MFD_CLOEXEC);
    m_saved = m_file >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
    if (m_saved >= 0 && ::dup2(m_file, STDERR_FILENO) < 0) Restore();
  }
  ~StandardErrorCapture() {
    Restore();
    if (m_file >= 0) ::close(m_file);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  QByteArray Take(int maxBytes) {
    Restore();
    QByteArray text(maxBytes, '\0');
    const ssize_t n = m_file >= 0 ? ::pread(m_file, text.data(), size_t(maxBytes), 0) : 0;
    text.truncate(n > 0 ? int(n) : 0);
    return text;
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    m_saved = -1;
  }

  int m_file = -1;
  int m_saved = -1;
};

QString NoAnswerWithin(const QString& display, const QString& source) {
  return CStartupMessages::NoAnswer(display, source) +
         QStringLiteral(" within %1 s").arg(kDisplayAnswerLimitMs / 1000);
}

Asked AskX(const QString& displayOption) {
  const QString display = displayOption.isEmpty() ? qEnvironmentVariable("DISPLAY") : displayOption;
  const QString source = displayOption.isEmpty() ? QStringLiteral("DISPLAY") : QStringLiteral("-display");
  if (display.isEmpty()) return {Outcome::Fails, QStringLiteral("DISPLAY is not set")};
  const CSocketDeadline deadline(kDisplayAnswerLimitMs);
  StandardErrorCapture capture;
  xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  const QByteArray refusal = capture.Take(512).trimmed();
  bool answered = xcb_connection_has_error(c) == 0;
  if (answered) {
    // The connection's set-up is answered; a request must be too.
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    answered = reply != nullptr;
    std::free(reply);
  }
  xcb_disconnect(c);
  if (answered) return {Outcome::Answers, QString()};
  if (deadline.Passed()) return {Outcome::Silent, NoAnswerWithin(display, source)};
  if (!refusal.isEmpty())
    return {Outcome::Refused, QStringLiteral("the display \"%1\" (%2) refuses the connection: \"%3\"")
                                  .arg(display, source, QString::fromLatin1(AfxEscapedServerText(refusal)))};
  return {Outcome::Fails, CStartupMessages::NoAnswer(display, source)};
}

// libwayland finds a socket named in WAYLAND_DISPLAY in the runtime folder,
// which must be the user's own and writable by nobody else: a socket planted
// there by another user would be taken for the compositor.
std::optional<QString> RuntimeFolderProblem() {
  const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;  // the connection fails
  const QString shown = QString::fromLocal8Bit(folder);
  if (st.st_uid != ::geteuid())
    return QStringLiteral("the runtime folder \"%1\" (XDG_RUNTIME_DIR) belongs to another user").arg(shown);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return QStringLiteral("the runtime folder \"%1\" (XDG_RUNTIME_DIR) is writable by others").arg(shown);
  return std::nullopt;
}

Asked AskWayland() {
  // A connection handed over in WAYLAND_SOCKET can be used once only: Qt's.
  if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return {Outcome::Unasked, QString()};
  const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
  const QString source = QStringLiteral("WAYLAND_DISPLAY");
  if (!name.startsWith(QLatin1Char('/'))) {
    // Without a runtime folder there is nothing to ask: no display is named.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
      return {Outcome::Fails, name.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY is not set")
                                             : QStringLiteral("XDG_RUNTIME_DIR is not set")};
    if (const std::optional<QString> problem = RuntimeFolderProblem()) return {Outcome::Refused, *problem};
  }
  AfxEscapeWaylandMessages();
  const CSocketDeadline deadline(kDisplayAnswerLimitMs);
  CWaylandMessageCapture messages;
  wl_display* d = wl_display_connect(name.isEmpty() ? nullptr : name.toLocal8Bit().constData());
  const bool answered = d != nullptr && wl_display_roundtrip(d) >= 0;
  if (d != nullptr) wl_display_disconnect(d);
  const QByteArray error = messages.Take();
  const QString shown = name.isEmpty() ? QStringLiteral("wayland-0") : name;
  if (answered) return {Outcome::Answers, QString()};
  if (deadline.Passed()) return {Outcome::Silent, NoAnswerWithin(shown, source)};
  if (d != nullptr && !error.isEmpty())
    return {Outcome::Refused, QStringLiteral("the display \"%1\" (%2) ends the connection with an error: \"%3\"")
                                  .arg(shown, source, QString::fromLatin1(error))};
  if (d == nullptr && name.isEmpty()) return {Outcome::Fails, QStringLiteral("WAYLAND_DISPLAY is not set")};
  return {Outcome::Fails, CStartupMessages::NoAnswer(shown, source)};
}

Asked Ask(const QString& platform, const QString& displayOption) {
  if (platform == QLatin1String("xcb")) return AskX(displayOption);
  if (platform.startsWith(QLatin1String("wayland"))) return AskWayland();
  return {Outcome::Unasked, QString()};  // no display to wait for (offscreen and the like)
}

}  // namespace

DisplayChoice AfxChooseDisplay(const QString& platformOption, const QString& displayOption) {
  const QStringList order = AfxPlatformOrder(platformOption);
  DisplayChoice choice;
  QStringList problems;
  QStringList notices;
  for (int i = 0; i < order.size(); ++i) {
    const QString platform = AfxPlatformName(order.at(i));
    const Asked asked = Ask(platform, displayOption);
    if (asked.outcome == Outcome::Answers || asked.outcome == Outcome::Unasked) {
      choice.platforms = asked.outcome == Outcome::Answers ? order.at(i) : order.mid(i).join(QLatin1Char(';'));
      choice.notices = notices;
      return choice;
    }
    if (!problems.contains(asked.problem)) problems.append(asked.problem);
    if (asked.outcome == Outcome::Silent || asked.outcome == Outcome::Refused)
      notices.append(QStringLiteral("the platform \"%1\" is not used: %2").arg(platform, asked.problem));
  }
  // No platform at all is Qt's to tell.
  if (!problems.isEmpty()) choice.problem = problems.join(QStringLiteral("; "));
  return choice;
}

std::optional<QString> AfxToolkitDisplayLost() {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return std::nullopt;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* display = native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                                    : nullptr;
  if (display == nullptr) return std::nullopt;
  // A queue of its own, so that none of Qt's events is dispatched here.
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_callback* done = wl_display_sync(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
  wl_callback_destroy(done);
  wl_event_queue_destroy(queue);
  if (answered) return std::nullopt;
  const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
  const QString shown = name.isEmpty() ? QStringLiteral("wayland-0") : name;
  return CStartupMessages::NoAnswer(shown, QStringLiteral("WAYLAND_DISPLAY"));
}
