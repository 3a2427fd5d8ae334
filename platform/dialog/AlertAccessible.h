#pragma once
// What a dialog's window is to assistive technology (screen readers read it
// through Qt's AT-SPI bridge): its role, and for an alert its texts.
#include <QAccessible>

class QDialog;

// The accessible interface of a dialog's window (its role, asked each time)
// and of an alert's static texts; null for any other object. A factory for
// QAccessible::installFactory.
QAccessibleInterface* MakeDialogWindowAccessible(const QString& className, QObject* object);

// Makes a running dialog an alert, with its static texts, in template
// order, as the description: screen readers read an alert out whole as it
// opens. The static texts then label the alert, so that a screen reader
// reads them once, as the description, and not again as loose labels in
// their own order. Nothing drawn changes. Does nothing to other windows.
void AnnounceAsAlert(QDialog* dialog);
