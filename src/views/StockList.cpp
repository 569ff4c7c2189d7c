#include "views/StockList.h"

#include "documents/RequestTakeover.h"
#include "master/Maintenance.h"
#include "report/Report.h"

namespace rx::views {

namespace {

using query::Choice;
using query::Criterion;

const QString kFrom = QStringLiteral(
    "from (UWare INNER JOIN SStorage ON UWare.SID = SStorage.ID) "
    "INNER JOIN UArticle ON UWare.AID = UArticle.ID");

query::QueryDescriptor build(bool warningsOn) {
  query::QueryDescriptor d;
  d.className = QStringLiteral("TfrmWare_Q");
  d.caption = QStringLiteral("库存物品一览表");
  std::vector<Choice> stock = {
      {QStringLiteral("大于零"), QStringLiteral("RadioButton1"), QStringLiteral(" AND (WCount>0)"),
       QStringLiteral("库存：")},
      {QStringLiteral("等于零"), QStringLiteral("RadioButton2"), QStringLiteral(" AND (WCount=0)")},
      {QStringLiteral("小于零"), QStringLiteral("RadioButton3"), QStringLiteral(" AND (WCount<0)")},
      {QStringLiteral("全部"), QStringLiteral("RadioButton4"), {}}};
  if (warningsOn) {
    // The bands leave no hole: a stock at its minimum is still below safe stock, one at its
    // maximum still above it; only a stock exactly at safe stock is in none. Only articles whose
    // own warning switch is on can appear.
    stock.push_back({QStringLiteral("小于最低库存"), QStringLiteral("RadioButton5"),
                     QStringLiteral(" AND (WCount<YJMin) AND (theYJ='是') "),
                     QStringLiteral("库存预警")});
    stock.push_back({QStringLiteral("小于安全库存"), QStringLiteral("RadioButton6"),
                     QStringLiteral(" AND (WCount>=YJMin) AND (WCount<YJMid) AND (theYJ='是') ")});
    stock.push_back({QStringLiteral("大于安全库存"), QStringLiteral("RadioButton7"),
                     QStringLiteral(" AND (WCount<=YJMax) AND (WCount>YJMid) AND (theYJ='是') ")});
    stock.push_back({QStringLiteral("大于最高库存"), QStringLiteral("RadioButton8"),
                     QStringLiteral(" AND (WCount>YJMax) AND (theYJ='是') ")});
  }
  d.criteria = {
      // The storage box holds the storage's ID; the list compares names, so two storages of the
      // same name are listed together.
      Criterion{.kind = Criterion::Kind::Storage,
                .name = QStringLiteral("storage"),
                .label = QStringLiteral("仓库名称"),
                .controls = {QStringLiteral("DBLookupComboBox1")},
                .condition = QStringLiteral(" AND (SName=(SELECT SName FROM SStorage WHERE ID=?))"),
                .ticking = true,
                .tickControl = QStringLiteral("CheckBox1"),
                .emptyMessage = QStringLiteral("请选择 仓库名称！")},
      Criterion{.kind = Criterion::Kind::ArticleType,
                .name = QStringLiteral("type"),
                .label = QStringLiteral("物品分类"),
                .controls = {QStringLiteral("DBLookupComboBox2")},
                .condition = QStringLiteral(" AND (AType=?)"),
                .ticking = true,
                .tickControl = QStringLiteral("CheckBox3"),
                .emptyMessage = QStringLiteral("请选择 物品分类！")},
      Criterion{
          .kind = Criterion::Kind::Order,
          .name = QStringLiteral("order"),
          .label = QStringLiteral("排序："),
          .controls = {QStringLiteral("ComboBox2")},
          .choices =
              {{QStringLiteral("请选择排序"), {}, {}},
               {QStringLiteral("库存数量"), {}, QStringLiteral(" order by WCount Desc")},
               {QStringLiteral("仓库名称"), {}, QStringLiteral(" order by SName COLLATE pinyin")},
               {QStringLiteral("物品分类"), {}, QStringLiteral(" order by AType COLLATE pinyin")},
               {QStringLiteral("物品名称"), {}, QStringLiteral(" order by AName COLLATE pinyin")},
               {QStringLiteral("物品编码"), {}, QStringLiteral(" order by theNum")}}},
      Criterion{
          .kind = Criterion::Kind::ColumnText,
          .name = QStringLiteral("text"),
          .label = QStringLiteral("条件："),
          .controls = {QStringLiteral("ComboBox1"), QStringLiteral("Edit1")},
          .secondLabel = QStringLiteral("内容："),
          // An empty text still applies the chosen column's condition ("%%" matches any
          // text, but not an empty column).
          .choices = {{QStringLiteral("物品编码"),
                       {},
                       QStringLiteral(" AND ") + query::likeCondition(QStringLiteral("theNum"))},
                      {QStringLiteral("物品名称"),
                       {},
                       {},
                       {},
                       0,
                       {QStringLiteral("UArticle"),
                        QStringLiteral("UArticle.ID"),
                        QStringLiteral("AName"),
                        QStringLiteral("UArticle.thePY"),
                        {}}},
                      {QStringLiteral("规格"),
                       {},
                       QStringLiteral(" AND ") + query::likeCondition(QStringLiteral("AStandard"))},
                      {QStringLiteral("单位"),
                       {},
                       QStringLiteral(" AND ") + query::likeCondition(QStringLiteral("AUnit"))},
                      {QStringLiteral("备注"),
                       {},
                       QStringLiteral(" AND ") +
                           query::likeCondition(QStringLiteral("UArticle.Remark"))}},
          .startsRow = true},
      Criterion{.kind = Criterion::Kind::Choice,
                .name = QStringLiteral("stock"),
                .label = {},
                .choices = stock,
                .initialChoice = -1,
                .startsRow = true},
  };
  // With warnings in use the list also marks the articles already asked for on a request that
  // is still open, so that the shortage is not requested twice.
  const QString warningColumns = warningsOn
                                     ? QStringLiteral(
                                           "theYJ as 库存预警,YJMin as 最低库存,"
                                           "YJMid as 安全库存,YJMax as 最高库存,"
                                           "CASE WHEN AID IN (") +
                                           docs::openRequestArticlesSql() +
                                           QStringLiteral(") THEN '是' ELSE '' END as 已申购, ")
                                     : QString();
  const QStringList narrowing = {QStringLiteral("storage"), QStringLiteral("type"),
                                 QStringLiteral("stock"), QStringLiteral("text")};
  d.statement = {
      QStringLiteral("select UWare.ID as ID,SName as 仓库名称,"
                     "theNum as 物品编码,AType as 物品分类,"
                     "AName as 物品名称,AStandard as 规格,"
                     "AUnit as 单位,"
                     "APrice as 单价,WCount as 库存数量,"
                     "WCount*APrice as 库存金额,"
                     "UArticle.Remark as 备注,") +
          warningColumns + QStringLiteral("AID,SID ") + kFrom,
      QStringLiteral(" Where (UWare.ID>0)"), narrowing + QStringList{QStringLiteral("order")},
      // Storage by storage (two of one name each apart): the engine then reads the storages in
      // the order of their names' index and sorts only each storage's rows, so the first rows
      // come once the first storage is read instead of after the whole stock book.
      QStringLiteral(" order by SName COLLATE pinyin,SStorage.ID,AType COLLATE pinyin,"
                     "AName COLLATE pinyin")};
  d.layout.hidden = {QStringLiteral("ID"), QStringLiteral("AID"), QStringLiteral("SID")};
  d.layout.widths = {{QStringLiteral("物品名称"), 180}};
  d.commands = {{QStringLiteral("V1"), QStringLiteral("查看物品流动记录 &V")},
                {{}, {}},
                {QStringLiteral("M1"), QStringLiteral("修改库存数量 &M")},
                {QStringLiteral("J1"), QStringLiteral("库存流动记录 &J")},
                {{}, {}},
                {QStringLiteral("A1"), QStringLiteral("修改物品信息 &A")},
                {QStringLiteral("P2"), QStringLiteral("修改物品拼音码 &P")},
                {QStringLiteral("Y1"), QStringLiteral("修改库存预警 &Y")},
                {{}, {}},
                {QStringLiteral("P1"), QStringLiteral("查看图片 &I")},
                {QStringLiteral("L1"), QStringLiteral("图片列表 &L")},
                {{}, {}},
                {QStringLiteral("F1"), QStringLiteral("文件下载 &F")},
                {{}, {}},
                {QStringLiteral("N5"), QStringLiteral("删除 &D")},
                {QStringLiteral("Q1"), QStringLiteral("全部删除 &Q")}};
  if (warningsOn)
    d.commands.insert(d.commands.begin(),
                      {{QStringLiteral("S1"), QStringLiteral("生成申购单 &G")}, {{}, {}}});
  query::ExportSpec& e = d.exportSpec;
  e.form = query::ExportSpec::Form::Titled;
  e.caption = QStringLiteral("库存物品一览表");
  e.title = QStringLiteral("库存物品一览表");
  // The warning columns are never exported.
  e.columns = {{QStringLiteral("仓库名称"), false, 10}, {QStringLiteral("物品编码"), true, 10},
               {QStringLiteral("物品分类"), false, 10}, {QStringLiteral("物品名称"), false, 30},
               {QStringLiteral("规格"), false, 10},     {QStringLiteral("单位"), false, 8},
               {QStringLiteral("单价"), false, 8},      {QStringLiteral("库存数量"), false, 8},
               {QStringLiteral("库存金额"), false, 8},  {QStringLiteral("备注"), false, 8}};
  d.sums = query::Statement{
      QStringLiteral("select sum(WCount) as 库存数量,sum(WCount*APrice) as 库存金额 ") + kFrom,
      d.statement.where,
      narrowing,
      {}};
  return d;
}

}  // namespace

const query::QueryDescriptor& stockList(bool warningsOn) {
  static const query::QueryDescriptor on = build(true);
  static const query::QueryDescriptor off = build(false);
  return warningsOn ? on : off;
}

StockTotals stockTotals(Db& db, const query::QueryDescriptor& d,
                        const query::CriteriaValues& values) {
  return stockTotals(query::sumRow(db, d, values));
}

StockTotals stockTotals(const QHash<QString, QVariant>& sums) {
  StockTotals t;
  if (sums.isEmpty()) return t;
  t.quantityValue = sums.value(QStringLiteral("库存数量"), 0);
  t.amountValue = sums.value(QStringLiteral("库存金额"), 0);
  t.quantity = fieldText(t.quantityValue);
  t.amount = report::moneyText(fieldFloat(t.amountValue));
  return t;
}

Check deleteStockRows(Db& db, const QList<qint64>& ids) {
  Transaction tx(db);
  // Under the locks a save of this stock takes, all at once: a save in flight finishes first and
  // the quantities read below are final.
  std::vector<std::pair<qint64, qint64>> pairs;
  for (const qint64 id : ids) {
    const ResultSet rs = db.query(QStringLiteral("select SID, AID from UWare Where ID = ?"), {id});
    if (!rs.empty())
      pairs.emplace_back(rs.integer(0, QStringLiteral("SID")),
                         rs.integer(0, QStringLiteral("AID")));
  }
  db.lockStock(std::move(pairs));
  // A row that still holds stock would take it away with no ledger row: the ledger's running
  // stock would no longer match the book.
  QStringList held;
  for (const qint64 id : ids) {
    const ResultSet rs = db.query(
        QStringLiteral("select WCount, SName, AName, AUnit from (UWare LEFT JOIN SStorage ON "
                       "UWare.SID = SStorage.ID) LEFT JOIN UArticle ON UWare.AID = UArticle.ID "
                       "Where UWare.ID = ?"),
        {id});
    if (rs.empty() || fieldFloat(rs.value(0, 0)) == 0) continue;
    held << rs.text(0, QStringLiteral("SName")) + QLatin1Char(' ') +
                rs.text(0, QStringLiteral("AName")) + QLatin1Char(' ') + fieldText(rs.value(0, 0)) +
                rs.text(0, QStringLiteral("AUnit"));
  }
  if (!held.isEmpty())
    return Check{QStringLiteral("库存不为零（%1），不能删除！").arg(master::heldText(held)),
                 QString()};
  for (const qint64 id : ids) db.exec(QStringLiteral("DELETE FROM UWare Where ID = ?"), {id});
  tx.commit();
  return {};
}

}  // namespace rx::views
