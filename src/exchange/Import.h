// Bulk import of master data from a sheet: articles (with their types, and optionally their
// opening stock), persons (with their departments) and suppliers. A row already in the database
// (by article code, work number or supplier name, including a row imported earlier from the same
// sheet) is not imported again.
//
// An import is checked whole before anything is written: a missing title, a price, quantity or
// threshold that is not a number, an empty required cell or a text too long for its column is
// listed by sheet row, and nothing is imported until the sheet is put right. The run itself is
// one transaction, so a failure or a cancel leaves the database as it was.
//
// Opening stock: an article without movements in the chosen storage gets the row's 库存数量 in
// the stock book only (its movement records start from that stock); where it already has
// movements, the quantity is also written to the ledger as "导入入库", so the records still end at
// the stock book's figure. Either way it comes in at the row's 单价, which the article's average
// cost takes in (no price: at the average).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/Check.h"
#include "data/Error.h"
#include "data/Session.h"
#include "exchange/SheetReader.h"

namespace rx::exchange {

enum class ImportKind { Articles, Persons, Suppliers };

// What tells the three import dialogs apart.
struct ImportDescriptor {
  ImportKind kind;
  QString className;   // TfrmIn_A
  QString caption;     // 物品导入
  QString hint;        // the expected order of the titles, shown in the dialog
  QStringList titles;  // the titles the import reads
  QList<int> widths;   // preview column widths, by position
};

const ImportDescriptor& importDescriptor(ImportKind kind);

// The titles read with these settings: the article import also reads 库存预警, 最低库存, 安全库存
// and 最高库存 when stock warnings are in use.
QStringList importTitles(ImportKind kind, const SettingsRecord& settings);
// The preview's column widths with these settings (the articles' four threshold columns only
// when warnings are in use).
QList<int> previewWidths(ImportKind kind, const SettingsRecord& settings);

// "EXCEL数据  共有 12 条数据"
QString previewCaption(int rows);

struct ImportOptions {
  bool saveStock = false;  // articles: add each row's 库存数量 to the stock of `storage`
  qint64 storage = 0;      // the storage's ID, 0 when none is chosen
};

// One fault found in the sheet. row is the row number the user sees in the sheet; 0 for the
// sheet as a whole (a missing title).
struct ImportProblem {
  int row = 0;
  QString text;
};

// Every fault of the sheet for this import, in row order; empty when it can be imported.
std::vector<ImportProblem> sheetProblems(ImportKind kind, const Sheet& sheet,
                                         const SettingsRecord& settings,
                                         const ImportOptions& options);

// The faults as one message: a first line, then one line per fault ("第 5 行：单价“abc”不是
// 有效的数字。"), at most maxLines of them and a last line counting the rest.
QString problemsMessage(const std::vector<ImportProblem>& problems, int maxLines = 20);

// The check the dialog runs on 导入: the storage first ("请选择 仓库名称！", focus on the storage
// box DBLookupComboBox2), then the sheet's faults as one message. Nothing when the import may run.
Check checkImport(ImportKind kind, const Sheet& sheet, const Session& session,
                  const ImportOptions& options);

// The import was refused by its check (runImport checks again) or cancelled while running;
// nothing was written.
class ImportRefused : public Error {
 public:
  using Error::Error;
};

struct ImportResult {
  int imported = 0;  // rows written as new articles, persons or suppliers
  int existing = 0;  // rows already in the database (articles: their stock is still added)
  int skipped = 0;   // rows without a name
  int typesCreated = 0;
  int departmentsCreated = 0;
};

// Told after each row (rows done, rows in all); returning false cancels the whole import.
using ImportProgress = std::function<bool(int done, int total)>;

// Checks, then imports every row in one transaction. Throws ImportRefused when the check fails or
// the progress callback cancels, DbError or StockError when the database refuses; in every case
// nothing is written.
ImportResult runImport(ImportKind kind, const Sheet& sheet, Session& session,
                       const ImportOptions& options, const ImportProgress& progress = {});

// "数据导入 保存成功！"
QString importDoneMessage();

}  // namespace rx::exchange
