#pragma once

#include <functional>

class QWidget;

// Work that need not hold up a window's first picture, such as handing its
// icon to the desktop, which Qt uploads twice at a window's creation: run
// once, in the order given, in the event loop's pass after the window is
// first exposed (drawn and on the screen), or a second after it was shown
// when no expose comes (a window started minimised). Work given for a
// window that is already exposed runs in the next pass; work for a window
// deleted before then never runs.
void AfxAfterFirstExpose(QWidget* window, std::function<void()> work);
