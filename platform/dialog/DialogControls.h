#pragma once
// The builders of a dialog's controls, one per control class of the
// templates: "Button", "Static", "Edit" and "SysMonthCal32".
#include <QRect>
#include <QSize>

#include <vector>

#include "base/Afx.h"
#include "res/Resources.h"

class CDialog;
class DialogWindow;
class GroupBoxFrame;
class RadioGroup;
class QWidget;

// What the builders of one dialog share.
struct DialogBuild {
  CDialog* dialog;        // the buttons' clicks go to it
  DialogWindow* window;   // the dialog's window
  QWidget* clientArea;    // the controls' parent: the window, or its part below a title bar of its own
  QSize baseUnits;
  UINT templateId;        // for the trace lines
  RadioGroup* radioGroup = nullptr;  // the radio buttons since the last WS_GROUP
  std::vector<GroupBoxFrame*> groupBoxes;
};

// Makes the control of template item item in build.clientArea, sized and placed
// by the caller.
using ControlBuilder = QWidget* (*)(const res::DialogItem& item, DialogBuild& build);

// The builder of a control class; null for a class not known here.
ControlBuilder FindControlBuilder(const QString& cls);

// Where the control of item goes in pixels of base units base: its template
// rectangle; an icon keeps its own size, whatever the template says.
QRect ControlGeometry(const res::DialogItem& item, const QSize& base);

// The text of a static without SS_NOPREFIX: "&&" shows one '&', a single '&'
// marks the next letter as the mnemonic and is not shown.
QString StripPrefix(const QString& text);
