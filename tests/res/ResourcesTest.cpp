// The resources compiled into the program and their images, and the loaders
// on tables of a test's own.
#include "res/Resources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <set>
#include <string>

#include "base/AfxRes.h"
#include "own_tables.h"
#include "resource.h"

// Compiled from Sample.rc.json beside this test.
namespace res {
// Without extern, a const object at namespace scope has internal linkage, so this would declare a
// separate table here instead of naming the one compiled from the sample script.
extern const Tables kSampleTables;
}

namespace {

using res::Accelerator;
using res::DialogTemplate;

// Converts to UTF-8 bytes, which gtest can compare with a char literal and print readably when a
// check fails.
std::string str(const QString& s) { return s.toStdString(); }

// The numbers that the message maps and the compiled tables share with
// files and tools outside the program.
static_assert(ID_FILE_NEW == 57600 && ID_FILE_START == 32771 && ID_APP_ABOUT == 57664);
static_assert(IDR_MAINFRAME == 128 && IDD_DIALOG1 == 131 && IDD_DIALOG2 == 132);

// Reads a little-endian number of up to four bytes by shifting in the highest byte first, so 76 00
// 00 00 gives 118. The cast to uint8_t stops sign extension: where char is signed, a byte of 0x80
// would otherwise be or-ed in as 0xFFFFFF80. Callers check the array's size first, because at()
// needs an index inside it.
uint32_t le(const QByteArray& b, int at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b.at(at + i));
  return v;
}

// The order matters, since the bitmap test compares its colour table with this one index by index,
// while the icon test only asks whether a colour occurs here. qRgb sets alpha to 255, so these
// entries equal fully opaque pixels directly.
const QRgb kPalette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
const QRgb kLightGrey = kPalette[7];

// ------------------------------------------------------------ string table

TEST(StringTable, DocumentStringHasSevenFields) {
  // The string holds six newlines, and split keeps empty parts, so the fields left blank still
  // count and the later ones keep their positions.
  const auto s = res::LoadString(IDR_MAINFRAME);
  ASSERT_TRUE(s);
  const QStringList fields = s->split(QLatin1Char('\n'));
  const QStringList expected = {"dremo", "", "Dremo", "", "", "Dremo.Document", "Dremo Document"};
  EXPECT_EQ(fields, expected) << str(*s);
}

