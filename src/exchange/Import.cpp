#include "exchange/Import.h"

#include <QHash>
#include <QSet>
#include <optional>

#include "data/MonthClose.h"
#include "data/Movements.h"
#include "data/NameSearch.h"
#include "data/Pinyin.h"
#include "data/Schema.h"
#include "data/StockBook.h"
#include "data/TextValues.h"
#include "master/Maintenance.h"

namespace rx::exchange {

namespace {

// clang-format off
const QString kName      = QStringLiteral("物品名称");
const QString kCode      = QStringLiteral("物品编码");
const QString kStandard  = QStringLiteral("规格");
const QString kUnit      = QStringLiteral("单位");
const QString kPrice     = QStringLiteral("单价");
const QString kRemark    = QStringLiteral("备注");
const QString kQuantity  = QStringLiteral("库存数量");
const QString kType      = QStringLiteral("物品分类");
const QString kWarn      = QStringLiteral("库存预警");
const QString kMin       = QStringLiteral("最低库存");
const QString kMid       = QStringLiteral("安全库存");
const QString kMax       = QStringLiteral("最高库存");
const QString kPName     = QStringLiteral("人员姓名");
const QString kJob       = QStringLiteral("职务");
const QString kPhone     = QStringLiteral("联系方式");
const QString kIdCard    = QStringLiteral("身份证号");
const QString kAddress   = QStringLiteral("住址");
const QString kDept      = QStringLiteral("部门名称");
const QString kWorkNum   = QStringLiteral("工号");
const QString kMName     = QStringLiteral("商家名称");
const QString kMPhone    = QStringLiteral("电话号码");
const QString kContact   = QStringLiteral("联系人");
const QString kMAddress  = QStringLiteral("地址");
const QString kYes       = QStringLiteral("是");
const QString kNo        = QStringLiteral("否");
const QString kLedgerText = QStringLiteral("导入入库");
// The opening stock an import books is a column of its own in the period report.
const bool ledgerSource =
    contributeLedgerSource({kLedgerText, LedgerColumn::In, QStringLiteral("导入"), 100});

// Where a text cell is written, for its length check.
struct TextTarget { QString title; QString table; QString column; };
const std::vector<TextTarget>& textTargets(ImportKind kind) {
  static const std::vector<TextTarget> articles{
      {kName, "UArticle", "AName"},     {kCode, "UArticle", "theNum"},
      {kStandard, "UArticle", "AStandard"}, {kUnit, "UArticle", "AUnit"},
      {kRemark, "UArticle", "Remark"},  {kType, "UAType", "theName"}};
  static const std::vector<TextTarget> persons{
      {kWorkNum, "SPerson", "theNum"},  {kDept, "SDepartment", "DName"},
      {kPName, "SPerson", "PName"},     {kJob, "SPerson", "theJob"},
      {kPhone, "SPerson", "thePhone"},  {kIdCard, "SPerson", "theIDCard"},
      {kAddress, "SPerson", "theAddress"}, {kRemark, "SPerson", "Remark"}};
  static const std::vector<TextTarget> suppliers{
      {kMName, "UMerchant", "MName"},   {kMPhone, "UMerchant", "MPhone"},
      {kContact, "UMerchant", "MProson"}, {kMAddress, "UMerchant", "MAddress"},
      {kRemark, "UMerchant", "Remark"}};
  return kind == ImportKind::Articles ? articles
         : kind == ImportKind::Persons ? persons
                                       : suppliers;
}
// clang-format on

// The name a row is imported under; a row without it is left out.
const QString& nameTitle(ImportKind kind) {
  return kind == ImportKind::Articles ? kName : kind == ImportKind::Persons ? kPName : kMName;
}

// One sheet row's cells by title (empty for a title the sheet lacks).
class RowReader {
 public:
  RowReader(const Sheet& sheet, const QStringList& titles) {
    for (const QString& t : titles) columns_.insert(t, sheet.column(t));
  }
  void at(const QStringList& row) { row_ = &row; }
  QString operator()(const QString& title) const {
    const int c = columns_.value(title, -1);
    return c >= 0 && c < row_->size() ? row_->at(c) : QString();
  }

