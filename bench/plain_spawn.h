#pragma once
// The floor a launch is measured against: the bare C library call.
#ifdef __cplusplus
extern "C" {
#endif

// Starts the program at path (no arguments) count times with a plain
// posix_spawn (no attributes, no file actions, nothing looked up), then reaps
// every one of them. Returns how many could not be started.
int PlainSpawns(const char* path, int count);

#ifdef __cplusplus
}
#endif