// In command strings the part before the newline is the status bar prompt and the part after it
// the tooltip, as MFC has it. The loader must hand back both in one piece, newline included.
TEST(StringTable, SpotChecks) {
  const struct {
    uint32_t id;
    const char* text;
  } cases[] = {
      {AFX_IDS_APP_TITLE, "dremo"},
      {AFX_IDS_IDLEMESSAGE, "Ready"},
      {ID_FILE_NEW, "Create a new document\nNew"},
      {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
      {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
      {ID_INDICATOR_CAPS, "CAP"},
      {ID_INDICATOR_NUM, "NUM"},
      {ID_INDICATOR_SCRL, "SCRL"},
      {AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents"},
      {AFX_IDS_SCTASKLIST, "Activate Task List"},
  };
  for (const auto& c : cases) {
    const auto s = res::LoadString(c.id);
    // ASSERT leaves the test at the first missing string, because the next line would dereference
    // an empty optional.
    ASSERT_TRUE(s) << c.id;
    EXPECT_EQ(str(*s), c.text) << c.id;
  }
}

// All sixteen recent-file commands need a prompt of their own id, though the text is the same. The
// ids on either side guard the edges: the one below has no string, and the edit command above
// keeps its own.
TEST(StringTable, RecentFileRange) {
  for (uint32_t id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE16; ++id) {
    const auto s = res::LoadString(id);
    ASSERT_TRUE(s) << id;
    EXPECT_EQ(str(*s), "Open this document") << id;
  }
  EXPECT_FALSE(res::LoadString(ID_FILE_MRU_FILE1 - 1));
  EXPECT_EQ(str(res::LoadString(ID_EDIT_CLEAR).value_or("")), "Erase the selection\nErase");
}

TEST(StringTable, IdsWithoutAString) {
  // The command id shows that a menu item may exist without a prompt. 70000 lies above 65535, so a
  // lookup that cut ids to 16 bits would search for 4464 instead. The casts give the braced list a
  // single element type, which the loop needs to deduce it.
  for (uint32_t id : {uint32_t(ID_FILE_START), 0u, 1u, 57605u, 61191u, 70000u}) EXPECT_FALSE(res::LoadString(id)) << id;
}

// -------------------------------------------------------- menu, keys, bar

TEST(Menu, MainMenuStructure) {
  const auto m = res::LoadMenu(IDR_MAINFRAME);
  ASSERT_TRUE(m);
  // The size is asserted before popups[0] and popups[1] are bound, as an index past the end would
  // be undefined behaviour.
  ASSERT_EQ(m->popups.size(), 2u);

  const res::MenuItem& file = m->popups[0];
  EXPECT_EQ(str(file.text), "&File");
  // A popup only opens its items and sends no command, so its id is 0. The separator below has id
  // 0 as well, which is why the separator flag is checked and not just the id.
  EXPECT_EQ(file.id, 0u);
  ASSERT_EQ(file.items.size(), 4u);
  EXPECT_EQ(str(file.items[0].text), "&New\tCtrl+N");
  EXPECT_EQ(file.items[0].id, uint32_t(ID_FILE_NEW));
  EXPECT_EQ(str(file.items[1].text), "Start");
  EXPECT_EQ(file.items[1].id, uint32_t(ID_FILE_START));
  EXPECT_TRUE(file.items[2].separator);
  EXPECT_EQ(file.items[2].id, 0u);
  EXPECT_EQ(str(file.items[3].text), "E&xit");
  EXPECT_EQ(file.items[3].id, uint32_t(ID_APP_EXIT));
  for (const auto& item : file.items) EXPECT_FALSE(item.IsPopup());
  EXPECT_FALSE(file.items[0].separator);

  const res::MenuItem& help = m->popups[1];
  EXPECT_EQ(str(help.text), "&Help");
  ASSERT_EQ(help.items.size(), 1u);
  EXPECT_EQ(str(help.items[0].text), "&About dremo...");
  EXPECT_EQ(help.items[0].id, uint32_t(ID_APP_ABOUT));
}

TEST(Accelerators, ThirteenInOrder) {
  // Each row is virtual key, Ctrl, Shift, Alt, command. Several commands have two keys: undo is
  // Ctrl with 0x5A (Z) and also Alt with 0x08 (Backspace). The same key can also serve two
  // commands, as 0x75 (F6) does with and without Shift, so a match has to compare the modifiers
  // too.
  const Accelerator expected[] = {
      {0x4E, true, false, false, ID_FILE_NEW}, {0x4F, true, false, false, ID_FILE_OPEN}, {0x53, true, false, false, ID_FILE_SAVE},
      {0x5A, true, false, false, ID_EDIT_UNDO}, {0x58, true, false, false, ID_EDIT_CUT}, {0x43, true, false, false, ID_EDIT_COPY},
      {0x56, true, false, false, ID_EDIT_PASTE}, {0x08, false, false, true, ID_EDIT_UNDO}, {0x2E, false, true, false, ID_EDIT_CUT},
      {0x2D, true, false, false, ID_EDIT_COPY}, {0x2D, false, true, false, ID_EDIT_PASTE}, {0x75, false, false, false, ID_NEXT_PANE},
      {0x75, false, true, false, ID_PREV_PANE},
  };
  const auto table = res::LoadAccelerators(IDR_MAINFRAME);
  ASSERT_TRUE(table);
  // Equal sizes make the indexing below valid for both lists, and also catch entries added at the
  // end.
  ASSERT_EQ(table->size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Accelerator& a = (*table)[i];
    const Accelerator& e = expected[i];
    EXPECT_EQ(a.key, e.key) << "entry " << i + 1;
    EXPECT_EQ(a.ctrl, e.ctrl) << "entry " << i + 1;
    EXPECT_EQ(a.shift, e.shift) << "entry " << i + 1;
    EXPECT_EQ(a.alt, e.alt) << "entry " << i + 1;
    EXPECT_EQ(a.command, e.command) << "entry " << i + 1;
  }
}

TEST(ToolBar, ItemsAndImageSize) {
  const auto bar = res::LoadToolBar(IDR_MAINFRAME);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->width, 16);
  EXPECT_EQ(bar->height, 15);
  // The order ties buttons to pictures: leaving out separators, the n-th item uses the n-th image
  // of the strip. Moving an item here without moving its image would give buttons the wrong
  // pictures.
  const std::vector<uint32_t> items = {ID_FILE_NEW, ID_APP_ABOUT, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT};
  EXPECT_EQ(bar->items, items);

  // One image of the strip for each button, in item order.
  const QImage strip = res::LoadBitmap(IDR_MAINFRAME);
  // ID_SEPARATOR is 0 and takes no image. Ten items less two separators leave 8 buttons, so the
  // strip must be 8 * 16 = 128 pixels wide.
  const auto buttons = std::count_if(items.begin(), items.end(), [](uint32_t id) { return id != 0; });
  EXPECT_EQ(strip.width(), bar->width * buttons);
  EXPECT_EQ(strip.height(), bar->height);
}

// ------------------------------------------------------------------ dialogs

struct ControlRow {
  size_t index;  // 0-based position in the template
  const char* cls;
  int id;
  const char* text;
  // 0 when the control shows no icon.
  int icon;
  int x, y, cx, cy;
  uint32_t style;
};

// Compares just the rows given, so a test may list a selection and leave the total to
// ExpectHeader. An index out of range ends this helper but not the calling test, since ASSERT
// returns only from the function it stands in.
void ExpectControls(const DialogTemplate& d, std::initializer_list<ControlRow> rows) {
  for (const ControlRow& r : rows) {
    ASSERT_LT(r.index, d.items.size());
    const res::DialogItem& c = d.items[r.index];
    const std::string at = "dialog " + std::to_string(d.id) + " control " + std::to_string(r.index + 1);
    EXPECT_EQ(str(c.cls), r.cls) << at;
    EXPECT_EQ(c.id, r.id) << at;
    EXPECT_EQ(str(c.text), r.text) << at;
    EXPECT_EQ(c.iconId, r.icon) << at;
    EXPECT_EQ(c.x, r.x) << at;
    EXPECT_EQ(c.y, r.y) << at;
    EXPECT_EQ(c.cx, r.cx) << at;
    EXPECT_EQ(c.cy, r.cy) << at;
    EXPECT_EQ(c.style, r.style) << at;
  }
}

// Position, style and point size are the same in all three dialogs and so are fixed here instead
// of being passed in.
void ExpectHeader(const DialogTemplate& d, uint16_t language, const char* caption, int cx, int cy,
                  const char* face, size_t controls) {
  EXPECT_EQ(d.language, language);
  EXPECT_EQ(str(d.caption), caption);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.cx, cx);
  EXPECT_EQ(d.cy, cy);
  EXPECT_EQ(d.style, 0x80C800C0u);
  EXPECT_EQ(d.pointSize, 8);
  EXPECT_EQ(str(d.faceName), face);
  EXPECT_EQ(d.items.size(), controls);
}

TEST(Dialogs, AboutBox) {
  const auto d = res::LoadDialog(IDD_ABOUTBOX);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->id, IDD_ABOUTBOX);
  ExpectHeader(*d, 0x0409, "About dremo", 235, 63, "MS Sans Serif", 4);
  ExpectControls(*d, {
      {0, "Static", -1, "", IDR_MAINFRAME, 7, 13, 21, 20, 0x50000003},
      {1, "Static", -1, "dremo Version 1.0", 0, 41, 23, 60, 8, 0x50020080},
      {2, "Button", IDOK, "OK", 0, 178, 7, 50, 14, 0x50030001},
      {3, "Button", -1, "", 0, 35, 16, 122, 32, 0x50000007},
  });
}

