// Scanner entry on the entry screens: a code typed at a scanner's pace and ended by Enter adds
// its article (or more of it), a code typed by hand still searches, and the codes printed on our
// own labels scan back to their articles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "documents/ArticleSearch.h"
#include "documents/DocFixtures.h"
#include "documents/DocumentPrint.h"
#include "documents/ui/EntryScreen.h"
#include "report/Report.h"
#include "support/KindNames.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/FinderDialog.h"
#include "ui/ScanKeys.h"

namespace rx::ui {
namespace {

using docs::ColCode;
using docs::ColCount;
using docs::ColName;

// The scan detection's clock, moved on by the test alone.
struct TestClock {
  qint64 now = 1000;
  ScanKeys::Clock saved = ScanKeys::clock();
  TestClock() {
    ScanKeys::clock() = [this] { return now; };
  }
  ~TestClock() { ScanKeys::clock() = saved; }

  // Types the text ms milliseconds per key, then Enter (the last key's pace too).
  void type(QWidget* w, const QString& text, int ms, bool enter = true) {
    for (const QChar c : text) {
      now += ms;
      test::press(w, test::keyFor(c), QString(c));
    }
    if (!enter) return;
    now += ms;
    test::enter(w);
  }
};

TEST(ScanKeys, TheWholeCodeWithinTheTimePerKeyIsAScan) {
  TestClock clock;
  struct Case {
    const char* what;
    std::vector<int> gaps;  // ms before each key; the last is Enter
    QString text;           // what the box holds at Enter
    bool scanned;
  };
  const Case cases[] = {
      {"a scanner", {0, 4, 4, 4, 4, 4}, "A0001", true},
      {"a slow scanner, still within 50 ms a key overall", {0, 90, 10, 10, 10, 10}, "A0001", true},
      {"a fast typist", {0, 120, 110, 130, 100, 150}, "A0001", false},
      {"typed before, the tail scanned", {0, 300, 300, 300, 4, 4, 4, 4, 4}, "12*A0001", true},
      {"the box holds more than the run typed", {0, 4, 4}, "A0001", false},
      {"nothing typed", {0}, "", false},
  };
  for (const Case& c : cases) {
    ScanKeys keys;
    for (std::size_t i = 0; i + 1 < c.gaps.size(); ++i) {
      clock.now += c.gaps[i];
      keys.typed();
    }
    clock.now += c.gaps.back();
    EXPECT_EQ(keys.scanned(c.text), c.scanned) << c.what;
    keys.setPace(false, 50);
    EXPECT_FALSE(keys.scanned(c.text)) << c.what << ": scanning off";
  }
  // A slower pace set takes slower scanners.
  ScanKeys keys;
  keys.setPace(true, 200);
  for (int i = 0; i < 3; ++i) {
    clock.now += 120;
    keys.typed();
  }
  EXPECT_TRUE(keys.scanned("A01"));
  keys.reset();
  EXPECT_FALSE(keys.scanned("A01"));
}

class ScanEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = test::addStorage(t.db(), "主仓库");
    test::useSettings(t.session(), QString::number(main), "李四");
    t.session().settings.theFKC = false;  // issues are checked against the stock
    pen = test::addArticle(t.db(), "0001", "中性笔", "ZXB", 2.5);
    paper = test::addArticle(t.db(), "0002", "打印纸", "DYZ", 25);
    test::addStock(t.db(), pen, main, 12);
    test::addStock(t.db(), paper, main, 5);
    context.session = &t.session();
  }
  std::unique_ptr<EntryScreen> screen(docs::Kind kind) {
    auto s = std::make_unique<EntryScreen>(context, docs::documentKind(kind), nullptr);
    s->show();
    QApplication::setActiveWindow(s.get());
    s->StringGrid1->setFocus();
    return s;
  }
  QStringList line(EntryScreen& s, int l) {
    return {s.lines().cell(l, ColCode), s.lines().cell(l, ColCount)};
  }

  test::TestDb t;
  test::ScriptedPrompt prompt;
  TestClock clock;
  ScreenContext context;
  qint64 main = 0, pen = 0, paper = 0;
};

