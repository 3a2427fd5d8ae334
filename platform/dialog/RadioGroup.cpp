#include "dialog/RadioGroup.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {

// +1 for Down and Right, -1 for Up and Left, 0 for any other key; the arrows
// with a modifier (other than the keypad's) are left alone.
int ArrowStep(const QKeyEvent* e) {
  if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return 0;
  switch (e->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
      return 1;
    case Qt::Key_Up:
    case Qt::Key_Left:
      return -1;
    default:
      return 0;
  }
}

bool CanTakeFocus(const QAbstractButton* b) { return b->isEnabled() && !b->isHidden(); }

}  // namespace

RadioGroup::RadioGroup(QObject* parent) : QButtonGroup(parent) {
  setExclusive(true);
  connect(this, &QButtonGroup::buttonToggled, this, [this] { UpdateTabStop(); });
}

void RadioGroup::AddRadio(QAbstractButton* radio) {
  addButton(radio);
  radio->installEventFilter(this);
  UpdateTabStop();
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* from = qobject_cast<QAbstractButton*>(watched);
    const int step = ArrowStep(static_cast<QKeyEvent*>(event));
    if (from != nullptr && step != 0 && buttons().contains(from)) {
      MoveAndCheck(from, step);
      return true;
    }
  }
  return QButtonGroup::eventFilter(watched, event);
}

void RadioGroup::MoveAndCheck(QAbstractButton* from, int step) {
  const QList<QAbstractButton*> list = buttons();
  const int n = static_cast<int>(list.size());
  int at = static_cast<int>(list.indexOf(from));
  for (int tries = 0; tries < n; ++tries) {
    at = (at + step + n) % n;
    QAbstractButton* to = list[at];
    if (!CanTakeFocus(to)) continue;
    to->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A click, so that the dialog hears of it as of the mouse's.
    to->click();
    return;
  }
}

// The others take the focus by the mouse and the arrows only.
void RadioGroup::UpdateTabStop() {
  QAbstractButton* stop = checkedButton();
  const QList<QAbstractButton*> list = buttons();
  for (QAbstractButton* b : list) {
    if (stop == nullptr && CanTakeFocus(b)) stop = b;
  }
  for (QAbstractButton* b : list) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}
