// 盘点单: the stock count (see Count.h). The kind declares its tables, movements, register,
// printed forms and menu entries here like every kind; its entry screen is its own
// (kinds/ui/TfrmPD_In), because a count is made from the stock book and posted later instead of
// moving stock when it is saved.
#include "documents/kinds/Count.h"

#include <algorithm>
#include <map>

#include "data/MonthClose.h"
#include "data/Movements.h"
#include "data/Schema.h"
#include "data/StockBook.h"
#include "data/TextValues.h"
#include "documents/DocumentPrint.h"
#include "documents/kinds/KindParts.h"

namespace rx::docs::count {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using query::Criterion;
using PF = PrintColumn::Format;

// Column name quoted at the start of parseCounted's refusal message, ahead of the rejected text.
const QString kCountedName = QStringLiteral("实盘数量");

// The sheet as the register prints it: what was on the book, what was counted, what was booked.
std::vector<PrintColumn> documentColumns() {
  // Fields come from kLineSql's aliases: ANum is the article's own code, and Counted is null
  // unless the line was counted, so an uncounted line prints blank rather than as zero.
  return {{"序号", 10, Qt::AlignHCenter, "myID"},
          {"物品编码", 24, Qt::AlignHCenter, "ANum"},
          {"物品名称", 40, Qt::AlignLeft, "AName"},
          {"规格", 18, Qt::AlignLeft, "AStandard"},
          {"单位", 10, Qt::AlignHCenter, "AUnit"},
          {"账面数量", 17, Qt::AlignRight, "theBook", PF::Number, true},
          {"实盘数量", 17, Qt::AlignRight, "Counted", PF::Number, true},
          {"差异", 15, Qt::AlignRight, "theDiff", PF::Number, true},
          {"单价", 17, Qt::AlignRight, "thePrice", PF::Money},
          {"差异金额", 22, Qt::AlignRight, "theAmount", PF::Money, true}};
}

// The sheet taken to the shelves: a blank column to write the counted figure in.
std::vector<PrintColumn> sheetColumns(bool showBook) {
  // Only the article's identity columns carry a field here. The counted and remark columns added
  // below have no field, so they print empty for writing in by hand.
  std::vector<PrintColumn> c{{"序号", 10, Qt::AlignHCenter, "myID"},
                             {"物品编码", 26, Qt::AlignHCenter, "ANum"},
                             {"物品名称", 52, Qt::AlignLeft, "AName"},
                             {"规格", 26, Qt::AlignLeft, "AStandard"},
                             {"单位", 12, Qt::AlignHCenter, "AUnit"}};
  // Without the book column its 20 units go to the two blank columns: 22 + 22 + 20 = 64 = 30 + 34,
  // so the sheet keeps the same total width either way.
  if (showBook) c.push_back({"账面数量", 20, Qt::AlignRight, "theBook", PF::Number, true});
  c.push_back({"实盘数量", showBook ? 22.0 : 30.0, Qt::AlignRight});
  c.push_back({"备注", showBook ? 22.0 : 34.0, Qt::AlignLeft});
  return c;
}

// saveSheet stores 0 in theCount for an uncounted line, so the case expression turns it back into
// null using theDone. Rows come out in myID order, which is the order the lines were saved in.
const QString kLineSql = QStringLiteral(
    "select UPD_Bill.*, UArticle.AName, UArticle.AStandard, UArticle.AUnit, "
    "UArticle.theNum as ANum, case when UPD_Bill.theDone=1 then UPD_Bill.theCount end as Counted "
    " from UPD_Bill LEFT JOIN UArticle ON UArticle.ID = UPD_Bill.AID "
    " Where UPD_Bill.theNum=? AND UPD_Bill.theDel=0 order by myID");

// The register's 盘盈金额 and 盘亏金额 columns sum theAmount by the sign of theDiff, with the loss sum
// negated to show as a positive figure. Both are empty until posting writes theDiff and theAmount.
// The state criterion filters on the same texts as kOpen and kPosted, and the header's theState
// defaults to 未过账.
DocumentKind build() {
  // clang-format off
  DocumentKind k{
      .order = 13, .headerTable = kHeaderTable, .documentName = "盘点单",
      .entry = {
          .entryClass = "TfrmPD_In", .caption = "盘点单", .callerTag = "pd",
          .headerGroup = "盘点信息", .dateLabel = "盘点日期：", .storageLabel = "盘点仓库：",
          .searchMessage = "盘点仓库 不能为空！请选择 盘点仓库！",
          .hintLine = "温馨提示：选择盘点仓库后按 生成盘点表，在 实盘数量 一列逐行录入清点的数量，按回车到下一行",
          .noLinesMessage = "盘点明细 不能为空！", .successMessage = "盘点单 保存成功！",
          .finder = Finder::Articles, .minMaxButtons = true,
          .persons = {kinds::person("Edit2", "盘  点  人：", "theBGPro", "盘点人 不能为空！请选择 盘点人！")}},
      .grid = {.keyFilter = kinds::kPickedKeys},
      .save = {.headerColumns = "theNum,theBGPro,myDate,theUser,Remark,theDate,theDel,SID,SName,AType,theState",
               .lineColumns = "theNum,AID,SID,theBook,theCount,theDone,thePrice,Remark,myID,theDel",
               .zeroQuantityAllowed = true},
      .print = {.defaultTitle = "物品盘点单",
                .headerSql = "select * from UPD Where theNum=?",
                .lineSql = kLineSql,
                .row10 = {{"盘点日期：", "myDate"}, {"盘点仓库：", "SName"}},
                .row15 = {{"盘点人：", "theBGPro"}, {"状态：", "theState"}},
                .signatures = {"盘点人签字：", "监盘人签字：", "仓库主管签字："},
                .columns = documentColumns(), .pageTotals = true},
      .reg = {.registerClass = "TfrmPD_Q", .registerCaption = "盘点查询",
              .registerDateLabel = "盘点日期：",
              .deleteGuardMessage = {},
              .deleteInfoMessage = "当前选中盘点单编号为 ", .exportCaption = "盘点表",
              .modifyQuantityItem = {},
              .upperSelect = "Select theNum as 编号, myDate as 盘点日期, SName as 盘点仓库, "
                             "theBGPro as 盘点人, theState as 状态, "
                             "(select sum(B.theAmount) from UPD_Bill B where B.theNum=UPD.theNum "
                             "and B.theDel=0 and B.theDiff>0) as 盘盈金额, "
                             "(select -sum(B.theAmount) from UPD_Bill B where B.theNum=UPD.theNum "
                             "and B.theDel=0 and B.theDiff<0) as 盘亏金额, "
                             "theUser as 制单人, Remark as 备注 from UPD ",
              .upperWidths = {{"盘点仓库", 90}, {"状态", 60}, {"盘盈金额", 80}, {"盘亏金额", 80}},
              .lowerSelect = "select UPD_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,AStandard as 规格,AUnit as 单位,"
                             "theBook as 账面数量,"
                             "case when theDone=1 then theCount end as 实盘数量,"
                             "theDiff as 差异,thePrice as 单价,theAmount as 差异金额,"
                             "UPD_Bill.Remark as 备注,AID,SID,UPD_Bill.ID "
                             "from UPD_Bill LEFT JOIN UArticle ON UArticle.ID = UPD_Bill.AID",
              .lowerLiveQualified = true,
              .lowerHidden = {"AID", "SID", "ID"},
              .lowerWidths = {{"账面数量", 70}, {"实盘数量", 70}, {"差异", 60}, {"单价", 60},
                              {"差异金额", 80}, {"备注", 90}},
              .exportColumns = {"编号", "盘点日期", "盘点仓库", "盘点人", "状态", "盘盈金额", "盘亏金额", "制单人", "备注"},
              .criteria = {
                  Criterion{.kind = Criterion::Kind::Storage, .name = "storage", .label = "盘点仓库：",
                            .controls = {"DBLookupComboBox1"}, .condition = " AND (SID=?)",
                            .ticking = true, .tickControl = "CheckBox1"},
                  Criterion{.kind = Criterion::Kind::Choice, .name = "state", .label = "状态：",
                            .choices = {{"全部", "RadioButton1", {}},
                                        {"未过账", "RadioButton2", " AND (theState='未过账')"},
                                        {"已过账", "RadioButton3", " AND (theState='已过账')"}}}},
              .commands = {{"G1", "过账 &G"}, {"E1", "继续盘点 &E"}}, .lineDeletion = false},
      .tables = {.header = {{"SID", T::Ref}, {"SName", T::Text, 20}, {"AType", T::Text},
                            {"theState", T::Text, 3, "未过账"}, {"thePostDate", T::Date},
                            {"thePostUser", T::Text, 20}},
                 .lines = {{"SID", T::Ref}, {"theBook", T::Qty}, {"theDone", T::YesNo},
                           {"theDiff", T::Qty}, {"thePrice", T::Amount}, {"theAmount", T::Money}}},
      // Posting books each counted line's difference with one of the two save rows, chosen by
      // its sign: a gain comes in at the average cost, a loss goes out at it. Deleting a posted
      // count reverses it with one of the two delete rows, a loss coming back at the cost it
      // went out at (the row it is linked to). Each nets into its column of the period report.
      .movements = {kinds::reported(kinds::stock(kinds::A::Save, "盘点盘盈", kinds::P::Line, +1, kinds::C::In,
                                                 kinds::Q::Line, Valuation::Linked), "盘盈"),
                    kinds::reported(kinds::stock(kinds::A::Save, "盘点盘亏", kinds::P::Line, -1, kinds::C::Out,
                                                 kinds::Q::Line, Valuation::Linked), "盘亏"),
                    kinds::reported(kinds::stock(kinds::A::Delete, "盘盈删除", kinds::P::Line, -1, kinds::C::Out), "盘盈"),
                    kinds::reported(kinds::stock(kinds::A::Delete, "盘亏删除", kinds::P::Line, +1, kinds::C::In), "盘亏")},
      .menu = {.entries = {{menu::Top::Articles, 13, modal("113", "盘点单 &9", "TfrmPD_In", "盘点单", menu::kGated)},
                           {menu::Top::Queries, 15, child("215", "盘点查询 &9", "TfrmPD_Q", "盘点查询")}},
               .buttonPosition = 8,
               .button = {"SpeedButton9", "盘点单", "113"}}};
  // clang-format on
  return k;
}

// Registers build() when the program's statics are set up; countKind() later finds the result by
// its header table.
const KindRegistrar registrar(build);

const DocumentKind& countKind() {
  // The first call looks up the registered kind by header table and keeps the reference, so later
  // calls skip the search.
  static const DocumentKind& k = *findByHeaderTable(QString::fromLatin1(kHeaderTable));
  return k;
}

// The save (sign +1) or delete row of the kind that books a change of this sign.
MovementRow rowFor(MovementAction action, double change) {
  // The sign selects the movement row. On Save, a gain (+) maps to +1 (盘点盘盈) and a loss to -1
  // (盘点盘亏). On Delete, the sign flips: undoing a gain takes stock out (-1, 盘盈删除) and undoing a
  // loss brings it back (+1, 盘亏删除). For example, a difference of -3 uses 盘点盘亏 when posting and
  // 盘亏删除 when deleting. A zero change counts as a loss, but post skips zero differences and remove
  // only locks lines whose theDiff is not 0.
  const int sign = action == MovementAction::Save ? (change > 0 ? 1 : -1) : (change > 0 ? -1 : 1);
  for (const MovementRow& r : movementsFor(QString::fromLatin1(kHeaderTable), action))
    if (r.sign == sign) return r;
  // Reached only if the kind's movement list has no row of that action with the wanted sign.
  throw StockError(QStringLiteral("盘点单没有这样的库存变动。"));
}

// Ends with a space so each caller can append its own join. WCount is coalesced to 0, so an
// article with no stock-book row in the storage reads as book 0.
const QString kArticleColumns = QStringLiteral(
    "select A.ID, A.theNum, A.AName, A.AType, A.AStandard, A.AUnit, A.APrice, "
    "coalesce(W.WCount,0) as WCount from UArticle A ");

// A line from a row with the article's columns, and the article id, price and book figure under
// the names the statement gives them (the stock book's, or a stored line's).
CountLine lineOf(const ResultSet& rs, int r, const char* id = "ID", const char* price = "APrice",
                 const char* book = "WCount") {
  CountLine l;
  // The defaults match kArticleColumns. loadSheet passes the stored line's AID, thePrice and
  // theBook instead, so a reloaded line keeps the price and book it was saved with, not today's.
  l.article = rs.integer(r, QLatin1String(id));
  l.code = rs.text(r, QStringLiteral("theNum"));
  l.name = rs.text(r, QStringLiteral("AName"));
  l.type = rs.text(r, QStringLiteral("AType"));
  l.spec = rs.text(r, QStringLiteral("AStandard"));
  l.unit = rs.text(r, QStringLiteral("AUnit"));
  l.price = rs.real(r, QLatin1String(price));
  l.book = rs.real(r, QLatin1String(book));
  return l;
}

std::optional<CountLine> oneArticle(Db& db, qint64 storage, const QString& condition,
                                    const QVariant& value) {
  // The first ? (W.SID) comes before the caller's condition, so the parameters go storage first,
  // then value. The LEFT JOIN still finds an article that has no stock row in this storage.
  const ResultSet rs =
      db.query(kArticleColumns +
                   QStringLiteral("LEFT JOIN UWare W ON W.AID=A.ID AND W.SID=? Where A.ID>0 AND ") +
                   condition,
               {storage, value});
  if (rs.empty()) return std::nullopt;
  // Only the first row is used; with an exact code or id match, more than one row is not expected.
  return lineOf(rs, 0);
}

Check lineCheck(const QString& message, int line, int column) {
  // Points the message at the entry grid's cell; line is 1-based as checkSheet counts it.
  return Check{message, QStringLiteral("StringGrid1"), line, column};
}

struct StoredHeader {
  // Left false for a number that is unknown or already deleted; callers then answer with
  // kGoneMessage.
  bool found = false;
  bool posted = false;
  QString date;
};

// The header as stored now, its row locked so that nobody posts or saves it meanwhile.
StoredHeader readHeader(Db& db, const QString& number) {
  // The id is read only so the row can be locked; state and date are read again once the lock is
  // held.
  const ResultSet id =
      db.query(QStringLiteral("select ID from UPD Where theNum=? AND theDel=0"), {number});
  if (id.empty()) return {};
  db.lockRow(QString::fromLatin1(kHeaderTable), id.integer(0, QStringLiteral("ID")));
  // Re-read under the lock, so a post or save committed just before is seen, not a state from
  // before the lock.
  const ResultSet rs = db.query(
      QStringLiteral("select theState, myDate from UPD Where theNum=? AND theDel=0"), {number});
  // The sheet was deleted between the two queries.
  if (rs.empty()) return {};
  return {true, rs.text(0, QStringLiteral("theState")) == QString::fromUtf8(kPosted),
          rs.text(0, QStringLiteral("myDate"))};
}

const QString kGoneMessage = QStringLiteral("该盘点单已被删除，请重新查询！");
const QString kNoEditMessage = QStringLiteral("该盘点单已过账，不能修改！");

}  // namespace

