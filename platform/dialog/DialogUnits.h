#pragma once
// Dialog units: the measure of the dialog templates, a fraction of the
// dialog font's average character.
#include <QRect>
#include <QSize>

class QFont;

// Dialog base units of a dialog font: x is the average width of "A".."Z" and
// "a".."z" (rounded), y the font's height. A dialog unit is x/4 pixels across
// and y/8 pixels down.
QSize AfxGetDialogBaseUnits(const QFont& font);
// Windows' MulDiv: value * numerator / denominator rounded to nearest, halves
// away from zero; -1 for a zero denominator or a result out of range.
int AfxMulDiv(int value, int numerator, int denominator);
// A rectangle in dialog units as pixels of base units base, each of left,
// top, width and height rounded; width and height at least 0.
QRect DialogUnitsToPixels(const QSize& base, int x, int y, int cx, int cy);
