#include "plain_spawn.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

int PlainSpawns(const char* path, int count) {
  pid_t* pids = calloc((size_t)count, sizeof *pids);
  if (pids == NULL) return count;
  char* argv[] = {(char*)path, NULL};
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    if (posix_spawn(&pids[i], path, NULL, NULL, argv, environ) != 0) {
      pids[i] = 0;
      ++failed;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (pids[i] > 0) waitpid(pids[i], NULL, 0);
  }
  free(pids);
  return failed;
}