// The INNER JOIN keeps only articles that have a stock-book row in this storage. kArticleColumns'
// coalesce therefore only matters for the single-article lookups.
std::vector<CountLine> makeSheet(Db& db, qint64 storage, const QString& type, bool onlyWithStock) {
  QString sql = kArticleColumns + QStringLiteral("INNER JOIN UWare W ON W.AID=A.ID Where W.SID=?");
  QVariantList params{storage};
  // An empty type means every article type.
  if (!type.isEmpty()) {
    sql += QStringLiteral(" AND A.AType=?");
    params << type;
  }
  // Skips stock rows at exactly zero; negative stock, where allowed, is still listed.
  if (onlyWithStock) sql += QStringLiteral(" AND W.WCount<>0");
  // Sorted by type under the pinyin collation, then by article code within each type.
  sql += QStringLiteral(" order by A.AType COLLATE pinyin, A.theNum");
  const ResultSet rs = db.query(sql, params);
  std::vector<CountLine> lines;
  lines.reserve(static_cast<std::size_t>(rs.size()));
  for (int r = 0; r < rs.size(); ++r) lines.push_back(lineOf(rs, r));
  return lines;
}

std::optional<CountLine> articleByCode(Db& db, qint64 storage, const QString& code) {
  // Blank or all-space codes return nothing without querying. The code is trimmed before the exact
  // match, so a scanned label with stray spaces still matches.
  if (code.trimmed().isEmpty()) return std::nullopt;
  return oneArticle(db, storage, QStringLiteral("A.theNum=?"), code.trimmed());
}

