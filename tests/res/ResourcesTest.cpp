// The resources compiled into the program, against the resource script they
// were compiled from; their images; and the loaders on tables of a test's own.
#include "res/Resources.h"
#include "res/IconFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/AfxRes.h"
#include "own_tables.h"
#include "resource.h"

// Compiled from Sample.rc.json beside this test.
namespace res {
// A const object at namespace scope has internal linkage unless it is declared extern, so this
// line needs the keyword to reach the tables defined in another translation unit. The last tests
// use them as well as res::kCompiledTables.
extern const Tables kSampleTables;
}

namespace {

using res::Accelerator;
using res::DialogTemplate;

// Texts are compared as UTF-8 std::strings, which gtest prints readably when a check fails. A null
// QString and an empty one both become "", so a key absent from the script equals an empty
// compiled text.
std::string str(const QString& s) { return s.toStdString(); }

// The numbers that the message maps and the compiled tables share with
// files and tools outside the program.
static_assert(ID_FILE_NEW == 57600 && ID_FILE_START == 32771 && ID_APP_ABOUT == 57664);
// Tests below use these numbers in literal form: 128 is part of the icon file name icon128.ico,
// while 129 and 133 stand for ids just past a real one that must find nothing.
static_assert(IDR_MAINFRAME == 128 && IDD_DIALOG1 == 131 && IDD_DIALOG2 == 132);

// Reads an unsigned little-endian number of one to four bytes starting at `at`. The bytes must
// exist, so callers check the size of the data before they call it.
uint32_t le(const QByteArray& b, int at, int bytes) {
  uint32_t v = 0;
  // Starts at the highest byte and shifts it up as lower ones are added: 76 00 00 00 in hex gives
  // 0x76, which is 118. The cast to uint8_t matters where char is signed, since a byte such as
  // 0x80 would otherwise be sign-extended and set the upper bits of v.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b.at(at + i));
  return v;
}

// The order counts, because the toolbar test compares this array with the file's colour table
// index by index. The icon tests only ask whether a colour occurs in it.
const QRgb kPalette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
// The background colour of the toolbar pictures, and the whole content of the strip's images that
// have no drawing.
const QRgb kLightGrey = kPalette[7];

// ------------------------------------------------------------ the script
//
// The compiled tables against the resource script they were compiled from,
// read here on its own: every entry of each section, and no entry more.

QJsonObject ReadScript() {
  // DREMO_RESOURCE_SCRIPT has to be a string literal giving the path, as QStringLiteral is applied
  // to it at compile time.
  QFile f(QStringLiteral(DREMO_RESOURCE_SCRIPT));
  // A file that cannot be opened yields an empty object, not a failure here. The format check in
  // the Script test, and the non-empty checks of later tests, turn that into a visible failure.
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Malformed JSON gives a null document, whose object is empty too, so it shows up in the same
  // way as an unreadable file.
  return QJsonDocument::fromJson(f.readAll()).object();
}
const QJsonObject& Script() {
  // Read once, on the first call, and kept until the program ends, so the returned reference stays
  // valid for all tests.
  static const QJsonObject script = ReadScript();
  return script;
}
// A section that is missing, or is not an array, comes back as an empty array. Its size of 0 then
// agrees with a compiled section that has no entries.
QJsonArray Section(const char* name) { return Script().value(QLatin1String(name)).toArray(); }

// The script's entry of a section whose id is `id` (given by its symbol).
QJsonObject EntryOf(const QJsonArray& section, const char* id) {
  // The comparison is by the symbol's spelling, not its value: an id written as a JSON number
  // turns into an empty text here and does not match. The first matching entry wins.
  for (const QJsonValue& v : section)
    if (v.toObject().value("id").toString() == QLatin1String(id)) return v.toObject();
  // Lookups in this empty object give empty arrays and zeros, so callers find out through their
  // own size checks.
  return {};
}

// An id of the script, a number or a symbol, resolved by the program's own
// headers (not by the resource compiler's reading of them).
#define DREMO_SYMBOL(name) {#name, name}
// The macro spells the symbol as the key and lets the preprocessor expand it for the value, so
// ID_FILE_NEW becomes the pair "ID_FILE_NEW", 57600. A symbol newly used by the script must be
// added here, or Id() reports a failure for it.
const std::map<QString, int> kSymbols = {
    DREMO_SYMBOL(AFX_IDS_APP_TITLE), DREMO_SYMBOL(AFX_IDS_IDLEMESSAGE), DREMO_SYMBOL(AFX_IDS_SCCLOSE),
    DREMO_SYMBOL(AFX_IDS_SCMAXIMIZE), DREMO_SYMBOL(AFX_IDS_SCMINIMIZE), DREMO_SYMBOL(AFX_IDS_SCMOVE),
    DREMO_SYMBOL(AFX_IDS_SCNEXTWINDOW), DREMO_SYMBOL(AFX_IDS_SCPREVWINDOW), DREMO_SYMBOL(AFX_IDS_SCRESTORE),
    DREMO_SYMBOL(AFX_IDS_SCSIZE), DREMO_SYMBOL(AFX_IDS_SCTASKLIST), DREMO_SYMBOL(IDCANCEL),
    DREMO_SYMBOL(IDC_BUS), DREMO_SYMBOL(IDC_MONTHCALENDAR1), DREMO_SYMBOL(IDC_RADIO1),
    DREMO_SYMBOL(IDC_RADIO2), DREMO_SYMBOL(IDC_RADIO3), DREMO_SYMBOL(IDC_STATIC),
    DREMO_SYMBOL(IDC_TIME), DREMO_SYMBOL(IDC_minute), DREMO_SYMBOL(IDD_ABOUTBOX),
    DREMO_SYMBOL(IDD_DIALOG1), DREMO_SYMBOL(IDD_DIALOG2), DREMO_SYMBOL(IDOK),
    DREMO_SYMBOL(IDR_MAINFRAME), DREMO_SYMBOL(ID_APP_ABOUT), DREMO_SYMBOL(ID_APP_EXIT),
    DREMO_SYMBOL(ID_EDIT_CLEAR), DREMO_SYMBOL(ID_EDIT_CLEAR_ALL), DREMO_SYMBOL(ID_EDIT_COPY),
    DREMO_SYMBOL(ID_EDIT_CUT), DREMO_SYMBOL(ID_EDIT_FIND), DREMO_SYMBOL(ID_EDIT_PASTE),
    DREMO_SYMBOL(ID_EDIT_REDO), DREMO_SYMBOL(ID_EDIT_REPEAT), DREMO_SYMBOL(ID_EDIT_REPLACE),
    DREMO_SYMBOL(ID_EDIT_SELECT_ALL), DREMO_SYMBOL(ID_EDIT_UNDO), DREMO_SYMBOL(ID_FILE_CLOSE),
    DREMO_SYMBOL(ID_FILE_MRU_FILE1), DREMO_SYMBOL(ID_FILE_MRU_FILE2), DREMO_SYMBOL(ID_FILE_MRU_FILE3),
    DREMO_SYMBOL(ID_FILE_MRU_FILE4), DREMO_SYMBOL(ID_FILE_MRU_FILE5), DREMO_SYMBOL(ID_FILE_MRU_FILE6),
    DREMO_SYMBOL(ID_FILE_MRU_FILE7), DREMO_SYMBOL(ID_FILE_MRU_FILE8), DREMO_SYMBOL(ID_FILE_MRU_FILE9),
    DREMO_SYMBOL(ID_FILE_MRU_FILE10), DREMO_SYMBOL(ID_FILE_MRU_FILE11), DREMO_SYMBOL(ID_FILE_MRU_FILE12),
    DREMO_SYMBOL(ID_FILE_MRU_FILE13), DREMO_SYMBOL(ID_FILE_MRU_FILE14), DREMO_SYMBOL(ID_FILE_MRU_FILE15),
    DREMO_SYMBOL(ID_FILE_MRU_FILE16), DREMO_SYMBOL(ID_FILE_NEW), DREMO_SYMBOL(ID_FILE_OPEN),
    DREMO_SYMBOL(ID_FILE_PRINT), DREMO_SYMBOL(ID_FILE_SAVE), DREMO_SYMBOL(ID_FILE_SAVE_AS),
    DREMO_SYMBOL(ID_FILE_START), DREMO_SYMBOL(ID_INDICATOR_CAPS), DREMO_SYMBOL(ID_INDICATOR_EXT),
    DREMO_SYMBOL(ID_INDICATOR_NUM), DREMO_SYMBOL(ID_INDICATOR_OVR), DREMO_SYMBOL(ID_INDICATOR_REC),
    DREMO_SYMBOL(ID_INDICATOR_SCRL), DREMO_SYMBOL(ID_NEXT_PANE), DREMO_SYMBOL(ID_PREV_PANE),
    DREMO_SYMBOL(ID_SEPARATOR), DREMO_SYMBOL(ID_VIEW_STATUS_BAR), DREMO_SYMBOL(ID_VIEW_TOOLBAR),
    DREMO_SYMBOL(ID_WAY), DREMO_SYMBOL(ID_WINDOW_SPLIT),
};
#undef DREMO_SYMBOL

// Takes a JSON number as it is and looks a text up in kSymbols. A number written as text, such as
// "0x10", is not parsed here; that is what Number() does.
int Id(const QJsonValue& v) {
  if (v.isDouble()) return v.toInt();
  const auto it = kSymbols.find(v.toString());
  if (it != kSymbols.end()) return it->second;
  // A non-fatal failure, so the calling loop goes on and reports further unknown symbols in the
  // same run.
  ADD_FAILURE() << "the script names " << str(v.toString()) << ", which this test does not know";
  // Not -1, because -1 is a real control id: IDC_STATIC, as the sample dialog's check at the end
  // shows. An unknown symbol could otherwise match a static text by accident.
  return -2;
}
// A number of the script: a JSON number or a text such as "0x0409".
uint32_t Number(const QJsonValue& v) { return v.isDouble() ? uint32_t(v.toInt()) : v.toString().toUInt(nullptr, 0); }

// Comparing the counts catches compiled entries that the script lacks. The later tests walk the
// script's entries or compare positions, and some of those would not notice an extra one by
// themselves.
TEST(Script, IsReadAndHasEverySection) {
  // Fatal, because with an unread script the counts below would be compared with empty sections
  // and give misleading messages.
  ASSERT_EQ(str(Script().value("format").toString()), "dremo resource script 1") << DREMO_RESOURCE_SCRIPT;
  const res::Tables& t = res::kCompiledTables;
  EXPECT_EQ(t.menus.size, size_t(Section("menus").size()));
  EXPECT_EQ(t.accelerators.size, size_t(Section("accelerators").size()));
  EXPECT_EQ(t.toolbars.size, size_t(Section("toolbars").size()));
  EXPECT_EQ(t.bitmaps.size, size_t(Section("bitmaps").size()));
  EXPECT_EQ(t.icons.size, size_t(Section("icons").size()));
  // "strings" is an object holding its list under "entries", unlike the other sections, which are
  // arrays themselves; Section() would give an empty array for it.
  EXPECT_EQ(t.strings.size, size_t(Script().value("strings").toObject().value("entries").toArray().size()));
  EXPECT_EQ(t.dialogs.size, size_t(Section("dialogs").size()));
  EXPECT_EQ(t.versions.size, size_t(Section("versions").size()));
}

// ------------------------------------------------------------ string table

TEST(StringTable, EveryEntryOfTheScript) {
  const QJsonArray entries = Script().value("strings").toObject().value("entries").toArray();
  // Without this check an empty list would let the loop below pass without comparing anything.
  ASSERT_FALSE(entries.isEmpty());
  for (const QJsonValue& v : entries) {
    const QJsonObject e = v.toObject();
    const int id = Id(e.value("id"));
    const auto s = res::LoadString(uint32_t(id));
    // Fatal, since the next line dereferences the optional. The message names the id only when the
    // script gives it as a symbol.
    ASSERT_TRUE(s) << str(e.value("id").toString());
    EXPECT_EQ(str(*s), str(e.value("text").toString())) << str(e.value("id").toString());
  }
}

TEST(StringTable, DocumentStringHasSevenFields) {
  const auto s = res::LoadString(IDR_MAINFRAME);
  ASSERT_TRUE(s);
  // split() keeps empty parts by default, so seven fields mean exactly six newlines, even where a
  // field between two of them is empty.
  const QStringList fields = s->split(QLatin1Char('\n'));
  ASSERT_EQ(fields.size(), 7) << str(*s);
  // The window title the document template gives is the application's.
  EXPECT_EQ(fields[0], res::LoadString(AFX_IDS_APP_TITLE).value_or(QString())) << str(*s);
}

TEST(StringTable, RecentFileRange) {
  const auto first = res::LoadString(ID_FILE_MRU_FILE1);
  ASSERT_TRUE(first);
  // The loop compares the other texts with this one, so it must not be empty, or sixteen empty
  // strings would pass.
  EXPECT_FALSE(first->isEmpty());
  // Relies on the sixteen recent-file ids being consecutive. The same text is expected for all of
  // them, the first included.
  for (uint32_t id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE16; ++id) {
    const auto s = res::LoadString(id);
    ASSERT_TRUE(s) << id;
    EXPECT_EQ(*s, *first) << id;
  }
  // The id just below the range has no string, so a lookup that is off by one at the lower end is
  // noticed.
  EXPECT_FALSE(res::LoadString(ID_FILE_MRU_FILE1 - 1));
}

TEST(StringTable, IdsWithoutAString) {
  // Collects the ids the script does define, so that the list below is checked against the script
  // as well as against the loader.
  std::set<int> inScript;
  for (const QJsonValue& v : Script().value("strings").toObject().value("entries").toArray())
    inScript.insert(Id(v.toObject().value("id")));
  // The list mixes a command id without a text, the lowest ids, and 70000, which does not fit in
  // 16 bits: cut to 16 bits it would become 70000 - 65536 = 4464.
  for (uint32_t id : {uint32_t(ID_FILE_START), 0u, 1u, 57605u, 61191u, 70000u}) {
    // If the script later gains a string for one of these ids, this line fails too and shows that
    // the list, not the loader, needs changing.
    EXPECT_EQ(inScript.count(int(id)), 0u) << id;
    EXPECT_FALSE(res::LoadString(id)) << id;
  }
}

// -------------------------------------------------------- menu, keys, bar

void ExpectMenuItems(const std::vector<res::MenuItem>& items, const QJsonArray& script, const std::string& at) {
  // Fatal so that the indexing below stays in range. An ASSERT leaves only this helper, so the
  // caller still goes on to its next pop-up.
  ASSERT_EQ(items.size(), size_t(script.size())) << at;
  for (size_t i = 0; i < items.size(); ++i) {
    const QJsonObject e = script[int(i)].toObject();
    const res::MenuItem& item = items[i];
    // Positions are counted from 1 and grow with the depth, giving for example "pop-up 2 item 3
    // item 1".
    const std::string here = at + " item " + std::to_string(i + 1);
    EXPECT_EQ(item.separator, e.value("separator").toBool()) << here;
    EXPECT_EQ(str(item.text), str(e.value("text").toString())) << here;
    // An entry without an id must compile to 0. The contains() test is needed because Id() of a
    // missing value would look up an empty name and record a failure.
    EXPECT_EQ(item.id, e.contains("id") ? uint32_t(Id(e.value("id"))) : 0u) << here;
    // Goes down into nested pop-ups. An item without "items" passes two empty lists, where the
    // sizes agree at 0 and the recursion ends.
    ExpectMenuItems(item.items, e.value("items").toArray(), here);
  }
}

TEST(Menu, MainMenuAsTheScriptHasIt) {
  const auto m = res::LoadMenu(IDR_MAINFRAME);
  ASSERT_TRUE(m);
  const QJsonArray popups = EntryOf(Section("menus"), "IDR_MAINFRAME").value("popups").toArray();
  ASSERT_EQ(m->popups.size(), size_t(popups.size()));
  // The last check of this test reads popups[0], which needs at least one pop-up.
  ASSERT_FALSE(m->popups.empty());
  for (size_t i = 0; i < m->popups.size(); ++i) {
    const QJsonObject e = popups[int(i)].toObject();
    EXPECT_EQ(str(m->popups[i].text), str(e.value("text").toString())) << "pop-up " << i + 1;
    // A top-level pop-up opens a list and sends no command, so its id stays 0.
    EXPECT_EQ(m->popups[i].id, 0u) << "pop-up " << i + 1;
    ExpectMenuItems(m->popups[i].items, e.value("items").toArray(), "pop-up " + std::to_string(i + 1));
  }
  // File's items are commands and one separator, none a pop-up of its own.
  for (const auto& item : m->popups[0].items) EXPECT_FALSE(item.IsPopup());
}

TEST(Accelerators, InTheScriptsOrder) {
  const auto table = res::LoadAccelerators(IDR_MAINFRAME);
  ASSERT_TRUE(table);
  const QJsonArray entries = EntryOf(Section("accelerators"), "IDR_MAINFRAME").value("entries").toArray();
  ASSERT_FALSE(entries.isEmpty());
  // The entries are then compared by position, so two swapped accelerators fail even though the
  // set of keys is the same.
  ASSERT_EQ(table->size(), size_t(entries.size()));
  for (size_t i = 0; i < table->size(); ++i) {
    const Accelerator& a = (*table)[i];
    const QJsonObject e = entries[int(i)].toObject();
    // Key codes go through Number(), which accepts both a JSON number and a text; command ids go
    // through Id(), since they may be symbols.
    EXPECT_EQ(a.key, Number(e.value("key"))) << "entry " << i + 1;
    EXPECT_EQ(a.ctrl, e.value("ctrl").toBool()) << "entry " << i + 1;
    EXPECT_EQ(a.shift, e.value("shift").toBool()) << "entry " << i + 1;
    EXPECT_EQ(a.alt, e.value("alt").toBool()) << "entry " << i + 1;
    EXPECT_EQ(a.command, uint32_t(Id(e.value("command")))) << "entry " << i + 1;
  }
}

TEST(ToolBar, ItemsAndImageSize) {
  const auto bar = res::LoadToolBar(IDR_MAINFRAME);
  ASSERT_TRUE(bar);
  const QJsonObject e = EntryOf(Section("toolbars"), "IDR_MAINFRAME");
  EXPECT_EQ(bar->width, e.value("width").toInt());
  EXPECT_EQ(bar->height, e.value("height").toInt());
  std::vector<uint32_t> items;
  // Separators stay in the list with id 0, so the comparison covers where the gaps fall as well as
  // the buttons.
  for (const QJsonValue& v : e.value("items").toArray()) items.push_back(uint32_t(Id(v)));
  EXPECT_EQ(bar->items, items);

  // One image of the strip for each button, in item order.
  const QImage strip = res::LoadBitmap(IDR_MAINFRAME);
  // Separators take up no image, so only non-zero ids count. With images 16 pixels wide, the
  // strip's 128 pixels stand for eight buttons.
  const auto buttons = std::count_if(items.begin(), items.end(), [](uint32_t id) { return id != 0; });
  EXPECT_EQ(strip.width(), bar->width * buttons);
  EXPECT_EQ(strip.height(), bar->height);
}

// ------------------------------------------------------------------ dialogs

void ExpectAsTheScript(const DialogTemplate& d, const QJsonObject& e) {
  const std::string at = "dialog " + str(e.value("id").toString());
  EXPECT_EQ(d.id, Id(e.value("id"))) << at;
  EXPECT_EQ(d.language, Number(e.value("language"))) << at;
  EXPECT_EQ(str(d.caption), str(e.value("caption").toString())) << at;
  EXPECT_EQ(d.x, e.value("x").toInt()) << at;
  EXPECT_EQ(d.y, e.value("y").toInt()) << at;
  EXPECT_EQ(d.cx, e.value("cx").toInt()) << at;
  EXPECT_EQ(d.cy, e.value("cy").toInt()) << at;
  // Number() reads a JSON number through toInt(), which yields 0 when the value does not fit in a
  // signed int. A style with the top bit set therefore has to be a text in the script:
  // "0x90000000" gives 2415919104.
  EXPECT_EQ(d.style, Number(e.value("style"))) << at;
  EXPECT_EQ(d.pointSize, e.value("pointSize").toInt()) << at;
  EXPECT_EQ(str(d.faceName), str(e.value("faceName").toString())) << at;
  const QJsonArray items = e.value("items").toArray();
  // Controls are paired by position and not by id, because several static texts can share one id.
  // The order is also the tab order, so it must match the script's.
  ASSERT_EQ(d.items.size(), size_t(items.size())) << at;
  for (size_t i = 0; i < d.items.size(); ++i) {
    const QJsonObject c = items[int(i)].toObject();
    const res::DialogItem& item = d.items[i];
    const std::string here = at + " control " + std::to_string(i + 1);
    EXPECT_EQ(str(item.cls), str(c.value("class").toString())) << here;
    EXPECT_EQ(item.id, Id(c.value("id"))) << here;
    EXPECT_EQ(str(item.text), str(c.value("text").toString())) << here;
    // A control without an icon has iconId 0. As with menu ids, the key is tested first, because
    // Id() treats a missing value as a failure.
    EXPECT_EQ(item.iconId, c.contains("icon") ? Id(c.value("icon")) : 0) << here;
    EXPECT_EQ(item.x, c.value("x").toInt()) << here;
    EXPECT_EQ(item.y, c.value("y").toInt()) << here;
    EXPECT_EQ(item.cx, c.value("cx").toInt()) << here;
    EXPECT_EQ(item.cy, c.value("cy").toInt()) << here;
    EXPECT_EQ(item.style, Number(c.value("style"))) << here;
  }
}

TEST(Dialogs, EveryDialogAsTheScriptHasIt) {
  const QJsonArray dialogs = Section("dialogs");
  std::set<int> ids;
  for (const QJsonValue& v : dialogs) {
    const auto d = res::LoadDialog(Id(v.toObject().value("id")));
    ASSERT_TRUE(d) << str(v.toObject().value("id").toString());
    ExpectAsTheScript(*d, v.toObject());
    // The id is taken from the loaded template, not from the script, so the final comparison is
    // about what the loader returned.
    ids.insert(d->id);
  }
  // Names the three dialogs outright: removing one from the script and the tables alike would
  // still satisfy the loop above, but not this line.
  EXPECT_EQ(ids, (std::set<int>{IDD_ABOUTBOX, IDD_DIALOG1, IDD_DIALOG2}));
}

TEST(Dialogs, NewTaskDialogTabOrderAndRadioGroup) {
  const auto d = res::LoadDialog(IDD_DIALOG1);
  ASSERT_TRUE(d);
  // The checks below index controls 10 to 14 directly. Adding or moving a control shifts those
  // numbers, so this count and the indexes have to be changed together.
  ASSERT_EQ(d->items.size(), 19u);
  // Tab order and the radio group rest on these bits: OK is the first tab
  // stop, the radio buttons carry neither WS_GROUP nor WS_TABSTOP, and the
  // "Minutes" text before them starts their group.
  const uint32_t kGroup = 0x00020000, kTabStop = 0x00010000;
  // Finds the first control in template order that has the tab-stop bit; the end check that
  // follows must come before its id is read.
  auto firstTabStop = std::find_if(d->items.begin(), d->items.end(),
                                   [&](const res::DialogItem& c) { return c.style & kTabStop; });
  ASSERT_NE(firstTabStop, d->items.end());
  EXPECT_EQ(firstTabStop->id, IDOK);
  for (size_t i = 12; i <= 14; ++i) {
    EXPECT_EQ(d->items[i].cls, QStringLiteral("Button")) << i;
    // The three radio ids must be consecutive and in this order: index 13, for example, has to be
    // IDC_RADIO1 + 1.
    EXPECT_EQ(d->items[i].id, IDC_RADIO1 + int(i) - 12) << i;
    // Masking with both bits at once gives 0 only if neither is set. A group bit on one of the
    // buttons would split the group, and the buttons would no longer exclude one another.
    EXPECT_EQ(d->items[i].style & (kGroup | kTabStop), 0u) << i;
  }
  EXPECT_EQ(str(d->items[10].text), "Minutes");
  EXPECT_NE(d->items[10].style & kGroup, 0u);
}

// ------------------------------------------------------------------ version

TEST(Version, FixedPartAndStringsInOrder) {
  const auto v = res::LoadVersion(1);
  ASSERT_TRUE(v);
  const QJsonObject e = Section("versions").at(0).toObject();
  // LoadVersion(1) is compared with the first entry of the section, so that entry has to be the
  // one with id 1.
  ASSERT_EQ(Id(e.value("id")), 1);
  const QJsonArray file = e.value("fileVersion").toArray(), product = e.value("productVersion").toArray();
  // Both arrays are indexed from 0 to 3 below, so a version with fewer parts must stop the test
  // here.
  ASSERT_EQ(file.size(), 4);
  ASSERT_EQ(product.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v->fileVersion[i], file[i].toInt()) << i;
    EXPECT_EQ(v->productVersion[i], product[i].toInt()) << i;
  }
  EXPECT_EQ(v->flagsMask, Number(e.value("flagsMask")));
  EXPECT_EQ(v->flags, Number(e.value("flags")));
  EXPECT_EQ(v->os, Number(e.value("os")));
  EXPECT_EQ(v->type, Number(e.value("type")));
  EXPECT_EQ(v->subtype, Number(e.value("subtype")));
  // A vector of pairs rather than a map, because the order of the strings is part of what is
  // compared, and a map would sort them by key.
  std::vector<std::pair<std::string, std::string>> expected;
  for (const QJsonValue& s : e.value("strings").toArray())
    expected.emplace_back(str(s.toObject().value("key").toString()), str(s.toObject().value("value").toString()));
  ASSERT_FALSE(expected.empty());
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& kv : v->strings) got.emplace_back(str(kv.first), str(kv.second));
  EXPECT_EQ(got, expected);
  const auto product_name = std::find_if(expected.begin(), expected.end(), [](const auto& kv) { return kv.first == "ProductName"; });
  ASSERT_NE(product_name, expected.end());
  EXPECT_EQ(str(v->String("ProductName")), product_name->second);
  // A key that has no text gives an empty string rather than an error. If the script gains a
  // non-empty LegalCopyright, this expectation has to change.
  EXPECT_TRUE(v->String("LegalCopyright").isEmpty());
}

