#include "master/Maintenance.h"

#include <QRegularExpression>
#include <cmath>

#include "data/Config.h"
#include "data/Home.h"
#include "data/NameSearch.h"
#include "data/Passwords.h"
#include "data/Pinyin.h"
#include "data/Schema.h"
#include "data/TextValues.h"
#include "data/Uniqueness.h"

namespace rx::master {

std::optional<double> parseNumber(const QString& text) { return decimalValue(text); }

Check firstFailure(const std::vector<FieldCheck>& checks, const Record& values) {
  for (const FieldCheck& c : checks) {
    const QString v = values.value(c.field);
    const bool failed = c.kind == FieldCheck::Kind::Required ? v.isEmpty() : !parseNumber(v);
    if (failed && c.kind == FieldCheck::Kind::Number && decimalTooLong(v)) {
      QString message = c.message;
      return Check{message.replace(QStringLiteral("必须是数字"), decimalRefusal(v)), c.field};
    }
    if (failed) return Check{c.message, c.field};
  }
  return {};
}

GridLayout gridLayout(const Descriptor& d, const SettingsRecord& settings) {
  GridLayout g{d.hidden, d.widths};
  g.hidden << kKey;
  if (d.thresholdColumns) {
    const QStringList thresholds{QStringLiteral("最低库存"), QStringLiteral("安全库存"),
                                 QStringLiteral("最高库存")};
    if (settings.theYJ) {
      for (const QString& c : thresholds) g.widths.insert(c, 60);
    } else {
      g.hidden << QStringLiteral("库存预警") << thresholds;
    }
  }
  return g;
}

QString MaintenanceLogic::keyedListSql() const {
  static const QRegularExpression from(QStringLiteral("\\s+from\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression key(QStringLiteral("[\\s,]ID\\s*$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = from.match(d_.listSql);
  if (!m.hasMatch()) return d_.listSql;
  const QString columns = d_.listSql.left(m.capturedStart());
  if (key.match(columns).hasMatch()) return d_.listSql;
  return columns + QStringLiteral(",") + kKey + d_.listSql.mid(m.capturedStart());
}

ResultSet MaintenanceLogic::list() const { return s_.db().query(keyedListSql()); }

Record MaintenanceLogic::record(const ResultSet& rs, int row) {
  Record r;
  for (int c = 0; c < rs.columns.size(); ++c) r.insert(rs.columns[c], fieldText(rs.value(row, c)));
  return r;
}

Check MaintenanceLogic::check(const Record& input) const {
  if (Check failed = firstFailure(d_.checks, input); failed.failed()) return failed;
  // Never cut a value to fit its column: a value stored long before (or typed past a box's
  // limit some other way) is refused with its field named.
  for (const EditField& f : d_.fields) {
    if (f.kind == EditField::Kind::Number) continue;
    const int width = schema::textWidth(d_.table, f.column);
    if (width > 0 && input.value(f.name).size() > width)
      return Check{schema::tooLongMessage(f.name, width), f.name};
  }
  return {};
}

QVariant MaintenanceLogic::bound(const EditField& f, const Record& input) const {
  const QString v = input.value(f.name);
  if (f.kind == EditField::Kind::Number) {
    if (const auto n = parseNumber(v)) return numberValue(*n);
    return QVariant();  // an optional number left empty
  }
  return v;
}

Record MaintenanceLogic::written(const Record& input, const QString& py) const {
  Record r;
  for (const EditField& f : d_.fields) {
    const QVariant v = bound(f, input);
    r.insert(f.name, fieldText(v));
  }
  if (d_.pinyin) r.insert(QStringLiteral("thePY"), py);
  return r;
}

QString heldText(const QStringList& held) {
  constexpr int kShown = 3;
  QString text = held.mid(0, kShown).join(QStringLiteral("、"));
  if (held.size() > kShown) text += QStringLiteral(" 等 %1 种").arg(held.size());
  return text;
}

QString initialPassword(const Session& s) {
  return Config(Home::of(s.myAppPath).settingsFile()).initialPassword();
}

namespace {
QString initialPasswordHash(const Session& s) { return hashPassword(initialPassword(s)); }

// The first few rows in full and how many there are in all, so a long stock list stays one line.
QString placeholders(int n) {
  QStringList q;
  for (int i = 0; i < n; ++i) q << QStringLiteral("?");
  return q.join(QStringLiteral(", "));
}
}  // namespace

SaveResult MaintenanceLogic::saveNew(const Record& input) const {
  SaveResult r;
  if ((r.check = check(input)).failed()) return r;
  Db& db = s_.db();
  Transaction tx(db);
  if (!d_.uniqueSql.isEmpty()) {
    // One program at a time looks the value up and enters it (on a server neither would see the
    // other's uncommitted row): of two entering one new article code at once, the second finds
    // the first's and is refused.
    db.lockName(d_.table);
    if (!db.query(d_.uniqueSql, {input.value(d_.uniqueField)}).empty()) {
      r.check = Check{d_.uniqueMessage, d_.uniqueField};
      return r;
    }
  }

  QStringList columns;
  QVariantList values;
  for (const EditField& f : d_.fields) {
    columns << f.column;
    values << bound(f, input);
  }
  const QString py = d_.pinyin ? pinyinCode(input.value(d_.nameField), 2, 255) : QString();
  if (d_.pinyin) {
    columns << QStringLiteral("thePY");
    values << py;
  }
  if (d_.resetsPassword) {
    columns << QStringLiteral("UPass");
    values << initialPasswordHash(s_);
  }
  if (d_.stampLoginDate) {
    columns << QStringLiteral("theDate");
    values << s_.myLoginDate;
  }
  if (d_.thresholdsFromSettings) {
    const SettingsRecord& st = s_.settings;
    columns << QStringLiteral("theYJ") << QStringLiteral("YJMin") << QStringLiteral("YJMid")
            << QStringLiteral("YJMax");
    values << yesNoText(st.theYJ) << numberValue(st.YJMin) << numberValue(st.YJMid)
           << numberValue(st.YJMax);
  }
  if (!uniqueWrite(
          QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
              .arg(d_.table, columns.join(QStringLiteral(", ")), placeholders(values.size())),
          values)) {
    r.check = Check{d_.uniqueMessage, d_.uniqueField};
    return r;
  }
  r.id = db.lastInsertId();
  if (d_.pinyin) writeNameKeys(db, d_.table, r.id, input.value(d_.nameField));
  tx.commit();
  r.row = written(input, py);
  return r;
}

SaveResult MaintenanceLogic::saveEdit(qint64 id, const Record& input) const {
  SaveResult r;
  if ((r.check = check(input)).failed()) return r;
  QStringList sets;
  QVariantList values;
  for (const EditField& f : d_.fields) {
    sets << f.column + QStringLiteral("=?");
    values << bound(f, input);
  }
  const QString py = d_.pinyin ? pinyinCode(input.value(d_.nameField), 2, 255) : QString();
  if (d_.pinyin) {
    sets << QStringLiteral("thePY=?");
    values << py;
  }
  if (d_.resetsPassword) {
    sets << QStringLiteral("UPass=?");
    values << initialPasswordHash(s_);
  }
  values << id;
  Db& db = s_.db();
  Transaction tx(db);
  if (d_.uniqueOnEdit) db.lockName(d_.table);
  if (d_.uniqueOnEdit &&
      !db.query(QStringLiteral("select * from (%1) AS U where ID<>?").arg(d_.uniqueSql),
                {input.value(d_.uniqueField), id})
           .empty()) {
    r.check = Check{d_.uniqueMessage, d_.uniqueField};
    return r;
  }
  // A value the database keeps unique (an article code, a supplier's name) is refused with the
  // screen's message even where the screen does not test a modification itself.
  if (!uniqueWrite(QStringLiteral("UPDATE %1 SET %2 WHERE ID=?")
                       .arg(d_.table, sets.join(QStringLiteral(", "))),
                   values)) {
    r.check = Check{d_.uniqueMessage, d_.uniqueField};
    return r;
  }
  if (d_.pinyin) writeNameKeys(db, d_.table, id, input.value(d_.nameField));
  tx.commit();
  r.id = id;
  r.row = written(input, py);
  return r;
}

bool MaintenanceLogic::uniqueWrite(const QString& sql, const QVariantList& values) const {
  Db& db = s_.db();
  // Inside a savepoint, so a refused write leaves the command's transaction usable (a server
  // aborts a transaction whose statement failed).
  Transaction attempt(db);
  try {
    db.exec(sql, values);
  } catch (const DbError& e) {
    if (!isUniqueViolation(e) || d_.uniqueMessage.isEmpty()) throw;
    return false;
  }
  attempt.commit();
  return true;
}

Check MaintenanceLogic::deleteRefusal(qint64 id, const Record& row) const {
  for (const DeleteGuard& g : d_.guards) {
    const QVariant param = g.paramField == kKey ? QVariant(id) : QVariant(row.value(g.paramField));
    // The key goes to every placeholder: a guard may look in several tables.
    const ResultSet rs = s_.db().query(g.sql, QVariantList(g.sql.count(QLatin1Char('?')), param));
    QStringList held;  // what each refusing row holds, for a %1 in the message
    for (int i = 0; i < rs.size(); ++i) {
      // Quantities are compared as numbers: half a unit in stock is stock.
      if (g.nonZero && fieldFloat(rs.value(i, 0)) == 0) continue;
      QString what;
      for (int c = 1; c < rs.columns.size(); ++c) what += fieldText(rs.value(i, c));
      held << what;
    }
    if (held.isEmpty()) continue;
    QString message = g.message;
    if (message.contains(QStringLiteral("%1"))) message = message.arg(heldText(held));
    return Check{(g.messageField.isEmpty() ? QString() : row.value(g.messageField)) + message,
                 QString()};
  }
  return {};
}

Check MaintenanceLogic::remove(qint64 id, const Record& row) const {
  Db& db = s_.db();
  Transaction tx(db);
  // Saves in flight that move this row's stock finish first, and later ones wait: the guard
  // then sees all the stock there is.
  db.lockMaster(d_.table, id);
  if (Check refusal = deleteRefusal(id, row); refusal.failed()) return refusal;
  for (const QString& sql : d_.cascade) db.exec(sql, {id});
  db.exec(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(d_.table), {id});
  if (d_.pinyin) removeNameKeys(db, d_.table, id);
  tx.commit();
  return {};
}

}  // namespace rx::master
