// Accounts, rights and passwords: what the user screen, the rights dialog and the password dialog
// write, and the guards that keep somebody able to manage users.
#include <gtest/gtest.h>

#include "data/Database.h"
#include "data/LoginCheck.h"
#include "data/MenuTable.h"
#include "data/Passwords.h"
#include "master/Descriptors.h"
#include "master/Users.h"
#include "support/TestDb.h"

namespace rx::master {
namespace {

// Accounts are saved through a MaintenanceLogic built from the users() descriptor and the test
// session, keyed by the screen's column captions.
class Users : public ::testing::Test {
 protected:
  test::TestDb t;
  Db& db = t.db();
  MaintenanceLogic logic{users(), t.session()};
  // Read before any test adds an account, so this is the ID of the single account a fresh database
  // holds.
  const qint64 admin = fieldInt(db.scalar("select ID from SUser"));

  // Records a test failure if a check refuses, then returns the new account's ID.
  qint64 add(const QString& name, const QString& remark = {}) {
    const SaveResult r = logic.saveNew({{"用户名", name}, {"备注", remark}});
    EXPECT_FALSE(r.check.failed()) << r.check.message.toStdString();
    return r.id;
  }
  QString stored(qint64 id, const char* column) {
    return fieldText(
        db.scalar(QStringLiteral("select %1 from SUser where ID=?").arg(column), {id}));
  }
  // The rights as LoginCheck reads them at login, in stored order.
  QStringList rights(qint64 id) { return LoginCheck(db).rights(id); }
};

TEST_F(Users, NewAndEditedAccountsGetTheInitialPasswordAndNamesAreUniqueIgnoringCase) {
  const qint64 w = add("王五");
  // thePY holds the initials of the name's pinyin.
  EXPECT_EQ(stored(w, "thePY"), "WW");
  EXPECT_FALSE(stored(w, "UPass").contains(test::kAdminPassword));  // a hash, not the text
  EXPECT_TRUE(LoginCheck(db).check("王五", test::kAdminPassword).ok());
  EXPECT_TRUE(LoginCheck(db).userNames().contains("王五"));

  const qint64 tom = add("Tom");
  // The check for duplicate names ignores case, and a Chinese name is refused when it repeats
  // exactly.
  for (const char* name : {"tom", "TOM", "王五"}) {
    const SaveResult r = logic.saveNew({{"用户名", name}});
    ASSERT_TRUE(r.check.failed()) << name;
    EXPECT_EQ(r.check.message, "用户名 添加重复！");
  }
  // Renaming onto another account's name is refused too; keeping one's own name is not.
  EXPECT_EQ(logic.saveEdit(tom, {{"用户名", "王五"}}).check.message, "用户名 添加重复！");
  // Renaming Tom to TOM matches only its own row, so the edit is not a duplicate.
  EXPECT_FALSE(logic.saveEdit(tom, {{"用户名", "TOM"}, {"备注", "出纳"}}).check.failed());
  EXPECT_EQ(logic.saveNew({{"用户名", ""}}).check.message, "用户名 不能为空！请重新录入！");

  // An edit resets the password: the way to help a user who forgot his.
  db.exec("update SUser set UPass=? where ID=?", {hashPassword("mine"), w});
  ASSERT_FALSE(logic.saveEdit(w, {{"用户名", "王五"}, {"备注", "库管"}}).check.failed());
  EXPECT_TRUE(verifyPassword(stored(w, "UPass"), test::kAdminPassword));
  EXPECT_EQ(stored(w, "Remark"), "库管");
}

TEST_F(Users, DeletingKeepsAnAccountThatManagesUsersAndTakesTheRightsAlong) {
  const Record adminRow{{"用户名", QString::fromUtf8(kAdministratorName)}};
  // With a single account, deletion is refused before any check of rights.
  EXPECT_EQ(logic.deleteRefusal(admin, adminRow).message, "用户只有一个了，不能删除！");

  const qint64 w = add("王五");
  // w gets rights but not 000, the user-management right, so the administrator is still its only
  // holder.
  ASSERT_FALSE(saveRights(db, w, {"102", "200"}).failed());
  // The administrator is the only account with the user-management right.
  EXPECT_EQ(logic.remove(admin, adminRow).message,
            QString::fromUtf8(kAdministratorName) + " 是唯一有 用户管理 权限的用户，不能删除！");
  ASSERT_FALSE(saveRights(db, w, {"000"}).failed());
  // Once w also holds 000 the administrator can be removed, and its SLevel rows are removed with
  // it.
  EXPECT_FALSE(logic.remove(admin, adminRow).failed());
  EXPECT_EQ(fieldInt(db.scalar("select count(*) from SLevel where UID=?", {admin})), 0);
  EXPECT_EQ(logic.deleteRefusal(w, {{"用户名", "王五"}}).message, "用户只有一个了，不能删除！");
}

TEST_F(Users, WhatIsTickedIsExactlyWhatTheNextLoginUnlocks) {
  const qint64 w = add("王五");
  // One item per menu catalogue entry, in catalogue order, each text joining the menu number and
  // caption; a new account has none ticked.
  std::vector<RightItem> items = rightsOf(db, w);
  ASSERT_EQ(items.size(), menu::catalogue().size());
  EXPECT_EQ(items[0].text, "000&用户管理 ");
  for (const RightItem& i : items) EXPECT_FALSE(i.ticked) << i.mnum.toStdString();

  const QStringList chosen{"002", "102", "207", "418"};
  ASSERT_FALSE(saveRights(db, w, chosen).failed());
  // Rights come back in the order saved, and the compare is exact, so order matters.
  EXPECT_EQ(rights(w), chosen);
  QStringList ticked;
  for (const RightItem& i : rightsOf(db, w))
    if (i.ticked) ticked << i.mnum;
  EXPECT_EQ(ticked, chosen);
  ASSERT_FALSE(saveRights(db, w, {"102"}).failed());  // replaced as a whole
  EXPECT_EQ(rights(w), QStringList({"102"}));
  EXPECT_EQ(rightsCaption("王五"), "王五 的权限设置");
}

TEST_F(Users, TheLastUserManagerCannotLoseThatRight) {
  const QStringList before = rights(admin);
  // The administrator alone holds 000; a list without it is refused and the stored rights stay as
  // they were.
  const auto refused = saveRights(db, admin, {"001", "102"});
  ASSERT_TRUE(refused.failed());
  EXPECT_EQ(refused.message, "至少要有一个用户保留 用户管理 权限！请重新选择！");
  EXPECT_EQ(rights(admin), before);  // nothing written

  const qint64 w = add("王五");
  ASSERT_FALSE(saveRights(db, w, {"000"}).failed());
  // When w also holds 000 the administrator may drop it, and then w becomes the last holder and
  // cannot save an empty list.
  EXPECT_FALSE(saveRights(db, admin, {"001"}).failed());
  EXPECT_TRUE(saveRights(db, w, {}).failed());
}

TEST_F(Users, PasswordChecksInOrderThenTheNewHash) {
  const QString old = test::kAdminPassword;
  struct Case {
    QString oldPassword, newPassword, confirmation, message, focus;
  };
  // The cases follow the order of the checks: the old password is checked first even when every
  // field is empty, then new equal to old, then confirmation mismatch, then an empty new password.
  const std::vector<Case> cases{
      {"wrong", "new1", "new1", "原密码 错误，请重新录入！", "Edit1"},
      {"", "", "", "原密码 错误，请重新录入！", "Edit1"},
      {old, old, old, "新密码 与 原密码 一样，请重新录入！", "Edit2"},
      {old, "new1", "new2", "新密码 与 确认密码 不一致，请重新录入！", "Edit3"},
      {old, "", "", "新密码 不能为空！请重新录入！", "Edit2"},
  };
  const QString name = QString::fromUtf8(kAdministratorName);
  for (const Case& c : cases) {
    const auto failed = changePassword(db, admin, {c.oldPassword, c.newPassword, c.confirmation});
    ASSERT_TRUE(failed.failed()) << c.message.toStdString();
    EXPECT_EQ(failed.message, c.message);
    EXPECT_EQ(failed.focus, c.focus);
  }
  // None of the refused changes touched the stored password.
  EXPECT_TRUE(LoginCheck(db).check(name, old).ok());
  EXPECT_FALSE(changePassword(db, admin, {old, "新密码12", "新密码12"}).failed());
  EXPECT_FALSE(LoginCheck(db).check(name, old).ok());
  EXPECT_TRUE(LoginCheck(db).check(name, "新密码12").ok());
}

TEST_F(Users, APasswordChangeTouchesOnlyTheAccountLoggedInWhenAnOlderDatabaseRepeatsItsName) {
  // Names are unique now; a database from before that may still hold two accounts of one name
  // (and no unique index, which the upgrade leaves out while they are there).
  db.exec("drop index SUser_UName");
  db.exec("insert into SUser(UName,UPass,thePY,Remark) values(?,?,'',''),(?,?,'','')",
          {"张三", hashPassword("one"), "张三", hashPassword("two")});
  // The login check tells the two accounts apart by password and returns the matching one's ID;
  // the change is made by that ID, so the other account's password still works.
  const qint64 second = LoginCheck(db).check("张三", "two").userId;
  EXPECT_FALSE(changePassword(db, second, {"two", "three", "three"}).failed());
  EXPECT_TRUE(LoginCheck(db).check("张三", "one").ok());
  EXPECT_EQ(LoginCheck(db).check("张三", "three").userId, second);
}

}  // namespace
}  // namespace rx::master