TEST(Dialogs, NewTaskDialog) {
  const auto d = res::LoadDialog(IDD_DIALOG1);
  ASSERT_TRUE(d);
  ExpectHeader(*d, 0x0419, "BUSINESS", 346, 189, "MS Sans Serif", 19);
  // Runs of spaces inside the texts are part of the data, so a step that trimmed or collapsed
  // whitespace would fail here.
  ExpectControls(*d, {
      {0, "Button", IDOK, "OK", 0, 273, 15, 50, 14, 0x50010001},
      {3, "Edit", IDC_BUS, "", 0, 65, 12, 159, 28, 0x50810080},
      {6, "Static", -1, "CHOOSE  WORK:", 0, 16, 81, 65, 9, 0x50020000},
      {7, "Edit", ID_WAY, "", 0, 113, 156, 155, 14, 0x50810080},
      {8, "Static", -1, "WAY   of    APPLICATION:", 0, 14, 159, 91, 8, 0x50020000},
      {11, "Edit", IDC_minute, "", 0, 121, 60, 38, 14, 0x50810080},
      {14, "Button", IDC_RADIO3, "APPLICATION", 0, 19, 133, 63, 10, 0x50000009},
      {15, "SysMonthCal32", IDC_MONTHCALENDAR1, "MonthCalendar1", 0, 202, 57, 123, 90, 0x50010010},
      {16, "Button", -1, "Calendar", 0, 197, 47, 134, 106, 0x50000007},
      {18, "Button", -1, "", 0, 7, 5, 332, 173, 0x50000007},
  });
  // Tab order and the radio group rest on these bits: OK is the first tab
  // stop, the radio buttons carry neither WS_GROUP nor WS_TABSTOP, and the
  // "Minutes" text before them starts their group.
  const uint32_t kGroup = 0x00020000, kTabStop = 0x00010000;
  // Items stand in tab order, so the first one with the bit is where the focus goes first. The end
  // check that follows must come before the iterator is dereferenced.
  auto firstTabStop = std::find_if(d->items.begin(), d->items.end(),
                                   [&](const res::DialogItem& c) { return c.style & kTabStop; });
  ASSERT_NE(firstTabStop, d->items.end());
  EXPECT_EQ(firstTabStop->id, IDOK);
  // A group runs from a control with WS_GROUP up to the next one that has it. The bit on any of
  // these three buttons would split them, and choosing one would no longer clear the others.
  for (size_t i = 12; i <= 14; ++i) EXPECT_EQ(d->items[i].style & (kGroup | kTabStop), 0u) << i;
  EXPECT_EQ(str(d->items[10].text), "Minutes");
  EXPECT_NE(d->items[10].style & kGroup, 0u);
}