 private:
  QHash<QString, int> columns_;
  const QStringList* row_ = nullptr;
};

QString notNumber(const QString& title, const QString& text) {
  return QStringLiteral("%1“%2”不是有效的数字。").arg(title, text);
}

// The thresholds of a new article and of a type it creates: the row's when warnings are in use,
// else the settings record's.
struct Thresholds {
  QString warn;
  double min = 0, mid = 0, max = 0;
};

Thresholds rowThresholds(const RowReader& cell, const SettingsRecord& st) {
  if (!st.theYJ) return {yesNoText(st.theYJ), st.YJMin, st.YJMid, st.YJMax};
  return {cell(kWarn) == kYes ? kYes : kNo, decimalValue(cell(kMin)).value_or(0),
          decimalValue(cell(kMid)).value_or(0), decimalValue(cell(kMax)).value_or(0)};
}

// A number cell where empty means 0.
double amount(const QString& text) { return text.isEmpty() ? 0.0 : decimalValue(text).value_or(0); }

}  // namespace

const ImportDescriptor& importDescriptor(ImportKind kind) {
  static const ImportDescriptor articles{
      ImportKind::Articles,
      QStringLiteral("TfrmIn_A"),
      QStringLiteral("物品导入"),
      QStringLiteral(
          "打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为物品编码、物品分类、物品名称、"
          "规格、单位、单价、库存数量、备注"),
      {kName, kCode, kStandard, kUnit, kPrice, kRemark, kQuantity, kType},
      {100, 100, 200, 100, 60, 60, 60, 100}};
  static const ImportDescriptor persons{
      ImportKind::Persons,
      QStringLiteral("TfrmIn_P"),
      QStringLiteral("人员导入"),
      QStringLiteral("打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为工号、部门名称、人员姓名、"
                     "职务、联系方式、身份证号、住址、备注"),
      {kPName, kJob, kPhone, kIdCard, kAddress, kRemark, kDept, kWorkNum},
      {80, 100, 100, 80, 100, 100, 100, 100}};
  static const ImportDescriptor suppliers{
      ImportKind::Suppliers,
      QStringLiteral("TfrmIn_G"),
      QStringLiteral("供应商导入"),
      QStringLiteral("打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为商家名称、电话号码、联系人、"
                     "地址、备注"),
      {kMName, kMPhone, kContact, kMAddress, kRemark},
      {120, 120, 120, 120, 120}};
  return kind == ImportKind::Articles  ? articles
         : kind == ImportKind::Persons ? persons
                                       : suppliers;
}

QStringList importTitles(ImportKind kind, const SettingsRecord& settings) {
  QStringList titles = importDescriptor(kind).titles;
  if (kind == ImportKind::Articles && settings.theYJ) titles << kWarn << kMin << kMid << kMax;
  return titles;
}

QList<int> previewWidths(ImportKind kind, const SettingsRecord& settings) {
  QList<int> widths = importDescriptor(kind).widths;
  if (kind == ImportKind::Articles && settings.theYJ) widths << 60 << 60 << 60 << 60;
  return widths;
}

QString previewCaption(int rows) { return QStringLiteral("EXCEL数据  共有 %1 条数据").arg(rows); }

QString importDoneMessage() { return QStringLiteral("数据导入 保存成功！"); }

std::vector<ImportProblem> sheetProblems(ImportKind kind, const Sheet& sheet,
                                         const SettingsRecord& settings,
                                         const ImportOptions& options) {
  std::vector<ImportProblem> problems;
  const QStringList titles = importTitles(kind, settings);
  for (const QString& t : titles)
    if (sheet.column(t) < 0)
      problems.push_back({0, QStringLiteral("表格第一行缺少标题“%1”。").arg(t)});
  // Without every title the rows cannot be read as meant: say only what is missing.
  if (!problems.empty()) return problems;

  RowReader cell(sheet, titles);
  std::vector<std::pair<QString, int>> widths;
  for (const TextTarget& t : textTargets(kind))
    widths.emplace_back(t.title, schema::maxTextLength(t.table, t.column));
  for (int r = 0; r < sheet.size(); ++r) {
    cell.at(sheet.rows[static_cast<size_t>(r)]);
    const int row = sheet.rowNumbers[static_cast<size_t>(r)];
    const auto add = [&](const QString& text) { problems.push_back({row, text}); };
    if (cell(nameTitle(kind)).isEmpty()) continue;  // left out, as the import leaves it
    for (const auto& [title, width] : widths)
      if (cell(title).size() > width)
        add(QStringLiteral("%1 超过 %2 个字符。").arg(title).arg(width));
    if (kind == ImportKind::Persons && cell(kWorkNum).isEmpty())
      add(QStringLiteral("%1 不能为空。").arg(kWorkNum));
    if (kind != ImportKind::Articles) continue;
    const QString price = cell(kPrice);
    if (!price.isEmpty() && !decimalValue(price)) add(notNumber(kPrice, price));
    if (options.saveStock) {
      const QString quantity = cell(kQuantity);
      const auto q = quantity.isEmpty() ? std::optional<double>(0) : decimalValue(quantity);
      if (!q)
        add(notNumber(kQuantity, quantity));
      else if (*q < 0)
        add(QStringLiteral("%1“%2”不能为负数。").arg(kQuantity, quantity));
    }
    if (!settings.theYJ) continue;
    const QString warn = cell(kWarn);
    if (!warn.isEmpty() && warn != kYes && warn != kNo)
      add(QStringLiteral("%1“%2”应为“是”或“否”。").arg(kWarn, warn));
    for (const QString& t : {kMin, kMid, kMax}) {
      const QString v = cell(t);
      if (v.isEmpty())
        add(QStringLiteral("%1 不能为空。").arg(t));
      else if (!decimalValue(v))
        add(notNumber(t, v));
    }
  }
  return problems;
}

QString problemsMessage(const std::vector<ImportProblem>& problems, int maxLines) {
  QStringList lines{QStringLiteral("表格中有以下错误，没有导入任何数据：")};
  const int shown = std::min(static_cast<int>(problems.size()), maxLines);
  for (int i = 0; i < shown; ++i) {
    const ImportProblem& p = problems[static_cast<size_t>(i)];
    lines << (p.row > 0 ? QStringLiteral("第 %1 行：%2").arg(p.row).arg(p.text) : p.text);
  }
  if (static_cast<int>(problems.size()) > shown)
    lines << QStringLiteral("……另有 %1 处错误。").arg(static_cast<int>(problems.size()) - shown);
  lines << QStringLiteral("请改正后重新打开文件导入。");
  return lines.join(u'\n');
}

Check checkImport(ImportKind kind, const Sheet& sheet, const Session& session,
                  const ImportOptions& options) {
  if (kind == ImportKind::Articles && options.saveStock && options.storage <= 0)
    return Check{QStringLiteral("请选择 仓库名称！"), QStringLiteral("DBLookupComboBox2")};
  const auto problems = sheetProblems(kind, sheet, session.settings, options);
  if (!problems.empty()) return Check{problemsMessage(problems), QString()};
  return {};
}

namespace {

class Importer {
 public:
  Importer(ImportKind kind, const Sheet& sheet, Session& s, const ImportOptions& options)
      : kind_(kind),
        sheet_(sheet),
        s_(s),
        db_(s.db()),
        options_(options),
        cell_(sheet, importTitles(kind, s.settings)),
        book_(s),
        keys_(s.db()) {}

