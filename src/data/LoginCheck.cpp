#include "data/LoginCheck.h"

#include "data/Passwords.h"

namespace rx {

const char* const LoginCheck::kNoUser = "用户名 不能为空！请选择 用户名！";
const char* const LoginCheck::kWrongPassword = "密码错误，请重新录入密码！";

LoginCheck::LoginCheck(Db& db) : db_(db) {}

QStringList LoginCheck::userNames() {
  QStringList names;
  // In entry order, as every other list: without "order by ID" the engine reads the rows along
  // the name index and the list comes out sorted by name.
  const ResultSet rs = db_.query(QStringLiteral("select UName from SUser order by ID"));
  for (int i = 0; i < rs.size(); ++i) names << rs.text(i, QStringLiteral("UName"));
  return names;
}

LoginResult LoginCheck::check(const QString& userName, const QString& password) {
  LoginResult r;
  if (userName.isEmpty()) {
    r.refusal = Check{QString::fromUtf8(kNoUser), QStringLiteral("DBLookupComboBox1")};
    return r;
  }
  // Passwords are stored as salted hashes, so the comparison cannot be a WHERE clause: read the
  // accounts of that name and verify each hash.
  const ResultSet rs = db_.query(QStringLiteral("select * from SUser where UName=?"), {userName});
  int matches = 0;
  qint64 id = 0;
  for (int i = 0; i < rs.size(); ++i) {
    if (verifyPassword(rs.text(i, QStringLiteral("UPass")), password)) {
      ++matches;
      id = rs.integer(i, QStringLiteral("ID"));
    }
  }
  if (matches != 1) {
    r.refusal = Check{QString::fromUtf8(kWrongPassword), QStringLiteral("Edit1")};
    return r;
  }
  r.userId = id;
  return r;
}

QStringList LoginCheck::rights(qint64 userId) {
  QStringList mnums;
  const ResultSet rs =
      db_.query(QStringLiteral("select * from SLevel Where UID=? order by MNum"), {userId});
  for (int i = 0; i < rs.size(); ++i) mnums << rs.text(i, QStringLiteral("MNum"));
  return mnums;
}

}  // namespace rx