TEST(Dialogs, ReminderDialog) {
  const auto d = res::LoadDialog(IDD_DIALOG2);
  ASSERT_TRUE(d);
  ExpectHeader(*d, 0x0419, "MESSAGE", 213, 79, "Verdana", 7);
  ExpectControls(*d, {
      {1, "Button", IDCANCEL, "Cancel", 0, 156, 24, 50, 14, 0x50010000},
      {2, "Static", -1, "MESSAGE", 0, 66, 15, 35, 11, 0x50020000},
      {4, "Static", -1, "LOOK   the   NOTEBOOK", 0, 87, 48, 81, 10, 0x50020000},
      {6, "Button", -1, "", 0, 17, 39, 153, 21, 0x50000007},
  });
}

// ------------------------------------------------------------------ version

TEST(Version, FixedPartAndStringsInOrder) {
  const auto v = res::LoadVersion(1);
  ASSERT_TRUE(v);
  const uint16_t oneZeroZeroOne[4] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v->fileVersion[i], oneZeroZeroOne[i]) << i;
    EXPECT_EQ(v->productVersion[i], oneZeroZeroOne[i]) << i;
  }
  EXPECT_EQ(v->flagsMask, 0x3Fu);
  EXPECT_EQ(v->flags, 0x1u);
  EXPECT_EQ(v->os, 0x4u);
  EXPECT_EQ(v->type, 0x1u);
  EXPECT_EQ(v->subtype, 0u);
  // A vector of pairs, not a map, so that the order of the strings and the entries with empty
  // values are compared too.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Comments", ""},
      {"CompanyName", ""},
      {"FileDescription", "dremo MFC Application"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "dremo"},
      {"OriginalFilename", "dremo.EXE"},
      {"PrivateBuild", ""},
      {"ProductName", "dremo Application"},
      {"ProductVersion", "1, 0, 0, 1"},
      {"SpecialBuild", ""},
  };
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& kv : v->strings) got.emplace_back(str(kv.first), str(kv.second));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(str(v->String("ProductName")), "dremo Application");
  // A name that is absent gives an empty string, so String() alone cannot tell it from an entry
  // stored empty, such as "Comments". The full comparison above can.
  EXPECT_TRUE(v->String("LegalCopyright").isEmpty());
}

