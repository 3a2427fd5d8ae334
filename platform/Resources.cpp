// Loaders for the resource script res/Dremo.rc.json.
//
// The script is read and checked once, on the first request; a script that
// cannot be read or is malformed anywhere is reported with one line on
// standard error, and every loader then returns nothing.
#include "Resources.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace res {

// Scans the strings in script order. The match is exact, case included, and version() refuses a
// repeated key, so the first hit is the only one.
QString VersionInfo::String(const QString& key) const {
  for (const auto& kv : strings)
    if (kv.first == key) return kv.second;
  return QString();
}

namespace {

// The ":/" prefix addresses Qt's resource system. script() takes ":/res" from this path as the
// base folder, so the images are looked for among the embedded resources too.
const char kEmbeddedScript[] = ":/res/Dremo.rc.json";

// What the script holds, by resource id. Image resources keep their full path.
struct Script {
  std::map<int, Menu> menus;
  std::map<int, std::vector<Accelerator>> accelerators;
  std::map<int, ToolBar> toolbars;
  // parse() stores paths without opening the images, so a missing image file goes unnoticed until
  // LoadBitmap or LoadIcon asks for it.
  std::map<int, QString> bitmaps;
  std::map<int, QString> icons;
  std::map<uint32_t, QString> strings;
  std::map<int, DialogTemplate> dialogs;
  std::map<int, VersionInfo> versions;
};

// One instance serves the whole process and nothing here locks it, so calls into the loaders must
// not overlap between threads.
struct State {
  QString path;                 // empty: the embedded script
  // True with a null script means the load failed and is not tried again until SetScriptPath
  // clears this flag.
  bool loaded = false;          // a load was tried
  std::unique_ptr<Script> script;  // null when the load failed
  std::map<int, QIcon> icons;      // icon groups already decoded
};

// A function-local static is built on first use, so a loader also works when called during the
// static initialisation of another source file.
State& state() {
  static State s;
  return s;
}

QString scriptPath() {
  const QString& p = state().path;
  return p.isEmpty() ? QString::fromLatin1(kEmbeddedScript) : p;
}

void warn(const QString& line) {
  std::fprintf(stderr, "dremo: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

// A fault in the script, with the place where it was found ("dialogs[1].items[3].style").
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every check in the readers below ends here on failure. The exception unwinds to script(), which
// is why none of them returns an error code.
[[noreturn]] void fail(const QString& where, const char* what) {
  throw Fault((where + QStringLiteral(": ") + QLatin1String(what)).toStdString());
}

// Builds the path shown in messages: at("menus[0]", "id") gives "menus[0].id", and an empty where
// gives just "id".
QString at(const QString& where, const char* key) {
  return where.isEmpty() ? QString::fromLatin1(key) : where + QLatin1Char('.') + QLatin1String(key);
}

QString at(const QString& where, qsizetype index) {
  return where + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QJsonObject object(const QJsonValue& v, const QString& where) {
  if (!v.isObject()) fail(where, "not an object");
  return v.toObject();
}

// A missing key arrives as an undefined value and fails here as well, so sections read through
// this function are required unless the caller tests for them first. An empty array passes.
QJsonArray array(const QJsonValue& v, const QString& where) {
  if (!v.isArray()) fail(where, "not an array");
  return v.toArray();
}

// An integer in [lo, hi]: a JSON number without fraction, or a text in
// decimal or with a 0x prefix ("0x50010001").
long long integer(const QJsonValue& v, const QString& where, long long lo, long long hi) {
  long long n = 0;
  if (v.isDouble()) {
    const double d = v.toDouble();
    // 9.0e15 lies just below 2^53, up to which a double holds every integer exactly; the limit
    // also keeps the cast below defined. 3.0 is accepted, 3.5 is not.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) fail(where, "not an integer");
    n = static_cast<long long>(d);
  } else if (v.isString()) {
    // Decimal, or hexadecimal after 0x; a leading 0 alone does not mean octal.
    const QString t = v.toString().trimmed();
    const bool hex = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    n = hex ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    // toLongLong takes a sign of its own, so "0x-5" would otherwise read as -5. The size test
    // comes first because it refuses a bare "0x" before at(2) would index past its end.
    if (hex && (t.size() < 3 || t.at(2) == QLatin1Char('-') || t.at(2) == QLatin1Char('+'))) ok = false;
    if (!ok) fail(where, "not an integer");
  } else {
    // An absent key is undefined and reported as missing; an explicit null is present and reported
    // as not an integer.
    fail(where, v.isUndefined() ? "missing" : "not an integer");
  }
  // Callers narrow the result with static_cast; passing limits that fit the target type is what
  // keeps those casts from losing bits.
  if (n < lo || n > hi) fail(where, "out of range");
  return n;
}

long long member(const QJsonObject& o, const char* key, const QString& where, long long lo, long long hi) {
  return integer(o.value(QLatin1String(key)), at(where, key), lo, hi);
}

// Negative positions are allowed; the limits are those of a signed 16-bit number, -32768 to 32767.
int coordinate(const QJsonObject& o, const char* key, const QString& where) {
  return static_cast<int>(member(o, key, where, std::numeric_limits<int16_t>::min(),
                                 std::numeric_limits<int16_t>::max()));
}

// The value travels as long long, so a style with its top bit set, such as 0x80000000, stays
// positive and passes the range check.
uint32_t dword(const QJsonObject& o, const char* key, const QString& where) {
  return static_cast<uint32_t>(member(o, key, where, 0, std::numeric_limits<uint32_t>::max()));
}

uint16_t word(const QJsonObject& o, const char* key, const QString& where) {
  return static_cast<uint16_t>(member(o, key, where, 0, std::numeric_limits<uint16_t>::max()));
}

// When required is false only an absent key is excused: a null or a number under that key is still
// a fault.
QString text(const QJsonObject& o, const char* key, const QString& where, bool required) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined() && !required) return QString();
  if (!v.isString()) fail(at(where, key), v.isUndefined() ? "missing" : "not a text");
  return v.toString();
}

// An absent key means false, but 0, 1, null or "true" in its place is a fault.
bool flag(const QJsonObject& o, const char* key, const QString& where) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return false;
  if (!v.isBool()) fail(at(where, key), "not true or false");
  return v.toBool();
}

// Resource ids are 16-bit.
int resourceId(const QJsonObject& o, const QString& where) {
  return static_cast<int>(member(o, "id", where, 1, 0xFFFF));
}

// Checks the value and drops it. Since the language is not part of the key, two resources of one
// kind with the same id in different languages collide in store().
void language(const QJsonObject& o, const QString& where) {
  if (o.contains(QLatin1String("language"))) word(o, "language", where);
}

// Calls f(object, where) for every element of the section `key` (which may be absent).
template <typename F>
void eachOf(const QJsonObject& root, const char* key, F f) {
  // An absent section is skipped, whereas one that is present but null goes on to array() and
  // fails.
  const QJsonValue v = root.value(QLatin1String(key));
  if (v.isUndefined()) return;
  const QString where = QString::fromLatin1(key);
  const QJsonArray list = array(v, where);
  for (qsizetype i = 0; i < list.size(); ++i) f(object(list.at(i), at(where, i)), at(where, i));
}

template <typename Map, typename T>
void store(Map& map, int id, T value, const QString& where) {
  // emplace leaves the map as it was when the id is taken and reports that in second. Each section
  // has its own map, so a menu and an icon can share id 128.
  if (!map.emplace(id, std::move(value)).second) fail(at(where, "id"), "used twice");
}

MenuItem menuItem(const QJsonObject& o, const QString& where) {
  MenuItem item;
  // A separator returns at once, so its other keys are neither read nor checked.
  if (flag(o, "separator", where)) {
    item.separator = true;
    return item;
  }
  item.text = text(o, "text", where, true);
  // The presence of "items" alone decides between pop-up and command. A pop-up's "id" is not read,
  // and its children come back through this function, to any depth.
  if (o.contains(QLatin1String("items"))) {
    const QString w = at(where, "items");
    const QJsonArray items = array(o.value(QLatin1String("items")), w);
    // Without this check the result would have neither children nor a command id.
    if (items.isEmpty()) fail(w, "an empty pop-up");
    for (qsizetype i = 0; i < items.size(); ++i)
      item.items.push_back(menuItem(object(items.at(i), at(w, i)), at(w, i)));
  } else {
    item.id = static_cast<uint32_t>(member(o, "id", where, 1, 0xFFFF));
  }
  return item;
}

Menu menu(const QJsonObject& o, const QString& where) {
  Menu m;
  const QString w = at(where, "popups");
  const QJsonArray popups = array(o.value(QLatin1String("popups")), w);
  for (qsizetype i = 0; i < popups.size(); ++i) {
    MenuItem item = menuItem(object(popups.at(i), at(w, i)), at(w, i));
    // menuItem() also accepts commands and separators, which are valid only below the top level,
    // so the bar itself is checked here.
    if (!item.IsPopup()) fail(at(w, i), "not a pop-up");
    m.popups.push_back(std::move(item));
  }
  return m;
}

// Entries keep the script's order, and two entries with the same key combination are both kept.
std::vector<Accelerator> accelerators(const QJsonObject& o, const QString& where) {
  std::vector<Accelerator> table;
  const QString w = at(where, "entries");
  const QJsonArray entries = array(o.value(QLatin1String("entries")), w);
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const QString we = at(w, i);
    const QJsonObject e = object(entries.at(i), we);
    Accelerator a;
    a.key = static_cast<uint16_t>(member(e, "key", we, 1, 0xFF));
    a.ctrl = flag(e, "ctrl", we);
    a.shift = flag(e, "shift", we);
    a.alt = flag(e, "alt", we);
    a.command = static_cast<uint32_t>(member(e, "command", we, 1, 0xFFFF));
    table.push_back(a);
  }
  return table;
}

