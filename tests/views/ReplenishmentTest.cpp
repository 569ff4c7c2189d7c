// The request the stock list proposes: which rows, how much, rounded how.
#include <gtest/gtest.h>

#include "documents/DocFixtures.h"
#include "documents/DocumentSave.h"
#include "documents/RequestTakeover.h"
#include "support/KindNames.h"
#include "support/TestDb.h"
#include "views/Replenishment.h"
#include "views/StockList.h"

namespace rx::views {
namespace {

// Each case feeds one stock row alone to proposeReplenishment and checks whether a line comes out,
// its quantity, and that the line's price is copied from the row.
TEST(Replenishment, ThresholdsAndStocksGiveTheLinesAndQuantities) {
  struct Case {
    const char* what;
    StockRow row;
    double quantity;  // -1: no line
  };
  // Builds a row with warnings on by default; the price 1.5 × id differs per article, so a price
  // taken from the wrong row would show.
  const auto row = [](qint64 id, double stock, double min, double safe, double max,
                      const char* unit = "个", bool warns = true) {
    StockRow r;
    r.articleId = id;
    r.code = QString::number(id);
    r.unit = QString::fromUtf8(unit);
    r.price = 1.5 * id;
    r.stock = stock;
    r.warns = warns;
    r.minimum = min;
    r.safe = safe;
    r.maximum = max;
    return r;
  };
  // Worked numbers: stock 5 under minimum 10 asks 30 − 5 = 25, and stock 10 or 19, between minimum
  // and safe stock, also fills to the maximum (20 and 11); with no maximum (0) the target is safe
  // stock, 8 − 3 = 5; 10 − 2.5 = 7.5 rounds up to 8 for a whole unit; −3 fills to 10 − (−3) = 13;
  // a maximum of 12 under stock 15 would give −3 and yields no line.
  const Case cases[] = {
      {"below the minimum: up to the maximum", row(1, 5, 10, 20, 30), 25},
      {"at the minimum, below safe stock", row(2, 10, 10, 20, 30), 20},
      {"just below safe stock", row(3, 19, 10, 20, 30), 11},
      {"at safe stock: in no band", row(4, 20, 10, 20, 30), -1},
      {"above safe stock", row(5, 25, 10, 20, 30), -1},
      {"warnings off for the article", row(6, 0, 10, 20, 30, "个", false), -1},
      {"no maximum: up to safe stock", row(7, 3, 5, 8, 0), 5},
      {"a whole unit rounds up", row(8, 2.5, 5, 8, 10), 8},
      {"a unit of measure keeps the fraction", row(9, 2.5, 5, 8, 10, "千克"), 7.5},
      {"below zero", row(10, -3, 0, 5, 10, "支"), 13},
      {"a maximum below the stock asks for nothing", row(11, 15, 10, 20, 12), -1},
  };
  for (const Case& c : cases) {
    const auto lines = proposeReplenishment({c.row});
    // A negative expected quantity marks a case that must produce no line at all.
    if (c.quantity < 0) {
      EXPECT_TRUE(lines.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].articleId, c.row.articleId) << c.what;
    EXPECT_EQ(lines[0].quantity, c.quantity) << c.what;
    EXPECT_EQ(lines[0].price, c.row.price) << c.what;
  }
  // One line per article, its rows of every storage summed, in the order articles first appear.
  const auto lines =
      proposeReplenishment({row(2, 12, 10, 20, 30), row(1, 5, 10, 20, 30), row(2, 5, 10, 20, 30),
                            row(3, 1.2, 5, 8, 0, "米"), row(3, 1.1, 5, 8, 0, "米")});
  // Quantities are summed per row, not computed from summed stock: article 2 gets (30 − 12) + (30
  // − 5) = 43 rather than 30 − 17 = 13, and article 3 gets (8 − 1.2) + (8 − 1.1) = 13.7.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].articleId, 2);
  EXPECT_EQ(lines[0].quantity, 43);
  EXPECT_EQ(lines[1].quantity, 25);
  EXPECT_EQ(lines[2].quantity, 13.7);
}

// An empty unit and an unlisted Latin one count as whole, while padded and upper-case spellings of
// measures still count as measures.
TEST(Replenishment, UnitsOfMeasureTakeFractionsEveryOtherUnitIsWhole) {
  for (const char* whole : {"个", "支", "箱", "包", "台", "把", "", "pcs"})
    EXPECT_TRUE(wholeUnit(QString::fromUtf8(whole))) << whole;
  for (const char* measure : {"千克", "公斤", "米", " 升 ", "KG", "m", "立方米"})
    EXPECT_FALSE(wholeUnit(QString::fromUtf8(measure))) << measure;
}

// The stock list marks the articles of open requests; a request saved into another document is
// no longer open.
TEST(Replenishment, ArticlesOnOpenRequestsAreMarkedUntilTheRequestIsConverted) {
  // Each of the three articles holds one unit in one storage so that all of them appear in the
  // stock list.
  test::TestDb t;
  test::useSettings(t.session());
  Db& db = t.db();
  const qint64 store = test::addStorage(db, "甲仓库");
  const qint64 glue = test::addArticle(db, "0001", "胶水", "JS", 4);
  const qint64 tape = test::addArticle(db, "0002", "胶带", "JD", 3);
  const qint64 pins = test::addArticle(db, "0003", "图钉", "TD", 1);
  for (const qint64 a : {glue, tape, pins}) test::addStock(db, a, store, 1);
  // Writes a request header with its deletion flag and converted number, plus one line of quantity
  // 1 for the article.
  const auto request = [&](const char* number, qint64 article, int del, const char* converted) {
    db.exec("insert into USQ(theNum,theDel,ZHNum) values(?,?,?)", {number, del, converted});
    db.exec("insert into USQ_Bill(theNum,AID,theCount,theDel,myID) values(?,?,1,0,1)",
            {number, article});
  };
  request("2403150001", glue, 0, "");
  request("2403150002", tape, 0, "2403150009");  // converted
  request("2403150003", pins, 1, "");            // deleted
  // Reads the stock list with warnings on and joins each code to its 已申购 cell; sorting makes the
  // comparison independent of row order.
  const auto marks = [&] {
    const query::QueryDescriptor& d = stockList(true);
    const ResultSet rs = query::run(db, d, query::initialValues(d, QDate(2024, 3, 10)));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.text(r, "物品编码") + rs.text(r, "已申购");
    out.sort();
    return out;
  };
  // Only the live, unconverted request marks its article; the converted request and the deleted
  // one mark nothing.
  EXPECT_EQ(marks(), (QStringList{"0001是", "0002", "0003"}));

  // A requisition saved from the open request converts it.
  const docs::DocumentKind& k = docs::documentKind(docs::Kind::Requisition);
  docs::LineModel lines(k);
  // Takes the request's lines into a requisition and fills a stock cell of the taken-over line
  // before saving.
  docs::takeOverRequestLines(t.session(), lines, "2403150001");
  lines.setCell(1, k.grid.stockColumn, "1");
  docs::DocumentHeader h = test::documentHeader(k, QDate(2024, 3, 10), store, 0);
  // Naming the source request on the header is what makes the save write the new document number
  // into the request's ZHNum, as the next check shows.
  h.sourceRequest = "2403150001";
  const docs::SaveResult saved = docs::DocumentSave(t.session(), k, nullptr).save(h, lines);
  ASSERT_FALSE(saved.check.failed()) << saved.check.message.toStdString();
  EXPECT_EQ(db.scalar("select ZHNum from USQ where theNum='2403150001'").toString(), saved.number);
  // With ZHNum set, the glue's request counts as converted, so no article stays marked.
  EXPECT_EQ(marks(), (QStringList{"0001", "0002", "0003"}));
}

}  // namespace
}  // namespace rx::views
