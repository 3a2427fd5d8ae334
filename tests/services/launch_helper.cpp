// A program for the launcher tests to start: launch_helper OUT [words...].
// Writes what it received and inherited to OUT (through a temporary file and a
// rename, so OUT appears complete), one item a line:
//   pid N / ppid N / sid N / stdin TARGET / stdout TARGET / stderr TARGET /
//   fd N (one line per open descriptor)
//   argv0 WORD / arg WORD (one line per further argument, OUT excluded)
// With "--hold" as the first word after OUT it then waits (at most 30 s) for
// the file OUT.release before it exits.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string out = argv[1];

  std::vector<int> fds;
  if (DIR* dir = opendir("/proc/self/fd")) {
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      const int fd = std::atoi(e->d_name);
      if (fd != own) fds.push_back(fd);
    }
    closedir(dir);
  }
  std::sort(fds.begin(), fds.end());
  std::string targets[3];
  for (int fd = 0; fd < 3; ++fd) {
    char target[4096] = {0};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (readlink(link.c_str(), target, sizeof target - 1) >= 0) targets[fd] = target;
  }

  const std::string tmp = out + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return 3;
  std::fprintf(f, "pid %d\nppid %d\nsid %d\nstdin %s\nstdout %s\nstderr %s\n", static_cast<int>(getpid()),
               static_cast<int>(getppid()), static_cast<int>(getsid(0)), targets[0].c_str(), targets[1].c_str(),
               targets[2].c_str());
  for (int fd : fds) std::fprintf(f, "fd %d\n", fd);
  std::fprintf(f, "argv0 %s\n", argv[0]);
  for (int i = 2; i < argc; ++i) std::fprintf(f, "arg %s\n", argv[i]);
  if (std::fclose(f) != 0) return 3;
  if (std::rename(tmp.c_str(), out.c_str()) != 0) return 3;

  if (argc > 2 && std::string(argv[2]) == "--hold") {
    const std::string release = out + ".release";
    struct stat st {};
    for (int i = 0; i < 3000 && stat(release.c_str(), &st) != 0; ++i) usleep(10000);
  }
  return 0;
}
