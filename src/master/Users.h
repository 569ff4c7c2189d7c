// Accounts, their rights and their passwords: what the user screen, the rights dialog and the
// password dialog check and write. Passwords are kept only as hashes; rights take effect at the
// next login.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "data/Check.h"
#include "data/Db.h"

namespace rx::master {

// The right to the user screen (文件 → 用户管理). Somebody must always keep it, or nobody could
// give rights any more.
inline const QString kUserRight = QStringLiteral("000");

// One entry of the permission catalogue as the rights dialog lists it.
struct RightItem {
  QString mnum;
  QString text;  // menu number, "&" and catalogue name, shown literally: "000&用户管理 "
  bool ticked = false;
};

// The catalogue in menu-number order, ticked where the account holds the right.
std::vector<RightItem> rightsOf(Db& db, qint64 userId);
// Replaces the account's rights by these menu numbers in one transaction. Refused, with nothing
// written, when it would leave no account with the user-management right.
Check saveRights(Db& db, qint64 userId, const QStringList& mnums);
// The caption of the rights dialog and the start of its success message: "张三 的权限设置".
QString rightsCaption(const QString& userName);

struct PasswordChange {
  QString oldPassword;   // Edit1
  QString newPassword;   // Edit2
  QString confirmation;  // Edit3
};
// Checks the change for the account in order (old password against the stored hash, new equal to
// old, new and confirmation differing, empty new password) and stores the new hash in one
// transaction. The failed check names its box (Edit1 … Edit3); nothing is written then.
Check changePassword(Db& db, qint64 userId, const PasswordChange& change);

}  // namespace rx::master
