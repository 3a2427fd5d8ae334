#pragma once
// What assistive technology learns of a template dialog's controls beyond
// what Qt tells of its own widgets: a group box is a grouping named by its
// title, a radio button is labelled by the titled group box around it (as the
// buttons of a Qt group box are), and a control with no text of its own takes
// the title of the box it sits in as its name.
class QWidget;

// Installs the accessible interfaces of the dialogs' windows, group boxes and
// radio buttons; once per process, before the first dialog window is made.
void InstallDialogAccessibility();

// Names control after the titled group box around it when it has neither a
// text nor a name of its own; called once the controls are in place.
void NameFramedControl(QWidget* control);
