#include <gtest/gtest.h>

#include "data/LoginCheck.h"
#include "data/Passwords.h"
#include "support/TestDb.h"

namespace rx {
namespace {

qint64 addUser(Db& db, const QString& name, const QString& password) {
  db.exec("insert into SUser(UName, UPass) values(?, ?)", {name, hashPassword(password)});
  return db.lastInsertId();
}

TEST(LoginCheck, OutcomesOfNameAndPassword) {
  test::TestDb t;
  Db& db = t.db();
  // A database from before names were kept unique may hold one name twice.
  db.exec("drop index SUser_UName");
  const qint64 zhang = addUser(db, "张三", "abc'123");
  addUser(db, "李四", "same");
  addUser(db, "李四", "same");  // the same name and password twice: nobody can tell them apart
  const qint64 wangOne = addUser(db, "王五", "one");
  const qint64 wangTwo = addUser(db, "王五", "two");  // same name, different passwords: each logs
                                                      // in as its own account
  const QString wrong = QString::fromUtf8(LoginCheck::kWrongPassword);

  struct Case {
    QString name, password;
    bool ok;
    QString message;
  };
  const Case cases[] = {
      {"张三", "abc'123", true, ""},
      {"张三", "ABC'123", false, wrong},  // the hash tells letter case apart
      {"张三", "", false, wrong},
      {"张三", "abc' or '1'='1", false, wrong},
      {"赵六", "abc'123", false, wrong},
      {"李四", "same", false, wrong},
      {"王五", "one", true, ""},
      {"王五", "two", true, ""},
      {"管理员", test::kAdminPassword, true, ""},
      {"", "abc'123", false, "用户名 不能为空！请选择 用户名！"},
  };
  LoginCheck check(db);
  for (const Case& c : cases) {
    const LoginResult r = check.check(c.name, c.password);
    EXPECT_EQ(r.ok(), c.ok) << c.name.toStdString() << " / " << c.password.toStdString();
    EXPECT_EQ(r.refusal.message, c.message) << c.name.toStdString();
    const QString focus = c.ok ? "" : c.name.isEmpty() ? "DBLookupComboBox1" : "Edit1";
    EXPECT_EQ(r.refusal.focus, focus) << c.name.toStdString();
  }
  EXPECT_EQ(check.check("张三", "abc'123").userId, zhang);
  EXPECT_EQ(check.check("王五", "one").userId, wangOne);
  EXPECT_EQ(check.check("王五", "two").userId, wangTwo);
}

TEST(LoginCheck, UserListAndRights) {
  test::TestDb t;
  Db& db = t.db();
  const qint64 id = addUser(db, "张三", "x");
  for (const char* m : {"203", "102", "009", "000"})
    db.exec("insert into SLevel(UID, MNum) values(?, ?)", {id, m});
  addUser(db, "阿明", "y");  // sorts before 张三 by the name index
  LoginCheck check(db);
  // Entry order: the administrator of the new database first, then as they were added.
  EXPECT_EQ(check.userNames(), QStringList({"管理员", "张三", "阿明"}));
  EXPECT_EQ(check.rights(id), QStringList({"000", "009", "102", "203"}));
  EXPECT_EQ(check.rights(9999), QStringList());
}

}  // namespace
}  // namespace rx
