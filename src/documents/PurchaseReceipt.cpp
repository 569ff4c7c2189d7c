#include "documents/PurchaseReceipt.h"

#include <tuple>

#include "data/NameSearch.h"
#include "data/Pinyin.h"
#include "data/Schema.h"
#include "data/StockBook.h"
#include "data/TextValues.h"
#include "documents/DocumentSave.h"

namespace rx::docs {

namespace {

const DocumentKind& purchase() { return kindOfEntry(QStringLiteral("TfrmIN_CG")); }

DocumentHeader documentHeader(const PurchaseHeader& h) {
  DocumentHeader d;
  d.date = h.date;
  d.storageId = h.storageId;
  d.storageName = h.storageName;
  d.persons = QStringList{h.purchaser, h.handler};
  d.remark = h.remark;
  return d;
}

class PurchasePart : public DocumentPart {
 public:
  explicit PurchasePart(const PurchaseHeader& h) : h_(h) {}

  qint64 supplierId = 0;

  // The supplier comes first, and the storage after the persons.
  Check checkHeader(const DocumentKind& kind, const DocumentHeader& header) const override {
    if (h_.supplierId.isEmpty() && h_.merchantName.isEmpty())
      return Check{QStringLiteral("商家名称 不能为空！请录入 商家名称！"), QStringLiteral("Edit1")};
    if (Check c = checkPersonBoxes(kind, header); c.failed()) return c;
    if (Check c = checkStorageBoxes(kind, header); c.failed()) return c;
    // A new supplier is written from these boxes: a value too long is refused, never cut.
    const std::tuple<const QString*, const char*, const char*, const char*> supplier[] = {
        {&h_.merchantName, "MName", "商家名称", "Edit1"},
        {&h_.merchantPhone, "MPhone", "电话号码", "Edit2"},
        {&h_.merchantContact, "MProson", "联系人", "Edit3"},
        {&h_.merchantAddress, "MAddress", "地址", "Edit4"},
        {&h_.merchantRemark, "Remark", "备注", "Edit5"}};
    for (const auto& [value, column, name, control] : supplier) {
      const int width = schema::textWidth(QStringLiteral("UMerchant"), QLatin1String(column));
      if (value->size() > width)
        return Check{schema::tooLongMessage(QString::fromUtf8(name), width),
                     QString::fromLatin1(control)};
    }
    return {};
  }

  // A line that will become a new article needs its name: a nameless article could not be
  // found by name or pinyin later, and the article maintenance would refuse to keep it. A code
  // typed in full that names an existing article is that article, and needs nothing more.
  Check checkLines(Session& session, const DocumentKind&,
                   const std::vector<DocumentLine>& lines) const override {
    for (const DocumentLine& l : lines) {
      if (!l.articleId.isEmpty() || !l.name.trimmed().isEmpty()) continue;
      if (session.db()
              .scalar(QStringLiteral("select ID from UArticle Where theNum=?"), {l.code})
              .isValid())
        continue;
      return Check{l.code + QStringLiteral(" 物品名称 不能为空！"), QStringLiteral("StringGrid1"),
                   l.line, ColName};
    }
    return {};
  }

  // The supplier belongs to this save: a save that does not happen creates none.
  void beforeNumber(SaveContext& ctx) override {
    supplierId = h_.supplierId.isEmpty() ? NewMerchant(ctx.session.db())
                                         : requireKey(h_.supplierId, QStringLiteral("商家"));
  }

  QVariant headerValue(const SaveContext&, const QString& column) const override {
    if (column == QLatin1String("MID")) return supplierId;
    return {};
  }

