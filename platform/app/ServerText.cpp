/*
 * Formats libwayland's log messages, escapes them and either writes them to standard error or,
 * while g_capturing is set, gathers them in g_captured. CWaylandMessageCapture switches between
 * the two.
 */
#include "app/ServerText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include <wayland-client-core.h>

namespace {

bool g_capturing = false;
QByteArray g_captured;

void WriteEscapedWaylandMessage(const char* format, va_list args) {
  char text[1024];
  const int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) return;
  // vsnprintf returns the length of the whole message, so a result of 2000 is cut to the 1023
  // bytes that text holds before its null.
  QByteArray message(text, std::min<int>(n, int(sizeof text) - 1));
  const bool lineEnds = message.endsWith('\n');
  if (lineEnds) message.chop(1);
  QByteArray line = AfxEscapedServerText(message);
  if (g_capturing) {
    g_captured += (g_captured.isEmpty() ? "" : "; ") + line;
    return;
  }
  if (lineEnds) line += '\n';
  // write() bypasses stdio's buffer, so text already waiting there goes out first to keep the
  // order.
  std::fflush(stderr);
  for (qsizetype written = 0; written < line.size();) {
    const ssize_t w = ::write(STDERR_FILENO, line.constData() + written, size_t(line.size() - written));
    if (w <= 0) return;
    written += w;
  }
}

}  // namespace

QByteArray AfxEscapedServerText(const QByteArray& text) {
  static const char kHex[] = "0123456789abcdef";
  QByteArray out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      // High half first: the byte 0x1b becomes \x1b.
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    }
  }
  return out;
}

void AfxEscapeWaylandMessages() { wl_log_set_handler_client(&WriteEscapedWaylandMessage); }

CWaylandMessageCapture::CWaylandMessageCapture() {
  g_captured.clear();
  g_capturing = true;
}

CWaylandMessageCapture::~CWaylandMessageCapture() { g_capturing = false; }

QByteArray CWaylandMessageCapture::Take() {
  g_capturing = false;
  QByteArray taken;
  // The swap also leaves g_captured empty.
  taken.swap(g_captured);
  return taken;
}