std::optional<CountLine> articleById(Db& db, qint64 storage, qint64 article) {
  return oneArticle(db, storage, QStringLiteral("A.ID=?"), article);
}

Check parseCounted(const Session& s, const QString& text, int line, std::optional<double>* out) {
  // Cleared first, so an empty or refused text always leaves the line as not counted.
  out->reset();
  const QString t = text.trimmed();
  // Empty text is accepted as "not counted"; zero is a real count and is kept distinct from it.
  if (t.isEmpty()) return {};
  const std::optional<double> v = decimalValue(t);
  // The message quotes the trimmed text and decimalRefusal's reason for rejecting it.
  if (!v)
    return lineCheck(kCountedName + QStringLiteral("“") + t + QStringLiteral("”") +
                         decimalRefusal(t) + QStringLiteral("！请重新录入！"),
                     line, ColCounted);
  // Negative counts are refused unless the theFKC setting allows negative stock.
  if (*v < 0 && !s.settings.theFKC)
    return lineCheck(QStringLiteral("实盘数量 不能小于0！请重新录入！"), line, ColCounted);
  *out = *v;
  return {};
}

Check checkSheet(const Session& s, const CountSheet& sheet) {
  // Checks run in this order and the first failure is returned, with the control or grid cell to
  // focus.
  if (sheet.posted) return {kNoEditMessage, {}};
  if (sheet.storage <= 0)
    return {countKind().entry.searchMessage, QStringLiteral("DBLookupComboBox1")};
  if (sheet.counter.trimmed().isEmpty())
    return {countKind().entry.persons.front().emptyMessage, QStringLiteral("Edit2")};
  // An empty sheet is reported on the first grid line, in the code column.
  if (sheet.lines.empty()) return lineCheck(countKind().entry.noLinesMessage, 1, ColCode);
  const auto tooLong = [](const QString& table, const QString& column, const QString& value,
                          const QString& name) -> QString {
    // The limit comes from the schema's declared column width, so these checks follow any change
    // to the tables.
    const int width = schema::maxTextLength(table, column);
    return value.size() > width ? schema::tooLongMessage(name, width) : QString();
  };
  if (QString m = tooLong(kHeaderTable, QStringLiteral("theBGPro"), sheet.counter,
                          QStringLiteral("盘点人"));
      !m.isEmpty())
    return {m, QStringLiteral("Edit2")};
  if (QString m =
          tooLong(kHeaderTable, QStringLiteral("Remark"), sheet.remark, QStringLiteral("备注"));
      !m.isEmpty())
    return {m, QStringLiteral("Edit1")};
  std::map<qint64, int> seen;
  for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
    const CountLine& l = sheet.lines[i];
    const int line = static_cast<int>(i) + 1;
    // The same negative-count rule as parseCounted, applied to every line of the sheet.
    if (l.counted && *l.counted < 0 && !s.settings.theFKC)
      return lineCheck(QStringLiteral("实盘数量 不能小于0！请重新录入！"), line, ColCounted);
    if (auto [it, fresh] = seen.emplace(l.article, line); !fresh)
      return lineCheck(l.code + QLatin1Char(' ') + l.name + QStringLiteral(" 已在第 ") +
                           QString::number(it->second) + QStringLiteral(" 行！"),
                       line, ColCode);
    if (QString m = tooLong(kLineTable, QStringLiteral("Remark"), l.remark, QStringLiteral("备注"));
        !m.isEmpty())
      return lineCheck(m, line, ColRemark);
  }
  return {};
}

