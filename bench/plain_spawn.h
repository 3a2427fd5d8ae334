#pragma once
// The floor a launch is measured against: the bare C library call.
#ifdef __cplusplus
extern "C" {
#endif

// Starts the program at path (no arguments) count times with a plain
// posix_spawn (no attributes, no file actions, nothing looked up) and returns
// the seconds that took; then reaps every one of them (not timed: the
// launcher reaps on its own thread). failed: how many could not be started.
double PlainSpawns(const char* path, int count, int* failed);

#ifdef __cplusplus
}
#endif
