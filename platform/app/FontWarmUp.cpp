#include "app/FontWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <signal.h>

#include <system_error>

CFontWarmUp::CFontWarmUp() {
  // The thread starts with every signal blocked, so that the start-up's own
  // (the display probe's deadline, the termination signals) reach the main
  // thread.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    m_thread = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: fontconfig starts when the first font is asked for.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

CFontWarmUp::~CFontWarmUp() {
  if (m_thread.joinable()) m_thread.join();
}