Check saveSheet(Session& s, CountSheet& sheet) {
  // Checked before the transaction opens, so a refused sheet never touches the database.
  if (Check c = checkSheet(s, sheet); c.failed()) return c;
  Db& db = s.db();
  Transaction tx(db);
  // A count dated in a closed month, or saved on a closed day, would change what was closed.
  if (Check c = closing::refuseClosed(db, {sheet.date, s.myLoginDate}, QStringLiteral("保存"));
      c.failed())
    return c;
  // An empty number marks a sheet that has never been saved.
  QString number = sheet.number;
  if (number.isEmpty()) {
    StockBook book(s);
    // The number is drawn from the stock book's sequence for the UPD table inside this
    // transaction.
    number = book.NewNum(QString::fromLatin1(kHeaderTable));
    // A new sheet starts 未过账, recording the login date in theDate and the user as theUser.
    db.exec(QStringLiteral("INSERT INTO UPD(theNum,theBGPro,myDate,theUser,Remark,theDate,theDel,"
                           "SID,SName,AType,theState) VALUES (?,?,?,?,?,?,0,?,?,?,?)"),
            {number, sheet.counter.trimmed(), sheet.date, s.myUserName, sheet.remark, s.myLoginDate,
             sheet.storage, sheet.storageName, sheet.type, QString::fromUtf8(kOpen)});
  } else {
    // Locks the stored header; a sheet posted or deleted by someone else since it was opened is
    // refused here.
    const StoredHeader h = readHeader(db, number);
    if (!h.found) return {kGoneMessage, {}};
    if (h.posted) return {kNoEditMessage, {}};
    db.exec(QStringLiteral("update UPD Set theBGPro=?, myDate=?, Remark=?, SID=?, SName=?, AType=? "
                           "Where theNum=?"),
            {sheet.counter.trimmed(), sheet.date, sheet.remark, sheet.storage, sheet.storageName,
             sheet.type, number});
    // Nothing was booked from an open sheet: its lines are written afresh.
    db.exec(QStringLiteral("delete from UPD_Bill Where theNum=?"), {number});
  }
  const QString insert = QStringLiteral(
      "INSERT INTO UPD_Bill(theNum,AID,SID,theBook,theCount,theDone,thePrice,Remark,myID,theDel)"
      " VALUES (?,?,?,?,?,?,?,?,?,0)");
  // myID is renumbered from 1 in sheet order on every save, which is the order kLineSql and
  // loadSheet read back.
  int myId = 0;
  for (const CountLine& l : sheet.lines)
    db.exec(insert, {number, l.article, sheet.storage, numberValue(l.book),
                     numberValue(l.counted.value_or(0)), l.counted ? 1 : 0, numberValue(l.price),
                     l.remark, ++myId});
  tx.commit();
  // The drawn number is written back only after commit, so a failed save leaves the sheet still
  // unnumbered.
  sheet.number = number;
  return {};
}

