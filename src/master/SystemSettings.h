// The values the program reads once at start: the own organisation's name (SUnit) and the
// settings row (SMRX, ID 1). Both dialogs that change them end the program after saving, so that
// the next start reads what was saved; this is what they check and write.
#pragma once

#include <QString>

#include "data/Check.h"
#include "data/Db.h"

namespace rx::master {

// The longest organisation name the column and the box take.
inline constexpr int kUnitNameLength = 40;

// Writes the name into SUnit in one transaction (every row; the table holds one). Refuses, with
// nothing written, an empty name ("单位名称 不能为空！", focus Edit1) and a name longer than the
// column (pasted text the box did not limit).
Check saveUnitName(Db& db, const QString& name);

// The settings dialog's boxes as text, the way the clerk sees and types them.
struct DefaultsInput {
  QString storage;    // DBLookupComboBox1: the chosen storage's key (SStorage.ID), empty: none
  QString handler;    // DBLookupComboBox2: the default handler's name
  QString purchaser;  // DBLookupComboBox3: the default purchaser's name
  bool negativeStock = false;               // CheckBox1 支持负库存
  bool remindLoans = false;                 // CheckBox2 未还物品提醒
  bool warnings = false;                    // CheckBox3 物品库存预警
  QString min;                              // Edit1 最低库存
  QString mid;                              // Edit2 安全库存
  QString max;                              // Edit3 最高库存
  QString returnDays;                       // Edit4 归还天数
  bool scanning = true;                     // CheckBox4 扫描枪录入
  QString scanPace = QStringLiteral("50");  // Edit5 扫描间隔: milliseconds per character

  bool operator==(const DefaultsInput&) const = default;
};

// The settings row as the dialog shows it when it opens (numbers in their shortest form). Throws
// DbError when the row is missing.
DefaultsInput loadDefaults(Db& db);

// Checks the boxes in order and writes the whole settings row with one statement in one
// transaction. The first failing check is returned with the box that takes the focus (Edit1 …
// Edit4, DBLookupComboBox1); nothing is written then:
//   with warnings on, an empty minimum, safe or maximum threshold (the dialog's own messages);
//   no default storage chosen;
//   return days empty or not a whole number of days;
//   a threshold that is not a number;
//   the scan pace empty or not a whole number of milliseconds from 1 to 1000.
// With warnings off an empty threshold keeps the value stored now, since the boxes cannot be
// edited then.
Check saveDefaults(Db& db, const DefaultsInput& input);

}  // namespace rx::master
