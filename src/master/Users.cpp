/*
 * Reads and writes one account's rights and password. rightsOf ticks the SMenu catalogue against
 * the account's SLevel rows. saveRights replaces those rows while keeping the user-management
 * right held somewhere. changePassword checks old, new and confirmation in a fixed order before
 * storing a hash. Each write runs in its own transaction and returns a Check that names the
 * message and the box to focus.
 */
#include "master/Users.h"

#include "data/Passwords.h"

namespace rx::master {

std::vector<RightItem> rightsOf(Db& db, qint64 userId) {
  const ResultSet menu = db.query(QStringLiteral("select * from SMenu Order by MNum"));
  const ResultSet held = db.query(QStringLiteral("Select MNum from SLevel where UID=?"), {userId});
  QStringList mnums;
  for (int i = 0; i < held.size(); ++i) mnums << held.text(i, QStringLiteral("MNum"));
  std::vector<RightItem> items;
  for (int i = 0; i < menu.size(); ++i) {
    RightItem item;
    item.mnum = menu.text(i, QStringLiteral("MNum"));
    item.text = item.mnum + QStringLiteral("&") + menu.text(i, QStringLiteral("MName"));
    item.ticked = mnums.contains(item.mnum);
    items.push_back(item);
  }
  return items;
}

Check saveRights(Db& db, qint64 userId, const QStringList& mnums) {
  Transaction tx(db);
  // Others are counted only when this account gives up 000. The join leaves out SLevel rows whose
  // account is no longer in SUser.
  if (!mnums.contains(kUserRight)) {
    const qint64 others = fieldInt(
        db.scalar(QStringLiteral("select count(*) from SLevel L inner join SUser U on U.ID=L.UID "
                                 "where L.MNum=? and L.UID<>?"),
                  {kUserRight, userId}));
    if (others == 0)
      return Check{QStringLiteral("至少要有一个用户保留 用户管理 权限！请重新选择！"), kUserRight};
  }
  db.exec(QStringLiteral("Delete from SLevel where UID=?"), {userId});
  for (const QString& mnum : mnums)
    db.exec(QStringLiteral("insert into SLevel(UID,MNum) Values(?,?)"), {userId, mnum.left(3)});
  tx.commit();
  return {};
}

QString rightsCaption(const QString& userName) { return userName + QStringLiteral(" 的权限设置"); }

Check changePassword(Db& db, qint64 userId, const PasswordChange& change) {
  // By the account's id, not its name: an older database may hold two accounts of one name.
  const QVariant id = db.scalar(QStringLiteral("select ID from SUser Where ID=?"), {userId});
  const QString stored =
      fieldText(db.scalar(QStringLiteral("select UPass from SUser Where ID=?"), {userId}));
  // A missing account gives an invalid id and the same message as a wrong old password.
  if (!id.isValid() || !verifyPassword(stored, change.oldPassword))
    return Check{QStringLiteral("原密码 错误，请重新录入！"), QStringLiteral("Edit1")};
  if (change.newPassword == change.oldPassword)
    return Check{QStringLiteral("新密码 与 原密码 一样，请重新录入！"), QStringLiteral("Edit2")};
  if (change.newPassword != change.confirmation)
    return Check{QStringLiteral("新密码 与 确认密码 不一致，请重新录入！"),
                 QStringLiteral("Edit3")};
  // An empty password would let anybody who picks the name in the login list in.
  if (change.newPassword.isEmpty())
    return Check{QStringLiteral("新密码 不能为空！请重新录入！"), QStringLiteral("Edit2")};
  Transaction tx(db);
  db.exec(QStringLiteral("Update SUser set UPass=? Where ID=?"),
          {hashPassword(change.newPassword), id});
  tx.commit();
  return {};
}

}  // namespace rx::master
