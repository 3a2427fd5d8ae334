#pragma once
// A group box as the dialog templates draw it: an etched frame whose top line
// runs through the middle of the title's height, the title over the line near
// the left. It is a sibling of the controls it frames, stacked below them, and
// lets every mouse event through.
#include <QString>
#include <QWidget>

class GroupBoxFrame final : public QWidget {
  Q_OBJECT

 public:
  GroupBoxFrame(const QString& title, QWidget* parent);
  QString Title() const { return m_title; }

  // The innermost frame among control's siblings whose rectangle holds
  // control's; null when none does.
  static GroupBoxFrame* Around(const QWidget* control);
  // The same frame when it has a title; null otherwise.
  static GroupBoxFrame* TitledAround(const QWidget* control);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  static constexpr int kTitleIndent = 8;
  QString m_title;
};