// Absence takes several forms: an empty optional for menu, keys, bar, dialog and version, a null
// image or icon, and an empty path.
TEST(Catalogue, AbsentResourcesGiveNothing) {
  EXPECT_FALSE(res::LoadMenu(129));
  EXPECT_FALSE(res::LoadAccelerators(129));
  EXPECT_FALSE(res::LoadToolBar(129));
  EXPECT_FALSE(res::LoadDialog(133));
  EXPECT_FALSE(res::LoadVersion(2));
  EXPECT_TRUE(res::LoadBitmap(129).isNull());
  // 131 is the id of a dialog (IDD_DIALOG1), so this also shows that an id is looked up in its own
  // section only and does not match one from another.
  EXPECT_TRUE(res::LoadIcon(131).isNull());
  EXPECT_TRUE(res::IconPath(131).isEmpty());
}

// ------------------------------------------------------------------- images

QByteArray ReadAll(const QString& path) {
  // Paths starting with ":/" name files in Qt's compiled-in resources. A file that cannot be
  // opened reads as empty bytes, which the callers' size checks catch.
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ToolbarBitmap, FileIsA4BitBottomUpDib) {
  const QByteArray b = ReadAll(":/res/Toolbar.bmp");
  // A 14-byte file header, a 40-byte info header, 16 colours of 4 bytes and the pixels make 1078
  // bytes. The check is fatal because the reads below rely on that length.
  ASSERT_EQ(b.size(), 14 + 40 + 64 + 960);
  EXPECT_EQ(b.left(2), QByteArray("BM"));
  EXPECT_EQ(le(b, 2, 4), uint32_t(b.size()));
  EXPECT_EQ(le(b, 10, 4), 118u);     // pixels follow the colour table
  EXPECT_EQ(le(b, 14, 4), 40u);      // BITMAPINFOHEADER
  EXPECT_EQ(le(b, 18, 4), 128u);     // width
  EXPECT_EQ(le(b, 22, 4), 15u);      // positive height: bottom-up
  EXPECT_EQ(le(b, 26, 2), 1u);       // planes
  EXPECT_EQ(le(b, 28, 2), 4u);       // bits per pixel
  EXPECT_EQ(le(b, 30, 4), 0u);       // BI_RGB, uncompressed
  // 128 pixels at 4 bits take 64 bytes, already a multiple of four, so the rows need no padding.
  EXPECT_EQ(le(b, 34, 4), 960u);     // 15 rows of 64 bytes
  for (int i = 0; i < 16; ++i) {
    // Colours are stored as blue, green, red and a zero byte, so reading them little-endian puts
    // blue lowest. Entry 1 has the bytes 00 00 80 00, read as 0x00800000, which is red 128.
    const uint32_t bgr0 = le(b, 54 + 4 * i, 4);
    EXPECT_EQ(qRgb((bgr0 >> 16) & 0xFF, (bgr0 >> 8) & 0xFF, bgr0 & 0xFF), kPalette[i]) << "colour " << i;
    EXPECT_EQ(bgr0 >> 24, 0u) << "colour " << i;
  }
}

