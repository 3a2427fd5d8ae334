/*
 * Launches a batch of children back to back between two monotonic clock readings, keeping their
 * pids so that the waiting falls outside the measured time.
 */
#include "plain_spawn.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static double Seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

double PlainSpawns(const char* path, int count, int* failed) {
  *failed = 0;
  pid_t* pids = calloc((size_t)count, sizeof *pids);
  if (pids == NULL) {
    *failed = count;
    return 0;
  }
  char* argv[] = {(char*)path, NULL};
  const double start = Seconds();
  for (int i = 0; i < count; ++i) {
    if (posix_spawn(&pids[i], path, NULL, NULL, argv, environ) != 0) {
      /* After a failed spawn the pid is unspecified; zero makes the reaping loop skip this slot,
         since waitpid with 0 would wait for any child in the caller's process group. */
      pids[i] = 0;
      ++*failed;
    }
  }
  const double spent = Seconds() - start;
  for (int i = 0; i < count; ++i) {
    if (pids[i] > 0) waitpid(pids[i], NULL, 0);
  }
  free(pids);
  return spent;
}
