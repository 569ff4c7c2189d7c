/*
 * Checks and writes one stock document of any kind. readLines turns the grid into DocumentLine
 * values. DocumentSave::check runs the header checks, the shared line value checks, the part's
 * line checks and the text widths. save then opens a transaction, locks the stock, refuses a
 * closed month, short stock or the part's stored-data check, draws a number, and inserts the
 * header row and one row per line with its stock movement. Values for the two insert statements
 * are picked by column name, first from the descriptor or the part and then from the shared
 * mapping; a header or line column that nothing answers throws InputError.
 */
#include "documents/DocumentSave.h"

#include <map>

#include "data/MonthClose.h"
#include "data/Movements.h"
#include "data/Schema.h"
#include "data/StockBook.h"
#include "data/TextValues.h"
#include "documents/RequestTakeover.h"

namespace rx::docs {

namespace {

// The control name every line check points at, so the failing cell can take the focus.
const QString kGrid = QStringLiteral("StringGrid1");

Check lineCheck(const QString& message, const DocumentLine& l, int column) {
  return Check{message, kGrid, l.line, column};
}

// Fifteen significant digits in 'g' form, so 0.1 + 0.2 (held as 0.30000000000000004) prints "0.3"
// like a stored 0.3, and 2.0 prints "2".
QString quantityText(double v) { return QString::number(v, 'g', 15); }

// "出库仓库：" → "出库仓库 不能为空！请选择 出库仓库！"
QString emptyStorageMessage(const QString& label) {
  QString name = label;
  name.remove(QChar(0xFF1A));  // the full-width colon of the label
  return name + QStringLiteral(" 不能为空！请选择 ") + name + QStringLiteral("！");
}

// The shared line checks, each walk over all lines before the next: quantities, then prices,
// then the loan's return days.
Check checkLineValues(const DocumentKind& kind, const std::vector<DocumentLine>& lines) {
  // The count is dereferenced at the sign test only after the previous test proved it holds a
  // value, so the order of the three tests matters. The first failing line is returned.
  for (const DocumentLine& l : lines) {
    if (l.countText.trimmed().isEmpty())
      return lineCheck(l.code + QStringLiteral(" 数量 不能为空！"), l, ColCount);
    if (!l.count)
      return lineCheck(notANumberMessage(l.line, l.code, QStringLiteral("数量"), l.countText), l,
                       ColCount);
    // Zero passes only for kinds that set zeroQuantityAllowed. A negative count is refused on
    // every kind.
    if (*l.count < 0 || (*l.count == 0 && !kind.save.zeroQuantityAllowed)) {
      const QString who =
          kind.save.quantityMessageNamesArticle ? l.code + QLatin1Char(' ') + l.name : l.code;
      return lineCheck(who + QStringLiteral(" 数量不能小于或等于0！"), l, ColCount);
    }
  }
  // A line the statement cannot write is refused here, before anything is written, instead of
  // breaking the save half way or being skipped while the save reports success.
  if (!kind.grid.linePriceColumn.isEmpty()) {
    // Only kinds with a line price column check prices; other kinds accept any price text.
    for (const DocumentLine& l : lines) {
      if (l.priceText.trimmed().isEmpty())
        return lineCheck(l.code + QStringLiteral(" 单价 不能为空！"), l, ColPrice);
      if (!l.price)
        return lineCheck(notANumberMessage(l.line, l.code, QStringLiteral("单价"), l.priceText), l,
                         ColPrice);
    }
  }
  // Return days are read and checked only when the grid shows that column. A negative value gets
  // the same not-a-number message as unreadable text.
  if (kind.grid.visibleColumns > ColReturnDays) {
    for (const DocumentLine& l : lines) {
      if (l.returnDaysText.trimmed().isEmpty())
        return lineCheck(l.code + QStringLiteral(" 归还天数 不能为空！"), l, ColReturnDays);
      if (!l.returnDays || *l.returnDays < 0)
        return lineCheck(
            notANumberMessage(l.line, l.code, QStringLiteral("归还天数"), l.returnDaysText), l,
            ColReturnDays);
    }
  }
  // An empty Check is a pass, so callers go on.
  return {};
}

// One ? per comma-separated column, in the same order the callers split the list. For example
// "theNum,AID,theCount" on table T gives "insert into T(theNum,AID,theCount) Values(?,?,?)".
QString insertStatement(const QString& table, const QString& columns) {
  const int count = static_cast<int>(columns.count(QLatin1Char(',')) + 1);
  QStringList marks;
  for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
  return QStringLiteral("insert into %1(%2) Values(%3)").arg(table, columns, marks.join(','));
}

}  // namespace

QString stockShortMessage(const DocumentKind& kind, const QString& code, const QString& name,
                          const QString& storageName, double stock, double wanted) {
  // The storage name and a space are put in only when a storage is chosen, so the second line may
  // start straight with the stock.
  const QString place = storageName.isEmpty() ? QString() : storageName + QLatin1Char(' ');
  return code + QLatin1Char(' ') + name + QStringLiteral(" 的库存不足，不能") +
         kind.save.stockVerb + QStringLiteral("！\n") + place + QStringLiteral("现有库存 ") +
         quantityText(stock) + QStringLiteral("，本单数量 ") + quantityText(wanted) +
         QStringLiteral("。");
}

// The four-string arg fills %2 … %5 in one pass, so a % typed into the cell is not taken as a
// placeholder. decimalRefusal(text) supplies the reason after the quoted input.
QString notANumberMessage(int line, const QString& code, const QString& field,
                          const QString& text) {
  return QStringLiteral("第 %1 行 %2 %3“%4”%5！请重新录入！")
      .arg(line)
      .arg(code, field, text, decimalRefusal(text));
}

// Lines come in the order filledLines gives. A count or price that decimalValue cannot read stays
// empty, which is how the checks tell unreadable text from an empty cell.
std::vector<DocumentLine> readLines(const LineModel& model) {
  std::vector<DocumentLine> out;
  const DocumentKind& kind = model.kind();
  for (int line : model.filledLines()) {
    DocumentLine l;
    l.line = line;
    l.code = model.cell(line, ColCode);
    l.name = model.cell(line, ColName);
    l.spec = model.cell(line, ColSpec);
    l.unit = model.cell(line, ColUnit);
    l.remark = model.cell(line, ColRemark);
    l.articleId = model.articleId(line);
    l.countText = model.cell(line, ColCount);
    l.priceText = model.cell(line, ColPrice);
    l.count = decimalValue(l.countText);
    l.price = decimalValue(l.priceText);
    // On grids without the return-days column, both the text and the value stay empty.
    if (kind.grid.visibleColumns > ColReturnDays) {
      l.returnDaysText = model.cell(line, ColReturnDays);
      l.returnDays = keyValue(l.returnDaysText.trimmed());
    }
    // Loan cells are read only for kinds using the loan-line finder. Elsewhere they stay empty,
    // which lineStorage, the lock and the loan lookup in save rely on.
    if (kind.entry.finder == Finder::LoanLines) {
      l.loanStorage = model.cell(line, ColLoanStorage);
      l.loanTable = model.cell(line, ColLoanTable);
      l.loanLine = model.cell(line, ColLoanLine);
    }
    out.push_back(std::move(l));
  }
  return out;
}

// A kind without a storage label skips every storage check. Without a destination label only the
// source box is checked. The two storages are compared by their shown names.
Check checkStorageBoxes(const DocumentKind& kind, const DocumentHeader& h) {
  if (kind.entry.storageLabel.isEmpty()) return {};
  if (h.storageName.isEmpty())
    return Check{emptyStorageMessage(kind.entry.storageLabel), QStringLiteral("DBLookupComboBox1")};
  if (kind.entry.destinationLabel.isEmpty()) return {};
  if (h.destinationName.isEmpty())
    return Check{QStringLiteral("入库仓库 不能为空！请选择 入库仓库！"),
                 QStringLiteral("DBLookupComboBox2")};
  if (h.destinationName == h.storageName)
    return Check{QStringLiteral("调拨仓库 不能和 入库仓库 相同，请重新选择 调拨仓库！"),
                 QStringLiteral("DBLookupComboBox1")};
  return {};
}

Check checkTextWidths(const DocumentKind& kind, const DocumentHeader& h,
                      const std::vector<DocumentLine>& lines) {
  const auto& persons = kind.entry.persons;
  // The loop stops at the shorter of the kind's person list and the header's values. A width of 0
  // or less means no limit for these boxes.
  for (std::size_t i = 0; i < persons.size() && i < static_cast<std::size_t>(h.persons.size());
       ++i) {
    const int width = schema::textWidth(kind.headerTable, persons[i].headerColumn);
    if (width > 0 && h.persons[static_cast<qsizetype>(i)].size() > width) {
      QString name = persons[i].label;
      // The message names the box without spaces or the full-width colon of its label.
      name.remove(QLatin1Char(' ')).remove(QStringLiteral("："));
      return Check{schema::tooLongMessage(name, width), persons[i].control};
    }
  }
  const int remarkWidth = schema::textWidth(kind.headerTable, QStringLiteral("Remark"));
  if (h.remark.size() > remarkWidth)
    return Check{schema::tooLongMessage(QStringLiteral("备注"), remarkWidth),
                 kind.entry.remarkControl};
  for (const DocumentLine& l : lines) {
    // Each text cell of the line is paired with its column, so one loop checks all five against
    // cellWidth.
    const std::pair<int, const QString*> cells[] = {{ColCode, &l.code},
                                                    {ColName, &l.name},
                                                    {ColSpec, &l.spec},
                                                    {ColUnit, &l.unit},
                                                    {ColRemark, &l.remark}};
    for (const auto& [column, text] : cells) {
      const int width = cellWidth(kind, column);
      // The refusal names the grid line and the column title, and points at that exact cell.
      if (width > 0 && text->size() > width)
        return Check{schema::tooLongMessage(
                         QStringLiteral("第 %1 行 %2").arg(l.line).arg(cellTitle(column)), width),
                     kGrid, l.line, column};
    }
  }
  return {};
}

Check checkPersonBoxes(const DocumentKind& kind, const DocumentHeader& h) {
  const auto& persons = kind.entry.persons;
  for (std::size_t i = 0; i < persons.size(); ++i) {
    // A person box missing from the header's list counts as empty and is refused with that box's
    // message.
    const QString value = i < static_cast<std::size_t>(h.persons.size())
                              ? h.persons[static_cast<qsizetype>(i)]
                              : QString();
    if (value.isEmpty()) return Check{persons[i].emptyMessage, persons[i].control};
    // The department is known only from a pick in the person finder.
    if (!persons[i].departmentLabel.isEmpty() && h.department.isEmpty())
      return Check{persons[i].departmentMessage, persons[i].control};
  }
  return {};
}

// The default order: storage boxes first, then the person boxes.
Check DocumentPart::checkHeader(const DocumentKind& kind, const DocumentHeader& h) const {
  if (Check c = checkStorageBoxes(kind, h); c.failed()) return c;
  return checkPersonBoxes(kind, h);
}

Check DocumentPart::checkLines(Session&, const DocumentKind&,
                               const std::vector<DocumentLine>&) const {
  return {};
}

Check DocumentPart::checkStored(SaveContext&, const std::vector<DocumentLine>&) { return {}; }

void DocumentPart::beforeNumber(SaveContext&) {}

QVariant DocumentPart::headerValue(const SaveContext&, const QString&) const { return {}; }

// The default reads the picked ID through requireKey.
qint64 DocumentPart::article(SaveContext&, const DocumentLine& line) {
  return requireKey(line.articleId, QStringLiteral("物品ID"));
}

// 0 when the ID is empty or not a key; lockStock then leaves that line out.
qint64 DocumentPart::storedArticle(Session&, const DocumentLine& line) const {
  return keyValue(line.articleId).value_or(0);
}

void DocumentPart::afterLine(SaveContext&, const DocumentLine&, qint64) {}

// With no part given, part_ points at this object's own defaultPart_. A part passed in must
// outlive the save.
DocumentSave::DocumentSave(Session& session, const DocumentKind& kind, DocumentPart* part)
    : session_(&session), kind_(&kind), part_(part ? part : &defaultPart_) {}

Check DocumentSave::check(const DocumentHeader& header,
                          const std::vector<DocumentLine>& lines) const {
  if (Check c = part_->checkHeader(*kind_, header); c.failed()) return c;
  if (lines.empty()) return Check{kind_->entry.noLinesMessage, kGrid, 1, ColCode};
  if (Check c = checkLineValues(*kind_, lines); c.failed()) return c;
  if (Check c = part_->checkLines(*session_, *kind_, lines); c.failed()) return c;
  return checkTextWidths(*kind_, header, lines);
}

SaveResult DocumentSave::save(const DocumentHeader& header, const LineModel& lines) {
  return save(header, readLines(lines));
}

SaveResult DocumentSave::save(const DocumentHeader& header,
                              const std::vector<DocumentLine>& lines) {
  SaveResult result;
  // save runs every pre-transaction check itself, so callers need not call check first.
  result.check = check(header, lines);
  if (result.check.failed()) return result;

  Db& db = session_->db();
  // Only the commit at the end keeps the writes. Every early return below leaves before it, so a
  // refusal writes nothing.
  Transaction tx(db);
  // The locks are taken before anything is read, so the closed-month, stock and stored checks all
  // see figures no other save can change until commit.
  lockStock(db, header, lines);
  StockBook book(*session_);
  SaveContext ctx{*session_, book, *kind_, header, {}};
  // A closed month's figures stay as they were closed: checked under the stock locks, which the
  // closing waits for.
  if (Check c = closing::refuseClosed(db, {Session::dateText(header.date), session_->myLoginDate},
                                      QStringLiteral("保存"), QStringLiteral("DateTimePicker1"));
      c.failed()) {
    result.check = c;
    return result;
  }
  // Read under the write lock the transaction holds: what another program issued or returned
  // meanwhile counts, and nothing can change the figures between this check and the writes.
  if (Check c = checkStock(ctx, lines); c.failed()) {
    result.check = c;
    return result;
  }
  if (Check c = part_->checkStored(ctx, lines); c.failed()) {
    result.check = c;
    return result;
  }
  // beforeNumber runs before NewNum, so what the part writes there (the purchase receipt's
  // supplier) comes first.
  part_->beforeNumber(ctx);
  // The number is kept in ctx, so headerValue, lineValue and the part's hooks all write the same
  // one.
  ctx.number = book.NewNum(kind_->numberTable);
  result.number = ctx.number;

  const QStringList headerColumns = kind_->save.headerColumns.split(QLatin1Char(','));
  QVariantList headerValues;
  for (const QString& column : headerColumns) headerValues << headerValue(ctx, column);
  db.exec(insertStatement(kind_->headerTable, kind_->save.headerColumns), headerValues);

  const QString lineStatement = insertStatement(kind_->lineTable, kind_->save.lineColumns);
  const QStringList lineColumns = kind_->save.lineColumns.split(QLatin1Char(','));
  int lineNumber = 0;
  for (const DocumentLine& l : lines) {
    // The article is settled before the stock movement, since a part may create it here.
    const qint64 article = part_->article(ctx, l);
    const LineStock stock{ctx.number, QString::number(article), lineStorage(l, header),
                          header.storageId, header.destinationId};
    LineCost cost;
    cost.price = l.price;
    // A loan line with a known loan table carries the booked ledger row of the loan line it
    // returns. An unknown table leaves linkedRow unset.
    if (!l.loanLine.isEmpty())
      if (const DocumentKind* linked = findByLineTable(l.loanTable))
        cost.linkedRow =
            bookedLedgerRow(db, *linked, requireKey(l.loanLine, QStringLiteral("借用明细编号")));
    // A kind's bookedQuantity, when set, replaces the typed count in the stock movement only; the
    // line row still gets the count.
    applySave(book, kind_->headerTable, stock,
              kind_->save.bookedQuantity ? kind_->save.bookedQuantity(l) : *l.count, cost);
    ++lineNumber;
    QVariantList values;
    for (const QString& column : lineColumns)
      values << lineValue(ctx, l, column, article, lineNumber);
    db.exec(lineStatement, values);
    // afterLine runs once the line's row and stock are written.
    part_->afterLine(ctx, l, article);
  }
  // The request this document was made from is dealt with now.
  if (!header.sourceRequest.isEmpty()) markRequestConverted(db, header.sourceRequest, ctx.number);
  tx.commit();
  return result;
}

void DocumentSave::lockStock(Db& db, const DocumentHeader& header,
                             const std::vector<DocumentLine>& lines) const {
  // Every stock figure this document may read or change, locked at once in one order: two
  // programs saving documents of the same articles then never each hold what the other waits
  // for. (A new article of a purchase has no stock anybody else could touch.) A line's article
  // known only later, when the number is drawn and held, would have its stock locked out of
  // that order.
  std::vector<std::pair<qint64, qint64>> pairs;
  for (const DocumentLine& l : lines) {
    const qint64 article = part_->storedArticle(*session_, l);
    if (article == 0) continue;
    for (const QString* storage : {&header.storageId, &header.destinationId, &l.loanStorage})
      if (const std::optional<qint64> s = keyValue(*storage)) pairs.emplace_back(*s, article);
  }
  db.lockStock(std::move(pairs));
}

Check DocumentSave::checkStock(SaveContext& ctx, const std::vector<DocumentLine>& lines) const {
  // No stock test for kinds without a stock verb, or when the theFKC setting is on.
  if (kind_->save.stockVerb.isEmpty() || session_->settings.theFKC) return {};
  // The storage each line takes its goods out of: the line's, or the transfer's source.
  StockPlace place = StockPlace::Line;
  // The last movement row with a negative sign decides the storage; with none, the header's
  // storage box is used.
  for (const MovementRow& r : movementsFor(kind_->headerTable, MovementAction::Save))
    if (r.sign < 0) place = r.place;
  const QString storageText =
      place == StockPlace::Destination ? ctx.header.destinationId : ctx.header.storageId;
  const qint64 storage = requireKey(storageText, QStringLiteral("仓库编号"));

  // Lines of one article are summed before comparing: lines of 2 and 3 against a stock of 4 are
  // refused at the first of them with total 5.
  std::map<qint64, double> wanted;  // per article, in the one storage the document issues from
  for (const DocumentLine& l : lines)
    wanted[requireKey(l.articleId, QStringLiteral("物品ID"))] += *l.count;
  for (const DocumentLine& l : lines) {
    const qint64 article = requireKey(l.articleId, QStringLiteral("物品ID"));
    const double stock = ctx.book.stock(storage, article);
    // Compared as the clerk sees both figures: 0.1 + 0.2 on the lines takes a stock of 0.3.
    const double total = wanted[article];
    // Equal printed figures pass even when the double sum is a hair above the stock.
    if (quantityText(total) != quantityText(stock) && total > stock) {
      return lineCheck(
          stockShortMessage(*kind_, l.code, l.name, ctx.header.storageName, stock, total), l,
          ColCount);
    }
  }
  return {};
}

QString DocumentSave::lineStorage(const DocumentLine& line, const DocumentHeader& header) const {
  // A loan line moves stock in its own storage; every other line uses the header's storage.
  return line.loanStorage.isEmpty() ? header.storageId : line.loanStorage;
}

QVariant DocumentSave::headerValue(const SaveContext& ctx, const QString& column) const {
  const DocumentHeader& h = ctx.header;
  // Fixed columns come first, then the kind's person columns, then the part. SName and DBName both
  // take the storage name.
  if (column == QLatin1String("theNum")) return ctx.number;
  if (column == QLatin1String("theUser")) return session_->myUserName;
  if (column == QLatin1String("myDate")) return Session::dateText(h.date);
  if (column == QLatin1String("theDate")) return session_->myLoginDate;
  if (column == QLatin1String("Remark")) return h.remark;
  if (column == QLatin1String("DName")) return h.department;
  if (column == QLatin1String("theDel")) return 0;
  if (column == QLatin1String("SName") || column == QLatin1String("DBName")) return h.storageName;
  if (column == QLatin1String("RKName")) return h.destinationName;
  if (column == QLatin1String("SID")) return requireKey(h.storageId, QStringLiteral("仓库编号"));
  const auto& persons = kind_->entry.persons;
  for (std::size_t i = 0; i < persons.size(); ++i)
    if (persons[i].headerColumn == column)
      return i < static_cast<std::size_t>(h.persons.size()) ? h.persons[static_cast<qsizetype>(i)]
                                                            : QString();
  const QVariant v = part_->headerValue(ctx, column);
  // An invalid value from the part means no source knows the column, so the save throws instead of
  // writing a null.
  if (!v.isValid()) throw InputError(QStringLiteral("单据表头字段 %1 没有取值。").arg(column));
  return v;
}

QVariant DocumentSave::lineValue(const SaveContext& ctx, const DocumentLine& l,
                                 const QString& column, qint64 article, int lineNumber) const {
  // The descriptor's lineValue is asked first; an invalid value falls through to the shared names.
  if (kind_->save.lineValue) {
    const QVariant v = kind_->save.lineValue(l, column);
    if (v.isValid()) return v;
  }
  if (column == QLatin1String("theNum")) return ctx.number;
  if (column == QLatin1String("AID")) return article;
  if (column == QLatin1String("theCount")) return *l.count;
  if (column == QLatin1String("Remark")) return l.remark;
  if (column == QLatin1String("myID")) return lineNumber;
  if (column == QLatin1String("theDel") || column == QLatin1String("GHCount")) return 0;
  if (column == QLatin1String("APrice") || column == QLatin1String("thePrice")) return *l.price;
  // The return days are dereferenced as they stand.
  if (column == QLatin1String("theGH")) return *l.returnDays;
  if (column == QLatin1String("SID"))
    return requireKey(lineStorage(l, ctx.header), QStringLiteral("仓库编号"));
  if (column == QLatin1String("JCID"))
    return requireKey(l.loanLine, QStringLiteral("借用明细编号"));
  if (column == QLatin1String("DBID"))
    return requireKey(ctx.header.storageId, QStringLiteral("调拨仓库编号"));
  if (column == QLatin1String("RKID"))
    return requireKey(ctx.header.destinationId, QStringLiteral("入库仓库编号"));
  throw InputError(QStringLiteral("单据明细字段 %1 没有取值。").arg(column));
}

}  // namespace rx::docs