  ImportResult run(const ImportProgress& progress) {
    Transaction tx(db_);
    if (kind_ == ImportKind::Articles && options_.saveStock &&
        db_.query(QStringLiteral("select ID from SStorage where ID=?"), {options_.storage}).empty())
      throw ImportRefused(QStringLiteral("所选仓库已不存在，请重新选择 仓库名称！"));
    // Stock brought in is dated the login day, which must not lie in a closed month.
    if (kind_ == ImportKind::Articles && options_.saveStock)
      if (const Check c = closing::refuseClosed(db_, {s_.myLoginDate}, QStringLiteral("保存"));
          c.failed())
        throw ImportRefused(c.message);
    const int total = sheet_.size();
    if (kind_ == ImportKind::Articles) findKnownCodes();
    for (int r = 0; r < total; ++r) {
      cell_.at(sheet_.rows[static_cast<size_t>(r)]);
      if (cell_(nameTitle(kind_)).isEmpty())
        ++result_.skipped;
      else if (kind_ == ImportKind::Articles)
        article(r);
      else if (kind_ == ImportKind::Persons)
        person();
      else
        supplier();
      if (progress && !progress(r + 1, total))
        throw ImportRefused(QStringLiteral("数据导入已取消，没有导入任何数据。"));
    }
    keys_.flush();
    tx.commit();
    return result_;
  }

 private:
  bool exists(const QString& sql, const QString& value) { return !db_.query(sql, {value}).empty(); }

  // The proposed code of the login day; a proposal another article already carries (a code typed
  // in the sheet, or one given on another day) is passed over, so no row is taken for another
  // article.
  QString proposedCode(StockBook& book) {
    QString code = book.NewNum(QStringLiteral("UArticle"));
    const QString day = code.left(6);
    qint64 serial = code.mid(6).toLongLong();
    while (exists(QStringLiteral("select ID from UArticle Where theNum=?"), code))
      code = day + QString::number(++serial).rightJustified(4, u'0');
    return code;
  }

