/*
 * Paints a titled etched frame and finds the frame that surrounds a control. The frame is not the
 * parent of what it encloses, so Around works out the relation from the siblings' rectangles each
 * time it is called, and its answer follows the current layout.
 */
#include "dialog/GroupBoxFrame.h"

#include <QFontMetrics>
#include <QPainter>

GroupBoxFrame::GroupBoxFrame(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

GroupBoxFrame* GroupBoxFrame::Around(const QWidget* control) {
  if (control == nullptr || control->parentWidget() == nullptr) return nullptr;
  GroupBoxFrame* inner = nullptr;
  const QList<GroupBoxFrame*> boxes =
      control->parentWidget()->findChildren<GroupBoxFrame*>(QString(), Qt::FindDirectChildrenOnly);
  for (GroupBoxFrame* box : boxes) {
    // Siblings share one coordinate system, so their rectangles compare directly. The control must
    // lie wholly inside; one that sticks out is not framed.
    if (box == control || !box->geometry().contains(control->geometry())) continue;
    // A box replaces the current choice only when it lies within it, so the search narrows inwards
    // whatever the order of the children. Of two equal rectangles the later one wins.
    if (inner == nullptr || inner->geometry().contains(box->geometry())) inner = box;
  }
  return inner;
}

GroupBoxFrame* GroupBoxFrame::TitledAround(const QWidget* control) {
  GroupBoxFrame* box = Around(control);
  return box != nullptr && !box->Title().isEmpty() ? box : nullptr;
}

void GroupBoxFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  const int top = fm.height() / 2 - 1;
  const int w = width();
  const int h = height();
  // Too small for two frames offset by one pixel, so nothing is drawn, not even the title.
  if (w < 2 || h - top < 2) return;
  // The gap in the top line that the title sits in: 1 pixel on each side.
  const int textLeft = kTitleIndent;
  const int textWidth = m_title.isEmpty() ? 0 : fm.horizontalAdvance(m_title);
  const int gapLeft = textLeft - 1;
  const int gapRight = textLeft + textWidth + 1;

  auto frame = [&](int x0, int y0, int x1, int y1) {
    // Top line with the title's gap, then left, bottom and right.
    if (textWidth > 0) {
      // With a title 40 pixels wide, gapLeft is 7 and gapRight 49: the line stops at 6 and resumes
      // at 49, leaving the title's pixels 8 to 47 and one more on each side free.
      if (gapLeft > x0) p.drawLine(x0, y0, gapLeft - 1, y0);
      if (gapRight <= x1) p.drawLine(gapRight, y0, x1, y0);
    } else {
      p.drawLine(x0, y0, x1, y0);
    }
    p.drawLine(x0, y0, x0, y1);
    p.drawLine(x0, y1, x1, y1);
    p.drawLine(x1, y0, x1, y1);
  };
  // Etched: a shadow frame with a highlight frame one pixel to the lower right.
  p.setPen(palette().color(QPalette::Light));
  // The highlight goes first, so that the shadow covers it where the two frames cross.
  frame(1, top + 1, w - 1, h - 1);
  p.setPen(palette().color(QPalette::Dark));
  frame(0, top, w - 2, h - 2);

  if (textWidth > 0) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(textLeft, 0, qMax(0, w - textLeft), fm.height()), Qt::AlignLeft | Qt::AlignTop, m_title);
  }
}