std::optional<CountSheet> loadSheet(Db& db, const QString& number) {
  // A plain read with no lock; any edits are checked again under a lock when saveSheet runs.
  const ResultSet h =
      db.query(QStringLiteral("select * from UPD Where theNum=? AND theDel=0"), {number});
  if (h.empty()) return std::nullopt;
  CountSheet sheet;
  sheet.number = number;
  sheet.date = h.text(0, QStringLiteral("myDate"));
  sheet.storage = h.integer(0, QStringLiteral("SID"));
  sheet.storageName = h.text(0, QStringLiteral("SName"));
  sheet.counter = h.text(0, QStringLiteral("theBGPro"));
  sheet.type = h.text(0, QStringLiteral("AType"));
  sheet.remark = h.text(0, QStringLiteral("Remark"));
  sheet.posted = h.text(0, QStringLiteral("theState")) == QString::fromUtf8(kPosted);
  const ResultSet rs = db.query(
      QStringLiteral("select L.AID, L.theBook, L.theCount, L.theDone, L.thePrice, L.theDiff, "
                     "L.Remark, A.theNum, A.AName, A.AType, A.AStandard, A.AUnit "
                     "from UPD_Bill L LEFT JOIN UArticle A ON A.ID=L.AID "
                     "Where L.theNum=? AND L.theDel=0 order by L.myID"),
      {number});
  for (int r = 0; r < rs.size(); ++r) {
    CountLine l = lineOf(rs, r, "AID", "thePrice", "theBook");
    // counted stays empty unless theDone is set, reversing the 0 that saveSheet stores for
    // uncounted lines.
    if (rs.boolean(r, QStringLiteral("theDone")))
      l.counted = rs.real(r, QStringLiteral("theCount"));
    l.remark = rs.text(r, QStringLiteral("Remark"));
    // Stays 0 until post writes theDiff.
    l.difference = rs.real(r, QStringLiteral("theDiff"));
    sheet.lines.push_back(std::move(l));
  }
  return sheet;
}