TEST(ToolbarBitmap, Pictures) {
  const QImage strip = res::LoadBitmap(IDR_MAINFRAME);
  ASSERT_FALSE(strip.isNull());
  ASSERT_EQ(strip.size(), QSize(128, 15));
  // In memory there is one byte a pixel, although the file packs two pixels into each byte.
  EXPECT_EQ(strip.format(), QImage::Format_Indexed8);

  // Gathers the distinct colours of one 16 by 15 image, counted from 0: image 1 covers columns 16
  // to 31. The alpha byte is masked off, so lookups must mask it as well.
  auto colours = [&](int image) {
    std::set<QRgb> seen;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) seen.insert(strip.pixel(image * 16 + x, y) & 0xFFFFFF);
    return seen;
  };
  // qRgb() sets the alpha byte to 255 while the gathered colours have it cleared; without this
  // mask no colour would be found.
  auto has = [](const std::set<QRgb>& s, QRgb c) { return s.count(c & 0xFFFFFF) > 0; };

  const auto page = colours(0);
  EXPECT_TRUE(has(page, qRgb(255, 255, 255)));
  EXPECT_TRUE(has(page, qRgb(0, 0, 0)));
  const auto question = colours(1);
  EXPECT_TRUE(has(question, qRgb(255, 255, 0)));
  EXPECT_TRUE(has(question, qRgb(0, 0, 0)));
  for (int image = 0; image < 2; ++image) {
    // The pictures stand on the background: their top-left and bottom-right corners are light grey.
    EXPECT_EQ(strip.pixel(image * 16, 14), kLightGrey) << image;
    EXPECT_EQ(strip.pixel(image * 16 + 15, 14), kLightGrey) << image;
  }
  // The remaining images must be blank. Comparing whole sets means that a single pixel of another
  // colour in images 3 to 8 is enough to fail.
  for (int image = 2; image < 8; ++image)
    EXPECT_EQ(colours(image), std::set<QRgb>{kLightGrey & 0xFFFFFF}) << "image " << image + 1;
}