TEST(Catalogue, AbsentResourcesGiveNothing) {
  // Each kind of resource has its own id space. 129 is a valid icon id and 131 a valid dialog id,
  // yet neither may be found under another kind.
  EXPECT_FALSE(res::LoadMenu(129));
  EXPECT_FALSE(res::LoadAccelerators(129));
  EXPECT_FALSE(res::LoadToolBar(129));
  EXPECT_FALSE(res::LoadDialog(133));
  EXPECT_FALSE(res::LoadVersion(2));
  EXPECT_TRUE(res::LoadBitmap(129).isNull());
  EXPECT_TRUE(res::LoadIcon(131).isNull());
  EXPECT_TRUE(res::IconPath(131).isEmpty());
}

// ------------------------------------------------------------------- images

QByteArray ReadAll(const QString& path) {
  // A file that cannot be opened gives an empty array, so the size checks in the callers fail
  // before any byte is read.
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ToolbarBitmap, FileIsA4BitBottomUpDib) {
  const QByteArray b = ReadAll(":/res/Toolbar.bmp");
  // File header, info header, 16 colours of 4 bytes and the pixels: 1078 bytes in all. A row of
  // 128 pixels at 4 bits takes 64 bytes, already a multiple of 4, so there is no padding. The
  // assertion also keeps the reads below inside the array.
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
  EXPECT_EQ(le(b, 34, 4), 960u);     // 15 rows of 64 bytes
  for (int i = 0; i < 16; ++i) {
    // A colour is stored as blue, green, red and a zero byte, which reads as 0x00RRGGBB. Entry 1
    // at offset 58 is 00 00 80 00, giving 0x00800000 and so qRgb(128, 0, 0).
    const uint32_t bgr0 = le(b, 54 + 4 * i, 4);
    EXPECT_EQ(qRgb((bgr0 >> 16) & 0xFF, (bgr0 >> 8) & 0xFF, bgr0 & 0xFF), kPalette[i]) << "colour " << i;
    EXPECT_EQ(bgr0 >> 24, 0u) << "colour " << i;
  }
}

TEST(ToolbarBitmap, Pictures) {
  const QImage strip = res::LoadBitmap(IDR_MAINFRAME);
  ASSERT_FALSE(strip.isNull());
  ASSERT_EQ(strip.size(), QSize(128, 15));
  // QImage has no 4-bit format, so Qt widens the indices to a byte each. pixel() still looks
  // colours up in the table.
  EXPECT_EQ(strip.format(), QImage::Format_Indexed8);

  // Collects the distinct colours of one 16 by 15 image, counted from 0. Alpha is masked off here
  // and in has(), so both sides compare as plain RGB.
  auto colours = [&](int image) {
    std::set<QRgb> seen;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) seen.insert(strip.pixel(image * 16 + x, y) & 0xFFFFFF);
    return seen;
  };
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
  // Comparing whole sets demands that an image hold background and nothing else; a single stray
  // pixel adds a second colour and fails.
  for (int image = 2; image < 8; ++image)
    EXPECT_EQ(colours(image), std::set<QRgb>{kLightGrey & 0xFFFFFF}) << "image " << image + 1;
}

const int kIconIds[] = {128, 129, 130, 135, 136};