ToolBar toolBar(const QJsonObject& o, const QString& where) {
  ToolBar t;
  t.width = static_cast<int>(member(o, "width", where, 1, 256));
  t.height = static_cast<int>(member(o, "height", where, 1, 256));
  const QString w = at(where, "items");
  const QJsonArray items = array(o.value(QLatin1String("items")), w);
  // The elements are bare numbers, not objects, so integer() is called directly. Unlike a menu
  // command, an item here may be 0.
  for (qsizetype i = 0; i < items.size(); ++i)
    t.items.push_back(static_cast<uint32_t>(integer(items.at(i), at(w, i), 0, 0xFFFF)));
  return t;
}

// An image file named relative to the folder of the script.
QString imageFile(const QJsonObject& o, const QString& where, const QString& base) {
  const QString file = text(o, "file", where, true);
  // Subfolders are allowed, as in "icons/a.ico". The test for ".." looks at the whole text, so a
  // name like "a..b.bmp" is refused too.
  if (file.isEmpty() || QFileInfo(file).isAbsolute() || file.contains(QLatin1String("..")))
    fail(at(where, "file"), "not a file name inside the resource folder");
  return base + QLatin1Char('/') + file;
}

DialogItem dialogItem(const QJsonObject& o, const QString& where) {
  DialogItem item;
  item.cls = text(o, "class", where, true);
  if (item.cls.isEmpty()) fail(at(where, "class"), "empty");
  item.id = static_cast<int>(member(o, "id", where, -1, 0xFFFF));
  // 65535 is -1 in 16 bits; both spellings end up as -1, so users of the template need to test for
  // one value only.
  if (item.id == 0xFFFF) item.id = -1;
  item.text = text(o, "text", where, false);
  if (o.contains(QLatin1String("icon"))) {
    // Presence counts, not content: even an empty "text" beside an "icon" is a fault.
    if (o.contains(QLatin1String("text"))) fail(where, "both a text and an icon");
    item.iconId = static_cast<int>(member(o, "icon", where, 1, 0xFFFF));
  }
  item.x = coordinate(o, "x", where);
  item.y = coordinate(o, "y", where);
  item.cx = coordinate(o, "cx", where);
  item.cy = coordinate(o, "cy", where);
  item.style = dword(o, "style", where);
  return item;
}

