#pragma once
// The resource script as constant data: the build compiles res/Dremo.rc.json
// into these tables (res/compile_resources.py), checked and with every id
// resolved. Texts are UTF-8. The loaders of Resources.h turn an entry into its
// Qt form when it is asked for.
#include <cstddef>
#include <cstdint>

namespace res {
namespace table {

// A view of a constant array; empty when data is null.
template <typename T>
struct Span {
  const T* data = nullptr;
  size_t size = 0;
  const T* begin() const { return data; }
  const T* end() const { return data + size; }
};

struct MenuItem {
  const char* text;       // null for a separator
  uint16_t id;            // 0 for a separator or a pop-up
  bool separator;
  Span<MenuItem> items;   // non-empty for a pop-up
};

struct Menu {
  uint16_t id;
  Span<MenuItem> popups;
};

struct Accelerator {
  uint16_t key;  // virtual-key code
  bool ctrl, shift, alt;
  uint16_t command;
};

struct AcceleratorTable {
  uint16_t id;
  Span<Accelerator> entries;
};

struct ToolBar {
  uint16_t id;
  uint16_t width, height;
  Span<uint16_t> items;  // 0 for a separator
};

// A bitmap or an icon group: a file that QImageReader opens (":/res/...").
struct Image {
  uint16_t id;
  const char* path;
};

struct String {
  uint16_t id;
  const char* text;
};

struct DialogItem {
  const char* cls;
  int id;            // -1 for IDC_STATIC
  const char* text;  // empty for none
  uint16_t icon;     // for an icon static: its icon group; 0 otherwise
  int16_t x, y, cx, cy;
  uint32_t style;
};

struct Dialog {
  uint16_t id;
  uint16_t language;
  const char* caption;
  int16_t x, y, cx, cy;
  uint32_t style;
  uint16_t pointSize;
  const char* faceName;
  Span<DialogItem> items;
};

struct VersionString {
  const char* key;
  const char* value;
};

struct Version {
  uint16_t id;
  uint16_t fileVersion[4];
  uint16_t productVersion[4];
  uint32_t flagsMask, flags, os, type, subtype;
  Span<VersionString> strings;
};

}  // namespace table

// Every section of a resource script. A test may make its own and hand it to
// res::UseTables.
struct Tables {
  table::Span<table::Menu> menus;
  table::Span<table::AcceleratorTable> accelerators;
  table::Span<table::ToolBar> toolbars;
  table::Span<table::Image> bitmaps;
  table::Span<table::Image> icons;
  table::Span<table::String> strings;
  table::Span<table::Dialog> dialogs;
  table::Span<table::Version> versions;
};

// The tables compiled from res/Dremo.rc.json.
extern const Tables kCompiledTables;

}  // namespace res
