// A clerk's program for the tests of several programs saving into one database at once: saves
// documents of every kind through the program's own saves, the way the entry screens do.
//
//   rongxi_clerk_worker --file PATH KEY  CLERK COUNT START_FILE BUSY_MS
//   rongxi_clerk_worker --server NAME    CLERK COUNT START_FILE BUSY_MS
//
// The server database is found through the PG* variables and NAME. The program waits until
// START_FILE exists, so that all clerks start at the same moment. Its first document issues 3 of
// the article coded LAST out of the first storage (with two more lines), as every clerk's does:
// the clerks race for the last units. Then come COUNT documents of random kinds over the articles
// coded A…, and now and then a stored line corrected or deleted instead. Each result is one line on
// standard output:
//
//   saved TABLE NUMBER LINES       the document was saved (LINES lines)
//   corrected|deleted LINE_TABLE   a stored line was corrected or deleted
//   refused TABLE MESSAGE          a check refused it; nothing was written
//   last saved … / last refused …  the same for the first document
//   retries N                      at the end: saves run again after waiting too long for a lock
//   deadlocks N                    of them, those that ended because the server broke a deadlock
//
// A lock wait longer than BUSY_MS ends the save with nothing written (DbError::isBusy()); the
// program then runs the same save again. Any other error ends the program with exit code 1.
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <functional>
#include <vector>

#include "data/Session.h"
#include "documents/DocFixtures.h"
#include "documents/DocumentParts.h"
#include "documents/DocumentSave.h"
#include "documents/PurchaseReceipt.h"
#include "documents/RegisterCommands.h"
#include "support/KindNames.h"
#include "workers/WorkerDb.h"

namespace {

using rx::docs::DocumentHeader;
using rx::docs::DocumentLine;
using rx::docs::Kind;

struct Article {
  qint64 id;
  QString code, name;
};

struct Storage {
  qint64 id;
  QString name;
};

struct Outcome {
  QString table;
  rx::Check check;
  QString number;
  int lines = 0;
};

class Clerk {
 public:
  Clerk(rx::Session& session, int clerk)
      : session_(session), clerk_(clerk), random_(clerk * 7919u) {
    rx::Db& db = session.db();
    const rx::ResultSet a =
        db.query(QStringLiteral("select ID, theNum, AName from UArticle order by ID"));
    for (int r = 0; r < a.size(); ++r) {
      const Article article{a.integer(r, "ID"), a.text(r, "theNum"), a.text(r, "AName")};
      if (article.code == QLatin1String("LAST"))
        last_ = article;
      else if (article.code.startsWith(QLatin1Char('A')))
        articles_.push_back(article);
    }
    const rx::ResultSet s = db.query(QStringLiteral("select ID, SName from SStorage order by ID"));
    for (int r = 0; r < s.size(); ++r)
      storages_.push_back({s.integer(r, "ID"), s.text(r, "SName")});
    if (articles_.size() < 8 || storages_.size() < 2 || last_.id == 0)
      throw std::runtime_error("the database lacks the test's articles and storages");
  }

  // The race for the last units: 3 of LAST and one unit each of two other articles.
  Outcome saveLastUnits() {
    static const Kind kinds[] = {Kind::Requisition, Kind::Loan, Kind::WriteOff, Kind::Transfer};
    const Kind kind = kinds[clerk_ % 4];
    std::vector<Article> picked{last_, articles_[0], articles_[1]};
    std::vector<DocumentLine> lines;
    for (const Article& a : picked)
      lines.push_back(line(kind, a, static_cast<int>(lines.size()) + 1, a.id == last_.id ? 3 : 1));
    return save(kind, header(kind, 0), lines);
  }

  // The random choices of the save about to run are remembered, so that a save run again after
  // a lock wait makes them again: the clerk enters the same document once more.
  void remember() { remembered_ = random_; }
  void rewind() { random_ = remembered_; }

  Outcome saveRandom() {
    if (random_.bounded(4) == 0) return changeLine();
    static const Kind kinds[] = {Kind::Purchase, Kind::Requisition, Kind::Loan,
                                 Kind::Return,   Kind::Transfer,    Kind::WriteOff,
                                 Kind::Surplus,  Kind::Request,     Kind::Loan};
    const Kind kind = kinds[random_.bounded(static_cast<quint32>(std::size(kinds)))];
    if (kind == Kind::Purchase) return savePurchase();
    if (kind == Kind::Return) {
      Outcome o = saveReturn();
      if (!o.table.isEmpty()) return o;
      return saveRandom();  // nothing is out on loan yet
    }
    const int storage = static_cast<int>(random_.bounded(static_cast<quint32>(storages_.size())));
    std::vector<DocumentLine> lines;
    for (const Article& a : someArticles())
      lines.push_back(line(kind, a, static_cast<int>(lines.size()) + 1, quantity()));
    return save(kind, header(kind, storage), lines);
  }

 private:
  double quantity() { return random_.bounded(1, 20) / 2.0; }