DialogTemplate dialog(const QJsonObject& o, const QString& where) {
  DialogTemplate d;
  d.id = resourceId(o, where);
  // Required here, unlike in the other sections, and kept in the template.
  d.language = word(o, "language", where);
  d.caption = text(o, "caption", where, false);
  d.x = coordinate(o, "x", where);
  d.y = coordinate(o, "y", where);
  d.cx = coordinate(o, "cx", where);
  d.cy = coordinate(o, "cy", where);
  d.style = dword(o, "style", where);
  d.pointSize = static_cast<int>(member(o, "pointSize", where, 1, 0x7FFF));
  d.faceName = text(o, "faceName", where, true);
  const QString w = at(where, "items");
  const QJsonArray items = array(o.value(QLatin1String("items")), w);
  for (qsizetype i = 0; i < items.size(); ++i)
    d.items.push_back(dialogItem(object(items.at(i), at(w, i)), at(w, i)));
  return d;
}

// Taking a reference to an array of four makes the length part of the type, so a shorter array
// does not compile. The size check on parts has to precede the loop over four elements.
void versionNumber(const QJsonObject& o, const char* key, const QString& where, uint16_t (&out)[4]) {
  const QString w = at(where, key);
  const QJsonArray parts = array(o.value(QLatin1String(key)), w);
  if (parts.size() != 4) fail(w, "not four numbers");
  for (qsizetype i = 0; i < 4; ++i) out[i] = static_cast<uint16_t>(integer(parts.at(i), at(w, i), 0, 0xFFFF));
}

