#include "data/Schema.h"

#include <algorithm>

namespace rx::schema {

namespace {

using T = Type;

// Columns shared by every document header, then by every line table.
std::vector<Column> header(std::vector<Column> extra) {
  std::vector<Column> c{{"ID", T::Key},       {"theNum", T::Text, 12}, {"theUser", T::Text},
                        {"myDate", T::Date},  {"theBGPro", T::Text},   {"Remark", T::Text},
                        {"theDate", T::Date}, {"theDel", T::Flag}};
  c.insert(c.end(), extra.begin(), extra.end());
  return c;
}

std::vector<Column> lines(std::vector<Column> extra) {
  std::vector<Column> c{{"ID", T::Key},       {"theNum", T::Text, 12}, {"AID", T::Ref},
                        {"theCount", T::Qty}, {"Remark", T::Text},     {"myID", T::Int},
                        {"theDel", T::Flag}};
  c.insert(c.end(), extra.begin(), extra.end());
  return c;
}

// The tables before the document tables, then those after them.
std::vector<Table> leadingTables() {
  return {
      {"SUnit", {{"ID", T::Key}, {"UName", T::Text, 40}}},
      {"SDepartment",
       {{"ID", T::Key}, {"DName", T::Text}, {"Remark", T::Text}, {"thePY", T::Text}}},
      {"SPerson",
       {{"ID", T::Key},
        {"theNum", T::Text, 16},
        {"DName", T::Text},
        {"PName", T::Text},
        {"theJob", T::Text},
        {"thePhone", T::Text},
        {"theIDCard", T::Text},
        {"theAddress", T::Text},
        {"Remark", T::Text},
        {"thePY", T::Text}}},
      {"SStorage", {{"ID", T::Key}, {"SName", T::Text}, {"Remark", T::Text}, {"thePY", T::Text}}},
      {"UMerchant",
       {{"ID", T::Key},
        {"MName", T::Text},
        {"MPhone", T::Text},
        {"MProson", T::Text},
        {"MAddress", T::Text},
        {"Remark", T::Text},
        {"thePY", T::Text}}},
      {"UAType",
       {{"ID", T::Key},
        {"theName", T::Text},
        {"Remark", T::Text},
        {"theYJ", T::Text, 2, "否"},
        {"YJMin", T::Int, 0, "1"},
        {"YJMid", T::Int, 0, "500"},
        {"YJMax", T::Int, 0, "999"}}},
      {"UArticle",
       {{"ID", T::Key},
        {"theNum", T::Text},
        {"AType", T::Text},
        {"AName", T::Text},
        {"AStandard", T::Text},
        {"AUnit", T::Text},
        {"APrice", T::Amount},
        {"Remark", T::Text},
        {"thePY", T::Text},
        {"theDate", T::Date},
        {"theYJ", T::Text, 2, "否"},
        {"YJMin", T::Int, 0, "1"},
        {"YJMid", T::Int, 0, "50"},
        {"YJMax", T::Int, 0, "99"},
        // Moving weighted average unit cost over all storages, at full precision. An older
        // database's articles start from their price.
        {"AvgCost", T::Amount, 0, {}, "coalesce(APrice,0)"}}},
      {"UAFiles", {{"ID", T::Key}, {"AID", T::Ref}, {"FType", T::Text, 10}, {"FSize", T::Money}}},
      {"UWare", {{"ID", T::Key}, {"AID", T::Ref}, {"SID", T::Ref}, {"WCount", T::Qty}}},
      {"UWList",
       {{"ID", T::Key},
        {"theType", T::Text, 10},
        {"theNum", T::Text, 12},
        {"SID", T::Ref},
        {"AID", T::Ref},
        {"theIn", T::Money},
        {"theOut", T::Money},
        {"theDate", T::Date},
        {"UName", T::Text, 20},
        {"KCCount", T::Qty},
        // The unit cost and amount the row was booked at, so a period's amounts never change
        // when prices change later; rows from before costs were kept are marked estimated.
        // An older database's rows are estimated at the article's price.
        {"CostPrice",
         T::Amount,
         0,
         {},
         "coalesce((select APrice from UArticle where UArticle.ID=UWList.AID),0)"},
        {"CostAmount", T::Money, 0, {}, "(theIn+theOut)*CostPrice"},
        {"CostEst", T::Flag, 0, "1"},
        // How the cost was found, so deleting or correcting an earlier line can value the later
        // rows again as if that line had never been saved: 0 at the average of its moment, 1 at
        // its own fixed price, 2 at the cost of ledger row CostRow (a reversal: the row it
        // reverses; a return: the row that lent the goods out). CostPos is the row whose place
        // in the article's history it takes (a reversal or correction stands where the line was
        // first booked; 0: its own). CostAvg is the article's average after the row.
        {"CostBasis", T::Int, 0, "1"},
        {"CostRow", T::Ref},
        {"CostPos", T::Ref},
        {"CostAvg", T::Amount, 0, {}, "CostPrice"}}},
  };
}

std::vector<Table> trailingTables() {
  return {
      {"SUser",
       {{"ID", T::Key},
        {"UName", T::Text},
        {"UPass", T::Hash},
        {"Remark", T::Text},
        {"thePY", T::Text}}},
      {"SMenu", {{"ID", T::Key}, {"MNum", T::Text, 3}, {"MName", T::Text}}},
      // The pinyin keys of the names of the named tables (data/NameSearch.h): the table, the
      // row, the initials and padded syllables of one choice of readings from one character on.
      {"SPYKey",
       {{"ID", T::Key},
        {"theTable", T::Text, 20},
        {"RID", T::Ref},
        {"theInitials", T::Text, 10},
        {"theSyllables", T::Text, 60}}},
      {"SLevel", {{"ID", T::Key}, {"UID", T::Ref}, {"MNum", T::Text, 3}}},
      {"SMRX",
       {{"ID", T::Key},
        {"theCK", T::Text},
        {"theJBR", T::Text},
        {"theCGR", T::Text},
        {"theFKC", T::YesNo},
        {"theTX", T::YesNo, 0, "0"},
        {"theYJ", T::Text, 2, "否"},
        {"YJMin", T::Int, 0, "1"},
        {"YJMid", T::Int, 0, "50"},
        {"YJMax", T::Int, 0, "99"},
        {"theGH", T::Int, 0, "7"},
        // Scanner entry in the line grids and finders, and the most milliseconds per character
        // that still count as a scan (settings of older databases get it on, at 50).
        {"theSM", T::YesNo, 0, "1"},
        {"SMJG", T::Int, 0, "50"}}},
      {"SDJ", {{"ID", T::Key}, {"theT", T::Text, 20}, {"theName", T::Text, 20}}},
      // The closed months (yyyy-MM), each closed after the one before, with the columns of
      // their rows per article (USFC_Sum), and the closing figures of every article and storage
      // at each closed month's end.
      {"USFC_Month",
       {{"ID", T::Key},
        {"theMonth", T::Text, 7},
        {"UName", T::Text, 20},
        {"theDate", T::Date},
        {"theSumKeys", T::Text}}},
      {"USFC_Close",
       {{"ID", T::Key},
        {"theMonth", T::Text, 7},
        {"SID", T::Ref},
        {"AID", T::Ref},
        {"theCount", T::Qty},
        {"theAmount", T::Money}}},
      // What each closed month moved per article, storage and column of the period report
      // (PeriodColumn::key), only where the pair moved in the month: the quantity received less
      // issued and its value at the booked costs, so the report reads closed months from here.
      {"USFC_Move",
       {{"ID", T::Key},
        {"theMonth", T::Text, 7},
        {"SID", T::Ref},
        {"AID", T::Ref},
        {"theColumn", T::Text, 24},
        {"theQty", T::Qty},
        {"theAmount", T::Money}}},
      // Per closed month and article over every storage: the closing figures, the year's opening
      // and what each column of the report moved in the year so far, as text in the order of the
      // month's theSumKeys (see MonthSums.h), so the report over every storage reads one or two
      // rows per article for a range of closed months within a year.
      {"USFC_Sum",
       {{"ID", T::Key}, {"theMonth", T::Text, 7}, {"AID", T::Ref}, {"theSums", T::Text}}},
  };
}

std::vector<DocumentTables>& contributed() {
  static std::vector<DocumentTables> c;
  return c;
}

// The contributed tables in their declared order, fixed when the schema is first read.
const std::vector<DocumentTables>& documentTables() {
  static const std::vector<DocumentTables> sorted = [] {
    std::vector<DocumentTables> v = contributed();
    std::stable_sort(v.begin(), v.end(), [](const DocumentTables& a, const DocumentTables& b) {
      return a.order < b.order;
    });
    return v;
  }();
  return sorted;
}

std::vector<Index> buildIndexes() {
  std::vector<Index> ix{
      {"UWare_AID_SID", "UWare", "AID,SID", true,
       "one stock-book row per article and storage; every movement looks the pair up"},
      {"UWare_SID", "UWare", "SID", false, "the stock list filters by storage; a storage delete"},
      {"UWList_AID_SID", "UWList", "AID,SID", false, "movement records of one article"},
      {"UWList_theNum", "UWList", "theNum", false, "the movements of one document"},
      {"USFC_Close_theMonth", "USFC_Close", "theMonth,AID,SID", true,
       "the period report reads a closed month's figures; one row per article and storage"},
      {"USFC_Move_theMonth", "USFC_Move", "theMonth", false,
       "the period report finds the first and last row of a range of closed months; reopening "
       "drops a month's"},
      {"USFC_Move_AID", "USFC_Move", "AID,theMonth", false,
       "the period report's first rows: a few articles' closed months"},
      {"USFC_Sum_theMonth", "USFC_Sum", "theMonth,AID", true,
       "the period report finds the first and last row of a closed month's totals; one row per "
       "article; reopening drops a month's"},
      {"UWList_theDate", "UWList", "theDate", false,
       "the period report reads the ledger rows of the open months and of the ends of its range"},
      {"UArticle_theNum", "UArticle", "theNum", true,
       "article code lookups; two programs entering one new code at once cannot both keep it"},
      {"UArticle_theDate", "UArticle", "theDate", false, "article code numbering counts the day"},
      {"UArticle_AName", "UArticle", "AName", false, "name searches and the purchase line lookup"},
      {"UArticle_thePY", "UArticle", "thePY", false, "pinyin searches"},
      {"UArticle_AType", "UArticle", "AType", false, "thresholds of one type; type filters"},
      {"UArticle_TypeNamePinyin", "UArticle", "AType COLLATE pinyin,AName COLLATE pinyin", false,
       "the article list in its order without a sort: its first rows show at once"},
      {"UAFiles_AID", "UAFiles", "AID", false, "the attached file of one article"},
      {"SPerson_PName", "SPerson", "PName", false, "person lookups by name"},
      {"SPerson_DName", "SPerson", "DName", false, "persons of one department"},
      {"SPerson_theNum", "SPerson", "theNum", false, "work number uniqueness"},
      {"SDepartment_DName", "SDepartment", "DName", false, "department name uniqueness"},
      {"SStorage_SName", "SStorage", "SName", false, "storage name uniqueness"},
      {"SStorage_SNamePinyin", "SStorage", "SName COLLATE pinyin", false,
       "the stock list reads storage after storage in pinyin order, each sorted as it comes, "
       "so its first rows show before the last storage is read"},
      {"UMerchant_MName", "UMerchant", "MName", true,
       "supplier reuse by name on purchase and import: one supplier per name"},
      {"UAType_theName", "UAType", "theName", false, "type name uniqueness"},
      {"SUser_UName", "SUser", "UName", true,
       "login by user name: one account per name, whatever its case"},
      {"SLevel_UID", "SLevel", "UID", false, "the rights of one user at login"},
      {"SPYKey_theInitials", "SPYKey", "theTable,theInitials", false,
       "name searches: the keys of a range of initials"},
      {"SPYKey_RID", "SPYKey", "RID,theTable", false, "the keys of one row, replaced at its save"},
  };
  for (const DocumentTables& d : documentTables())
    ix.insert(ix.end(), d.indexes.begin(), d.indexes.end());
  return ix;
}

std::vector<Table> build() {
  std::vector<Table> t = leadingTables();
  for (const DocumentTables& d : documentTables()) {
    t.push_back(d.header);
    t.push_back(d.lines);
  }
  for (Table& trailing : trailingTables()) t.push_back(std::move(trailing));
  return t;
}

}  // namespace

const Column* Table::find(const QString& column) const {
  for (const Column& c : columns)
    if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

bool contributeDocumentTables(DocumentTables tables) {
  contributed().push_back(std::move(tables));
  return true;
}

Table documentHeader(const QString& name, std::vector<Column> extra) {
  return {name, header(std::move(extra))};
}

Table documentLines(const QString& name, std::vector<Column> extra) {
  return {name, lines(std::move(extra))};
}

std::vector<Index> documentIndexes(const QString& h) {
  const QString l = h + QStringLiteral("_Bill");
  return {
      {h + "_theNum", h, "theNum", true, "header of a document by its number"},
      {h + "_theDate", h, "theDate", false, "numbering counts the documents of a day"},
      {h + "_myDate", h, "myDate,theDel", false,
       "registers, lists and statistics filter live documents by date"},
      {l + "_theNum", l, "theNum,theDel", false, "the live lines of a document"},
      {l + "_AID", l, "AID", false, "movements and statistics of one article"},
  };
}

const QStringList& documentHeaderTables() {
  static const QStringList t = [] {
    QStringList names;
    for (const DocumentTables& d : documentTables()) names << d.header.name;
    return names;
  }();
  return t;
}

const std::vector<Table>& tables() {
  static const std::vector<Table> t = build();
  return t;
}

const Table* findTable(const QString& name) {
  for (const Table& t : tables())
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

const std::vector<Index>& indexes() {
  static const std::vector<Index> i = buildIndexes();
  return i;
}

int maxTextLength(const QString& table, const QString& column) {
  const int width = textWidth(table, column);
  return width > 0 ? width : 255;
}

QString columnDefinition(const Column& c, Engine engine) {
  const bool server = engine == Engine::Server;
  switch (c.type) {
    case Type::Key:
      // Neither engine hands out a deleted row's number again.
      return c.name + (server
                           ? QStringLiteral(" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                           : QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"));
    case Type::Int:
      // Whole numbers by intent, but the file has always kept what was saved there (a stock
      // threshold of 2.5): the server keeps it too.
      if (server) return c.name + QStringLiteral(" double precision DEFAULT 0");
      return c.name + QStringLiteral(" INTEGER DEFAULT 0");
    case Type::Ref:
    case Type::YesNo:
    case Type::Flag:
      return c.name + QStringLiteral(" INTEGER DEFAULT 0");
    case Type::Qty:
    case Type::Amount:
    case Type::Money:
      return c.name + (server ? QStringLiteral(" double precision DEFAULT 0")
                              : QStringLiteral(" REAL DEFAULT 0"));
    case Type::Date:
      return c.name +
             (server ? QStringLiteral(" text COLLATE \"C\" DEFAULT '' CHECK ") + dateCheck(c.name)
                     : QStringLiteral(" TEXT DEFAULT ''"));
    case Type::Hash:
      // The file's column stays as it always was (its type cannot change in place, and the
      // program compares hashes itself); the server's is plain text.
      if (server) return c.name + QStringLiteral(" text COLLATE \"C\" DEFAULT ''");
      [[fallthrough]];
    case Type::Text:
      // Text equality and LIKE ignore ASCII case, as users of the program expect from names.
      return c.name + (server ? QStringLiteral(" citext COLLATE \"C\" DEFAULT ''")
                              : QStringLiteral(" TEXT COLLATE NOCASE DEFAULT ''"));
  }
  return c.name;
}

QString datePattern() {
  return QStringLiteral(
      "^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])( [0-9]{2}:[0-9]{2}(:[0-9]{2})?)?$");
}

QString dateCheck(const QString& column) {
  return QStringLiteral("(%1 = '' OR %1 ~ '%2')").arg(column, datePattern());
}

QString createTableSql(const Table& t, Engine engine) {
  QStringList cols;
  for (const Column& c : t.columns) cols << columnDefinition(c, engine);
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

QString createIndexSql(const Index& i) {
  return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
      .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, i.table, i.columns);
}

int textWidth(const QString& table, const QString& column) {
  constexpr int kTextSize = 255;
  const Table* t = findTable(table);
  const Column* c = t ? t->find(column) : nullptr;
  if (!c || (c->type != Type::Text && c->type != Type::Hash)) return 0;
  return c->width > 0 ? c->width : kTextSize;
}

QString tooLongMessage(const QString& name, int width) {
  return QStringLiteral("%1 不能超过 %2 个字！请重新录入！").arg(name).arg(width);
}

}  // namespace rx::schema