  qint64 storedArticle(Session& session, const DocumentLine& l) const override {
    if (!l.articleId.isEmpty()) return DocumentPart::storedArticle(session, l);
    // A typed code is looked up, and later entered as a new article when missing, by one program
    // at a time (the article screen takes the same lock for a new code): an article entered
    // meanwhile is found and reused, never entered twice. Taken here, before any stock is
    // locked, in the order every other program takes the two.
    if (session.db().inTransaction()) session.db().lockName(QStringLiteral("UArticle"));
    return fieldInt(
        session.db().scalar(QStringLiteral("select ID from UArticle Where theNum=?"), {l.code}));
  }

  qint64 article(SaveContext& ctx, const DocumentLine& l) override {
    if (!l.articleId.isEmpty()) return requireKey(l.articleId, QStringLiteral("物品ID"));
    return NewArticle(ctx.session, l);
  }

  // The article's current price becomes the price just paid.
  void afterLine(SaveContext& ctx, const DocumentLine& l, qint64 article) override {
    ctx.session.db().exec(QStringLiteral("Update UArticle Set APrice=? Where ID=?"),
                          {*l.price, article});
  }

 private:
  // The supplier with exactly that name (its stored details unchanged), or a new one.
  qint64 NewMerchant(Db& db) const {
    // One program at a time looks a supplier up by name and enters it when missing (until its
    // save ends): of two clerks entering the same new supplier at once, the second must find
    // the first's instead of entering it again. On a server neither would see the other's row
    // before it commits; the file's write lock keeps them apart anyway.
    db.lockName(QStringLiteral("UMerchant"));
    const QVariant id =
        db.scalar(QStringLiteral("Select ID from UMerchant Where MName=?"), {h_.merchantName});
    if (id.isValid()) return fieldInt(id);
    db.exec(QStringLiteral("Insert into UMerchant(MName,MPhone,MProson,MAddress,Remark,thePY) "
                           "values(?,?,?,?,?,?)"),
            {h_.merchantName, h_.merchantPhone, h_.merchantContact, h_.merchantAddress,
             h_.merchantRemark, pinyinCode(h_.merchantName)});
    const qint64 merchant = db.lastInsertId();
    writeNameKeys(db, QStringLiteral("UMerchant"), merchant, h_.merchantName);
    return merchant;
  }

  // The article with exactly that code (unchanged), or a new one with the settings' warning
  // defaults and the pinyin code of its name.
  static qint64 NewArticle(Session& session, const DocumentLine& l) {
    Db& db = session.db();
    db.lockName(QStringLiteral("UArticle"));  // held since storedArticle: see there
    const QVariant id =
        db.scalar(QStringLiteral("select ID from UArticle Where theNum=?"), {l.code});
    if (id.isValid()) return fieldInt(id);
    const SettingsRecord& s = session.settings;
    db.exec(QStringLiteral("insert into UArticle(AName,AStandard,AUnit,APrice,thePY,"
                           "theNum,theDate,YJMin,YJMax,YJMid,"
                           "theYJ) values(?,?,?,?,?,?,?,?,?,?,?)"),
            {l.name, l.spec, l.unit, *l.price, pinyinCode(l.name), l.code, session.myLoginDate,
             s.YJMin, s.YJMax, s.YJMid, yesNoText(s.theYJ)});
    const qint64 article = db.lastInsertId();
    writeNameKeys(db, QStringLiteral("UArticle"), article, l.name);
    return article;
  }

  const PurchaseHeader& h_;
};

}  // namespace

PurchaseReceipt::PurchaseReceipt(Session& session) : session_(&session) {}

Check PurchaseReceipt::check(const PurchaseHeader& h, const LineModel& lines) const {
  PurchasePart part(h);
  return DocumentSave(*session_, purchase(), &part).check(documentHeader(h), readLines(lines));
}

PurchaseResult PurchaseReceipt::save(const PurchaseHeader& h, const LineModel& lines) {
  PurchasePart part(h);
  const SaveResult r = DocumentSave(*session_, purchase(), &part).save(documentHeader(h), lines);
  return PurchaseResult{r.check, r.number, part.supplierId};
}

}  // namespace rx::docs