// The icon groups of the script.
std::vector<int> IconIds() {
  // An unread script gives an empty list, and loops over it then check nothing; the test that
  // follows asserts that the section is not empty.
  std::vector<int> ids;
  for (const QJsonValue& v : Section("icons")) ids.push_back(Id(v.toObject().value("id")));
  return ids;
}

TEST(Icons, FilesHoldTwo16ColourImages) {
  const QJsonArray icons = Section("icons");
  ASSERT_FALSE(icons.isEmpty());
  for (const QJsonValue& v : icons) {
    const int id = Id(v.toObject().value("id"));
    const QString path = res::IconPath(id);
    EXPECT_EQ(str(path), ":/res/" + str(v.toObject().value("file").toString()));
    // Together with the line before, this ties the script's file name to the id: group 130 has to
    // be icons/icon130.ico.
    EXPECT_EQ(str(path), ":/res/icons/icon" + std::to_string(id) + ".ico");
    const QByteArray b = ReadAll(path);
    // The icon directory is a 6-byte header and one 16-byte entry for each image, so two images
    // need at least 38 bytes before any field can be read.
    ASSERT_GE(b.size(), 6 + 2 * 16) << id;
    EXPECT_EQ(le(b, 0, 2), 0u) << id;
    EXPECT_EQ(le(b, 2, 2), 1u) << id;  // icon
    ASSERT_EQ(le(b, 4, 2), 2u) << id;  // two images
    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
      // The two directory entries start at bytes 6 and 22.
      const int e = 6 + 16 * i;
      EXPECT_EQ(le(b, e, 1), uint32_t(sizes[i])) << id;
      EXPECT_EQ(le(b, e + 1, 1), uint32_t(sizes[i])) << id;
      EXPECT_EQ(le(b, e + 2, 1), 16u) << id;   // colours
      EXPECT_EQ(le(b, e + 6, 2), 4u) << id;    // bits per pixel
      const uint32_t bytes = le(b, e + 8, 4), offset = le(b, e + 12, 4);
      // The image's own header is read at this offset further down, so the test stops if the image
      // would reach past the file.
      ASSERT_LE(offset + bytes, uint32_t(b.size())) << id;
      // The image: header, 16 colours, 4-bit colour rows, then the 1-bit mask rows.
      const int s = sizes[i];
      // Rows are padded to a multiple of 4 bytes. For 32 pixels, the colour rows take 16 bytes and
      // the mask rows 4, giving 512 and 128. For 16 pixels, they take 8 and 4, giving 128 and 64.
      const uint32_t xorBytes = s * ((s / 2 + 3) / 4 * 4), andBytes = s * ((s / 8 + 3) / 4 * 4);
      // With the 40-byte header and 64 bytes of colours, this makes 744 bytes for the large image
      // and 296 for the small one.
      EXPECT_EQ(bytes, 40 + 64 + xorBytes + andBytes) << id;
      EXPECT_EQ(le(b, offset + 8, 4), uint32_t(2 * s)) << id;  // height counts both parts
      EXPECT_EQ(le(b, offset + 14, 2), 4u) << id;
    }
  }
}

