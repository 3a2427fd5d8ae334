#pragma once
// Counts the paints that reach a widget (install it as the widget's event filter).
#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
 public:
  long paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};
