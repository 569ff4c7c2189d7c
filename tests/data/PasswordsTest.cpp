#include "data/Passwords.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "data/Error.h"

namespace rx {
namespace {

// Hashing takes tens of megabytes; when they are not there, the clerk reads the program's own
// out-of-memory message, not the library's. Shown in a child process whose address space is held
// to what it uses plus less than the hashing needs.
TEST(Passwords, HashingWithoutTheMemoryItNeedsIsRefusedInChinese) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves address space of its own";
#else
  EXPECT_TRUE(verifyPassword(hashPassword("密码"), "密码"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * ::sysconf(_SC_PAGESIZE) + (16 << 20);
    const rlimit held{limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &held) != 0) ::_exit(2);
    int code = 0;
    try {
      hashPassword("密码");
      code = 3;  // hashed after all: the limit did not hold
    } catch (const Error& e) {
      code = e.message() == outOfMemoryMessage() ? 0 : 4;
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not an Error, 3: hashed anyway, 4: another message";
#endif
}

}  // namespace
}  // namespace rx
