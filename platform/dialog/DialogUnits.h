#pragma once
// Dialog units: the measure of the dialog templates, a fraction of the
// dialog font's average character.
#include <QRect>
#include <QSize>

class QFont;
class QString;

// The font a template names (its family stays the template's name), drawn in
// the face that name stands for in Latin text whatever the user's language.
// Left to itself, fontconfig ranks the language's own face (a CJK face under
// Japanese or Chinese) above the faces a missing name such as "MS Sans Serif"
// maps to, and the dialog takes that face whole: other widths, other base
// units, clipped texts. Named explicitly, the face keeps its metrics and Qt
// falls back glyph by glyph for scripts it lacks.
QFont DialogTemplateFont(const QString& faceName, int pointSize);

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
