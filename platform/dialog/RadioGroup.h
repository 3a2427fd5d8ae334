#pragma once
// The radio buttons from one WS_GROUP to the next: one checked at most, and
// one Tab stop for the whole group, as a keyboard user expects of a group of
// ways. Tab reaches the checked button, or the first while none is checked;
// the arrow keys move to the next or previous button of the group, in
// template order and round, and check it as a click would; Space checks the
// focused one (the button's own key handling).
#include <QButtonGroup>

class QAbstractButton;

class RadioGroup final : public QButtonGroup {
  Q_OBJECT

 public:
  explicit RadioGroup(QObject* parent);

  void AddRadio(QAbstractButton* radio);
  // Gives the Tab stop to the checked button, else to the first enabled and
  // shown one; called again once the buttons' states are set.
  void UpdateTabStop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveAndCheck(QAbstractButton* from, int step);
};