  // Which rows' article codes may already be in the database, asked a few hundred codes at a
  // time before any row is imported: in a sheet of new articles (the usual import) no row then
  // needs a lookup of its own. A batch of codes the database knows any of is looked up row by
  // row, as the database compares codes.
  void findKnownCodes() {
    constexpr int kBatch = 400;
    mayExist_.assign(static_cast<size_t>(sheet_.size()), true);
    std::vector<int> rows;
    QVariantList codes;
    const auto ask = [&] {
      if (codes.isEmpty()) return;
      QString marks(codes.size() * 2 - 1, u',');
      for (qsizetype i = 0; i < marks.size(); i += 2) marks[i] = u'?';
      const bool any = !db_.query(QStringLiteral("select ID from UArticle where theNum in (") +
                                      marks + QStringLiteral(") limit 1"),
                                  codes)
                            .empty();
      for (const int r : rows) mayExist_[static_cast<size_t>(r)] = any;
      rows.clear();
      codes.clear();
    };
    for (int r = 0; r < sheet_.size(); ++r) {
      cell_.at(sheet_.rows[static_cast<size_t>(r)]);
      const QString code = cell_(kCode);
      if (code.isEmpty() || cell_(kName).isEmpty()) continue;
      rows.push_back(r);
      codes << code;
      if (codes.size() == kBatch) ask();
    }
    ask();
  }