std::vector<Drift> drift(Db& db, const QString& number) {
  // Only counted lines are compared. A stock row that has since gone reads as 0 through the
  // coalesce.
  const ResultSet rs = db.query(
      QStringLiteral("select A.theNum, A.AName, L.theBook, L.theCount, coalesce(W.WCount,0) as "
                     "WCount from UPD_Bill L LEFT JOIN UArticle A ON A.ID=L.AID "
                     "LEFT JOIN UWare W ON W.AID=L.AID AND W.SID=L.SID "
                     "Where L.theNum=? AND L.theDel=0 AND L.theDone=1 order by L.myID"),
      {number});
  std::vector<Drift> moved;
  for (int r = 0; r < rs.size(); ++r) {
    const double then = rs.real(r, QStringLiteral("theBook"));
    const double now = rs.real(r, QStringLiteral("WCount"));
    // Lines whose rounded change is zero are skipped. For example, book 10 when made and 12 now
    // gives a drift of 2 and is listed with its counted figure.
    if (roundedSum(now - then) == 0) continue;
    moved.push_back({rs.text(r, QStringLiteral("theNum")), rs.text(r, QStringLiteral("AName")),
                     then, now, rs.real(r, QStringLiteral("theCount"))});
  }
  return moved;
}

QString postQuestion(const std::vector<Drift>& moved) {
  if (moved.empty())
    return QStringLiteral("过账后库存将改为实盘数量，盘点单不能再修改。确认过账吗？");
  QString text = QStringLiteral("以下物品在生成盘点表后库存有变动：\n");
  // At most 15 lines are listed. With 20 drifted lines, 15 are shown and then a line giving the
  // total of 20.
  const std::size_t shown = std::min<std::size_t>(moved.size(), 15);
  for (std::size_t i = 0; i < shown; ++i)
    text += QStringLiteral("%1 %2  当时账面 %3，现在账面 %4，实盘 %5\n")
                .arg(moved[i].code, moved[i].name, numberText(moved[i].bookThen),
                     numberText(moved[i].bookNow), numberText(moved[i].counted));
  if (moved.size() > shown) text += QStringLiteral("……共 %1 行\n").arg(moved.size());
  return text + QStringLiteral("是否按实盘数量过账？");
}

