// Loaders for the resource tables compiled from res/Dremo.rc.json. The build
// has checked the script, so a loader fails only for an id that is not there
// or an image that cannot be read.
#include "res/Resources.h"

#include "res/IconFile.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <map>

#include "res/PixelArt.h"

namespace res {

// Compares keys exactly, case included, and returns the first match.
QString VersionInfo::String(const QString& key) const {
  for (const auto& kv : strings)
    if (kv.first == key) return kv.second;
  return QString();
}

namespace {

// What the loaders share. The icons are keyed by id alone, so they hold only for the tables they
// were decoded from.
struct State {
  const Tables* tables = &kCompiledTables;
  std::map<int, QIcon> icons;  // icon groups already decoded
};

State& state() {
  // Built at the first call, so a loader does not depend on the order in which static objects are
  // initialised.
  static State s;
  return s;
}

const Tables& tables() { return *state().tables; }

// Flushed at once, so that the line is out even if the program ends abruptly afterwards.
void warn(const QString& line) {
  std::fprintf(stderr, "dremo: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

// A null pointer, such as a separator's text, becomes a null QString.
QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// Linear search; the first entry with the id wins. Both ids are widened to 64 bits, so an id out
// of the table's range matches nothing: 65664 is not cut down to 128, nor does -1 meet 65535. The
// pointer leads into the table itself and is good as long as the table is.
template <typename T, typename Id>
const T* find(table::Span<T> section, Id id) {
  for (const T& entry : section)
    if (static_cast<int64_t>(entry.id) == static_cast<int64_t>(id)) return &entry;
  return nullptr;
}

std::vector<MenuItem> menuItems(table::Span<table::MenuItem> items) {
  std::vector<MenuItem> out;
  out.reserve(items.size);
  for (const table::MenuItem& m : items) {
    MenuItem item;
    item.text = text(m.text);
    item.id = m.id;
    item.separator = m.separator;
    // Recurses into a pop-up; an item with an empty span gives an empty list, which ends the
    // descent.
    item.items = menuItems(m.items);
    out.push_back(std::move(item));
  }
  return out;
}

// The position and size in dialog units.
template <typename To, typename From>
void placeAs(To& to, const From& from) {
  to.x = from.x;
  to.y = from.y;
  to.cx = from.cx;
  to.cy = from.cy;
}

DialogItem dialogItem(const table::DialogItem& c) {
  DialogItem item;
  item.cls = text(c.cls);
  item.id = c.id;
  item.text = text(c.text);
  item.iconId = c.icon;
  placeAs(item, c);
  item.style = c.style;
  return item;
}

DialogTemplate dialogTemplate(const table::Dialog& d) {
  DialogTemplate tpl;
  tpl.id = d.id;
  tpl.language = d.language;
  tpl.caption = text(d.caption);
  placeAs(tpl, d);
  tpl.style = d.style;
  tpl.pointSize = d.pointSize;
  tpl.faceName = text(d.faceName);
  tpl.items.reserve(d.items.size);
  // Keeps the table's order, on which the Tab order rests.
  for (const table::DialogItem& c : d.items) tpl.items.push_back(dialogItem(c));
  return tpl;
}

VersionInfo versionInfo(const table::Version& v) {
  VersionInfo info;
  for (int i = 0; i < 4; ++i) {
    info.fileVersion[i] = v.fileVersion[i];
    info.productVersion[i] = v.productVersion[i];
  }
  info.flagsMask = v.flagsMask;
  info.flags = v.flags;
  info.os = v.os;
  info.type = v.type;
  info.subtype = v.subtype;
  for (const table::VersionString& kv : v.strings) info.strings.emplace_back(text(kv.key), text(kv.value));
  return info;
}

// The sizes desktops ask a program's icon in: each one that a drawing fills
// exactly when enlarged by a whole number, as the installed hicolor icons
// are made, and the drawings' own sizes.
QList<QSize> IconSizes(const QList<QImage>& drawings) {
  // With drawings of 32 and 16, those two come first, then 48 (three times 16; 32 does not divide
  // it), 64 and 128. Sorted, that is 16, 32, 48, 64, 128.
  QList<QSize> sizes;
  const auto offer = [&sizes](const QSize& size) {
    if (!sizes.contains(size)) sizes.append(size);
  };
  for (const QImage& drawing : drawings) offer(drawing.size());
  for (const int size : {16, 32, 48, 64, 128}) {
    for (const QImage& drawing : drawings) {
      // Only a square drawing can fill a square size exactly. The test for a width above 0 must
      // stand before the remainder, which would divide by zero.
      if (drawing.width() == drawing.height() && drawing.width() > 0 && size % drawing.width() == 0)
        offer(QSize(size, size));
    }
  }
  // Compares widths alone, so sizes of equal width come in no particular order.
  std::sort(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
  return sizes;
}

// Empty both for an unknown id and for an entry without a path; the image loaders treat the two
// alike.
QString imagePath(table::Span<table::Image> section, int id) {
  const table::Image* image = find(section, id);
  return image ? text(image->path) : QString();
}

}  // namespace

std::optional<Menu> LoadMenu(int id) {
  const table::Menu* m = find(tables().menus, id);
  if (!m) return std::nullopt;
  return Menu{menuItems(m->popups)};
}

std::optional<std::vector<Accelerator>> LoadAccelerators(int id) {
  const table::AcceleratorTable* t = find(tables().accelerators, id);
  if (!t) return std::nullopt;
  std::vector<Accelerator> out;
  out.reserve(t->entries.size);
  for (const table::Accelerator& a : t->entries) out.push_back({a.key, a.ctrl, a.shift, a.alt, a.command});
  return out;
}

std::optional<ToolBar> LoadToolBar(int id) {
  const table::ToolBar* t = find(tables().toolbars, id);
  if (!t) return std::nullopt;
  // The iterator pair widens each 16-bit id to 32 bits; separators stay as 0.
  return ToolBar{t->width, t->height, std::vector<uint32_t>(t->items.begin(), t->items.end())};
}

std::optional<DialogTemplate> LoadDialog(int id) {
  const table::Dialog* d = find(tables().dialogs, id);
  if (!d) return std::nullopt;
  return dialogTemplate(*d);
}

std::optional<VersionInfo> LoadVersion(int id) {
  const table::Version* v = find(tables().versions, id);
  if (!v) return std::nullopt;
  return versionInfo(*v);
}

std::optional<QString> LoadString(uint32_t id) {
  const table::String* s = find(tables().strings, id);
  if (!s) return std::nullopt;
  // An entry with empty text still gives a value, which sets it apart from an id that is absent.
  return text(s->text);
}

QImage LoadBitmap(int id) {
  const QString path = imagePath(tables().bitmaps, id);
  // An absent id is an ordinary answer and passes silently; only a file that cannot be read is
  // reported.
  if (path.isEmpty()) return QImage();
  QImageReader reader(path);
  QImage image = reader.read();
  // Path and error text go in with one call, so a percent sign followed by a digit in the path is
  // not taken for a placeholder.
  if (image.isNull()) warn(QStringLiteral("cannot read bitmap %1 from %2: %3").arg(id).arg(path, reader.errorString()));
  return image;
}

QIcon LoadIcon(int id) {
  // The window, the About box and the program's icon all ask for group 128:
  // it is decoded once.
  std::map<int, QIcon>& cache = state().icons;
  if (const auto it = cache.find(id); it != cache.end()) return it->second;
  const QString path = IconPath(id);
  if (path.isEmpty()) return QIcon();
  // Every drawing of the file, so that each size is made from the best one:
  // read here (see IconFile.h), or by Qt's plugin when this cannot.
  QFile file(path);
  QList<QImage> drawings = file.open(QIODevice::ReadOnly) ? ReadIconFile(file.readAll()) : QList<QImage>();
  QImageReader reader;
  if (drawings.isEmpty()) {
    reader.setFileName(path);
    do {
      const QImage image = reader.read();
      if (image.isNull()) break;
      drawings.append(image);
    } while (reader.jumpToNextImage());
  }
  const QIcon icon = PixelArtIcon(drawings, IconSizes(drawings));
  if (icon.isNull()) {
    warn(QStringLiteral("cannot read icon %1 from %2: %3").arg(id).arg(path, reader.errorString()));
  } else {
    cache.emplace(id, icon);
  }
  return icon;
}

QString IconPath(int id) { return imagePath(tables().icons, id); }

void UseTables(const Tables* tables) {
  State& st = state();
  st.tables = tables ? tables : &kCompiledTables;
  // Without this, an id decoded earlier would still give the picture of the previous tables. Icons
  // already handed out stay valid, as a QIcon shares its engine with its copies.
  st.icons.clear();
}

}  // namespace res