VersionInfo version(const QJsonObject& o, const QString& where) {
  VersionInfo v;
  versionNumber(o, "fileVersion", where, v.fileVersion);
  versionNumber(o, "productVersion", where, v.productVersion);
  v.flagsMask = dword(o, "flagsMask", where);
  v.flags = dword(o, "flags", where);
  v.os = dword(o, "os", where);
  v.type = dword(o, "type", where);
  v.subtype = dword(o, "subtype", where);
  const QString w = at(where, "strings");
  const QJsonArray strings = array(o.value(QLatin1String("strings")), w);
  for (qsizetype i = 0; i < strings.size(); ++i) {
    const QJsonObject kv = object(strings.at(i), at(w, i));
    const QString key = text(kv, "key", at(w, i), true);
    if (key.isEmpty()) fail(at(at(w, i), "key"), "empty");
    // Strings sit in a vector to keep the script's order, so uniqueness is checked by hand before
    // each append; VersionInfo::String relies on it.
    if (std::any_of(v.strings.begin(), v.strings.end(), [&](const auto& p) { return p.first == key; }))
      fail(at(at(w, i), "key"), "used twice");
    v.strings.emplace_back(key, text(kv, "value", at(w, i), true));
  }
  return v;
}

// Returns a complete Script or throws. On a Fault the unique_ptr frees what was read so far, so no
// partly filled script reaches the loaders.
std::unique_ptr<Script> parse(const QByteArray& data, const QString& base) {
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
  if (doc.isNull())
    throw Fault(("not valid JSON at offset " + QString::number(err.offset) + ": " + err.errorString()).toStdString());
  if (!doc.isObject()) throw Fault("not a JSON object");
  const QJsonObject root = doc.object();
  auto s = std::make_unique<Script>();

  // Sections are read in the order of this code, not of the file, so with several faults the one
  // reported is the first met here. Unknown section names are ignored.
  eachOf(root, "menus", [&](const QJsonObject& o, const QString& w) {
    language(o, w);
    store(s->menus, resourceId(o, w), menu(o, w), w);
  });
  eachOf(root, "accelerators", [&](const QJsonObject& o, const QString& w) {
    language(o, w);
    store(s->accelerators, resourceId(o, w), accelerators(o, w), w);
  });
  eachOf(root, "toolbars", [&](const QJsonObject& o, const QString& w) {
    language(o, w);
    store(s->toolbars, resourceId(o, w), toolBar(o, w), w);
  });
  eachOf(root, "bitmaps", [&](const QJsonObject& o, const QString& w) {
    language(o, w);
    store(s->bitmaps, resourceId(o, w), imageFile(o, w, base), w);
  });
  eachOf(root, "icons", [&](const QJsonObject& o, const QString& w) {
    language(o, w);
    store(s->icons, resourceId(o, w), imageFile(o, w, base), w);
  });
  eachOf(root, "dialogs", [&](const QJsonObject& o, const QString& w) {
    DialogTemplate d = dialog(o, w);
    // Copied before d is moved from, because the arguments of one call have no fixed order of
    // evaluation.
    const int id = d.id;
    store(s->dialogs, id, std::move(d), w);
  });
  eachOf(root, "versions", [&](const QJsonObject& o, const QString& w) {
    language(o, w);
    store(s->versions, resourceId(o, w), version(o, w), w);
  });

  // Strings differ from the other sections: one object with a single language and an "entries"
  // list, so eachOf() does not fit.
  const QJsonValue strings = root.value(QLatin1String("strings"));
  if (!strings.isUndefined()) {
    const QJsonObject table = object(strings, QStringLiteral("strings"));
    language(table, QStringLiteral("strings"));
    const QString w = QStringLiteral("strings.entries");
    const QJsonArray entries = array(table.value(QLatin1String("entries")), w);
    for (qsizetype i = 0; i < entries.size(); ++i) {
      const QJsonObject e = object(entries.at(i), at(w, i));
      const auto id = static_cast<uint32_t>(member(e, "id", at(w, i), 1, 0xFFFF));
      if (!s->strings.emplace(id, text(e, "text", at(w, i), true)).second) fail(at(at(w, i), "id"), "used twice");
    }
  }
  return s;
}