TEST(Icons, FilesHoldTwo16ColourImages) {
  for (int id : kIconIds) {
    const QString path = res::IconPath(id);
    EXPECT_EQ(str(path), ":/res/icons/icon" + std::to_string(id) + ".ico");
    const QByteArray b = ReadAll(path);
    // The 6-byte header and two 16-byte directory entries must be present before they are read.
    ASSERT_GE(b.size(), 6 + 2 * 16) << id;
    EXPECT_EQ(le(b, 0, 2), 0u) << id;
    EXPECT_EQ(le(b, 2, 2), 1u) << id;  // icon
    ASSERT_EQ(le(b, 4, 2), 2u) << id;  // two images
    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
      // The entries start at offsets 6 and 22, with the 32-pixel image first.
      const int e = 6 + 16 * i;
      EXPECT_EQ(le(b, e, 1), uint32_t(sizes[i])) << id;
      EXPECT_EQ(le(b, e + 1, 1), uint32_t(sizes[i])) << id;
      EXPECT_EQ(le(b, e + 2, 1), 16u) << id;   // colours
      EXPECT_EQ(le(b, e + 6, 2), 4u) << id;    // bits per pixel
      const uint32_t bytes = le(b, e + 8, 4), offset = le(b, e + 12, 4);
      // The image's own header is read at this offset further down, so the range has to lie inside
      // the file first.
      ASSERT_LE(offset + bytes, uint32_t(b.size())) << id;
      // The image: header, 16 colours, 4-bit colour rows, then the 1-bit mask rows.
      const int s = sizes[i];
      // Rows are padded to 4 bytes in both parts. For 32 pixels that is 32 * 16 = 512 and 32 * 4 =
      // 128, in total 744 with header and colours. For 16 pixels a mask row needs 2 bytes but
      // takes 4, so the parts are 128 and 64 and the total 296.
      const uint32_t xorBytes = s * ((s / 2 + 3) / 4 * 4), andBytes = s * ((s / 8 + 3) / 4 * 4);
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
    // A failed jump leaves the list short, which the callers notice by asserting two images.
    if (!reader.jumpToImage(i)) break;
    // One common format with alpha makes the mask visible as transparency and lets pixels be
    // compared directly.
    out.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
  }
  return out;
}

TEST(Icons, BothSizesWithTransparency) {
  for (int id : kIconIds) {
    const QIcon icon = res::LoadIcon(id);
    ASSERT_FALSE(icon.isNull()) << id;
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32))) << id;
    EXPECT_TRUE(sizes.contains(QSize(16, 16))) << id;

    const auto images = IconImages(id);
    ASSERT_EQ(images.size(), 2u) << id;
    for (const QImage& image : images) {
      // Every pixel must be fully clear or an opaque palette colour. Partial transparency or a
      // colour off the palette counts as other, which has to stay 0.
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
      // Guards against an icon that is nearly all mask: more than 341 opaque pixels at size 32,
      // more than 85 at size 16.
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
    // Alpha8 keeps only the transparency, so equality here means the same outline, while the next
    // check demands that the colours differ.
    EXPECT_EQ(app[i].convertToFormat(QImage::Format_Alpha8), other[i].convertToFormat(QImage::Format_Alpha8)) << i;
    EXPECT_NE(app[i], other[i]) << i;
  }
}

// ------------------------------------------------ tables of a test's own

TEST(OwnTablesTest, LeftOutEntriesAndSectionsGiveNothingUntilTheCompiledOnesReturn) {
  {
    // The inner block bounds the life of these tables; the checks after it expect the compiled
    // ones to be back in force.
    OwnTables own;
    // Without an id the whole section goes; with one, just that entry, so the neighbouring NUM
    // string is still found.
    own.Without(&res::Tables::toolbars).Without(&res::Tables::strings, ID_INDICATOR_CAPS).Use();
    EXPECT_FALSE(res::LoadToolBar(IDR_MAINFRAME));
    EXPECT_FALSE(res::LoadString(ID_INDICATOR_CAPS));
    EXPECT_EQ(str(res::LoadString(ID_INDICATOR_NUM).value_or("")), "NUM");
    EXPECT_TRUE(res::LoadMenu(IDR_MAINFRAME));
  }
  EXPECT_TRUE(res::LoadToolBar(IDR_MAINFRAME));
  EXPECT_EQ(str(res::LoadString(ID_INDICATOR_CAPS).value_or("")), "CAP");
}