// The images of an icon file as Qt reads them, largest first.
std::vector<QImage> IconImages(int id) {
  std::vector<QImage> out;
  QImageReader reader(res::IconPath(id));
  for (int i = 0; i < reader.imageCount(); ++i) {
    // An image that cannot be reached ends the list early instead of failing here; callers compare
    // the number of images they get.
    if (!reader.jumpToImage(i)) break;
    // One common format lets the tests read alpha directly and compare whole images, whatever
    // format the plugin returned.
    out.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
  }
  return out;
}

TEST(Icons, BothSizesWithTransparency) {
  for (int id : IconIds()) {
    const QIcon icon = res::LoadIcon(id);
    ASSERT_FALSE(icon.isNull()) << id;
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32))) << id;
    EXPECT_TRUE(sizes.contains(QSize(16, 16))) << id;

    const auto images = IconImages(id);
    ASSERT_EQ(images.size(), 2u) << id;
    for (const QImage& image : images) {
      // Sorts the pixels into fully transparent, fully opaque in a palette colour, and the rest.
      // The rest must be 0, which rules out half-transparent pixels as well as colours outside the
      // palette.
      int clear = 0, opaque = 0, other = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb p = image.pixel(x, y);
          if (qAlpha(p) == 0) {
            ++clear;
          } else if (qAlpha(p) == 255 && std::count(std::begin(kPalette), std::end(kPalette), p | 0xFF000000)) {
            ++opaque;
          } else {
            ++other;
          }
        }
      EXPECT_GT(clear, 0) << id << " " << image.width();
      // More than a third of the area has to be drawn: at least 342 of 1024 pixels in the large
      // image and 86 of 256 in the small one. A nearly empty picture fails.
      EXPECT_GT(opaque, image.width() * image.height() / 3) << id << " " << image.width();
      EXPECT_EQ(other, 0) << id << " " << image.width();
    }
  }
}

