#include "master/SystemSettings.h"

#include "data/Session.h"
#include "data/TextValues.h"
#include "master/Maintenance.h"

namespace rx::master {

namespace {

// The largest number of return days taken: a loan due in more than a century is a typing slip.
constexpr qint64 kMaxReturnDays = 36500;
// A scanner types a character every few milliseconds; a second per character is typing.
constexpr qint64 kMaxScanPace = 1000;

struct Threshold {
  const QString* text;
  const char* column;
  const char* name;
  const char* box;
};

}  // namespace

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
  const ResultSet rs = readSettingsRow(db);
  const SettingsRecord s = SettingsRecord::fromRow(rs, 0);
  // The numbers as stored, in their shortest form; a text that is no number is shown as it is.
  const auto number = [&](const char* column) {
    const QString text = rs.text(0, QString::fromLatin1(column));
    const auto v = decimalValue(text);
    return v ? numberText(*v) : text;
  };
  DefaultsInput in;
  // A storage key of 0 (a new database) chooses no storage.
  in.storage = s.theCK > 0 ? QString::number(s.theCK) : QString();
  in.handler = s.theJBR;
  in.purchaser = s.theCGR;
  in.negativeStock = s.theFKC;
  in.remindLoans = s.theTX;
  in.warnings = s.theYJ;
  in.min = number("YJMin");
  in.mid = number("YJMid");
  in.max = number("YJMax");
  in.returnDays = number("theGH");
  in.scanning = s.theSM;
  in.scanPace = number("SMJG");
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
  if (input.scanPace.trimmed().isEmpty())
    return Check{QStringLiteral("扫描间隔 不能为空！"), QStringLiteral("Edit5")};
  const auto pace = keyValue(input.scanPace);
  if (!pace || *pace < 1 || *pace > kMaxScanPace)
    return Check{QStringLiteral("扫描间隔 必须是 1 到 %1 之间的整数毫秒！").arg(kMaxScanPace),
                 QStringLiteral("Edit5")};

  Transaction tx(db);
  const DefaultsInput stored = loadDefaults(db);
  const QString* storedThresholds[3] = {&stored.min, &stored.mid, &stored.max};
  double values[3];
  for (int i = 0; i < 3; ++i) {
    const QString& text =
        thresholds[i].text->isEmpty() ? *storedThresholds[i] : *thresholds[i].text;
    values[i] = decimalValue(text).value_or(0);
  }
  SettingsRecord s;
  s.theCK = *storage;
  s.theJBR = input.handler;
  s.theCGR = input.purchaser;
  s.theFKC = input.negativeStock;
  s.theTX = input.remindLoans;
  s.theYJ = input.warnings;
  s.YJMin = values[0];
  s.YJMid = values[1];
  s.YJMax = values[2];
  s.theGH = static_cast<int>(*days);
  s.theSM = input.scanning;
  s.SMJG = static_cast<int>(*pace);
  writeSettingsRow(db, s);
  tx.commit();
  return {};
}

}  // namespace rx::master
