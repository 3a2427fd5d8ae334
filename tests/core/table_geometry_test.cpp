/*
 * Checks the table's layout without a window: the geometry derived from a client size, then the
 * texts and positions that PlaceTable and PlaceRedraw hand to their callback. Table and Redraw
 * collect those placements in call order, so the comparisons cover the drawing order as well as
 * the coordinates. Most expectations use an 800 by 600 client, whose headers are in kHeaders800.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TableGeometry.h"
#include "TaskList.h"
#include "core_test_util.h"

namespace dremo {
namespace {

// A client size and the values it must lead to. In the rows below col1 is halfW - 250 and col3 is
// halfW + 100, so col1 is negative for a narrow client: width 400 gives 200 - 250 = -50.
struct GeometryCase {
  int32_t w, h;
  int32_t halfW, fifthH, col1, col3;
  int32_t eraseRight, eraseBottom;
};

std::ostream& operator<<(std::ostream& os, const GeometryCase& c) {
  return os << c.w << " x " << c.h;
}

class TableGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(TableGeometryTest, FollowsTheClientSize) {
  const GeometryCase& c = GetParam();
  const TableGeometry g = TableGeometry::FromClient(c.w, c.h);
  EXPECT_EQ(g.halfW, c.halfW);
  EXPECT_EQ(g.fifthH, c.fifthH);
  EXPECT_EQ(g.col1, c.col1);
  EXPECT_EQ(g.col3, c.col3);
  EXPECT_EQ(g.EraseRight(), c.eraseRight);
  EXPECT_EQ(g.EraseBottom(), c.eraseBottom);
}

// Whole-number division drops the remainder, and the erase limits are built from the rounded
// parts: 801 x 603 gives halfW 400 and fifthH 120, so erasing ends at 800 x 600. At 1 x 9 fifthH
// is 1 and the bottom is 5.
INSTANTIATE_TEST_SUITE_P(Sizes, TableGeometryTest,
                         ::testing::Values(GeometryCase{800, 600, 400, 120, 150, 500, 800, 600},
                                           GeometryCase{801, 603, 400, 120, 150, 500, 800, 600},
                                           GeometryCase{400, 600, 200, 120, -50, 300, 400, 600},
                                           GeometryCase{800, 4, 400, 0, 150, 500, 800, 0},
                                           GeometryCase{0, 0, 0, 0, -250, 100, 0, 0},
                                           GeometryCase{1, 9, 0, 1, -250, 100, 0, 5}));

// One recorded text with its position. It owns a copy of the text, so it stays valid after the
// callback that delivered it has returned.
struct Placed {
  std::string text;
  int32_t x, y;
  bool operator==(const Placed& o) const { return text == o.text && x == o.x && y == o.y; }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Placed;
// without it a failure would print raw bytes.
void PrintTo(const Placed& p, std::ostream* os) { *os << '"' << p.text << "\" at " << p.x << ',' << p.y; }

using Placements = std::vector<Placed>;

// The height is passed beside the geometry because fifthH has lost the remainder: 600 and 604 both
// give 120, but only 604 has room for a 24th row.
Placements Table(TaskList& list, int32_t w, int32_t h) {
  Placements out;
  PlaceTable(list, TableGeometry::FromClient(w, h), h,
             [&](const TextPlacement& p) { out.push_back({std::string(p.text), p.x, p.y}); });
  return out;
}

Placements Redraw(TaskList& list, int32_t w, int32_t h) {
  Placements out;
  PlaceRedraw(list, TableGeometry::FromClient(w, h), h,
              [&](const TextPlacement& p) { out.push_back({std::string(p.text), p.x, p.y}); });
  return out;
}

const Placements kHeaders800 = {
    {"BUSINESS", 150, 20}, {"WORK", 360, 20}, {"HOUR", 490, 20}, {"MINUTE", 570, 20}};

// Takes head by value, so appending the rows leaves the shared kHeaders800 unchanged.
Placements With(Placements head, const Placements& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(PlaceTable, RowsOf800By600InDrawingOrder) {
  TaskList list;
  list.AddTask("dentist", "1", "10", "", "30");
  list.AddTask("tea", "2", "09", "", "5");
  list.AddTask("backup", "3", "23", "rsync -a ~ /mnt", "59");
  // The first row stands at fifthH + 20 = 140 and each further one 20 lower. The app text of
  // "backup" isn't placed; its way "3" shows as "Application".
  const Placements expected = With(kHeaders800, {{"dentist", 150, 140},
                                                 {"Message", 350, 140},
                                                 {"10", 500, 140},
                                                 {"30", 580, 140},
                                                 {"tea", 150, 160},
                                                 {"Sound", 350, 160},
                                                 {"09", 500, 160},
                                                 {"5", 580, 160},
                                                 {"backup", 150, 180},
                                                 {"Application", 350, 180},
                                                 {"23", 500, 180},
                                                 {"59", 580, 180}});
  EXPECT_EQ(Table(list, 800, 600), expected);
  EXPECT_EQ(Table(list, 801, 603), expected);
  // A redraw after a removal draws exactly what a paint draws.
  EXPECT_EQ(Redraw(list, 800, 600), expected);
}

TEST(PlaceTable, EmptyListShowsTheHeadersAlone) {
  TaskList list;
  EXPECT_EQ(Table(list, 800, 600), kHeaders800);
}

TEST(PlaceTable, NarrowClientPlacesLeftOfTheArea) {
  TaskList list;
  // The empty way has no label, so this row has three texts instead of four.
  list.AddTask("x", "", "1", "", "2");
  EXPECT_EQ(Table(list, 400, 600), (Placements{{"BUSINESS", -50, 20},
                                               {"WORK", 160, 20},
                                               {"HOUR", 290, 20},
                                               {"MINUTE", 370, 20},
                                               {"x", -50, 140},
                                               {"1", 300, 140},
                                               {"2", 380, 140}}));
}

TEST(PlaceTable, ClientLowerThanFiveShowsNoRows) {
  TaskList list;
  list.AddTask("x", "1", "1", "", "2");
  // These heights give fifthH 0. The headers are still expected at y 20, below the client's edge,
  // because the height limits the rows alone.
  for (int32_t h : {0, 1, 4}) {
    EXPECT_EQ(Table(list, 800, h), kHeaders800) << "height " << h;
  }
}

TEST(PlaceTable, RowsStopAtTheClientHeight) {
  TaskList list;
  for (int i = 0; i < 40; ++i) list.AddTask("e" + std::to_string(i), "", "1", "", "2");
  auto rowYs = [&](int32_t h) {
    std::vector<int32_t> ys;
    for (const Placed& p : Table(list, 800, h)) {
      // Picks the business cell of each row. The header BUSINESS also stands at x 150, but doesn't
      // begin with a small e.
      if (p.text.rfind('e', 0) == 0 && p.x == 150) ys.push_back(p.y);
    }
    return ys;
  };
  // 600: rows at 140 .. 580; the 24th would stand at 600, the client's height.
  std::vector<int32_t> ys = rowYs(600);
  // From 140 to 580 in steps of 20 makes 440 / 20 + 1 = 23 rows.
  ASSERT_EQ(ys.size(), 23u);
  EXPECT_EQ(ys.front(), 140);
  EXPECT_EQ(ys.back(), 580);
  // 604: still fifthH 120, and the row at 600 lies inside.
  ys = rowYs(604);
  ASSERT_EQ(ys.size(), 24u);
  EXPECT_EQ(ys.back(), 600);
  // The rows shown are the first ones, in list order.
  const Placements all = Table(list, 800, 600);
  // The four headers take the indexes 0 to 3. Each row adds business, hour and minute, so the
  // third placement from the end is the last row's business text.
  EXPECT_EQ(all[4].text, "e0");
  EXPECT_EQ(all[all.size() - 3].text, "e22");
  // Every row kept its own four, or three, texts: nothing of a cut row leaks.
  EXPECT_EQ(all.size(), 4u + 23u * 3u);
}

struct LabelCase {
  const char* way;
  const char* label;  // nullptr: none
};

std::ostream& operator<<(std::ostream& os, const LabelCase& c) { return os << "way " << test::Quoted(c.way); }

class WayLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(WayLabelTest, OnlyExactWayTextsHaveALabel) {
  const LabelCase& c = GetParam();
  TaskList list;
  list.AddTask("b", c.way, "9", "", "5");
  Placements row = {{"b", 150, 140}};
  // A missing label leaves out the placement altogether; an empty text at 350 would fail the
  // comparison.
  if (c.label != nullptr) row.push_back({c.label, 350, 140});
  row.push_back({"9", 500, 140});
  row.push_back({"5", 580, 140});
  EXPECT_EQ(Table(list, 800, 600), With(kHeaders800, row));
}

INSTANTIATE_TEST_SUITE_P(Ways, WayLabelTest,
                         ::testing::Values(LabelCase{"1", "Message"}, LabelCase{"2", "Sound"},
                                           LabelCase{"3", "Application"}, LabelCase{"", nullptr},
                                           LabelCase{"4", nullptr}, LabelCase{"0", nullptr},
                                           LabelCase{" 1", nullptr}, LabelCase{"1 ", nullptr},
                                           LabelCase{"01", nullptr}, LabelCase{"11", nullptr},
                                           LabelCase{"22", nullptr}, LabelCase{"3 ", nullptr}));

TEST(PlaceTable, TextsStandAsTyped) {
  TaskList list;
  list.AddTask("  two  blanks ", "2", "09", "", "5");
  // The time cells show the typed texts and not the numbers read from them: "ten" and "+05x" stay
  // as they are.
  list.AddTask("no number", "", "ten", "", "+05x");
  EXPECT_EQ(Table(list, 800, 600), With(kHeaders800, {{"  two  blanks ", 150, 140},
                                                      {"Sound", 350, 140},
                                                      {"09", 500, 140},
                                                      {"5", 580, 140},
                                                      {"no number", 150, 160},
                                                      {"ten", 500, 160},
                                                      {"+05x", 580, 160}}));
}

// With no entries a redraw differs from a paint: PlaceTable still places the four headers, while
// PlaceRedraw places one text at col1, where BUSINESS would stand.
TEST(PlaceRedraw, EmptyListWritesTheEmptyTextAlone) {
  TaskList list;
  EXPECT_EQ(Redraw(list, 800, 600), (Placements{{"LIST  IS EMPTY!", 150, 20}}));
  // The text doesn't depend on the height: it is placed at y 20 even in a client 3 high.
  EXPECT_EQ(Redraw(list, 400, 3), (Placements{{"LIST  IS EMPTY!", -50, 20}}));

  list.AddTask("a", "1", "1", "", "1");
  // The first entry has no predecessor, hence nullptr. A list emptied by removal must give the
  // same redraw as one that had no entries yet.
  list.RemoveTask(nullptr, list.beg);
  EXPECT_EQ(Redraw(list, 800, 600), (Placements{{"LIST  IS EMPTY!", 150, 20}}));
}

}  // namespace
}  // namespace dremo