  // The article of a code already imported by this run, when that can be told without the
  // database: codes of plain ASCII compare as the database compares them (letters in either case
  // alike). Nothing when the database has to be asked.
  std::optional<QVariant> importedArticle(int row, const QString& code) const {
    if (mayExist_[static_cast<size_t>(row)] || otherCodesImported_) return std::nullopt;
    const std::optional<QString> key = asciiKey(code);
    if (!key) return std::nullopt;
    const auto it = imported_.constFind(*key);
    return it == imported_.cend() ? QVariant() : QVariant(*it);
  }
  void remember(const QString& code, qint64 id) {
    if (const std::optional<QString> key = asciiKey(code))
      imported_.insert(*key, id);
    else
      otherCodesImported_ = true;
  }
  static std::optional<QString> asciiKey(const QString& code) {
    QString key = code;
    for (QChar& c : key) {
      if (c.unicode() >= 0x80) return std::nullopt;
      if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
  }

  void article(int row) {
    const QString name = cell_(kName);
    QString code = cell_(kCode);
    const bool proposed = code.isEmpty();
    if (proposed) code = proposedCode(book_);
    std::optional<QVariant> known;
    if (!proposed) known = importedArticle(row, code);
    const QVariant found =
        known ? *known
              : db_.scalar(QStringLiteral("select ID from UArticle Where theNum=?"), {code});
    if (found.isValid()) {
      // An article already there is left as it is; only its stock is added.
      ++result_.existing;
      if (options_.saveStock) addStock(found.toLongLong(), amount(cell_(kQuantity)));
      return;
    }
    const QString type = cell_(kType);
    const Thresholds th = rowThresholds(cell_, s_.settings);
    const QVariantList limits{master::numberValue(th.min), master::numberValue(th.max),
                              master::numberValue(th.mid), th.warn};
    addType(type, limits);
    const double price = amount(cell_(kPrice));
    const double quantity = options_.saveStock ? amount(cell_(kQuantity)) : 0.0;
    // A new article's stock is its opening stock alone: its average is known before it is
    // written, and it has no stock-book row to look for.
    if (!insertArticle_)
      insertArticle_ = db_.prepare(
          QStringLiteral("Insert InTo UArticle(AType,AName,AStandard,AUnit,APrice,thePY,Remark,"
                         "theNum,theDate,YJMin,YJMax,YJMid,theYJ,AvgCost) "
                         "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    insertArticle_
        ->bindAll(type, name, cell_(kStandard), cell_(kUnit), master::numberValue(price),
                  pinyinCode(name, kPinyinMarkUnread, 255), cell_(kRemark), code, s_.myLoginDate,
                  limits[0], limits[1], limits[2], limits[3],
                  StockBook::openingAverage(quantity, price))
        .exec();
    const qint64 id = db_.lastInsertId();
    keys_.add(QStringLiteral("UArticle"), id, name);
    remember(code, id);
    ++result_.imported;
    if (options_.saveStock) book_.openStock(id, quantity, options_.storage);
  }

  // The type of a new article, created with the article's thresholds when it is not there yet. A
  // sheet names a few types over thousands of rows: each is looked up once per import.
  void addType(const QString& type, const QVariantList& limits) {
    if (type.isEmpty() || knownTypes_.contains(type)) return;
    if (!exists(QStringLiteral("Select ID from UAType Where theName=?"), type)) {
      db_.exec(QStringLiteral("Insert InTo UAType(theName,Remark,YJMin,YJMax,YJMid,theYJ) "
                              "Values(?,'',?,?,?,?)"),
               QVariantList{type} + limits);
      ++result_.typesCreated;
    }
    knownTypes_.insert(type);
  }

  // An article already there without movements in the storage gets the quantity as its opening
  // stock, in the stock book only: its movement records start from there. Once it has movements,
  // a quantity added without a ledger row would leave the records ending at another stock than
  // the stock book's, so the addition is written as a movement of its own. Either way the goods
  // come in at the row's price (at the average where the sheet gives none).
  void addStock(qint64 article, double quantity) {
    book_.SaveWare(article, quantity, options_.storage);
    if (quantity == 0) return;
    const double price = amount(cell_(kPrice));
    LedgerCost cost;
    if (price != 0) cost = {CostBasis::Price, price};
    if (db_.scalar(QStringLiteral("select ID from UWList where AID=? and SID=? limit 1"),
                   {article, options_.storage})
            .isValid())
      book_.mySaveUWList(kLedgerText, QString(), options_.storage, article, quantity, 0, cost);
    else if (cost.basis == CostBasis::Price)
      book_.takeIntoAverage(article, quantity, price);
  }

  void person() {
    const QString number = cell_(kWorkNum);
    if (exists(QStringLiteral("select ID from SPerson Where theNum=?"), number)) {
      ++result_.existing;
      return;
    }
    const QString dept = cell_(kDept);
    if (!dept.isEmpty() &&
        !exists(QStringLiteral("Select ID from SDepartment Where DName=?"), dept)) {
      db_.exec(QStringLiteral("Insert InTo SDepartment(DName,thePY,Remark) Values(?,?,'')"),
               {dept, pinyinCode(dept, kPinyinMarkUnread, 255)});
      keys_.add(QStringLiteral("SDepartment"), db_.lastInsertId(), dept);
      ++result_.departmentsCreated;
    }
    const QString name = cell_(kPName);
    db_.exec(QStringLiteral("Insert InTo SPerson(DName,PName,theJob,thePhone,theIDCard,"
                            "theAddress,Remark,thePY,theNum) Values(?,?,?,?,?,?,?,?,?)"),
             {dept, name, cell_(kJob), cell_(kPhone), cell_(kIdCard), cell_(kAddress),
              cell_(kRemark), pinyinCode(name, kPinyinMarkUnread, 255), number});
    keys_.add(QStringLiteral("SPerson"), db_.lastInsertId(), name);
    ++result_.imported;
  }

  void supplier() {
    const QString name = cell_(kMName);
    if (exists(QStringLiteral("select ID from UMerchant Where MName=?"), name)) {
      ++result_.existing;
      return;
    }
    db_.exec(QStringLiteral("Insert InTo UMerchant(MName,MPhone,MProson,MAddress,Remark,"
                            "thePY) Values(?,?,?,?,?,?)"),
             {name, cell_(kMPhone), cell_(kContact), cell_(kMAddress), cell_(kRemark),
              pinyinCode(name, kPinyinMarkUnread, 255)});
    keys_.add(QStringLiteral("UMerchant"), db_.lastInsertId(), name);
    ++result_.imported;
  }

  ImportKind kind_;
  const Sheet& sheet_;
  Session& s_;
  Db& db_;
  ImportOptions options_;
  RowReader cell_;
  ImportResult result_;
  StockBook book_;
  NameKeyWriter keys_;                                // the name keys of the rows made
  std::unique_ptr<PreparedStatement> insertArticle_;  // prepared at the first new article
  QSet<QString> knownTypes_;                          // types looked up or created by this import
  std::vector<bool> mayExist_;       // by sheet row: its code may be in the database already
  QHash<QString, qint64> imported_;  // articles created by this import, by asciiKey of code
  bool otherCodesImported_ = false;  // a code beyond ASCII was imported: ask the database
};

}  // namespace

ImportResult runImport(ImportKind kind, const Sheet& sheet, Session& session,
                       const ImportOptions& options, const ImportProgress& progress) {
  if (const Check refused = checkImport(kind, sheet, session, options); refused.failed())
    throw ImportRefused(refused.message);
  return Importer(kind, sheet, session, options).run(progress);
}

}  // namespace rx::exchange
