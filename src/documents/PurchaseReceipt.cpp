#include "documents/PurchaseReceipt.h"

#include "data/Pinyin.h"
#include "data/StockBook.h"
#include "data/TextValues.h"

namespace rx::docs {

namespace {

const DocumentKind& purchase() { return documentKind(Kind::Purchase); }

const QString kGrid = QStringLiteral("StringGrid1");

Check lineCheck(const QString& message, int line, int column) {
  return Check{message, kGrid, line, column};
}

// A quantity or price the grid let through that is not a number (the filter admits "1..2").
QString notANumber(int line, const QString& code, const QString& field, const QString& text) {
  return QStringLiteral("第 %1 行 %2 %3“%4”不是有效的数字！请重新录入！")
      .arg(line)
      .arg(code, field, text);
}

}  // namespace

PurchaseReceipt::PurchaseReceipt(Session& session) : session_(&session) {}

Check PurchaseReceipt::check(const PurchaseHeader& h, const LineModel& lines) const {
  const DocumentKind& kind = purchase();
  if (h.supplierId.isEmpty() && h.merchantName.isEmpty())
    return Check{QStringLiteral("商家名称 不能为空！请录入 商家名称！"), QStringLiteral("Edit1")};
  if (h.purchaser.isEmpty()) return Check{kind.entry.persons[0].emptyMessage, kind.entry.persons[0].control};
  if (h.handler.isEmpty()) return Check{kind.entry.persons[1].emptyMessage, kind.entry.persons[1].control};
  if (h.storageName.isEmpty())
    return Check{QStringLiteral("入库仓库 不能为空！请选择 入库仓库！"),
                 QStringLiteral("DBLookupComboBox1")};
  const std::vector<int> filled = lines.filledLines();
  if (filled.empty()) return Check{kind.entry.noLinesMessage, kGrid, 1, ColCode};

  for (int line : filled) {
    const QString code = lines.cell(line, ColCode);
    const QString count = lines.cell(line, ColCount);
    if (count.isEmpty())
      return lineCheck(code + QStringLiteral(" 数量 不能为空！"), line, ColCount);
    const auto value = decimalValue(count);
    if (!value)
      return lineCheck(notANumber(line, code, QStringLiteral("数量"), count), line, ColCount);
    if (*value <= 0)
      return lineCheck(code + QLatin1Char(' ') + lines.cell(line, ColName) +
                           QStringLiteral(" 数量不能小于或等于0！"),
                       line, ColCount);
  }
  for (int line : filled) {
    const QString code = lines.cell(line, ColCode);
    const QString price = lines.cell(line, ColPrice);
    if (price.isEmpty())
      return lineCheck(code + QStringLiteral(" 单价 不能为空！"), line, ColPrice);
    if (!decimalValue(price))
      return lineCheck(notANumber(line, code, QStringLiteral("单价"), price), line, ColPrice);
  }
  // A line that will become a new article needs its name: a nameless article could not be
  // found by name or pinyin later, and the article maintenance would refuse to keep it. A code
  // typed in full that names an existing article is that article, and needs nothing more.
  for (int line : filled) {
    if (lines.hasArticle(line) || !lines.cell(line, ColName).trimmed().isEmpty()) continue;
    const QString code = lines.cell(line, ColCode);
    if (session_->db()
            .scalar(QStringLiteral("select ID from UArticle Where theNum=?"), {code})
            .isValid())
      continue;
    return lineCheck(code + QStringLiteral(" 物品名称 不能为空！"), line, ColName);
  }
  return {};
}

PurchaseResult PurchaseReceipt::save(const PurchaseHeader& h, const LineModel& lines) {
  PurchaseResult result;
  result.check = check(h, lines);
  if (result.check.failed()) return result;

  Db& db = session_->db();
  const DocumentKind& kind = purchase();
  const qint64 storage = requireKey(h.storageId, QStringLiteral("入库仓库"));
  Transaction tx(db);
  StockBook book(*session_);
  // The supplier belongs to this save: a save that does not happen creates none.
  result.supplierId = h.supplierId.isEmpty()
                          ? NewMerchant(h.merchantName, h.merchantPhone, h.merchantContact,
                                        h.merchantAddress, h.merchantRemark)
                          : requireKey(h.supplierId, QStringLiteral("商家"));
  result.number = book.NewNum(kind.numberTable);
  SaveIn_CG(result.number, session_->myUserName, Session::dateText(h.date), h.purchaser, h.handler,
            result.supplierId, storage, h.remark, h.storageName);
  int lineNumber = 0;
  for (int line : lines.filledLines()) {
    const double price = *decimalValue(lines.cell(line, ColPrice));
    const double count = *decimalValue(lines.cell(line, ColCount));
    const qint64 article =
        lines.hasArticle(line)
            ? requireKey(lines.articleId(line), QStringLiteral("物品ID"))
            : NewArticle(lines.cell(line, ColName), lines.cell(line, ColSpec),
                         lines.cell(line, ColUnit), price, lines.cell(line, ColCode));
    book.SaveWare(article, count, storage);
    SaveIn_CG_Bill(result.number, article, price, count, storage, lines.cell(line, ColRemark),
                   ++lineNumber);
    MedDJ(price, article);
    for (const Movement& m : kind.saveMovements)
      book.mySaveUWList(m.text, result.number, storage, article, m.sign > 0 ? count : 0.0,
                        m.sign > 0 ? 0.0 : count);
  }
  tx.commit();
  return result;
}

qint64 PurchaseReceipt::NewMerchant(const QString& name, const QString& phone,
                                    const QString& contact, const QString& address,
                                    const QString& remark) {
  Db& db = session_->db();
  const QVariant id = db.scalar(QStringLiteral("Select ID from UMerchant Where MName=?"), {name});
  if (id.isValid()) return fieldInt(id);
  db.exec(QStringLiteral("Insert into UMerchant(MName,MPhone,MProson,MAddress,Remark,thePY) "
                         "values(?,?,?,?,?,?)"),
          {name, phone, contact, address, remark, pinyinCode(name)});
  return db.lastInsertId();
}

qint64 PurchaseReceipt::NewArticle(const QString& name, const QString& standard,
                                   const QString& unit, double price, const QString& code) {
  Db& db = session_->db();
  const QVariant id = db.scalar(QStringLiteral("select ID from UArticle Where theNum=?"), {code});
  if (id.isValid()) return fieldInt(id);
  const SettingsRecord& s = session_->settings;
  db.exec(QStringLiteral("insert into UArticle(AName,AStandard,AUnit,APrice,thePY,"
                         "theNum,theDate,YJMin,YJMax,YJMid,"
                         "theYJ) values(?,?,?,?,?,?,?,?,?,?,?)"),
          {name, standard, unit, price, pinyinCode(name), code, session_->myLoginDate,
           s.YJMin.toLongLong(), s.YJMax.toLongLong(), s.YJMid.toLongLong(), s.theYJ});
  return db.lastInsertId();
}

void PurchaseReceipt::SaveIn_CG(const QString& number, const QString& user,
                                const QString& documentDate, const QString& purchaser,
                                const QString& handler, qint64 supplierId, qint64 storageId,
                                const QString& remark, const QString& storageName) {
  session_->db().exec(QStringLiteral("insert into UIn_CG(theNum,theUser,myDate,theCGPro,theBGPro,"
                                     "MID,SID,Remark,theDate,theDel,SName) "
                                     "Values(?,?,?,?,?,?,?,?,?,0,?)"),
                      {number, user, documentDate, purchaser, handler, supplierId, storageId,
                       remark, session_->myLoginDate, storageName});
}

void PurchaseReceipt::SaveIn_CG_Bill(const QString& number, qint64 articleId, double price,
                                     double count, qint64 storageId, const QString& remark,
                                     int lineNumber) {
  session_->db().exec(QStringLiteral("insert into UIn_CG_Bill(theNum,AID,APrice,theCount,SID,"
                                     "Remark,myID,theDel) Values(?,?,?,?,?,?,?,0)"),
                      {number, articleId, price, count, storageId, remark, lineNumber});
}

void PurchaseReceipt::MedDJ(double price, qint64 articleId) {
  session_->db().exec(QStringLiteral("Update UArticle Set APrice=? Where ID=?"),
                      {price, articleId});
}

}  // namespace rx::docs
