#pragma once
// Exactly which pixels drawing a text changes. The bounds a font gives for
// its glyphs leave room for antialiasing, which keeps a text drawn again and
// again at the same place (a row below the erase rectangle of an odd-sized
// view) from ever being known to be hidden by the next one; drawing the text
// once shows where its ink really goes.
#include <QRect>

class DrawOp;

// The smallest rectangle holding every pixel that drawing op (a text) can
// change, in the view's coordinates: its cell and wherever its glyphs leave
// ink. op.Area() when that cannot be known exactly: the screens do not all
// draw at one device pixel a pixel, the text is very large, or its ink
// reaches the edge of what was looked at. Measured once for each text and
// font, a few thousand at most.
QRect ExactTextArea(const DrawOp& op);
