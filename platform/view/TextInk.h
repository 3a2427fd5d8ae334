#pragma once
// Exactly which pixels drawing a text changes. The bounds a font gives for
// its glyphs need room for antialiasing around them, and with that room a
// text drawn again and again at one place (a row below the erase rectangle
// of an odd-sized view) could never be known to be hidden by the next one:
// drawing the text once shows where its ink really goes.
#include <QRect>

class DrawOp;
class QFontMetrics;

// The smallest rectangle holding every pixel that drawing op (a text in the
// font of fm) changes, in the view's coordinates: its cell and wherever its
// glyphs leave ink. Empty when that cannot be known: the screens do not all
// draw one device pixel a pixel, the text is very large, or its ink reaches
// as far as was looked.
QRect DrawnTextArea(const DrawOp& op, const QFontMetrics& fm);