TEST(Icons, Group130IsTheApplicationPictureInOtherColours) {
  const auto app = IconImages(128), other = IconImages(130);
  ASSERT_EQ(app.size(), 2u);
  ASSERT_EQ(other.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(app[i].size(), other[i].size());
    // Converting to Alpha8 drops the colours and keeps only the transparency, so this line
    // compares the outlines. The next one then requires the colours to differ.
    EXPECT_EQ(app[i].convertToFormat(QImage::Format_Alpha8), other[i].convertToFormat(QImage::Format_Alpha8)) << i;
    EXPECT_NE(app[i], other[i]) << i;
  }
}

// The program reads its icons itself: the same pixels as Qt's plugin gives.
TEST(Icons, OwnReaderGivesQtsPixels) {
  for (int id : IconIds()) {
    const QList<QImage> own = res::ReadIconFile(ReadAll(res::IconPath(id)));
    const auto qt = IconImages(id);
    // Drawings are compared by index, so the program's reader must return them in the same order
    // as Qt, not just the same set.
    ASSERT_EQ(size_t(own.size()), qt.size()) << id;
    for (size_t i = 0; i < qt.size(); ++i) {
      // Checked before the pixels so that a wrong format is reported as such and not as a
      // difference in the picture.
      ASSERT_EQ(own[i].format(), QImage::Format_ARGB32) << id;
      EXPECT_EQ(own[i], qt[i]) << id << " drawing " << i;
    }
  }
}

