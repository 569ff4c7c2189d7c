/*
 * Builds the registry of document kinds. Each KindRegistrar runs a kind's build function and fills
 * its derived fields with derive. It then hands the kind's tables, title, movements and menu
 * entries to the data layer with contribute, and appends it to a static list. The first call of
 * documentKinds moves that list into a constant vector sorted stably by order, so every
 * registration has to happen before that call. The lookups walk that vector and return pointers
 * into it.
 */
#include "documents/DocumentKinds.h"

#include <algorithm>

#include "data/DocumentTitles.h"
#include "data/Error.h"

namespace rx::docs {

namespace {

// The movements come from the stock book's movement rows, so they are declared only there.
Movement movement(const MovementRow& r) {
  // Source stock is booked on DBID, destination stock on RKID, and any other place on SID.
  const char* column = r.place == StockPlace::Source        ? "DBID"
                       : r.place == StockPlace::Destination ? "RKID"
                                                            : "SID";
  return Movement{r.text, QString::fromLatin1(column), r.sign};
}

// The header table without its leading "U" and side: the short name the print names are made of.
QString shortName(const QString& headerTable) {
  const int underscore = headerTable.indexOf(QLatin1Char('_'));
  // "UStockIn" gives "StockIn", and from that the report "frxR_StockIn" and the template
  // "Print/stockin.rf3"; a name with an underscore keeps what follows its first one.
  return underscore >= 0 ? headerTable.mid(underscore + 1) : headerTable.mid(1);
}

// Fills what follows from the rest, leaving what a kind stated itself.
void derive(DocumentKind& k) {
  k.lineTable = k.headerTable + QStringLiteral("_Bill");
  k.numberTable = k.headerTable;
  if (k.entry.entryForm.isEmpty()) k.entry.entryForm = k.entry.entryClass.mid(1);
  if (k.entry.resetFocus.isEmpty() && !k.entry.persons.empty())
    k.entry.resetFocus = k.entry.persons.front().control;
  // Hidden columns follow the visible ones: the article ID goes in the first hidden column and,
  // for stock kinds, the stock count right after it.
  if (k.grid.articleIdColumn < 0) k.grid.articleIdColumn = k.grid.visibleColumns;
  if (k.entry.finder == Finder::Stock) k.grid.stockColumn = k.grid.articleIdColumn + 1;
  for (PersonBox& p : k.entry.persons)
    p.targetKey = k.entry.entryForm + QLatin1Char('.') + p.control + QStringLiteral(".Text");

  const QString shortTable = shortName(k.headerTable);
  if (k.print.titleKey.isEmpty()) k.print.titleKey = k.headerTable;
  if (k.print.reportName.isEmpty()) k.print.reportName = QStringLiteral("frxR_") + shortTable;
  if (k.print.templateName.isEmpty())
    k.print.templateName = QStringLiteral("Print/") + shortTable.toLower() + QStringLiteral(".rf3");

  if (k.tables.indexes.empty()) k.tables.indexes = schema::documentIndexes(k.headerTable);
  // A statistics partition column adds a non-unique index on that column in pinyin order, then
  // myDate, after whatever indexes the kind already has.
  if (k.statistics && !k.statistics->partition.isEmpty()) {
    const QString& column = k.statistics->partition;
    k.tables.indexes.push_back(
        {k.headerTable + QLatin1Char('_') + column + QStringLiteral("Pinyin"), k.headerTable,
         column + QStringLiteral(" COLLATE pinyin,myDate"), false,
         "the statistics read one value of their first column at a time, over a date range"});
  }
  for (MovementRow& r : k.movements) {
    r.header = k.headerTable;
    if (r.action == MovementAction::Save) k.saveMovements.push_back(movement(r));
    if (r.action == MovementAction::Delete) k.deleteMovements.push_back(movement(r));
    // Only the first Correct row supplies adjustText, and only when the kind gave none itself.
    if (r.action == MovementAction::Correct && k.adjustText.isEmpty()) k.adjustText = r.text;
  }
}

// What the data layer keeps of a kind: its tables, title, movements and menu entries.
void contribute(const DocumentKind& k) {
  schema::contributeDocumentTables({k.order, schema::documentHeader(k.headerTable, k.tables.header),
                                    schema::documentLines(k.lineTable, k.tables.lines),
                                    k.tables.indexes});
  contributeDocumentTitle({k.headerTable, k.print.defaultTitle, k.order});
  contributeMovements(k.order, k.movements);
  for (const MenuPart::Placed& e : k.menu.entries)
    menu::contributeEntry(e.menu, e.position, e.entry);
  if (k.menu.buttonPosition >= 0) menu::contributeButton(k.menu.buttonPosition, k.menu.button);
}

// A function-local static is built on first use, so registrars running during static
// initialisation never meet it unconstructed.
std::vector<DocumentKind>& registered() {
  static std::vector<DocumentKind> kinds;
  return kinds;
}

template <typename Pred>
const DocumentKind* findIf(Pred pred) {
  for (const DocumentKind& k : documentKinds())
    if (pred(k)) return &k;
  return nullptr;
}

}  // namespace

bool keyAccepted(KeyFilter filter, QChar c, bool lineHasArticle) {
  // Backspace and carriage return pass every filter except Fixed.
  const bool control = c == QLatin1Char('\b') || c == QLatin1Char('\r');
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  switch (filter) {
    case KeyFilter::Fixed:
      return false;
    case KeyFilter::Any:
      return true;
    case KeyFilter::Digits:
      return digit || control || c == QLatin1Char('.');
    case KeyFilter::WholeDigits:
      return digit || control;
    case KeyFilter::BackspaceOnly:
      return control;
    case KeyFilter::CodeOnceFilled:
      // Once the line holds an article, only control keys edit its code.
      return lineHasArticle ? control : true;
  }
  return false;
}

KindRegistrar::KindRegistrar(DocumentKind (*build)()) {
  DocumentKind k = build();
  derive(k);
  contribute(k);
  registered().push_back(std::move(k));
}

const std::vector<DocumentKind>& documentKinds() {
  static const std::vector<DocumentKind> kinds = [] {
    // Registrations made after this first call land in the emptied list and are never seen here.
    std::vector<DocumentKind> v = std::move(registered());
    // stable_sort keeps registration order among kinds with an equal order.
    std::stable_sort(v.begin(), v.end(), [](const DocumentKind& a, const DocumentKind& b) {
      return a.order < b.order;
    });
    return v;
  }();
  return kinds;
}

const DocumentKind& lentOutKind() {
  const DocumentKind* k = findIf([](const DocumentKind& d) { return d.lentOut; });
  if (!k) throw Error(QStringLiteral("没有可归还的单据种类。"));
  return *k;
}

const DocumentKind& kindOfEntry(const QString& entryClass) {
  const DocumentKind* k = findByEntryClass(entryClass);
  if (!k) throw Error(QStringLiteral("没有单据录入窗口 %1。").arg(entryClass));
  return *k;
}

bool movesStock(const DocumentKind& kind) { return !kind.saveMovements.empty(); }

const DocumentKind* findByHeaderTable(const QString& table) {
  return findIf([&](const DocumentKind& k) {
    return k.headerTable.compare(table, Qt::CaseInsensitive) == 0;
  });
}
const DocumentKind* findByLineTable(const QString& table) {
  return findIf(
      [&](const DocumentKind& k) { return k.lineTable.compare(table, Qt::CaseInsensitive) == 0; });
}
const DocumentKind* findByEntryClass(const QString& className) {
  return findIf([&](const DocumentKind& k) { return k.entry.entryClass == className; });
}
const DocumentKind* findByCallerTag(const QString& tag) {
  if (tag.isEmpty()) return nullptr;
  // An empty tag matches nothing, not even kinds that have no caller tag.
  return findIf([&](const DocumentKind& k) { return k.entry.callerTag == tag; });
}

int storedLineIndex(Db& db, const DocumentKind& kind, const QString& number, qint64 article,
                    qint64 lineId) {
  return static_cast<int>(
      fieldInt(db.scalar(QStringLiteral("select count(*) from ") + kind.lineTable +
                             QStringLiteral(" Where theNum=? AND AID=? AND ID<?"),
                         {number, article, lineId})));
}

qint64 bookedLedgerRow(Db& db, const DocumentKind& kind, qint64 lineId) {
  const ResultSet rs = db.query(
      QStringLiteral("select theNum, AID from ") + kind.lineTable + QStringLiteral(" Where ID=?"),
      {lineId});
  // A line that no longer exists has no ledger row, so the result is 0.
  if (rs.empty()) return 0;
  const QString number = rs.text(0, QStringLiteral("theNum"));
  const qint64 article = rs.integer(0, QStringLiteral("AID"));
  // The first non-zero ledger row wins; the result is 0 when all are zero.
  for (qint64 row : savedLedgerRows(db, kind.headerTable, number, article,
                                    storedLineIndex(db, kind, number, article, lineId)))
    if (row != 0) return row;
  return 0;
}

}  // namespace rx::docs
