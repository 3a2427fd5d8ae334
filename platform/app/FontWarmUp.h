#pragma once
// Fontconfig reads its configuration files and font caches the first time a
// font is asked for: milliseconds of parsing and reading that the window's
// first text would wait for. A warm-up does that on a thread of its own
// while the program connects to the display and builds its window; the two
// meet in fontconfig, which sets its configuration up once for all threads.
#include <thread>

class CFontWarmUp {
 public:
  CFontWarmUp();  // starts the thread, which takes no signal
  ~CFontWarmUp();  // waits for it
  CFontWarmUp(const CFontWarmUp&) = delete;
  CFontWarmUp& operator=(const CFontWarmUp&) = delete;

 private:
  std::thread m_thread;
};