// Broken or foreign data reads as nothing (Qt's plugin is then asked), never
// past its end.
TEST(Icons, OwnReaderRefusesWhatItCannotRead) {
  const QByteArray good = ReadAll(res::IconPath(IDR_MAINFRAME));
  // Shows that the unchanged file is readable, so a refusal below comes from the bytes that a case
  // alters.
  ASSERT_EQ(res::ReadIconFile(good).size(), 2);
  // Works on a copy and replaces as many bytes as it inserts, so `good` stays intact and the other
  // offsets in the file keep their meaning.
  auto with = [&](int at, QByteArray bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
  const uint32_t first = le(good, 6 + 12, 4);  // the first drawing's offset
  struct Case {
    const char* what;
    QByteArray data;
  };
  // Cases containing zero bytes pass an explicit length, since QByteArray would otherwise stop at
  // the first zero. Some numbers: 255 drawings would need a directory of 6 + 255 * 16 = 4086
  // bytes. An entry of 0x6c = 108 bytes holds the header, the colours and only 4 bytes of pixels.
  // Height 0x21 is 33, which cannot be split into two equal parts. Width 70000 is 0x11170.
  const Case cases[] = {
      {"empty", QByteArray()},
      {"a cursor file", with(2, QByteArray("\x02\x00", 2))},
      {"no drawing", with(4, QByteArray("\x00\x00", 2))},
      {"more drawings than the directory holds", with(4, QByteArray("\xff\x00", 2))},
      {"a drawing beyond the end", with(6 + 12, QByteArray("\xff\xff\x00\x00", 4))},
      {"a drawing longer than its entry says", with(6 + 8, QByteArray("\x6c\x00\x00\x00", 4))},
      {"a PNG drawing", with(int(first), QByteArray("\x89PNG", 4))},
      {"compressed", with(int(first) + 16, QByteArray("\x02", 1))},
      {"16 bits a pixel", with(int(first) + 14, QByteArray("\x10", 1))},
      {"an odd height", with(int(first) + 8, QByteArray("\x21", 1))},
      {"a width of 70000", with(int(first) + 4, QByteArray("\x70\x11\x01\x00", 4))},
  };
  for (const Case& c : cases) EXPECT_TRUE(res::ReadIconFile(c.data).isEmpty()) << c.what;
  // Tries all shorter lengths, from nothing up to one byte missing. Even with the first drawing
  // complete the result must be empty, so a damaged file is refused as a whole.
  for (int n = 0; n < good.size(); ++n) EXPECT_TRUE(res::ReadIconFile(good.left(n)).isEmpty()) << n << " bytes";
}

// ------------------------------------------------ tables of a test's own

TEST(OwnTablesTest, LeftOutEntriesAndSectionsGiveNothingUntilTheCompiledOnesReturn) {
  {
    // The inner block matters: the destructor at its end brings the compiled tables back, which
    // the checks after it rely on.
    OwnTables own;
    own.Without(&res::Tables::toolbars).Without(&res::Tables::strings, ID_INDICATOR_CAPS).Use();
    EXPECT_FALSE(res::LoadToolBar(IDR_MAINFRAME));
    EXPECT_FALSE(res::LoadString(ID_INDICATOR_CAPS));
    // A neighbouring string is still found, so leaving out one entry did not drop the section; the
    // menu after it shows that untouched sections still load.
    EXPECT_EQ(str(res::LoadString(ID_INDICATOR_NUM).value_or("")), "NUM");
    EXPECT_TRUE(res::LoadMenu(IDR_MAINFRAME));
  }
  EXPECT_TRUE(res::LoadToolBar(IDR_MAINFRAME));
  EXPECT_EQ(str(res::LoadString(ID_INDICATOR_CAPS).value_or("")), "CAP");
}

TEST(OwnTablesTest, ImagesAreReadFromWhereTheTablesSay) {
  // Declared before the tables so that it is destroyed after them: the folder still exists for as
  // long as the tables point into it.
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(":/res/Toolbar.bmp", dir.filePath("strip.bmp")));
  // The table entries hold plain char pointers into these byte arrays. The arrays must therefore
  // be named variables that outlive `own`; a temporary would leave the pointers dangling.
  const QByteArray strip = dir.filePath("strip.bmp").toUtf8();
  const QByteArray gone = dir.filePath("icons/gone.ico").toUtf8();
  OwnTables own;
  // With() replaces the whole section, so the program's own toolbar bitmap can no longer be found
  // and id 3 is the only bitmap.
  own.With(&res::Tables::bitmaps, {{3, strip.constData()}})
      .With(&res::Tables::icons, {{4, gone.constData()}, {IDR_MAINFRAME, ":/res/icons/icon128.ico"}})
      .Use();
  // Capturing begins before the first load and ends after the last, so the line count below covers
  // all the loads between.
  testing::internal::CaptureStderr();
  EXPECT_EQ(res::LoadBitmap(3).size(), QSize(128, 15));
  EXPECT_TRUE(res::LoadBitmap(IDR_MAINFRAME).isNull());
  // The path is given as the table has it, even though no such file exists; only loading the icon
  // reports the problem.
  EXPECT_EQ(res::IconPath(4), dir.filePath("icons/gone.ico"));
  EXPECT_TRUE(res::LoadIcon(4).isNull());
  EXPECT_FALSE(res::LoadIcon(IDR_MAINFRAME).isNull());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot read icon 4"), std::string::npos) << err;
  // One newline in all: the icon file that cannot be read is reported once, while asking for a
  // bitmap id that is not in the table prints nothing.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Texts that the generator must write as C++ literals without changing a
// byte: quotes, backslashes, a trigraph, control and non-ASCII characters.
TEST(OwnTablesTest, CompiledTextsKeepEveryCharacter) {
  OwnTables own;
  // The braces build a vector from the sample's range, so the sample entries are copied and
  // replace the program's whole string section.
  own.With(&res::Tables::strings, {res::kSampleTables.strings.begin(), res::kSampleTables.strings.end()}).Use();
  const struct {
    uint32_t id;
    const char* text;
  } cases[] = {
      {1, "say \"hi\" \\ back\\"},
      {2, "?\?= ?\?/ ?"},
      {3, "tab\there\nline\r\x01"},
      {4, "\u0414\u0415\u041b\u041e \u2014 \u00e9t\u00e9 \U0001F514"},
      {5, "\u00e9" "1"},  // a letter right before a digit
      {6, ""},
  };
  for (const auto& c : cases) {
    // Adds the id to the message of any failure in this round of the loop, including the fatal one
    // below.
    SCOPED_TRACE(c.id);
    const auto s = res::LoadString(c.id);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->toStdString(), c.text);
  }
  // There is no falling back to the compiled strings for an id that the replaced section lacks.
  EXPECT_FALSE(res::LoadString(ID_FILE_NEW));
}