TEST(OwnTablesTest, ImagesAreReadFromWhereTheTablesSay) {
  QTemporaryDir dir;
  // Copying the strip out of the compiled resources gives a bitmap at an ordinary file path, to
  // show that the loaders are not tied to ":/" paths.
  ASSERT_TRUE(QFile::copy(":/res/Toolbar.bmp", dir.filePath("strip.bmp")));
  // constData() points into these arrays. Declared before the tables, they are destroyed after
  // them, so the pointers stay valid throughout.
  const QByteArray strip = dir.filePath("strip.bmp").toUtf8();
  const QByteArray gone = dir.filePath("icons/gone.ico").toUtf8();
  OwnTables own;
  // The given entries replace the section instead of adding to it, which is why the main toolbar
  // bitmap is not found below.
  own.With(&res::Tables::bitmaps, {{3, strip.constData()}})
      .With(&res::Tables::icons, {{4, gone.constData()}, {IDR_MAINFRAME, ":/res/icons/icon128.ico"}})
      .Use();
  testing::internal::CaptureStderr();
  EXPECT_EQ(res::LoadBitmap(3).size(), QSize(128, 15));
  EXPECT_TRUE(res::LoadBitmap(IDR_MAINFRAME).isNull());
  // The path comes from the table alone and is returned even though no such file exists.
  EXPECT_EQ(res::IconPath(4), dir.filePath("icons/gone.ico"));
  EXPECT_TRUE(res::LoadIcon(4).isNull());
  EXPECT_FALSE(res::LoadIcon(IDR_MAINFRAME).isNull());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot read icon 4"), std::string::npos) << err;
  // Exactly one line: the icon file that cannot be read is reported, while a bitmap id with no
  // entry is silent.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Texts that the generator must write as C++ literals without changing a
// byte: quotes, backslashes, a trigraph, control and non-ASCII characters.
TEST(OwnTablesTest, CompiledTextsKeepEveryCharacter) {
  OwnTables own;
  own.With(&res::Tables::strings, {res::kSampleTables.strings.begin(), res::kSampleTables.strings.end()}).Use();
  const struct {
    uint32_t id;
    // Compared as UTF-8 bytes. The backslash in ?\? only keeps this source from forming a trigraph
    // itself; the text has plain question marks. A digit after a letter is a case of its own
    // because a hex escape would swallow it. The empty text must still be found, unlike an absent
    // id.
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
    SCOPED_TRACE(c.id);
    const auto s = res::LoadString(c.id);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->toStdString(), c.text);
  }
  // The sample strings have taken the place of the program's, so an id of the program's table is
  // no longer found.
  EXPECT_FALSE(res::LoadString(ID_FILE_NEW));
}

TEST(OwnTablesTest, SymbolsAndNestedMenusAreCompiled) {
  // Looks at the compiled structures directly, without the loaders, so a failure here points to
  // the generated data.
  const res::Tables& t = res::kSampleTables;
  ASSERT_EQ(t.menus.size, 1u);
  EXPECT_EQ(t.menus.data[0].id, IDR_MAINFRAME);
  const auto& outer = t.menus.data[0].popups;
  ASSERT_EQ(outer.size, 1u);
  ASSERT_EQ(outer.data[0].items.size, 2u);
  const auto& inner = outer.data[0].items.data[0];
  EXPECT_STREQ(inner.text, "&More");
  ASSERT_EQ(inner.items.size, 2u);
  EXPECT_EQ(inner.items.data[0].id, ID_FILE_START);
  EXPECT_TRUE(inner.items.data[1].separator);
  EXPECT_EQ(outer.data[0].items.data[1].id, 0x1234);
  ASSERT_EQ(t.dialogs.size, 1u);
  ASSERT_EQ(t.dialogs.data[0].items.size, 2u);
  EXPECT_EQ(t.dialogs.data[0].items.data[0].id, IDC_STATIC);
  EXPECT_EQ(t.dialogs.data[0].items.data[1].id, -1);  // 0xFFFF is IDC_STATIC too
  // A negative coordinate must keep its sign; read as an unsigned 16-bit number it would be 65531.
  EXPECT_EQ(t.dialogs.data[0].x, -5);
  EXPECT_EQ(t.toolbars.size, 0u);  // a section left out of the script
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The platform plugin is chosen when the application object is constructed, so the variable has
  // to be set before that. Offscreen lets the tests run without a display, and a value already set
  // is left alone.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QIcon and the pixmaps behind it need a QGuiApplication, so it must exist before the first test
  // runs and live until the last has ended.
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
