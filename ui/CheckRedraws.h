#pragma once
// The redraws of one check, each after a removal, shown on the screen at most
// once a frame: a check that removes thousands of entries would otherwise
// spend its time putting tables on the screen that nobody can see.
#include <chrono>
#include <string>
#include <vector>

#include "core/TableGeometry.h"

class CDC;
class CDremoView;

class CheckRedraws {
 public:
  CheckRedraws(CDremoView& view, CDC& dc, const dremo::TableGeometry& g);
  CheckRedraws(const CheckRedraws&) = delete;
  CheckRedraws& operator=(const CheckRedraws&) = delete;

  // The redraw after a removal. Within a frame of the last redraw shown it is
  // only remembered; the next redraw covers it, except for what it draws
  // outside the erase rectangle (the column past an even width, the rows
  // below a height divisible by 5), which is drawn then, in turn.
  void Redraw();
  // Draws the remembered redraw and shows it: before the user is reminded,
  // and when the check ends (a check left by an exception leaves the screen
  // to the next paint).
  void Show();

 private:
  struct Text {
    std::string text;
    int x;
    int y;
  };
  // The texts of the redraw as the list stands that can reach outside the
  // erase rectangle.
  std::vector<Text> OutsideTexts() const;
  void DrawAndShow();

  CDremoView& view_;
  CDC& dc_;
  const dremo::TableGeometry& g_;
  std::chrono::steady_clock::duration frame_;
  std::chrono::steady_clock::time_point shownAt_;
  bool pending_ = false;
  std::vector<Text> pendingOutside_;  // of the remembered redraw
};