namespace {

// One stored line as post and remove need it: the line's row id for writing back, its stock key,
// and the counted figure, difference and price.
struct StoredCountLine {
  qint64 id = 0, article = 0, storage = 0;
  double counted = 0, difference = 0, price = 0;
  QString code, name;
};

// The counted (or, for a reversal, booked) lines, with their stock locked in one sorted order
// as a document save takes it, so a posting and clerks' saves never wait for each other in a
// circle.
std::vector<StoredCountLine> lockLines(Db& db, const QString& number, const QString& which) {
  // The caller's condition is appended after the fixed filters: post passes theDone=1, remove
  // passes theDiff<>0.
  const ResultSet rs = db.query(
      QStringLiteral("select L.ID, L.AID, L.SID, L.theCount, L.theDiff, L.thePrice, A.theNum, "
                     "A.AName from UPD_Bill L LEFT JOIN UArticle A ON A.ID=L.AID "
                     "Where L.theNum=? AND L.theDel=0 AND ") +
          which + QStringLiteral(" order by L.myID"),
      {number});
  std::vector<StoredCountLine> lines;
  std::vector<std::pair<qint64, qint64>> pairs;
  for (int r = 0; r < rs.size(); ++r) {
    StoredCountLine l{rs.integer(r, QStringLiteral("ID")),   rs.integer(r, QStringLiteral("AID")),
                      rs.integer(r, QStringLiteral("SID")),  rs.real(r, QStringLiteral("theCount")),
                      rs.real(r, QStringLiteral("theDiff")), rs.real(r, QStringLiteral("thePrice")),
                      rs.text(r, QStringLiteral("theNum")),  rs.text(r, QStringLiteral("AName"))};
    // Pairs are collected in line order; the order in which they are actually locked is
    // lockStock's.
    pairs.emplace_back(l.storage, l.article);
    lines.push_back(std::move(l));
  }
  db.lockStock(std::move(pairs));
  return lines;
}

LineStock stockOf(const QString& number, const StoredCountLine& l) {
  // Identifies the ledger entry by the count's number plus the article and storage ids as text.
  return LineStock{number, QString::number(l.article), QString::number(l.storage), {}, {}};
}

}  // namespace