  std::vector<Article> someArticles() {
    std::vector<Article> pool = articles_, picked;
    const int n = static_cast<int>(random_.bounded(1, 7));
    for (int i = 0; i < n; ++i) {
      const auto at = random_.bounded(static_cast<quint32>(pool.size()));
      picked.push_back(pool[at]);
      pool.erase(pool.begin() + at);
    }
    return picked;
  }

  DocumentHeader header(Kind kind, int storage) {
    const rx::docs::DocumentKind& k = rx::docs::documentKind(kind);
    const Storage& from = storages_[static_cast<size_t>(storage)];
    const Storage& to = storages_[static_cast<size_t>(storage + 1) % storages_.size()];
    DocumentHeader h = rx::test::documentHeader(k, QDate(2024, 3, 15), from.id, to.id);
    if (!h.storageName.isEmpty()) h.storageName = from.name;
    if (!h.destinationName.isEmpty()) h.destinationName = to.name;
    h.remark = QStringLiteral("柜员%1").arg(clerk_);
    return h;
  }

  DocumentLine line(Kind kind, const Article& a, int gridLine, double count) {
    DocumentLine l;
    l.line = gridLine;
    l.code = a.code;
    l.name = a.name;
    l.articleId = QString::number(a.id);
    l.count = count;
    l.countText = rx::numberText(count);
    l.price = 2.5;
    l.priceText = QStringLiteral("2.5");
    if (rx::docs::documentKind(kind).grid.visibleColumns > rx::docs::ColReturnDays) {
      l.returnDays = 7;
      l.returnDaysText = QStringLiteral("7");
    }
    return l;
  }

  Outcome save(Kind kind, const DocumentHeader& h, const std::vector<DocumentLine>& lines) {
    const rx::docs::DocumentKind& k = rx::docs::documentKind(kind);
    auto part = rx::docs::makeDocumentPart(kind);
    const rx::docs::SaveResult r = rx::docs::DocumentSave(session_, k, part.get()).save(h, lines);
    return {k.headerTable, r.check, r.number, static_cast<int>(lines.size())};
  }

  // Returns goods of loans any clerk entered: now and then more than is still out, when another
  // clerk returned some of it meanwhile (refused). Loans of LAST stay out, so that its stock
  // shows how many clerks won the race for it.
  Outcome saveReturn() {
    const rx::ResultSet out = session_.db().query(
        QStringLiteral("select ID, AID, SID, theCount-GHCount as rest from UOut_JC_Bill "
                       "where theDel=0 and theCount-GHCount>0 and AID<>? order by ID"),
        {last_.id});
    if (out.empty()) return {};
    std::vector<int> rows;
    for (int r = 0; r < out.size(); ++r) rows.push_back(r);
    std::vector<DocumentLine> lines;
    const int n = std::min<int>(static_cast<int>(rows.size()), random_.bounded(1, 4));
    for (int i = 0; i < n; ++i) {
      const auto at = random_.bounded(static_cast<quint32>(rows.size()));
      const int r = rows[at];
      rows.erase(rows.begin() + at);
      const qint64 article = out.integer(r, "AID");
      Article a{article, QString(), QString()};
      for (const Article& known : articles_)
        if (known.id == article) a = known;
      const double rest = out.real(r, "rest");
      DocumentLine l = line(Kind::Return, a, i + 1, random_.bounded(2) ? rest : rest / 2);
      l.loanStorage = QString::number(out.integer(r, "SID"));
      l.loanTable = QStringLiteral("UOut_JC_Bill");
      l.loanLine = QString::number(out.integer(r, "ID"));
      lines.push_back(l);
    }
    return save(Kind::Return, header(Kind::Return, 0), lines);
  }

  // A line of a stored document corrected or deleted from its register: its stock movement
  // reversed or adjusted, as another clerk may be saving documents of the same articles.
  // Lines of kinds without the quantity correction are only deleted. The opening
  // stock the administrator entered stays as it is.
  Outcome changeLine() {
    static const Kind kinds[] = {Kind::Purchase, Kind::Requisition, Kind::Loan,   Kind::Return,
                                 Kind::Transfer, Kind::WriteOff,    Kind::Surplus};
    const Kind kind = kinds[random_.bounded(static_cast<quint32>(std::size(kinds)))];
    const rx::docs::DocumentKind& k = rx::docs::documentKind(kind);
    const rx::ResultSet lines = session_.db().query(
        QStringLiteral("select L.ID from %1 L join %2 H on H.theNum = L.theNum "
                       "where L.theDel=0 and L.AID<>? and H.theUser<>? order by L.ID")
            .arg(k.lineTable, k.headerTable),
        {last_.id, QStringLiteral("管理员")});
    if (lines.empty()) return saveRandom();
    const QString id =
        QString::number(lines.integer(random_.bounded(static_cast<quint32>(lines.size())), "ID"));
    rx::registers::RegisterCommands commands(session_, k);
    const bool remove = k.reg.modifyQuantityItem.isEmpty() || random_.bounded(3) == 0;
    const rx::Check c = remove
                            ? commands.deleteLine(id)
                            : commands.correctQuantity(id, QString::number(random_.bounded(1, 12)));
    return {k.lineTable, c, remove ? QStringLiteral("deleted") : QStringLiteral("corrected"), -1};
  }

