#include "app/IniList.h"

#include <map>
#include <vector>

#include "app/FileName.h"

namespace {

const char kEntryPrefix[] = "File";

struct Line {
  int begin;  // the line's first byte
  int end;    // one past its line break (or the end of the data)
};

// A UTF-8 byte-order mark that may begin the file; QSettings skips it.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

int ByteOrderMarkLength(const QByteArray& data) {
  return data.startsWith(kByteOrderMark) ? int(sizeof(kByteOrderMark)) - 1 : 0;
}

// The file's logical lines after a byte-order mark: a backslash escapes the
// byte after it, so that a backslash before a line break continues the line,
// as QSettings reads it.
std::vector<Line> SplitLines(const QByteArray& data) {
  std::vector<Line> lines;
  int begin = ByteOrderMarkLength(data);
  for (int i = begin; i < data.size(); ++i) {
    if (data[i] == '\\') {
      ++i;
    } else if (data[i] == '\n') {
      lines.push_back({begin, i + 1});
      begin = i + 1;
    }
  }
  if (begin < data.size()) lines.push_back({begin, int(data.size())});
  return lines;
}

// A section name or a key as QSettings escapes it: %XX and %UXXXX.
QString UnescapeKey(const QByteArray& key) {
  QByteArray raw;
  QString out;
  for (int i = 0; i < key.size(); ++i) {
    if (key[i] == '%' && i + 5 < key.size() && key[i + 1] == 'U') {
      bool ok = false;
      const uint u = key.mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        out += AfxDecodeFileName(raw);
        raw.clear();
        out += QChar(char16_t(u));
        i += 5;
        continue;
      }
    }
    if (key[i] == '%' && i + 2 < key.size()) {
      bool ok = false;
      const uint b = key.mid(i + 1, 2).toUInt(&ok, 16);
      if (ok) {
        raw += char(b);
        i += 2;
        continue;
      }
    }
    raw += key[i];
  }
  return out + AfxDecodeFileName(raw);
}

QByteArray EscapeSection(const QString& section) {
  QByteArray out;
  for (char c : section.toUtf8()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.';
    out += plain ? QByteArray(1, c) : '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
  }
  return out;
}

// The section that a header line names, or a null string when the line is
// no header.
QString HeaderName(const QByteArray& line) {
  const QByteArray t = line.trimmed();
  if (!t.startsWith('[')) return QString();
  const int close = t.indexOf(']');
  if (close < 0) return QString();
  const QString name = UnescapeKey(t.mid(1, close - 1));
  return name.isNull() ? QStringLiteral("") : name;
}

// The number n of a "Filen=" line, n in 1..nMax, or 0. Only the key as the
// list is written counts (no blanks, escapes, sign or leading zero): any other
// line is not the list's and stays as it is.
int EntryNumber(const QByteArray& line, int nMax) {
  const int prefix = int(sizeof(kEntryPrefix)) - 1;
  if (!line.startsWith(kEntryPrefix)) return 0;
  int n = 0;
  int i = prefix;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    if ((i == prefix && line[i] == '0') || n > nMax) return 0;
    n = n * 10 + (line[i] - '0');
  }
  return i > prefix && i < line.size() && line[i] == '=' && n <= nMax ? n : 0;
}

// Collects a value's text: runs of plain bytes (decoded as file names) and
// characters given by escapes.
class ValueText {
 public:
  void AddByte(char c) { m_raw += c; }
  void AddChar(char16_t c) {
    Flush();
    m_text += QChar(c);
  }
  QString Take() {
    Flush();
    QString t = m_text;
    m_text.clear();
    return t;
  }
  bool Empty() const { return m_raw.isEmpty() && m_text.isEmpty(); }

 private:
  void Flush() {
    m_text += AfxDecodeFileName(m_raw);
    m_raw.clear();
  }
  QByteArray m_raw;
  QString m_text;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the escape after the backslash at v[i]; returns the index of its last byte.
int ReadEscape(const QByteArray& v, int i, ValueText& text) {
  if (i + 1 >= v.size()) return i;
  const char c = v[++i];
  static const std::map<char, char> simple = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'},
                                              {'t', '\t'}, {'v', '\v'}, {'"', '"'},  {'\'', '\''}, {'\\', '\\'},
                                              {'?', '?'}};
  if (const auto it = simple.find(c); it != simple.end()) {
    text.AddByte(it->second);
  } else if (c == 'x') {
    uint value = 0;
    while (i + 1 < v.size() && HexDigit(v[i + 1]) >= 0) value = (value << 4) | uint(HexDigit(v[++i]));
    text.AddChar(char16_t(value));
  } else if (c >= '0' && c <= '7') {
    uint value = uint(c - '0');
    while (i + 1 < v.size() && v[i + 1] >= '0' && v[i + 1] <= '7') value = (value << 3) | uint(v[++i] - '0');
    text.AddChar(char16_t(value));
  }
  // A line break after the backslash continues the value; any other byte is
  // dropped, as QSettings drops it.
  return i;
}

