#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "documents/DocumentPrint.h"
#include "report/PdfTextLayer.h"
#include "report/Report.h"
#include "support/KindNames.h"
#include "support/TestDb.h"

namespace rx::report {
namespace {

// Runs a command-line tool and returns its standard output; fails the test when it cannot run.
QString run(const QString& program, const QStringList& args) {
  const QString exe = QStandardPaths::findExecutable(program);
  EXPECT_FALSE(exe.isEmpty()) << program.toStdString() << " is not installed (see scripts/deps)";
  if (exe.isEmpty()) return {};
  QProcess p;
  p.start(exe, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Keeps the rendered files when RONGXI_KEEP_PRINTS names a folder (used for the pictures in
// docs/).
void keep(const QString& file) {
  const QString dir = qEnvironmentVariable("RONGXI_KEEP_PRINTS");
  if (dir.isEmpty()) return;
  const QString target = QDir(dir).filePath(QFileInfo(file).fileName());
  QFile::remove(target);
  QFile::copy(file, target);
}

class Print : public ::testing::Test {
 protected:
  void SetUp() override {
    db().exec("UPDATE SUnit SET UName=?", {QStringLiteral("榕溪实验学校")});
    db().exec("INSERT INTO SStorage(SName) VALUES('一号仓库')");
    storage = db().lastInsertId();
    db().exec("INSERT INTO SStorage(SName) VALUES('二号仓库')");
    storage2 = db().lastInsertId();
    db().exec("INSERT INTO UMerchant(MName, MPhone) VALUES('福州文具批发部', '0591-1234567')");
    merchant = db().lastInsertId();
  }
  Db& db() { return t.db(); }

  qint64 article(const QString& code, const QString& name, const QString& standard,
                 const QString& unit, double price,
                 const QString& type = QStringLiteral("办公用品")) {
    db().exec(
        "INSERT INTO UArticle(theNum, AType, AName, AStandard, AUnit, APrice, thePY, theDate) "
        "VALUES(?,?,?,?,?,?,'','2024-03-15')",
        {code, type, name, standard, unit, price});
    return db().lastInsertId();
  }

  // A purchase receipt whose lines were saved out of myID order, with a gap in myID and one
  // deleted line.
  void purchaseFixture() {
    const qint64 pen = article("2403150001", "中性笔", "0.5mm 黑色", "支", 2.5);
    const qint64 paper = article("2403150002", "复印纸", "A4 70g", "箱", 1234.5);
    const qint64 folder = article("2403150003", "文件夹", "蓝色", "个", 8);
    const qint64 stapler = article("2403150004", "订书机", "", "台", 35);
    db().exec(
        "INSERT INTO UIn_CG(theNum, theUser, myDate, theCGPro, theBGPro, MID, SID, Remark, "
        "theDate, "
        "theDel, SName) VALUES('2403150001','管理员','2024-03-14','张三','李四',?,?,'开学备货',"
        "'2024-03-15',0,'一号仓库')",
        {merchant, storage});
    const auto line = [&](qint64 aid, double price, double count, int myId, int del,
                          const QString& remark) {
      db().exec(
          "INSERT INTO UIn_CG_Bill(theNum, AID, APrice, theCount, SID, Remark, myID, theDel) "
          "VALUES('2403150001',?,?,?,?,?,?,?)",
          {aid, price, count, storage, remark, myId, del});
    };
    line(folder, 8, 10, 4, 0, "");
    line(paper, 1234.5, 2.5, 1, 0, "急用");
    line(stapler, 35, 1, 3, 1, "");  // deleted: never printed
    line(pen, 2.5, 5, 2, 0, "");
  }

  // One document of every kind, number 2403150001, each with one line of article a: two at
  // 12.50 (storage one; the return into storage two).
  void everyKindFixture(qint64 a) {
    const auto header = [&](const QString& table, const QString& columns, const QVariantList& v) {
      QString marks;
      for (int i = 0; i < v.size(); ++i) marks += i ? ",?" : "?";
      db().exec("INSERT INTO " + table + "(theNum,theUser,myDate,Remark,theDate,theDel," + columns +
                    ") VALUES('2403150001','管理员','2024-03-10','备注文字','2024-03-15',0," +
                    marks + ")",
                v);
    };
    header("USQ", "theSQPro,theBGPro,DName", {"申请甲", "经办乙", "总务处"});
    db().exec(
        "INSERT INTO USQ_Bill(theNum,AID,APrice,theCount,Remark,myID,theDel) "
        "VALUES('2403150001',?,12.5,2,'',1,0)",
        {a});
    header("UOut_LY", "theLYPro,theBGPro,DName,SName", {"领用甲", "经办乙", "总务处", "一号仓库"});
    header("UOut_JC", "theLYPro,thePZPro,theBGPro,DName,SName",
           {"借用甲", "审批丙", "经办乙", "总务处", "一号仓库"});
    header("UOut_BS", "thePZPro,theBGPro,SName", {"审批丙", "经办乙", "一号仓库"});
    header("UIn_BY", "thePZPro,theBGPro,SName", {"审批丙", "经办乙", "一号仓库"});
    for (const char* table : {"UOut_LY_Bill", "UOut_JC_Bill", "UOut_BS_Bill", "UIn_BY_Bill"})
      db().exec(QString("INSERT INTO %1(theNum,AID,SID,theCount,Remark,myID,thePrice,theDel) "
                        "VALUES('2403150001',?,?,2,'',1,12.5,0)")
                    .arg(table),
                {a, storage});
    header("UIn_GH", "theGHPro,theBGPro", {"归还甲", "经办乙"});
    db().exec(
        "INSERT INTO UIn_GH_Bill(theNum,AID,SID,theCount,Remark,myID,theDel) "
        "VALUES('2403150001',?,?,2,'',1,0)",
        {a, storage2});
    header("UDB", "DBName,RKName,theBGPro", {"一号仓库", "二号仓库", "经办乙"});
    db().exec(
        "INSERT INTO UDB_Bill(theNum,AID,theCount,thePrice,Remark,myID,DBID,RKID,theDel) "
        "VALUES('2403150001',?,2,12.5,'',1,?,?,0)",
        {a, storage, storage2});
  }

  test::TestDb t;
  qint64 storage = 0, storage2 = 0, merchant = 0;
  QTemporaryDir dir;
};

TEST(ReportMoney, TwoDecimalsWithThousandsSeparators) {
  const std::pair<double, const char*> cases[] = {
      {1234.5, "1,234.50"},   {0, "0.00"},
      {7.5, "7.50"},          {999, "999.00"},
      {1000, "1,000.00"},     {1234567.891, "1,234,567.89"},
      {-0.5, "-0.50"},        {-1234.5, "-1,234.50"},
      {0.004, "0.00"},        {-0.004, "0.00"},
      {100000, "100,000.00"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(moneyText(value), QString(text)) << value;
}

TEST_F(Print, PurchaseReceiptPdfReadsAsTheForm) {
  purchaseFixture();
  const Report r = printDocument(db(), docs::Kind::Purchase, "2403150001");
  EXPECT_EQ(r.name, "frxR_CG");
  EXPECT_EQ(r.templateName, "Print/cg.rf3");
  EXPECT_EQ(r.suggestedFileName(), "cg-2403150001.pdf");
  ASSERT_EQ(r.pages.size(), 1u);

  const QString pdf = dir.filePath("cg-2403150001.pdf");
  ASSERT_TRUE(savePdf(r, pdf));
  keep(pdf);
  // Read as it stands: a search for 入库 must find 入库.
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  for (const char* expected : {"榕溪实验学校物品采购入库单",
                               "商家名称：福州文具批发部",
                               "编号：2403150001",
                               "采购日期：2024-03-14",
                               "采购人：张三",
                               "经办人：李四",
                               "入库仓库：一号仓库",
                               "备注：开学备货",
                               "采购人签字：",
                               "经办人签字：",
                               "合计",
                               "序号",
                               "物品编码",
                               "物品名称",
                               "规格",
                               "单位",
                               "单价",
                               "数量",
                               "金额",
                               "备注",
                               "1,234.50",
                               "3,086.25",
                               "急用",
                               "0.5mm 黑色"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                            << text.toStdString();
  }
  // Lines in myID order, the deleted one left out.
  const int paper = text.indexOf("复印纸"), pen = text.indexOf("中性笔"),
            folder = text.indexOf("文件夹");
  EXPECT_GE(paper, 0);
  EXPECT_LT(paper, pen);
  EXPECT_LT(pen, folder);
  EXPECT_FALSE(text.contains("订书机"));
  // 数量: shortest form; total 2.5 + 5 + 10; amount total 3086.25 + 12.5 + 80.
  EXPECT_TRUE(text.contains(QRegularExpression("2\\.5\\s+3,086\\.25")));
  EXPECT_TRUE(text.contains(QRegularExpression("2\\.50\\s+5\\s+12\\.50")));
  EXPECT_TRUE(text.contains(QRegularExpression("17\\.5\\s+3,178\\.75")));
  // The form is set in Arial, or a sans-serif face where the machine has none; never a Song
  // (serif) face.
  const QString fonts = run("pdffonts", {pdf});
  EXPECT_FALSE(fonts.contains("Serif", Qt::CaseInsensitive)) << fonts.toStdString();
  EXPECT_FALSE(fonts.contains("Song", Qt::CaseInsensitive)) << fonts.toStdString();
}

// Ideographs whose glyph the CJK font shares with a radical (入 ⼊, 文 ⽂, 人 ⼈, 一 ⼀, 工 ⼯ …)
// read in a saved PDF as the ideographs, in the regular and the bold face, and no radical code
// point is left in the text layer.
TEST_F(Print, SavedPdfTextIsTheDocumentText) {
  const qint64 a = article("2403150101", "入门文具", "人工", "一套", 3);
  const qint64 b = article("2403150102", "工人手册", "大小", "本", 4);
  db().exec("UPDATE SDJ SET theName='物品采购入库单' WHERE theT='UIn_CG'");
  db().exec(
      "INSERT INTO UIn_CG(theNum, theUser, myDate, theCGPro, theBGPro, MID, SID, Remark, theDate, "
      "theDel, SName) VALUES('2403150007','管理员','2024-03-14','文人','入口',?,?,"
      "'入库 文 人 一 工 口 女 子 山 水 火 木 目 日 月 力',"
      "'2024-03-15',0,'一号仓库')",
      {merchant, storage});
  int myId = 0;
  for (qint64 aid : {a, b})
    db().exec(
        "INSERT INTO UIn_CG_Bill(theNum, AID, APrice, theCount, SID, Remark, myID, theDel) "
        "VALUES('2403150007',?,1,1,?,'人力',?,0)",
        {aid, storage, ++myId});
  const Report r = printDocument(db(), docs::Kind::Purchase, "2403150007");
  const QString pdf = dir.filePath("text.pdf");
  ASSERT_TRUE(savePdf(r, pdf));
  keep(pdf);
  const QString text = run("pdftotext", {pdf, "-"});
  QString flat = text;
  flat.remove(QRegularExpression("\\s"));
  for (const QString& t : r.texts()) {
    QString expected = t;
    expected.remove(QRegularExpression("\\s"));
    EXPECT_TRUE(flat.contains(expected)) << t.toStdString() << "\n" << text.toStdString();
  }
  for (const QChar c : text)
    EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
        << "radical U+" << QString::number(c.unicode(), 16).toStdString() << " in the text";
  // The bold title too, and the file still opens as a valid PDF.
  EXPECT_TRUE(text.contains("榕溪实验学校物品采购入库单"));
  EXPECT_TRUE(run("pdfinfo", {pdf}).contains("Pages:"));
}

// The rewriting of one ToUnicode map: ranges broken where a code point changes, arrays mended in
// place, everything else kept.
TEST(PdfTextLayer, MendsRadicalsInRangesAndArrays) {
  const TextMap map{{0x2F0A, 0x5165}, {0x2F00, 0x4E00}, {0x2F01, 0x4E28}};
  const QByteArray head =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n1 begincodespacerange\n"
      "<0000> <FFFF>\nendcodespacerange\n";
  const QByteArray tail = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  const QByteArray cmap = head +
                          "3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<5546> <2F0A> "
                          "<0032> ]\n<0004> <0006> <2F00>\nendbfrange\n" +
                          tail;
  const QByteArray mended = mendToUnicodeMap(cmap, map);
  EXPECT_TRUE(mended.startsWith(head));
  EXPECT_TRUE(mended.endsWith(tail));
  EXPECT_TRUE(
      mended.contains("7 beginbfchar\n<0000> <0000>\n<0001> <5546>\n<0002> <5165>\n"
                      "<0003> <0032>\n<0004> <4E00>\n<0005> <4E28>\n<0006> <2F02>\n"
                      "endbfchar\n"))
      << mended.toStdString();
  // Nothing to mend: the very same bytes.
  const QByteArray plain = head + "1 beginbfrange\n<0001> <0002> <0041>\nendbfrange\n" + tail;
  EXPECT_EQ(mendToUnicodeMap(plain, map), plain);
  // Every radical with an ideograph as its compatibility form is known without a font.
  const TextMap radicals = radicalIdeographs();
  EXPECT_EQ(radicals.value(0x2F0A), 0x5165u);  // ⼊ 入
  EXPECT_EQ(radicals.value(0x2F42), 0x6587u);  // ⽂ 文
  EXPECT_EQ(radicals.value(0x2F08), 0x4EBAu);  // ⼈ 人
  EXPECT_EQ(radicals.size(), 214 + 2);         // the Kangxi radicals and ⺟ ⻳
}

TEST_F(Print, LabelSheetBarCodesDecodeToTheArticleCodes) {
  const QStringList codes{"2403150001", "2403150002", "A-100", "XJ2024", "7", "2403150123"};
  for (int i = 0; i < codes.size(); ++i)
    article(codes[i], QStringLiteral("物品%1").arg(i + 1), "规格" + QString::number(i), "个",
            12.5 * (i + 1), i % 2 ? "耗材" : "办公用品");
  article("ZZ-9", "不打印的物品", "", "个", 1, "其他");
  const Report r = PrintWPTM(db(), QStringLiteral(" AND (AType IN (?, ?))"),
                             {QStringLiteral("办公用品"), QStringLiteral("耗材")});
  EXPECT_EQ(r.templateName, "Print/tm.rf3");
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_TRUE(r.texts().contains("名称：物品1"));
  EXPECT_TRUE(r.texts().contains("单价：12.50"));
  EXPECT_FALSE(r.texts().join('\n').contains("不打印的物品"));

  const QString pdf = dir.filePath("tm.pdf");
  ASSERT_TRUE(savePdf(r, pdf));
  keep(pdf);
  run("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("tm")});
  const QString png = dir.filePath("tm.png");
  ASSERT_TRUE(QFile::exists(png));
  keep(png);
  QStringList decoded = run("zbarimg", {"--raw", "-q", "-Sdisable", "-Scode39.enable", png})
                            .split('\n', Qt::SkipEmptyParts);
  decoded.sort();
  QStringList expected = codes;
  expected.sort();
  EXPECT_EQ(decoded, expected);
}

TEST_F(Print, LabelsFillTheFirstColumnThenTheSecondThenANewPage) {
  for (int i = 0; i < 13; ++i) article(QString::number(1000 + i), "物品", "", "个", 1);
  const Report r = PrintWPTM(db());
  ASSERT_EQ(r.pages.size(), 2u);
  // Six labels of 40 mm fit a column; the seventh starts the second column at the top.
  const auto nameBox = [&](std::size_t page, int label) {
    int seen = 0;
    for (const Text& t : r.pages[page].texts)
      if (t.text.startsWith("名称：") && seen++ == label) return t.mm;
    return QRectF();
  };
  EXPECT_NEAR(nameBox(0, 5).top() - nameBox(0, 0).top(), 200, 1e-9);
  EXPECT_NEAR(nameBox(0, 6).left() - nameBox(0, 0).left(), 95, 1e-9);
  EXPECT_NEAR(nameBox(0, 6).top(), nameBox(0, 0).top(), 1e-9);
  EXPECT_NEAR(nameBox(1, 0).top(), nameBox(0, 0).top(), 1e-9);
  // An article code that Code 39 cannot carry still prints, with a note instead of bars.
  article("编码一", "中文编码", "", "个", 1);
  const Report bad = PrintWPTM(db(), " AND (theNum = ?)", {QStringLiteral("编码一")});
  EXPECT_TRUE(bad.pages.at(0).bars.empty());
  EXPECT_TRUE(bad.texts().contains("编码一（无法生成条码）"));
}

// The amount rules and header data of each kind, read from the prepared report.
TEST_F(Print, EveryKindPrintsItsHeaderLinesAndAmounts) {
  const qint64 a = article("2403150009", "扫帚", "竹制", "把", 20);  // current price 20
  everyKindFixture(a);
  struct Case {
    docs::Kind kind;
    const char* title;
    std::vector<const char*> texts;  // header texts and signatures
    const char* amount;              // 金额 of the line ("" when the form has none)
  };
  const Case cases[] = {
      {docs::Kind::Request,
       "榕溪实验学校物品申请单",
       {"申请日期：2024-03-10", "申请人：申请甲", "经办人：经办乙",
        "申请人签字：_____________________", "审批人签字：_____________________"},
       "25.00"},
      {docs::Kind::Requisition,
       "榕溪实验学校物品领用出库单",
       {"领用日期：2024-03-10", "出库仓库：一号仓库", "领用人：领用甲",
        "领用人签字：_____________________"},
       "25.00"},
      {docs::Kind::Loan,
       "榕溪实验学校物品借用出库单",
       {"借用日期：2024-03-10", "出库仓库：一号仓库", "借用人：借用甲", "审批人：审批丙"},
       "25.00"},
      {docs::Kind::Return,
       "榕溪实验学校物品归还入库单",
       {"归还日期：2024-03-10", "归还人：归还甲", "入库仓库", "二号仓库",
        "归还人签字：_____________________"},
       ""},
      {docs::Kind::Transfer,
       "榕溪实验学校物品调拨单",
       {"调拨日期：2024-03-10", "调拨仓库：一号仓库", "入库仓库：二号仓库",
        "申请人签字：_____________________"},
       "25.00"},
      {docs::Kind::WriteOff,
       "榕溪实验学校物品报损出库单",
       {"报损日期：2024-03-10", "出库仓库：一号仓库", "审批人：审批丙"},
       "25.00"},
      {docs::Kind::Surplus,
       "榕溪实验学校物品报溢入库单",
       {"报溢日期：2024-03-10", "入库仓库：一号仓库", "审批人：审批丙"},
       "25.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const Report r = printDocument(db(), c.kind, "2403150001");
    SCOPED_TRACE(r.name.toStdString());
    if (!qEnvironmentVariableIsEmpty("RONGXI_KEEP_PRINTS")) {
      const QString pdf = dir.filePath(r.suggestedFileName());
      ASSERT_TRUE(savePdf(r, pdf));
      keep(pdf);
    }
    const QStringList texts = r.texts();
    EXPECT_EQ(r.title, QString::fromUtf8(c.title));
    EXPECT_TRUE(texts.contains(QString::fromUtf8(c.title)));
    EXPECT_TRUE(texts.contains("编号：2403150001"));
    EXPECT_TRUE(texts.contains("备注：备注文字"));
    for (const char* s : c.texts) EXPECT_TRUE(texts.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(texts.contains("扫帚"));
    if (*c.amount) {
      // 单价 and 金额 are the line's own: 12.50 × 2, whatever the article costs now.
      EXPECT_TRUE(texts.contains("12.50"));
      EXPECT_EQ(texts.count(c.amount), 2) << "line and total";
    } else {
      EXPECT_FALSE(texts.contains("单价"));
      EXPECT_FALSE(texts.contains("金额"));
    }
  }
}

// Suppliers, storages and articles may be deleted while documents name them: the documents
// still print every line and their totals, with empty texts where the masters were.
TEST_F(Print, AStoredDocumentPrintsWholeAfterItsMastersAreDeleted) {
  everyKindFixture(article("2403150009", "扫帚", "竹制", "把", 20));
  purchaseFixture();
  for (const char* table : {"UArticle", "SStorage", "UMerchant"})
    db().exec(QStringLiteral("DELETE FROM %1").arg(table));

  for (const docs::Kind kind :
       {docs::Kind::Request, docs::Kind::Purchase, docs::Kind::Requisition, docs::Kind::Loan,
        docs::Kind::Return, docs::Kind::Transfer, docs::Kind::WriteOff, docs::Kind::Surplus}) {
    const Report r = printDocument(db(), kind, "2403150001");
    SCOPED_TRACE(r.name.toStdString());
    const QStringList texts = r.texts();
    EXPECT_TRUE(texts.contains("编号：2403150001"));
    EXPECT_FALSE(texts.contains("扫帚"));
    if (r.name == "frxR_CG") {
      EXPECT_TRUE(texts.contains("商家名称："));
      EXPECT_TRUE(texts.contains("入库仓库："));
      EXPECT_TRUE(texts.contains("采购人：张三"));
      for (const char* line : {"3,086.25", "12.50", "80.00"}) EXPECT_TRUE(texts.contains(line));
      EXPECT_TRUE(texts.contains("17.5"));
      EXPECT_TRUE(texts.contains("3,178.75"));
    } else if (r.name == "frxR_GH") {
      EXPECT_EQ(texts.count("2"), 2) << "line and total";
    } else {
      EXPECT_TRUE(texts.contains("12.50"));
      EXPECT_EQ(texts.count("25.00"), 2) << "line and total";
    }
  }
  // Header data the form takes from a storage now gone is empty, the rest stays.
  const QStringList loan = printDocument(db(), docs::Kind::Loan, "2403150001").texts();
  EXPECT_TRUE(loan.contains("借用人：借用甲"));
}

TEST_F(Print, EdgeCasesOfTheDocumentForm) {
  purchaseFixture();
  // A number that matches nothing: the form with its title and no values.
  Report none = printDocument(db(), docs::Kind::Purchase, "9999999999");
  EXPECT_EQ(none.title, "榕溪实验学校物品采购入库单");
  EXPECT_TRUE(none.texts().contains("编号："));
  EXPECT_TRUE(none.texts().contains("商家名称："));
  EXPECT_FALSE(none.texts().contains("复印纸"));

  // All lines deleted: header, no line rows, zero totals.
  db().exec("UPDATE UIn_CG_Bill SET theDel=1");
  Report empty = printDocument(db(), docs::Kind::Purchase, "2403150001");
  EXPECT_TRUE(empty.texts().contains("商家名称：福州文具批发部"));
  EXPECT_FALSE(empty.texts().contains("复印纸"));
  EXPECT_TRUE(empty.texts().contains("0.00"));

  // Without its title row only the organisation name stands in the title.
  db().exec("DELETE FROM SDJ WHERE theT='UIn_CG'");
  EXPECT_EQ(printDocument(db(), docs::Kind::Purchase, "2403150001").title, "榕溪实验学校");
}

TEST_F(Print, LongDocumentsRepeatThePageHeaderAndNumberThePages) {
  db().exec(
      "INSERT INTO UIn_CG(theNum, theUser, myDate, theCGPro, theBGPro, MID, SID, Remark, theDate, "
      "theDel, SName) VALUES('2403150002','管理员','2024-03-15','张三','李四',?,?,'',"
      "'2024-03-15',0,'一号仓库')",
      {merchant, storage});
  for (int i = 1; i <= 80; ++i) {
    const qint64 a =
        article(QString::number(5000 + i), QStringLiteral("物品%1").arg(i), "", "个", i);
    db().exec(
        "INSERT INTO UIn_CG_Bill(theNum, AID, APrice, theCount, SID, Remark, myID, theDel) "
        "VALUES('2403150002',?,?,1,?,'',?,0)",
        {a, i, storage, i});
  }
  const Report r = printDocument(db(), docs::Kind::Purchase, "2403150002");
  ASSERT_EQ(r.pages.size(), 2u);
  for (std::size_t p = 0; p < r.pages.size(); ++p) {
    QStringList texts;
    for (const Text& t : r.pages[p].texts) texts << t.text;
    EXPECT_TRUE(texts.contains("榕溪实验学校物品采购入库单"));
    EXPECT_TRUE(texts.contains("编号：2403150002"));
    EXPECT_TRUE(texts.contains("物品名称"));
    EXPECT_TRUE(texts.contains(QStringLiteral("第 %1 页 共 2 页").arg(p + 1)));
    // Rows and rules stay inside the frame (bottom 287 mm); only the page number stands below.
    const QString pageNumber = QStringLiteral("第 %1 页 共 2 页").arg(p + 1);
    for (const Text& t : r.pages[p].texts) {
      EXPECT_GE(t.mm.top(), 10 - 1e-9) << t.text.toStdString();
      EXPECT_LE(t.mm.bottom(), t.text == pageNumber ? 297 - 4 : 287 + 1e-9) << t.text.toStdString();
    }
    for (const Rule& rule : r.pages[p].rules)
      EXPECT_LE(std::max(rule.mm.y1(), rule.mm.y2()), 287 + 1e-9) << p;
  }
  EXPECT_TRUE(r.texts().contains("80"));
  EXPECT_TRUE(r.texts().contains("3,240.00"));  // 1 + 2 + … + 80
  EXPECT_TRUE(r.texts().contains("采购人签字：_____________________"));
}

TEST_F(Print, SavePdfReportsAFileThatCannotBeWritten) {
  purchaseFixture();
  EXPECT_FALSE(savePdf(printDocument(db(), docs::Kind::Purchase, "2403150001"),
                       dir.filePath("no/such/folder/x.pdf")));
}

}  // namespace
}  // namespace rx::report