Check post(Session& s, const QString& number) {
  Db& db = s.db();
  Transaction tx(db);
  // The header is locked before anything else, so two posts of the same sheet cannot both pass the
  // posted check.
  const StoredHeader h = readHeader(db, number);
  if (!h.found) return {kGoneMessage, {}};
  if (h.posted) return {QStringLiteral("该盘点单已过账！"), {}};
  // Checked against the sheet's date and the login date, as saveSheet does.
  if (Check c = closing::refuseClosed(db, {h.date, s.myLoginDate}, QStringLiteral("过账"));
      c.failed())
    return c;
  const std::vector<StoredCountLine> lines = lockLines(db, number, QStringLiteral("L.theDone=1"));
  StockBook book(s);
  const QString update = QStringLiteral("update UPD_Bill Set theDiff=?, theAmount=? Where ID=?");
  for (const StoredCountLine& l : lines) {
    // Measured against the stock now, not the stored book figure. For example, counted 8 with
    // stock now 10 gives -2, which is booked out as 盘点盘亏 with quantity 2.
    const double difference = roundedSum(l.counted - book.stock(l.storage, l.article));
    // A zero difference books nothing, but its line still gets theDiff 0 written below.
    if (difference != 0)
      applyRows(book, {rowFor(MovementAction::Save, difference)}, stockOf(number, l),
                difference > 0 ? difference : -difference);
    // theAmount keeps the difference's sign, which is what the register's gain and loss sums split
    // on.
    db.exec(update, {numberValue(difference), difference * l.price, l.id});
  }
  // The sheet records who posted it and the login date it was posted on.
  db.exec(QStringLiteral("update UPD Set theState=?, thePostDate=?, thePostUser=? Where "
                         "theNum=?"),
          {QString::fromUtf8(kPosted), s.myLoginDate, s.myUserName, number});
  tx.commit();
  return {};
}

Check remove(Session& s, const QString& number) {
  Db& db = s.db();
  Transaction tx(db);
  const StoredHeader h = readHeader(db, number);
  if (!h.found) return {kGoneMessage, {}};
  // Computed in every case but only applied to a posted sheet, so an open sheet can be deleted
  // even in a closed period.
  if (Check c = closing::refuseClosed(db, {h.date, s.myLoginDate}, QStringLiteral("删除"));
      h.posted && c.failed())
    return c;
  if (h.posted) {
    // Only lines that booked something need reversing.
    const std::vector<StoredCountLine> lines =
        lockLines(db, number, QStringLiteral("L.theDiff<>0"));
    StockBook book(s);
    // Undoing a gain takes stock out. For example, a gain of 5 with stock now 3 would leave -2 and
    // is refused. Undoing a loss puts stock back and is not checked. The 1e-9 margin lets rounding
    // noise through.
    if (!s.settings.theFKC)
      for (const StoredCountLine& l : lines) {
        const double stock = book.stock(l.storage, l.article);
        if (l.difference > 0 && stock - l.difference < -1e-9)
          return {l.code + QLatin1Char(' ') + l.name + QStringLiteral(" 的库存现为 ") +
                      numberText(stock) + QStringLiteral("，删除后库存将小于零，不能删除！"),
                  {}};
      }
    for (const StoredCountLine& l : lines) {
      // The ledger row posting wrote for the line (the texts tell it from another kind's
      // document of the same number).
      LineCost cost;
      // The ledger row is found by the save row's text for this sign, and max(ID) takes the latest
      // such row. Its id goes in linkedRow so a loss can return at the cost it went out at.
      cost.linkedRow =
          db.scalar(QStringLiteral("select max(ID) from UWList Where theNum=? AND AID=? AND SID=? "
                                   "AND theType=?"),
                    {number, l.article, l.storage, rowFor(MovementAction::Save, l.difference).text})
              .toLongLong();
      // The quantity is always passed as positive; the delete row chosen by the sign carries the
      // direction.
      applyRows(book, {rowFor(MovementAction::Delete, l.difference)}, stockOf(number, l),
                l.difference > 0 ? l.difference : -l.difference, cost);
    }
  }
  // Both open and posted sheets are only marked theDel=1, lines first and then the header, inside
  // the same transaction.
  db.exec(QStringLiteral("update UPD_Bill Set theDel=1 Where theNum=?"), {number});
  db.exec(QStringLiteral("update UPD Set theDel=1 Where theNum=?"), {number});
  tx.commit();
  return {};
}

report::Report printSheet(Db& db, const QString& number, bool showBook) {
  // A copy of the register's layout: its column list, second header row and signatures are swapped
  // below, while the header and line queries stay the same.
  PrintPart layout = countKind().print;
  layout.columns = sheetColumns(showBook);
  layout.row15 = {{"盘点人：", "theBGPro"}, {"物品分类：", "AType"}};
  layout.signatures = {"盘点人签字：", "监盘人签字：", "复核人签字："};
  report::Report r = report::printDocument(db, countKind(), number, layout);
  // Marks the printed title as the count sheet rather than the register form.
  r.title += QStringLiteral("（盘点表）");
  return r;
}

}  // namespace rx::docs::count
