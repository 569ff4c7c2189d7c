/*
 * Builds three query descriptors (articles, persons and suppliers) once each and hands out
 * references to them, and serves the article list's follow-up actions. A query's criteria are
 * bound on their own into a Condition, or a list of ids becomes one. pictureListStatements turns
 * either kind of Condition into statements, which pictureListRows runs and joins into one result.
 * deleteArticles runs the article maintenance check for each id inside one transaction, and
 * codeName reads the caption text of one article.
 */
#include "views/MasterQueries.h"

#include <algorithm>

#include "master/Descriptors.h"
#include "master/Maintenance.h"

namespace rx::views {

namespace {

using query::Criterion;
using query::ExportColumn;
using query::ExportSpec;

// Types and departments are chosen by name; an empty choice adds nothing.
Criterion lookup(Criterion::Kind kind, const char* label, const char* condition) {
  // Every lookup criterion is named "lookup" and reads DBLookupComboBox1 whatever its kind, so a
  // descriptor's statement always refers to it under that one name.
  return Criterion{.kind = kind,
                   .name = QStringLiteral("lookup"),
                   .label = QString::fromUtf8(label),
                   .controls = {QStringLiteral("DBLookupComboBox1")},
                   .condition = QString::fromUtf8(condition)};
}

// A text box whose text is looked for anywhere in the columns of the fragment; empty, it adds
// nothing (a LIKE would also drop the rows whose column is empty).
Criterion text(const char* name, const char* label, const char* control, const char* condition) {
  // skipEmpty is set for every criterion made here; only the name, label, control and fragment
  // come from the caller.
  return Criterion{.kind = Criterion::Kind::Text,
                   .name = QString::fromUtf8(name),
                   .label = QString::fromUtf8(label),
                   .controls = {QString::fromUtf8(control)},
                   .condition = QString::fromUtf8(condition),
                   .skipEmpty = true};
}

// A text box that searches the names of a named table (data/NameSearch.h): by part of the name,
// its stored pinyin code, or the initials and syllables of any reading; empty, it adds nothing.
Criterion nameText(const char* label, const char* table, const char* nameColumn) {
  // The condition stays empty: the names entry (the table, key column ID, the given name column
  // and the pinyin column thePY) describes the search instead of a fixed fragment.
  Criterion c = text("name", label, "Edit1", "");
  c.names = {QString::fromUtf8(table),
             QStringLiteral("ID"),
             QString::fromUtf8(nameColumn),
             QStringLiteral("thePY"),
             {}};
  return c;
}

// The sheet title repeats the caption.
ExportSpec titled(const char* title, std::vector<ExportColumn> columns) {
  ExportSpec e;
  e.form = ExportSpec::Form::Titled;
  e.caption = QString::fromUtf8(title);
  e.title = e.caption;
  e.columns = std::move(columns);
  return e;
}

// warnings adds the four threshold columns in the same order to the select list and to the export,
// so the grid and the sheet list the same fields.
query::QueryDescriptor makeArticles(bool warnings) {
  query::QueryDescriptor d;
  d.className = QStringLiteral("TfrmArticle_Q");
  d.caption = QStringLiteral("物品查询");
  d.groupCaption = QStringLiteral("物品查询");
  d.criteria = {lookup(Criterion::Kind::ArticleType, "物品分类：", " AND (AType=?)"),
                nameText("物品名称：", "UArticle", "AName")};
  // With warnings off, the comma after Remark still stands before " ID", so the select list is
  // complete in both variants.
  d.statement.select =
      QStringLiteral(
          "select AType as 物品分类, theNum as 物品编码, AName as 物品名称, "
          "AStandard as 规格, AUnit as 单位, APrice as 单价, Remark as 备注,") +
      (warnings ? QStringLiteral("theYJ as 库存预警,YJMin as 最低库存,YJMid as 安全库存,"
                                 "YJMax as 最高库存, ")
                : QString()) +
      QStringLiteral(" ID  from UArticle");
  d.statement.where = QStringLiteral(" Where (ID>0)");
  // These names tie the statement to the criteria whose name fields match: "lookup" from lookup
  // and "name" from nameText.
  d.statement.criteria = {QStringLiteral("lookup"), QStringLiteral("name")};
  d.statement.tail = QStringLiteral(" order by AType COLLATE pinyin,AName COLLATE pinyin");
  // ID is read as the last column of every row but is not shown in the grid.
  d.layout.hidden = {QStringLiteral("ID")};
  d.layout.widths = {{QStringLiteral("物品名称"), 180}};
  d.commands = {{QStringLiteral("M1"), QStringLiteral("修改 &M")},
                {QStringLiteral("P2"), QStringLiteral("修改拼音码 &P")},
                {{}, {}},
                {QStringLiteral("P1"), QStringLiteral("查看图片 &P")},
                {QStringLiteral("L1"), QStringLiteral("图片列表 &L")},
                {{}, {}},
                {QStringLiteral("F1"), QStringLiteral("文件下载 &F")},
                {{}, {}},
                {QStringLiteral("D1"), QStringLiteral("删除 &D")},
                {QStringLiteral("A1"), QStringLiteral("全部删除 &A")}};
  // Four threshold columns of width 6 need room, so the name column narrows from 30 to 24 and the
  // remark column from 30 to 8.
  const double nameWidth = warnings ? 24 : 30;
  const double remarkWidth = warnings ? 8 : 30;
  // The middle field marks a column that is exported as text, the same flag periodExportSpec sets
  // for the article code.
  std::vector<ExportColumn> cols = {{QStringLiteral("物品编码"), true, 12},
                                    {QStringLiteral("物品分类"), false, 12},
                                    {QStringLiteral("物品名称"), false, nameWidth},
                                    {QStringLiteral("规格"), false, 12},
                                    {QStringLiteral("单位"), false, 8},
                                    {QStringLiteral("单价"), false, 8},
                                    {QStringLiteral("备注"), false, remarkWidth}};
  if (warnings)
    for (const char* f : {"库存预警", "最低库存", "安全库存", "最高库存"})
      cols.push_back({QString::fromUtf8(f), false, 6});
  d.exportSpec = titled("物品信息", std::move(cols));
  return d;
}

query::QueryDescriptor makePersons() {
  query::QueryDescriptor d;
  d.className = QStringLiteral("TfrmP_Q");
  d.caption = QStringLiteral("人员查询");
  d.criteria = {lookup(Criterion::Kind::Department, "部门名称：", " AND (DName=?)"),
                nameText("人员姓名：", "SPerson", "PName")};
  d.statement = {QStringLiteral("select theNum as 工号,DName as 部门名称,PName as 人员姓名,"
                                "theJob as 职务,thePhone as 联系方式,theIDCard as 身份证号,"
                                "theAddress as 住址,Remark as 备注 from SPerson"),
                 QStringLiteral(" Where (ID>0)"),
                 {QStringLiteral("lookup"), QStringLiteral("name")},
                 QStringLiteral(" order by DName COLLATE pinyin")};
  // The export leaves the work number out.
  d.exportSpec = titled("人员信息", {{QStringLiteral("部门名称"), false, 10},
                                     {QStringLiteral("人员姓名"), false, 10},
                                     {QStringLiteral("职务"), false, 10},
                                     {QStringLiteral("联系方式"), true, 20},
                                     {QStringLiteral("身份证号"), true, 20},
                                     {QStringLiteral("住址"), false, 20},
                                     {QStringLiteral("备注"), false, 20}});
  return d;
}

query::QueryDescriptor makeMerchants() {
  query::QueryDescriptor d;
  d.className = QStringLiteral("TfrmM_Q");
  d.caption = QStringLiteral("供应商查询");
  d.criteria = {nameText("商家名称：", "UMerchant", "MName"),
                text("contact", "联  系  人：", "Edit2", " AND (MProson LIKE ?")};
  d.statement = {QStringLiteral("select MName as 商家名称,MPhone as 电话号码,MProson as 联系人,"
                                "MAddress as 地址,Remark as 备注 from UMerchant"),
                 QStringLiteral(" Where (ID>0)"),
                 {QStringLiteral("name"), QStringLiteral("contact")},
                 QStringLiteral(" order by MName COLLATE pinyin")};
  d.exportSpec = titled("供应商信息", {{QStringLiteral("商家名称"), false, 20},
                                       {QStringLiteral("电话号码"), true, 20},
                                       {QStringLiteral("联系人"), false, 10},
                                       {QStringLiteral("地址"), false, 30},
                                       {QStringLiteral("备注"), false, 30}});
  return d;
}

}  // namespace

// Both variants are built once, on the first call, and their references stay valid from then on;
// the flag only picks which one is returned.
const query::QueryDescriptor& articleQuery(bool warnings) {
  static const query::QueryDescriptor on = makeArticles(true);
  static const query::QueryDescriptor off = makeArticles(false);
  return warnings ? on : off;
}

const query::QueryDescriptor& personQuery() {
  static const query::QueryDescriptor d = makePersons();
  return d;
}

const query::QueryDescriptor& merchantQuery() {
  static const query::QueryDescriptor d = makeMerchants();
  return d;
}

Condition conditionOf(const query::QueryDescriptor& d, const query::CriteriaValues& values) {
  // An empty select, where and tail leave only the descriptor's criteria names to bind, so the
  // bound text holds just the criteria's fragments and their values.
  const query::Statement only{{}, {}, d.statement.criteria, {}};
  query::BoundStatement b = query::bind(d, only, values);
  // The id list stays empty, which sends pictureListStatements down its path that uses the
  // condition text.
  return {b.sql, b.params, {}};
}

Condition listedArticles(const QList<qint64>& ids) {
  Condition c;
  // With no text and no values, the ids alone narrow the list.
  c.ids = ids;
  return c;
}

std::vector<std::pair<QString, QVariantList>> pictureListStatements(const Condition& c) {
  const QString head = QStringLiteral("select ID, AName from UArticle where (ID > 0) ");
  const QString tail = c.text + QStringLiteral(" ORDER BY ID");
  // Without ids, one statement carries the condition text and its values. With ids, the condition
  // text is still appended after the id list.
  if (c.ids.isEmpty()) return {{head + tail, c.params}};
  // Far below every engine's limit of bound values in one statement.
  constexpr qsizetype kChunk = 500;
  QList<qint64> ids = c.ids;
  // Sorting and dropping duplicates puts the chunks in ascending id order, so the results, each
  // already ordered by ID, join into one id-ordered list with no article twice. For example, 1,200
  // distinct ids give chunks of 500, 500 and 200, which makes three statements.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<std::pair<QString, QVariantList>> statements;
  for (qsizetype from = 0; from < ids.size(); from += kChunk) {
    // The last chunk takes what is left: with 1,200 ids, from = 1000 gives n = 200.
    const qsizetype n = std::min(kChunk, ids.size() - from);
    QStringList marks(n, QStringLiteral("?"));
    QVariantList params;
    params.reserve(n + c.params.size());
    for (qsizetype i = from; i < from + n; ++i) params << ids.at(i);
    // The id values go first because their marks stand before the condition text in the statement.
    params << c.params;
    statements.emplace_back(head + QStringLiteral(" AND ID IN (%1)").arg(marks.join(u',')) + tail,
                            params);
  }
  return statements;
}

ResultSet pictureListRows(Db& db, const Condition& c) {
  ResultSet all;
  // pictureListStatements returns at least one statement in every case, so the columns are taken
  // from the first result even when it has no rows.
  for (const auto& [sql, params] : pictureListStatements(c)) {
    ResultSet rs = db.query(sql, params);
    if (all.columns.isEmpty()) all.columns = rs.columns;
    // Each row is moved out of its chunk's result rather than copied.
    for (QVariantList& row : rs.rows) all.rows.push_back(std::move(row));
  }
  return all;
}

Check deleteArticles(Session& s, const QList<qint64>& ids) {
  // The logic is built for the article descriptor on this session, and its remove calls run inside
  // the transaction opened next.
  const master::MaintenanceLogic logic(master::articles(), s);
  Db& db = s.db();
  Transaction tx(db);
  for (qint64 id : ids) {
    // Each name is read inside the transaction, just before that article's removal.
    const ResultSet rs = db.query(QStringLiteral("select AName from UArticle where ID=?"), {id});
    if (rs.empty()) continue;  // deleted meanwhile
    master::Record row;
    // The record handed to remove holds only the name, under the descriptor's name field, so that
    // a refusal can name the article.
    row.insert(logic.descriptor().nameField, rs.text(0, QStringLiteral("AName")));
    // A refusal rolls the whole batch back.
    if (Check refusal = logic.remove(id, row); refusal.failed()) return refusal;
  }
  // Commit is reached only when no id was refused; an early return leaves tx uncommitted.
  tx.commit();
  return {};
}

QString codeName(Db& db, qint64 id) {
  const ResultSet rs =
      db.query(QStringLiteral("select theNum, AName from UArticle where ID=?"), {id});
  // An unknown id gives an empty string rather than a lone space. For example, theNum 0012 and
  // AName Pen give "0012 Pen".
  if (rs.empty()) return {};
  return rs.text(0, QStringLiteral("theNum")) + QLatin1Char(' ') +
         rs.text(0, QStringLiteral("AName"));
}

}  // namespace rx::views
