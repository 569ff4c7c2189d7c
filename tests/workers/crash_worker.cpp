// A second program for the crash-consistency test: saves documents into a database file through
// the program's own saves, one after another, until it is killed.
//
//   rongxi_crash_worker DB KEY SEED REPORT
//
// After each save has committed it appends "KIND NUMBER LINES" to REPORT and prints "saved" on
// standard output. A document listed in REPORT was reported saved, so it must be there in full
// whenever the program is killed. A small page cache makes a save spill pages into the file
// before it commits, as a large save on a busy machine does.
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "data/Db.h"
#include "data/Session.h"
#include "documents/DocumentKinds.h"
#include "documents/LineModel.h"
#include "documents/PurchaseReceipt.h"
#include "support/KindNames.h"

namespace {

struct Article {
  qint64 id;
  QString code, name;
};

struct Storage {
  qint64 id;
  QString name;
};

struct Context {
  rx::Session& session;
  QRandomGenerator& random;
  std::vector<Article> articles;
  std::vector<Storage> storages;
  int seed;
  int saved = 0;
};

struct Saved {
  QString number;
  int lines;
};

// Distinct articles for a document's lines, now and then a code no article has (a new article).
void fillLines(Context& c, rx::docs::LineModel& lines, int count) {
  std::vector<Article> pool = c.articles;
  const int idColumn = lines.kind().grid.articleIdColumn;
  for (int line = 1; line <= count; ++line) {
    // Lines anywhere in the grid, not only at its top.
    const int at = line * (rx::docs::kLineCount / count);
    const QString price = QString::number(c.random.bounded(1, 500) / 10.0);
    const QString quantity = QString::number(c.random.bounded(1, 40) / 2.0);
    lines.setCell(at, rx::docs::ColPrice, price);
    lines.setCell(at, rx::docs::ColCount, quantity);
    if (c.random.bounded(8) == 0 && lines.kind().grid.filledByCode) {
      lines.setCell(at, rx::docs::ColCode,
                    QStringLiteral("N%1-%2-%3").arg(c.seed).arg(c.saved).arg(line));
      lines.setCell(at, rx::docs::ColName, QStringLiteral("新物品%1").arg(line));
      continue;
    }
    const int pick = static_cast<int>(c.random.bounded(static_cast<quint32>(pool.size())));
    const Article a = pool[pick];
    pool.erase(pool.begin() + pick);
    lines.setCell(at, rx::docs::ColCode, a.code);
    lines.setCell(at, rx::docs::ColName, a.name);
    lines.setCell(at, idColumn, QString::number(a.id));
  }
}

Saved savePurchase(Context& c) {
  rx::docs::PurchaseHeader h;
  h.date = QDate(2024, 3, 10);
  h.merchantName = QStringLiteral("供应商%1").arg(c.random.bounded(5));
  h.purchaser = QStringLiteral("张三");
  h.handler = QStringLiteral("李四");
  const Storage& s = c.storages[c.random.bounded(static_cast<quint32>(c.storages.size()))];
  h.storageId = QString::number(s.id);
  h.storageName = s.name;
  rx::docs::LineModel lines(rx::docs::documentKind(rx::docs::Kind::Purchase));
  const int count = static_cast<int>(c.random.bounded(1, 9));
  fillLines(c, lines, count);
  const rx::docs::PurchaseResult r = rx::docs::PurchaseReceipt(c.session).save(h, lines);
  if (r.check.failed()) throw std::runtime_error(r.check.message.toStdString());
  return {r.number, count};
}

// The kinds this program saves, by the header table the test checks them in. A kind added to
// the program joins here with its save.
struct KindSave {
  const char* header;
  std::function<Saved(Context&)> save;
};
const std::vector<KindSave>& kinds() {
  static const std::vector<KindSave> all{{"UIn_CG", savePurchase}};
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DB KEY SEED REPORT\n", argv[0]);
    return 2;
  }
  try {
    auto db = rx::Db::open(QString::fromUtf8(argv[1]), QByteArray(argv[2]));
    db->exec(QStringLiteral("PRAGMA cache_size=8"));
    rx::Session session(*db, QString());
    session.clock = [] { return QDate(2024, 3, 15); };
    session.logIn(QStringLiteral("管理员"));
    session.readSettings();
    const int seed = QByteArray(argv[3]).toInt();
    QRandomGenerator random(static_cast<quint32>(seed));
    Context c{session, random, {}, {}, seed};
    const rx::ResultSet a = db->query(QStringLiteral("select ID, theNum, AName from UArticle"));
    for (int r = 0; r < a.size(); ++r)
      c.articles.push_back({a.integer(r, "ID"), a.text(r, "theNum"), a.text(r, "AName")});
    const rx::ResultSet s = db->query(QStringLiteral("select ID, SName from SStorage"));
    for (int r = 0; r < s.size(); ++r)
      c.storages.push_back({s.integer(r, "ID"), s.text(r, "SName")});
    if (c.articles.size() < 10 || c.storages.empty()) throw std::runtime_error("no articles");

    const int report = ::open(argv[4], O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (report < 0) throw std::runtime_error("cannot write the report");
    for (;;) {
      const KindSave& kind = kinds()[random.bounded(static_cast<quint32>(kinds().size()))];
      const Saved saved = kind.save(c);
      ++c.saved;
      // One write per document: a kill leaves a line whole or absent.
      const QByteArray line = QStringLiteral("%1 %2 %3\n")
                                  .arg(QString::fromLatin1(kind.header), saved.number)
                                  .arg(saved.lines)
                                  .toUtf8();
      if (::write(report, line.constData(), static_cast<size_t>(line.size())) != line.size())
        throw std::runtime_error("cannot write the report");
      std::printf("saved\n");
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
