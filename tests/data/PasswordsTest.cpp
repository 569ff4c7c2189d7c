#include "data/Passwords.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/Error.h"
#include "support/MemoryLimit.h"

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
    if (!test::limitMemoryToCurrentPlus(16 << 20)) ::_exit(2);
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
  EXPECT_EQ(test::exitCodeOf(child), 0) << "1: not an Error, 3: hashed anyway, 4: another message";
#endif
}

}  // namespace
}  // namespace rx
