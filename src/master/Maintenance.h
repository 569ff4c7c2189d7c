// The maintenance screens of the reference lists (departments, persons, storages, suppliers,
// article types, articles) share one behaviour: a list read by one statement, an edit group for
// the current row, checks in a fixed order, a uniqueness test for new rows, a delete guard and the
// rows that go with a deleted one. What differs between them is data, held in a Descriptor; this
// file is the behaviour, written once and free of widgets so that it is tested without a display.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/Check.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/TextValues.h"

namespace rx::master {

// The values of one row as the user sees and types them, by list field name (the Chinese alias,
// e.g. 部门名称; plain column names such as thePY and ID where the list gives no alias).
using Record = QHash<QString, QString>;

// One test of an entered value. Checks run in the order declared; the first failure wins.
struct FieldCheck {
  enum class Kind {
    Required,  // fails on empty text; a name of blanks only is not empty and passes
    Number,    // fails unless the text is a decimal number ("12", "0.5", "-3")
  };
  QString field;
  QString message;
  Kind kind = Kind::Required;
};

Check firstFailure(const std::vector<FieldCheck>& checks, const Record& values);

// A number as typed into a box (decimals only, at most kDecimalDigits significant digits), blanks
// around it allowed; nothing for any other text.
std::optional<double> parseNumber(const QString& text);
using ::rx::numberValue;

// Which shared lookup list fills a drop-down field.
enum class Lookup { None, Department, ArticleType };

struct EditField {
  QString name;    // list field name (alias), e.g. 部门名称
  QString column;  // table column written, e.g. DName
  QString label;   // "部门名称："
  enum class Kind { Text, Number, Lookup } kind = Kind::Text;
  Lookup lookup = Lookup::None;
};

// The password every account gets on the user screen's saves: the installation's setting.
QString initialPassword(const Session& s);

// What stands in the way of a delete, for its refusal: the first three items and how many in all
// ("复印纸 1箱、中性笔 2支、文件夹3 3个 等 5 种").
QString heldText(const QStringList& held);

// Refuses a delete while dependent data exists. Every placeholder of the statement takes the value
// of paramField of the row (a list field name, or ID for the row's key).
struct DeleteGuard {
  QString sql;
  QString paramField;
  // false: any returned row refuses; true: a row whose first column is a non-zero number refuses.
  bool nonZero = false;
  // The refusal text: the row's value of messageField (when set) followed by message. A %1 in
  // message is replaced by what the refusing rows hold: the columns after the first of each
  // refusing row, so the clerk sees what stands in the way.
  QString messageField;
  QString message;
};

// Everything that tells one maintenance screen from another.
struct Descriptor {
  QString className;  // TfrmDepartment
  QString caption;    // form caption
  QString table;      // the table written
  QString listSql;    // the list statement exactly as the grid shows it (aliases are captions)
  QString groupCaption;
  std::vector<EditField> fields;  // the edit group, in order
  QString nameField;              // guards 修改 and 删除, source of the pinyin code
  QString focusField;             // focused on 新增 and 修改
  std::vector<FieldCheck> checks;
  // Uniqueness of new rows: a statement with one parameter (the value of uniqueField) and the
  // message when it returns a row. Modifications are tested only when uniqueOnEdit is set (the
  // statement must then select ID, and the row itself does not count).
  QString uniqueSql;
  QString uniqueField;
  QString uniqueMessage;
  bool uniqueOnEdit = false;
  // Tested in order before a delete; the first that refuses gives the message.
  std::vector<DeleteGuard> guards;
  // Statements run before the row's own delete, each with one parameter, the row's key.
  QStringList cascade;
  bool pinyin = true;  // thePY := pinyin code of the name on every save
  // Every save (new or modified) sets UPass to the hash of the installation's initial password.
  bool resetsPassword = false;
  bool thresholdsFromSettings = false;  // new rows take theYJ and the thresholds of the settings
  bool stampLoginDate = false;          // new rows get theDate := the login date
  bool rereadAfterEdit = false;         // the list is read again after a modification
  bool titleSort = false;               // clicking a column title sorts the list in memory
  bool thresholdColumns = false;  // 库存预警 … 最高库存 shown only when warnings are in use
  QStringList hidden;             // columns never shown (the key is always hidden)
  QHash<QString, int> widths;     // column widths in pixels
};

// How the grid shows the list with the current settings.
struct GridLayout {
  QStringList hidden;
  QHash<QString, int> widths;
};
GridLayout gridLayout(const Descriptor& d, const SettingsRecord& settings);

// The name of the key column every list carries, shown or not.
inline const QString kKey = QStringLiteral("ID");

struct SaveResult {
  Check check;  // failed: nothing was written
  qint64 id = 0;
  Record row;  // the edit fields and the derived columns as written
  explicit operator bool() const { return !check.failed(); }
};

class MaintenanceLogic {
 public:
  MaintenanceLogic(const Descriptor& d, Session& s) : d_(d), s_(s) {}
  const Descriptor& descriptor() const { return d_; }

  // The list statement, with the row key added when the statement does not select it: saving a
  // modification or deleting must touch the row on screen, and after a rename two rows can share
  // a name.
  QString keyedListSql() const;
  ResultSet list() const;
  // A list row by field name, all fields of the list included.
  static Record record(const ResultSet& rs, int row);

  SaveResult saveNew(const Record& input) const;
  SaveResult saveEdit(qint64 id, const Record& input) const;

  // Why the row cannot be deleted; a Check that has not failed when it may go.
  Check deleteRefusal(qint64 id, const Record& row) const;
  // Deletes the row and its dependent rows in one transaction. The guard is tested again inside
  // the transaction; its refusal is returned and nothing is deleted.
  Check remove(qint64 id, const Record& row) const;

 private:
  Check check(const Record& input) const;
  // Runs an insert or update of the row; false when a unique index of the table refuses it
  // (nothing written).
  bool uniqueWrite(const QString& sql, const QVariantList& values) const;
  QVariant bound(const EditField& f, const Record& input) const;
  Record written(const Record& input, const QString& py) const;

  const Descriptor& d_;
  Session& s_;
};

}  // namespace rx::master
