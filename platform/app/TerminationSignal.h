#pragma once
// The signals that ask a program to end (SIGINT from the terminal's Ctrl+C,
// SIGTERM from kill or the session's end, SIGHUP when the terminal goes)
// still end it, as they would without a handler, but first let it say a last
// word: a given function runs on the main thread's event loop, then the
// signal ends the process with its usual status.
#include <functional>

// before runs once, for the first of those signals that comes; a second one
// that comes before the event loop could run ends the process at once.
void AfxOnTerminationSignal(std::function<void()> before);