TEST_F(ScanEntryTest, ScansAddLinesAndQuantitiesWhileTypedCodesStillSearch) {
  auto s = screen(docs::Kind::Requisition);
  LineGrid* grid = s->StringGrid1;
  const auto cursor = [&] { return std::pair(grid->currentLine(), grid->currentColumn()); };

  clock.type(grid, "0001", 5);
  EXPECT_EQ(line(*s, 1), (QStringList{"0001", "1"}));
  EXPECT_EQ(s->lines().cell(1, ColName), "中性笔");
  EXPECT_EQ(cursor(), std::pair(2, int(ColCode)));  // ready for the next scan
  // The same code again: more on its line, no second line and no "已选择".
  clock.type(grid, "0001", 5);
  EXPECT_EQ(line(*s, 1), (QStringList{"0001", "2"}));
  EXPECT_TRUE(s->lines().cell(2, ColCode).isEmpty());
  EXPECT_EQ(cursor(), std::pair(2, int(ColCode)));
  clock.type(grid, "3*0001", 5);
  EXPECT_EQ(line(*s, 1), (QStringList{"0001", "5"}));
  // The quantity typed by hand, then the code scanned.
  clock.type(grid, "4*", 300, false);
  clock.type(grid, "0002", 5);
  EXPECT_EQ(line(*s, 2), (QStringList{"0002", "4"}));
  EXPECT_EQ(cursor(), std::pair(3, int(ColCode)));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(prompt.beeps, 0);

  // Refused with the kind's message and the error sound; nothing added.
  clock.type(grid, "2*0002", 5);
  EXPECT_EQ(prompt.lastMessage(),
            "0002 打印纸 的库存不足，不能领用！\n主仓库 现有库存 5，本单数量 6。");
  EXPECT_EQ(prompt.beeps, 1);
  clock.type(grid, "0009", 5);
  EXPECT_EQ(prompt.lastMessage(), "物品不存在或已选择！请重新录入！");
  EXPECT_EQ(prompt.beeps, 2);
  EXPECT_EQ(line(*s, 2), (QStringList{"0002", "4"}));
  EXPECT_EQ(line(*s, 3), (QStringList{"", ""}));
  EXPECT_EQ(cursor(), std::pair(3, int(ColCode)));

  // Typed by hand, a code searches as it always did: the article already on a line is not
  // offered again, and no sound is made.
  clock.type(grid, "0001", 200);
  EXPECT_EQ(prompt.lastMessage(), "物品不存在或已选择！请重新录入！");
  EXPECT_EQ(prompt.beeps, 2);
  EXPECT_EQ(s->lines().filledLines(), (std::vector<int>{1, 2}));

  // With scanning off in the settings a fast code is a search too: the one match fills the
  // line and the cursor goes on to its 数量.
  t.session().settings.theSM = false;
  auto off = screen(docs::Kind::Requisition);
  clock.type(off->StringGrid1, "0001", 5);
  EXPECT_EQ(line(*off, 1), (QStringList{"0001", "1"}));
  EXPECT_EQ(off->StringGrid1->currentColumn(), ColCount);
}

// A code scanned while an article finder is open picks that article's row.
TEST_F(ScanEntryTest, AScanIntoAnOpenFinderPicksTheScannedArticle) {
  auto s = screen(docs::Kind::Request);
  int shown = 0;
  const auto scanInto = [&](const QString& code) {
    prompt.dialogs.push_back([&, code](QDialog* d) {
      ++shown;
      auto* finder = static_cast<FinderDialog*>(d);
      finder->DBGrid1->setCurrentIndex(finder->DBGrid1->model()->index(0, 1));
      clock.type(finder->DBGrid1, code, 5);
      return d->result();
    });
  };
  scanInto("0009");  // no such row: the sound, and the finder stays open (closed by the test)
  clock.type(s->StringGrid1, "0", 300);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(prompt.beeps, 1);
  EXPECT_TRUE(s->lines().filledLines().empty());
  scanInto("0002");
  s->StringGrid1->setCurrentCell(1, ColCode);
  clock.type(s->StringGrid1, "", 300);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(line(*s, 1), (QStringList{"0002", "1"}));
}

QString run(const QString& program, const QStringList& args) {
  const QString exe = QStandardPaths::findExecutable(program);
  EXPECT_FALSE(exe.isEmpty()) << program.toStdString() << " is not installed (see scripts/deps)";
  if (exe.isEmpty()) return {};
  QProcess p;
  p.start(exe, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The label sheet printed for the articles, read back by a scanner program, and each code typed
// into a request's grid as a scanner types it: one line per article, a second scan adds one.
TEST_F(ScanEntryTest, CodesOnOurOwnLabelsScanBackToTheirArticles) {
  test::addArticle(t.db(), "A-100", "订书机", "DSJ", 18);
  test::addArticle(t.db(), "XJ2024", "插线板", "CXB", 45);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("tm.pdf");
  ASSERT_TRUE(report::savePdf(report::PrintWPTM(t.db()), pdf));
  run("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("tm")});
  QStringList decoded =
      run("zbarimg", {"--raw", "-q", "-Sdisable", "-Scode39.enable", dir.filePath("tm.png")})
          .split('\n', Qt::SkipEmptyParts);
  decoded.sort();
  ASSERT_EQ(decoded, (QStringList{"0001", "0002", "A-100", "XJ2024"}));

  auto s = screen(docs::Kind::Request);
  for (const QString& code : decoded) clock.type(s->StringGrid1, code, 3);
  clock.type(s->StringGrid1, decoded.first(), 3);
  EXPECT_TRUE(prompt.messages.empty());
  ASSERT_EQ(s->lines().filledLines(), (std::vector<int>{1, 2, 3, 4}));
  const QStringList names{"中性笔", "打印纸", "订书机", "插线板"};
  for (int l = 1; l <= 4; ++l) {
    EXPECT_EQ(s->lines().cell(l, ColCode), decoded[l - 1]);
    EXPECT_EQ(s->lines().cell(l, ColName), names[l - 1]);
    EXPECT_EQ(s->lines().cell(l, ColCount), l == 1 ? "2" : "1");
  }
}

}  // namespace
}  // namespace rx::ui
