#include "app/DisplayProbe.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include "app/StartupMessages.h"

namespace {

enum class Answer { Given, Refused };

Answer AskX(const QByteArray& display) {
  xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
  bool answered = xcb_connection_has_error(c) == 0;
  if (answered) {
    // The connection's set-up is answered; a request must be too.
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    answered = reply != nullptr;
    std::free(reply);
  }
  xcb_disconnect(c);
  return answered ? Answer::Given : Answer::Refused;
}

Answer AskWayland(const QByteArray& display) {
  wl_display* d = wl_display_connect(display.isEmpty() ? nullptr : display.constData());
  if (d == nullptr) return Answer::Refused;
  const bool answered = wl_display_roundtrip(d) >= 0;
  wl_display_disconnect(d);
  return answered ? Answer::Given : Answer::Refused;
}

// ask(display) on a thread of its own; nothing when it has not returned
// within the limit. That thread is then left waiting: the process is about to
// end, and nothing it holds is touched again. Without a thread to ask from,
// the display is left to Qt.
std::optional<Answer> AskWithin(Answer (*ask)(const QByteArray&), const QByteArray& display) {
  auto answer = std::make_shared<std::promise<Answer>>();
  std::future<Answer> future = answer->get_future();
  std::thread asker;
  try {
    asker = std::thread([answer, ask, display] { answer->set_value(ask(display)); });
  } catch (const std::system_error&) {
    return Answer::Given;
  }
  if (future.wait_for(std::chrono::milliseconds(kDisplayAnswerLimitMs)) != std::future_status::ready) {
    asker.detach();
    return std::nullopt;
  }
  asker.join();
  return future.get();
}

// The platforms Qt tries, in its order: -platform, else QT_QPA_PLATFORM,
// else Wayland first in a Wayland session, then X.
QStringList PlatformsTried(const QString& platformOption) {
  QString platforms = platformOption;
  if (platforms.isEmpty()) platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platforms.isEmpty())
    platforms = qgetenv("XDG_SESSION_TYPE") == "wayland" ? QStringLiteral("wayland;xcb") : QStringLiteral("xcb");
  QStringList names;
  for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    names.append(entry.section(QLatin1Char(':'), 0, 0).trimmed());
  return names;
}

QString NoAnswerWithin(const QString& display, const QString& source) {
  return CStartupMessages::NoAnswer(display, source) +
         QStringLiteral(" within %1 s").arg(kDisplayAnswerLimitMs / 1000);
}

}  // namespace

std::optional<QString> AfxDisplayThatDoesNotAnswer(const QString& platformOption, const QString& displayOption) {
  for (const QString& platform : PlatformsTried(platformOption)) {
    std::optional<Answer> answer;
    QString display, source;
    if (platform.startsWith(QLatin1String("xcb"))) {
      display = displayOption.isEmpty() ? qEnvironmentVariable("DISPLAY") : displayOption;
      source = displayOption.isEmpty() ? QStringLiteral("DISPLAY") : QStringLiteral("-display");
      if (display.isEmpty()) continue;  // Qt fails at once and says so
      answer = AskWithin(AskX, display.toLocal8Bit());
    } else if (platform.startsWith(QLatin1String("wayland"))) {
      // A socket handed over in WAYLAND_SOCKET can be used once only: Qt's.
      if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return std::nullopt;
      display = qEnvironmentVariable("WAYLAND_DISPLAY");
      source = QStringLiteral("WAYLAND_DISPLAY");
      // A socket name needs XDG_RUNTIME_DIR: without it Qt fails at once.
      if (!display.startsWith(QLatin1Char('/')) && qEnvironmentVariable("XDG_RUNTIME_DIR").isEmpty()) continue;
      answer = AskWithin(AskWayland, display.toLocal8Bit());
      if (display.isEmpty()) display = QStringLiteral("wayland-0");
    } else {
      return std::nullopt;  // no display to wait for (offscreen and the like)
    }
    if (!answer) return NoAnswerWithin(display, source);
    if (*answer == Answer::Given) return std::nullopt;
  }
  return std::nullopt;
}