// A value as QSettings reads it: quotes, escapes, a ';' that begins a comment
// and ',' between the items of a list. Null when it is no single string.
QString UnescapeValue(const QByteArray& v) {
  QStringList items;
  ValueText text;
  QByteArray pendingSpace;  // blanks outside quotes, kept only between other bytes
  bool inQuotes = false;
  bool ended = false;
  for (int i = 0; i < v.size() && !ended; ++i) {
    const char c = v[i];
    if (!inQuotes && (c == ',' || c == ';' || c == '\n' || c == '\r')) {
      items.append(text.Take());
      pendingSpace.clear();
      ended = c != ',';
      continue;
    }
    if (!inQuotes && (c == ' ' || c == '\t')) {
      if (!text.Empty()) pendingSpace += c;
      continue;
    }
    for (char blank : pendingSpace) text.AddByte(blank);
    pendingSpace.clear();
    if (c == '"')
      inQuotes = !inQuotes;
    else if (c == '\\')
      i = ReadEscape(v, i, text);
    else
      text.AddByte(c);
  }
  if (!ended) items.append(text.Take());
  if (items.size() != 1) return QString();
  QString value = items.front();
  if (value.startsWith(QLatin1Char('@'))) {
    // "@@" stands for a leading "@"; anything else after "@" is no string.
    if (!value.startsWith(QLatin1String("@@"))) return QString();
    value.remove(0, 1);
  }
  return value;
}

QByteArray EscapeValue(const QString& value) {
  const QByteArray bytes = AfxEncodeFileName(value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value);
  QByteArray out;
  bool needsQuotes = false;
  bool escapeNextIfHex = false;
  for (char c : bytes) {
    const uchar u = uchar(c);
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    if (escapeNextIfHex && HexDigit(c) >= 0) {
      out += "\\x" + QByteArray::number(u, 16);
      continue;
    }
    escapeNextIfHex = false;
    switch (c) {
      case '\0': out += "\\0"; escapeNextIfHex = true; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (u <= 0x1F || u == 0x7F) {
          out += "\\x" + QByteArray::number(u, 16);
          escapeNextIfHex = true;
        } else {
          out += c;  // bytes from 0x80 on are the name's own
        }
    }
  }
  if (needsQuotes || out.startsWith(' ') || out.endsWith(' ')) out = '"' + out + '"';
  return out;
}

}  // namespace

QStringList IniReadList(const QByteArray& data, const QString& section, int nMax) {
  std::map<int, QString> entries;  // a key given twice: the last one counts, as in QSettings
  bool inSection = false;
  for (const Line& line : SplitLines(data)) {
    const QByteArray text = data.mid(line.begin, line.end - line.begin);
    const QString header = HeaderName(text);
    if (!header.isNull()) {
      inSection = header == section;
      continue;
    }
    if (!inSection) continue;
    const int n = EntryNumber(text, nMax);
    if (n == 0) continue;
    QByteArray value = text.mid(text.indexOf('=') + 1);
    entries[n] = UnescapeValue(value.trimmed());
  }
  QStringList list;
  for (const auto& [n, value] : entries) {
    if (!value.isEmpty() && !list.contains(value)) list.append(value);
  }
  return list;
}

QByteArray IniReplaceList(const QByteArray& data, const QString& section, int nMax, const QStringList& list) {
  QByteArray entries;
  for (int i = 0; i < list.size(); ++i)
    entries += kEntryPrefix + QByteArray::number(i + 1) + '=' + EscapeValue(list.at(i)) + '\n';

  QByteArray out = data.left(ByteOrderMarkLength(data));
  const int bom = out.size();
  bool inSection = false;
  bool placed = false;
  for (const Line& line : SplitLines(data)) {
    QByteArray text = data.mid(line.begin, line.end - line.begin);
    const QString header = HeaderName(text);
    if (!header.isNull()) {
      inSection = header == section;
      out += text;
      if (inSection && !placed) {
        if (!out.endsWith('\n')) out += '\n';
        out += entries;
        placed = true;
      }
      continue;
    }
    if (inSection && EntryNumber(text, nMax) > 0) continue;
    out += text;
  }
  if (!placed) {
    if (out.size() > bom && !out.endsWith('\n')) out += '\n';
    if (out.size() > bom) out += '\n';
    out += '[' + EscapeSection(section) + "]\n" + entries;
  }
  return out;
}
