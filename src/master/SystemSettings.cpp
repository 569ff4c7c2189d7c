#include "master/SystemSettings.h"

#include "data/Session.h"
#include "data/TextValues.h"
#include "master/Maintenance.h"

namespace rx::master {

namespace {

const QString kDefaultsSql = QStringLiteral(
    "select theCK,theJBR,theCGR,theFKC,theTX,theYJ,YJMin,YJMid,YJMax,theGH from SMRX  WHERE (ID "
    "= 1)");

// The largest number of return days taken: a loan due in more than a century is a typing slip.
constexpr qint64 kMaxReturnDays = 36500;

struct Threshold {
  const QString* text;
  const char* column;
  const char* name;
  const char* box;
};

}  // namespace

QString unitName(Db& db) {
  const ResultSet rs = db.query(QStringLiteral("select UName from SUnit"));
  return rs.empty() ? QString() : rs.text(0, QStringLiteral("UName"));
}

Check saveUnitName(Db& db, const QString& name) {
  if (name.isEmpty()) return Check{QStringLiteral("单位名称 不能为空！"), QStringLiteral("Edit1")};
  if (name.size() > kUnitNameLength)
    return Check{QStringLiteral("单位名称 不能超过 %1 个字！").arg(kUnitNameLength),
                 QStringLiteral("Edit1")};
  Transaction tx(db);
  db.exec(QStringLiteral("Update SUnit Set UName=?"), {name});
  // A database without its organisation row still gets the name it was given.
  if (db.changes() == 0) db.exec(QStringLiteral("INSERT INTO SUnit(UName) VALUES(?)"), {name});
  tx.commit();
  return {};
}

DefaultsInput loadDefaults(Db& db) {
  const ResultSet rs = db.query(kDefaultsSql);
  if (rs.empty())
    throw DbError(QStringLiteral("默认项设置记录不存在（SMRX 第 1 行）。"), db.mySQL());
  const auto number = [&](const char* column) {
    const QString text = rs.text(0, QString::fromLatin1(column));
    const auto v = decimalValue(text);
    return v ? numberText(*v) : text;
  };
  DefaultsInput in;
  // A storage key of 0 (a new database) chooses no storage.
  const auto storage = keyValue(rs.text(0, QStringLiteral("theCK")));
  in.storage = storage && *storage > 0 ? QString::number(*storage) : QString();
  in.handler = rs.text(0, QStringLiteral("theJBR"));
  in.purchaser = rs.text(0, QStringLiteral("theCGR"));
  in.negativeStock = rs.boolean(0, QStringLiteral("theFKC"));
  in.remindLoans = rs.boolean(0, QStringLiteral("theTX"));
  in.warnings = rs.text(0, QStringLiteral("theYJ")).trimmed() == QStringLiteral("是");
  in.min = number("YJMin");
  in.mid = number("YJMid");
  in.max = number("YJMax");
  in.returnDays = number("theGH");
  return in;
}

Check saveDefaults(Db& db, const DefaultsInput& input) {
  const Threshold thresholds[3] = {{&input.min, "YJMin", "最低库存", "Edit1"},
                                   {&input.mid, "YJMid", "安全库存", "Edit2"},
                                   {&input.max, "YJMax", "最高库存", "Edit3"}};
  if (input.warnings)
    for (const Threshold& t : thresholds)
      if (t.text->isEmpty())
        return Check{QString::fromUtf8(t.name) + QStringLiteral(" 不能为空！"),
                     QString::fromLatin1(t.box)};
  const auto storage = keyValue(input.storage);
  if (!storage || *storage <= 0)
    return Check{QStringLiteral("仓库名称 不能为空！请选择 仓库名称！"),
                 QStringLiteral("DBLookupComboBox1")};
  if (input.returnDays.trimmed().isEmpty())
    return Check{QStringLiteral("归还天数 不能为空！"), QStringLiteral("Edit4")};
  const auto days = keyValue(input.returnDays);
  if (!days || *days < 0 || *days > kMaxReturnDays)
    return Check{QStringLiteral("归还天数 必须是 0 到 %1 之间的整数天数！").arg(kMaxReturnDays),
                 QStringLiteral("Edit4")};
  for (const Threshold& t : thresholds)
    if (!t.text->isEmpty() && !decimalValue(*t.text))
      return Check{QString::fromUtf8(t.name) + QStringLiteral(" 必须是数字！"),
                   QString::fromLatin1(t.box)};

  Transaction tx(db);
  QVariantList values;
  const DefaultsInput stored = loadDefaults(db);
  const QString* storedThresholds[3] = {&stored.min, &stored.mid, &stored.max};
  for (int i = 0; i < 3; ++i) {
    const QString& text =
        thresholds[i].text->isEmpty() ? *storedThresholds[i] : *thresholds[i].text;
    values << numberValue(decimalValue(text).value_or(0));
  }
  db.exec(QStringLiteral("Update SMRX Set theCK=?,theJBR=?,theCGR=?,theFKC=?,theTX=?,theYJ=?,"
                         "YJMin=?,YJMid=?,YJMax=?,theGH=? Where ID=1"),
          {QString::number(*storage), input.handler, input.purchaser, input.negativeStock ? 1 : 0,
           input.remindLoans ? 1 : 0, yesNoText(input.warnings), values[0], values[1], values[2],
           *days});
  if (db.changes() == 0)
    throw DbError(QStringLiteral("默认项设置记录不存在（SMRX 第 1 行）。"), db.mySQL());
  tx.commit();
  return {};
}

}  // namespace rx::master