TEST(OwnTablesTest, SymbolsAndNestedMenusAreCompiled) {
  // Reads the generated structures directly instead of through the loaders, so the tables in use
  // stay as they are and no OwnTables object is needed.
  const res::Tables& t = res::kSampleTables;
  ASSERT_EQ(t.menus.size, 1u);
  EXPECT_EQ(t.menus.data[0].id, IDR_MAINFRAME);
  const auto& outer = t.menus.data[0].popups;
  ASSERT_EQ(outer.size, 1u);
  ASSERT_EQ(outer.data[0].items.size, 2u);
  // A menu inside a menu: this item has a text and items of its own, and the checks below read its
  // command and its separator.
  const auto& inner = outer.data[0].items.data[0];
  EXPECT_STREQ(inner.text, "&More");
  ASSERT_EQ(inner.items.size, 2u);
  EXPECT_EQ(inner.items.data[0].id, ID_FILE_START);
  EXPECT_TRUE(inner.items.data[1].separator);
  // A plain hexadecimal id, 4660 in decimal, next to ids given by symbol.
  EXPECT_EQ(outer.data[0].items.data[1].id, 0x1234);
  ASSERT_EQ(t.dialogs.size, 1u);
  ASSERT_EQ(t.dialogs.data[0].items.size, 2u);
  EXPECT_EQ(t.dialogs.data[0].items.data[0].id, IDC_STATIC);
  // The 16-bit value 0xFFFF must come out as signed -1; kept as 65535 it would not equal
  // IDC_STATIC.
  EXPECT_EQ(t.dialogs.data[0].items.data[1].id, -1);  // 0xFFFF is IDC_STATIC too
  // Positions can be negative, so the sign has to survive compilation.
  EXPECT_EQ(t.dialogs.data[0].x, -5);
  EXPECT_EQ(t.toolbars.size, 0u);  // a section left out of the script
}

}  // namespace

// This program has its own main because the icons and images need a QGuiApplication, which has to
// exist before the tests run and outlive them.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Must run before the application object is made, as Qt picks its platform there. A platform
  // already set in the environment is kept; otherwise the tests run without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