const Script* script() {
  State& st = state();
  if (!st.loaded) {
    // Set before the attempt, so that a failure is reported once and later calls go straight to
    // the null script.
    st.loaded = true;
    const QString path = scriptPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      warn(QStringLiteral("cannot read the resource script %1: %2").arg(path, file.errorString()));
      return nullptr;
    }
    try {
      // The assignment happens only when parse() returns. For a script at "data/app.json" the base
      // is "data", and a file "a.bmp" becomes "data/a.bmp".
      st.script = parse(file.readAll(), QFileInfo(path).path());
    } catch (const Fault& f) {
      warn(QStringLiteral("the resource script %1 is malformed: %2").arg(path, QString::fromStdString(f.what())));
    }
  }
  return st.script.get();
}

// The pointer to member selects the section and fixes the result type. The value is returned as a
// copy, so it stays valid after SetScriptPath discards the script.
template <typename Map, typename Key>
auto find(Map Script::*section, Key id) -> std::optional<typename Map::mapped_type> {
  const Script* s = script();
  if (!s) return std::nullopt;
  const Map& map = s->*section;
  const auto it = map.find(id);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// For this loader and those below, an empty result means either an unknown id or a script that
// failed to load; the caller cannot tell which.
std::optional<Menu> LoadMenu(int id) { return find(&Script::menus, id); }

std::optional<std::vector<Accelerator>> LoadAccelerators(int id) { return find(&Script::accelerators, id); }

std::optional<ToolBar> LoadToolBar(int id) { return find(&Script::toolbars, id); }

std::optional<DialogTemplate> LoadDialog(int id) { return find(&Script::dialogs, id); }

std::optional<VersionInfo> LoadVersion(int id) { return find(&Script::versions, id); }

std::optional<QString> LoadString(uint32_t id) { return find(&Script::strings, id); }

QImage LoadBitmap(int id) {
  const std::optional<QString> path = find(&Script::bitmaps, id);
  if (!path) return QImage();
  QImageReader reader(*path);
  QImage image = reader.read();
  // Bitmaps are not cached, so each call decodes again and warns again on failure; an unknown id
  // stays silent. The path and error are passed in one arg() call, so a "%3" inside the path is
  // not taken for a placeholder.
  if (image.isNull()) warn(QStringLiteral("cannot read bitmap %1 from %2: %3").arg(id).arg(*path, reader.errorString()));
  return image;
}

QIcon LoadIcon(int id) {
  // The window, the About box and the program's icon all ask for group 128:
  // it is decoded once.
  std::map<int, QIcon>& cache = state().icons;
  // A hit returns before the script is consulted.
  if (const auto it = cache.find(id); it != cache.end()) return it->second;
  const std::optional<QString> path = find(&Script::icons, id);
  if (!path) return QIcon();
  // Every image of the file, so that the icon offers each size it was drawn in.
  QImageReader reader(*path);
  QIcon icon;
  do {
    const QImage image = reader.read();
    // A bad image after some good ones ends the loop but keeps those already added; the icon stays
    // null only when the first read fails.
    if (image.isNull()) break;
    icon.addPixmap(QPixmap::fromImage(image));
  } while (reader.jumpToNextImage());
  if (icon.isNull()) {
    warn(QStringLiteral("cannot read icon %1 from %2: %3").arg(id).arg(*path, reader.errorString()));
  } else {
    // Only decoded icons are cached, so a failed one is tried and reported again on the next
    // request.
    cache.emplace(id, icon);
  }
  return icon;
}

// Gives the path without checking that the file exists, and an empty text for an unknown id.
QString IconPath(int id) { return find(&Script::icons, id).value_or(QString()); }

// Nothing is read here; the next loader call does that. An empty path selects the embedded script
// again.
void SetScriptPath(const QString& path) {
  State& st = state();
  st.path = path;
  st.loaded = false;
  st.script.reset();
  // The same id may name another image in the new script, so the old icons must go with the old
  // script. Copies already handed out stay usable.
  st.icons.clear();
}

}  // namespace res
