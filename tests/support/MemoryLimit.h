#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace rx::test {

// Holds this process's address space to what it uses now plus headroom bytes, so a test run in a
// forked child can show what the program does when memory runs out. False where the current size
// cannot be read or the limit cannot be set.
inline bool limitMemoryToCurrentPlus(long long headroom) {
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages == 0) return false;
  const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(headroom);
  const rlimit held{limit, limit};
  return ::setrlimit(RLIMIT_AS, &held) == 0;
}

// The exit code of a forked child once it ends; -1 where it did not end by exiting.
inline int exitCodeOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace rx::test
