// Every failure the program raises reaches the clerk the same way: its message, and its details
// (the refused statement) below it.
#include <gtest/gtest.h>

#include "data/Db.h"
#include "data/StockBook.h"
#include "data/TextValues.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ErrorBox.h"

namespace rx {
namespace {

TEST(ErrorBox, ShowsEveryErrorOfTheProgramByItsMessageAndDetails) {
  test::ScriptedPrompt prompt;
  const std::vector<std::pair<std::function<void()>, QString>> cases{
      {[] { throw DbError("no such table: X", "select * from X"); },
       "no such table: X\n\nselect * from X"},
      {[] { throw DbOpenError("数据库密码错误"); }, "数据库密码错误"},
      {[] { throw InputError("数量“abc”不是有效的数字。"); }, "数量“abc”不是有效的数字。"},
      {[] { throw StockError("库存记录不存在"); }, "库存记录不存在"},
      {[] { throw std::runtime_error("plain"); }, "plain"},
      // Never the library's English "std::bad_alloc".
      {[] { throw std::bad_alloc(); }, outOfMemoryMessage()},
  };
  for (const auto& [raise, shown] : cases) {
    EXPECT_FALSE(ui::guarded(nullptr, raise));
    ASSERT_FALSE(prompt.errors.isEmpty());
    EXPECT_EQ(prompt.errors.takeLast(), shown);
  }
  EXPECT_TRUE(ui::guarded(nullptr, [] {}));
  EXPECT_TRUE(prompt.errors.isEmpty());
}

}  // namespace
}  // namespace rx
