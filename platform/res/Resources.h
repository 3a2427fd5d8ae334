#pragma once
// The program's resources: the tables that the build compiles from the
// resource script res/Dremo.rc.json (ResourceTables.h), and the images beside
// it, embedded with the Qt resource system (prefix ":/res").
#include "res/ResourceTables.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace res {

struct MenuItem {
  QString text;                // with '&' mnemonics and "\t" before the key text
  uint32_t id = 0;             // command id; 0 for a separator or a pop-up
  bool separator = false;
  std::vector<MenuItem> items; // non-empty for a pop-up
  bool IsPopup() const { return !items.empty(); }
};

struct Menu {
  std::vector<MenuItem> popups;
};

struct Accelerator {
  uint16_t key = 0;  // Windows virtual-key code (0x4E for N, 0x08 Backspace, 0x2E Delete, 0x2D Insert, 0x75 F6)
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  uint32_t command = 0;
};

struct ToolBar {
  int width = 0;   // image width, 16
  int height = 0;  // image height, 15
  std::vector<uint32_t> items;  // command ids in order, 0 for a separator
};

struct DialogItem {
  QString cls;        // "Button", "Static", "Edit", "SysMonthCal32"
  int id = -1;        // IDC_STATIC is -1
  QString text;       // empty for none
  int iconId = 0;     // for an SS_ICON static: the icon group named by number
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;
};

struct DialogTemplate {
  int id = 0;
  uint16_t language = 0;  // 0x0409 English, 0x0419 Russian
  QString caption;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;
  int pointSize = 8;
  QString faceName;  // "MS Sans Serif", "Verdana"
  std::vector<DialogItem> items;  // template order = creation and Tab order
};

struct VersionInfo {
  uint16_t fileVersion[4] = {0, 0, 0, 0};
  uint16_t productVersion[4] = {0, 0, 0, 0};
  uint32_t flagsMask = 0, flags = 0, os = 0, type = 0, subtype = 0;
  std::vector<std::pair<QString, QString>> strings;  // in order: Comments, CompanyName, ...
  QString String(const QString& key) const;           // empty when absent
};

// Each loader returns nothing when the resource does not exist.
std::optional<Menu> LoadMenu(int id);
std::optional<std::vector<Accelerator>> LoadAccelerators(int id);
std::optional<ToolBar> LoadToolBar(int id);
std::optional<DialogTemplate> LoadDialog(int id);
std::optional<VersionInfo> LoadVersion(int id);
// The string table: nothing when the id has no string.
std::optional<QString> LoadString(uint32_t id);
// Bitmap 128: the 128 x 15 4-bit toolbar strip. Null image when absent.
QImage LoadBitmap(int id);
// An icon group's 32 x 32 and 16 x 16 drawings as pixel art (PixelArtIcon),
// offered in those sizes and in 48, 64 and 128, which whole-number
// enlargements of them fill. Null icon when absent.
QIcon LoadIcon(int id);
// The path of an icon group's .ico file in the Qt resource system.
QString IconPath(int id);

// The loaders read `tables` from the next load on; null restores the compiled
// ones. The tables must outlive their use. For tests.
void UseTables(const Tables* tables);

}  // namespace res
