// The login check: who may log in with which password, and which menu entries that opens. The
// dialog only gathers the name and password and shows what this returns.
#pragma once

#include <QString>
#include <QStringList>

#include "data/Check.h"
#include "data/Db.h"

namespace rx {

struct LoginResult {
  qint64 userId = 0;  // SUser.ID of the account that logged in
  // Why nobody logged in, focused on the user list or the password box (their objectNames).
  Check refusal;
  bool ok() const { return !refusal.failed(); }
};

class LoginCheck {
 public:
  static const char* const kNoUser;         // "用户名 不能为空！请选择 用户名！"
  static const char* const kWrongPassword;  // "密码错误，请重新录入密码！"

  explicit LoginCheck(Db& db);

  // The names of the user list, in the order the database returns them.
  QStringList userNames();
  // Exactly one account with this name whose stored hash the password verifies logs in; none, or
  // two accounts with the same name and password, fail with the password message.
  LoginResult check(const QString& userName, const QString& password);
  // The menu numbers the account holds, in menu-number order.
  QStringList rights(qint64 userId);

 private:
  Db& db_;
};

}  // namespace rx
