/*
 * Converts file names between bytes and text so that decoding and then encoding restores the same
 * bytes. Decoding looks for a valid UTF-8 sequence at the current position and, where there is
 * none, turns a single byte into a lone low surrogate. Encoding recognises those surrogates and
 * writes the bytes back. Encoded surrogates are refused as UTF-8, so a decoded character cannot be
 * confused with an escaped byte.
 */
#include "app/FileName.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 0x80..0xFF

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at data[i], or 0 when there is none
// (a stray byte, a truncated, overlong or surrogate sequence, or a value
// beyond U+10FFFF).
int ValidSequenceLength(const unsigned char* data, int size, int i, char32_t& value) {
  const unsigned char lead = data[i];
  int length;
  char32_t min;
  if (lead < 0x80) {
    value = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > size) return 0;
  for (int k = 1; k < length; ++k) {
    if (!IsContinuation(data[i + k])) return 0;
    value = (value << 6) | (data[i + k] & 0x3F);
  }
  // The minimum catches overlong forms: C0 AF would give 0x2F, below 0x80, so it is refused and
  // the decoder keeps both bytes one by one.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(QByteArray& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

QString AfxDecodeFileName(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const int size = int(bytes.size());
  QString name;
  name.reserve(size);
  for (int i = 0; i < size;) {
    char32_t value = 0;
    const int length = ValidSequenceLength(data, size, i, value);
    // Only one byte is consumed, so a valid sequence right after a stray byte is still found. A
    // lone 0xE9 becomes U+DCE9.
    if (length == 0) {
      name += QChar(char16_t(kEscapeBase + data[i]));
      ++i;
      continue;
    }
    if (value < 0x10000) {
      name += QChar(char16_t(value));
    } else {
      name += QChar(QChar::highSurrogate(value));
      name += QChar(QChar::lowSurrogate(value));
    }
    i += length;
  }
  return name;
}

QByteArray AfxEncodeFileName(const QString& name) {
  QByteArray out;
  out.reserve(name.size());
  for (int i = 0; i < name.size(); ++i) {
    const char16_t u = name.at(i).unicode();
    // Pairs are tested first, so the low half of a real character such as U+1F480 (D83D DC80) is
    // not taken for an escaped byte 0x80.
    if (QChar::isHighSurrogate(u) && i + 1 < name.size() && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
      AppendUtf8(out, QChar::surrogateToUcs4(u, name.at(i + 1).unicode()));
      ++i;
    } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
      out += char(u - kEscapeBase);
    } else if (QChar::isSurrogate(u)) {
      AppendUtf8(out, 0xFFFD);  // as Qt encodes a lone surrogate
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}