  // A purchase receipt through its own save: now and then a line with a new article code.
  Outcome savePurchase() {
    const Storage& s = storages_[random_.bounded(static_cast<quint32>(storages_.size()))];
    rx::docs::PurchaseHeader h;
    h.date = QDate(2024, 3, 15);
    // A known supplier, or now and then a new one, which another clerk may be entering too.
    h.merchantName = random_.bounded(4) ? QStringLiteral("供应商%1").arg(random_.bounded(3))
                                        : QStringLiteral("新供应商%1").arg(random_.bounded(40));
    h.purchaser = QStringLiteral("张三");
    h.handler = QStringLiteral("李四");
    h.storageId = QString::number(s.id);
    h.storageName = s.name;
    rx::docs::LineModel lines(rx::docs::documentKind(Kind::Purchase));
    const int idColumn = lines.kind().grid.articleIdColumn;
    int line = 0;
    for (const Article& a : someArticles()) {
      ++line;
      lines.setCell(line, rx::docs::ColPrice, QString::number(random_.bounded(1, 500) / 10.0));
      lines.setCell(line, rx::docs::ColCount, rx::numberText(quantity()));
      lines.setCell(line, rx::docs::ColCode, a.code);
      lines.setCell(line, rx::docs::ColName, a.name);
      lines.setCell(line, idColumn, QString::number(a.id));
    }
    if (random_.bounded(4) == 0) {
      ++line;
      lines.setCell(line, rx::docs::ColPrice, QStringLiteral("3"));
      lines.setCell(line, rx::docs::ColCount, QStringLiteral("2"));
      // Codes the clerks share: a new article, unless another clerk entered it already.
      lines.setCell(line, rx::docs::ColCode, QStringLiteral("NEW%1").arg(random_.bounded(40)));
      lines.setCell(line, rx::docs::ColName, QStringLiteral("新物品"));
    }
    const rx::docs::PurchaseResult r = rx::docs::PurchaseReceipt(session_).save(h, lines);
    return {QStringLiteral("UIn_CG"), r.check, r.number, line};
  }

  rx::Session& session_;
  int clerk_;
  QRandomGenerator random_, remembered_;
  std::vector<Article> articles_;
  Article last_{0, {}, {}};
  std::vector<Storage> storages_;
};

int retries = 0;
int deadlocks = 0;

// Runs a save again while it gives up waiting for another program's lock. Such a save wrote
// nothing; the test counts the documents to prove it.
Outcome withRetries(Clerk& clerk, const std::function<Outcome()>& save) {
  QElapsedTimer trying;
  trying.start();
  clerk.remember();
  for (;;) {
    try {
      return save();
    } catch (const rx::DbError& e) {
      if (!e.isBusy() || trying.elapsed() > 60000) throw;
      clerk.rewind();
      ++retries;
      if (e.sqlState() == "40P01") ++deadlocks;
      QThread::msleep(1 + QRandomGenerator::global()->bounded(10));
    }
  }
}

void print(const char* prefix, const Outcome& o) {
  if (o.lines < 0 && !o.check.failed())
    std::printf("%s%s %s\n", prefix, qPrintable(o.number), qPrintable(o.table));
  else if (o.check.failed())
    std::printf("%srefused %s %s\n", prefix, qPrintable(o.table),
                qPrintable(QString(o.check.message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
  else
    std::printf("%ssaved %s %s %d\n", prefix, qPrintable(o.table), qPrintable(o.number), o.lines);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QStringList rest = rx::test::arguments(argc, argv);
  try {
    std::unique_ptr<rx::Db> db = rx::test::openWorkerDatabase(rest);
    if (!db || rest.size() != 4) {
      std::fprintf(stderr,
                   "usage: %s --file PATH KEY | --server NAME  CLERK COUNT START_FILE BUSY_MS\n",
                   argv[0]);
      return 2;
    }
    rx::Session session(*db, QString());
    session.clock = [] { return QDate(2024, 3, 15); };
    session.logIn(QStringLiteral("管理员"));
    session.readSettings();
    session.settings.theFKC = false;  // the stock check runs
    const int clerk = rest[0].toInt();
    session.myUserName = QStringLiteral("柜员%1").arg(clerk);
    Clerk c(session, clerk);
    db->setBusyTimeout(rest[3].toInt());
    const int count = rest[1].toInt();
    while (!QFile::exists(rest[2])) QThread::msleep(1);
    print("last ", withRetries(c, [&] { return c.saveLastUnits(); }));
    for (int i = 0; i < count; ++i) print("", withRetries(c, [&] { return c.saveRandom(); }));
    std::printf("retries %d\ndeadlocks %d\n", retries, deadlocks);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
