// Reading the sheet of an import: the same rows from .xls, .xlsx and .csv, cells as the user sees
// them, and a clear refusal of files that are not workbooks.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "exchange/SheetReader.h"

namespace rx::exchange {
namespace {

QString fixture(const QString& name) {
  return QStringLiteral(RONGXI_SOURCE_DIR "/tests/exchange/fixtures/") + name;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

TEST(SheetReader, XlsCellsReadAsTheUserSeesThem) {
  const Sheet s = readSheet(fixture("articles.xls"));
  EXPECT_EQ(s.header,
            QStringList({"物品编码", "物品分类", "物品名称", "规格", "单位", "单价", "库存数量",
                         "备注", "库存预警", "最低库存", "安全库存", "最高库存"}));
  ASSERT_EQ(s.size(), 7);
  EXPECT_EQ(s.rowNumbers, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  const auto cell = [&](int row, const char* title) {
    return s.rows[static_cast<size_t>(row)][s.column(QString::fromUtf8(title))];
  };
  EXPECT_EQ(cell(0, "物品编码"), "0001");  // typed as text: the zeros stay
  EXPECT_EQ(cell(0, "单价"), "2.5");
  EXPECT_EQ(cell(0, "库存数量"), "100");  // a whole number has no ".0"
  EXPECT_EQ(cell(2, "物品编码"), "");     // an empty cell is empty text
  EXPECT_EQ(cell(2, "单价"), "30");       // written as 30.0
  EXPECT_EQ(cell(5, "备注"), "2024-03-15");
  EXPECT_EQ(cell(6, "单价"), "0.3");
  EXPECT_EQ(cell(6, "库存数量"), "12.5");
}

TEST(SheetReader, XlsxGivesTheSameRowsAsXlsAndFindsSheet1ByName) {
  // In the .xlsx fixture Sheet1 is the second sheet, after a sheet of notes.
  const Sheet xls = readSheet(fixture("articles.xls"));
  const Sheet xlsx = readSheet(fixture("articles.xlsx"));
  EXPECT_EQ(xlsx.header, xls.header);
  EXPECT_EQ(xlsx.rows, xls.rows);
  EXPECT_EQ(xlsx.rowNumbers, xls.rowNumbers);
}

TEST(SheetReader, AWorkbookIsToldByItsContentNotItsName) {
  QTemporaryDir dir;
  const QString renamed = writeFile(dir, "articles.xls", readBytes(fixture("articles.xlsx")));
  EXPECT_EQ(readSheet(renamed).rows, readSheet(fixture("articles.xls")).rows);
}

TEST(SheetReader, CsvInUtf8OrGbkWithQuotedCells) {
  const QString text = QStringLiteral(
      "物品编码,物品名称,单价,备注\r\n"
      "0001,签字笔,2.5,\"黑色,0.5mm\"\r\n"
      "\r\n"
      "0002,\"打印纸 \"\"A4\"\"\",25,\"两行\n备注\"\n"
      ",,,\n"
      "0003,尾行没有换行,1");
  QTemporaryDir dir;
  QStringEncoder gbk("GBK");
  const QByteArray gbkBytes = gbk(text);
  ASSERT_FALSE(gbk.hasError());
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {{"utf8", text.toUtf8()},
               {"utf8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
               {"gbk", gbkBytes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sheet s = readSheet(writeFile(dir, "a.csv", c.bytes));
    EXPECT_EQ(s.header, QStringList({"物品编码", "物品名称", "单价", "备注"}));
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s.rows[0], QStringList({"0001", "签字笔", "2.5", "黑色,0.5mm"}));
    EXPECT_EQ(s.rows[1], QStringList({"0002", "打印纸 \"A4\"", "25", "两行\n备注"}));
    EXPECT_EQ(s.rows[2], QStringList({"0003", "尾行没有换行", "1", ""}));
    // Rows as a spreadsheet shows the file: empty ones counted, a cell over two lines is one row.
    EXPECT_EQ(s.rowNumbers, (std::vector<int>{2, 4, 6}));
  }
}

TEST(SheetReader, FilesThatAreNoSheetAreRefusedWithAClearMessage) {
  QTemporaryDir dir;
  const QByteArray xls = readBytes(fixture("articles.xls"));
  const QByteArray xlsx = readBytes(fixture("articles.xlsx"));
  const struct {
    const char* what;
    QString path;
    QString says;
  } cases[] = {
      {"missing", dir.filePath("none.xls"), "不存在"},
      {"text named .xls", writeFile(dir, "text.xls", "物品编码,物品名称\n1,笔\n"),
       "不是 Excel 工作簿"},
      {"truncated .xls", writeFile(dir, "cut.xls", xls.left(xls.size() / 2)), "损坏"},
      {"garbage after the .xls mark",
       writeFile(dir, "junk.xls", xls.left(8) + QByteArray(600, 'x')), "损坏"},
      {"truncated .xlsx", writeFile(dir, "cut.xlsx", xlsx.left(xlsx.size() / 2)), "损坏"},
      {"zip without a workbook",
       writeFile(dir, "other.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(100, '\0')), "损坏"},
      {"no sheet named Sheet1", fixture("articles_othersheet.xls"), "没有名为 Sheet1 的工作表"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      readSheet(c.path);
      ADD_FAILURE() << "read without complaint";
    } catch (const SheetError& e) {
      EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
    }
  }
}

TEST(SheetReader, NumberCellsReadAsTyped) {
  const struct {
    double v;
    const char* text;
  } cases[] = {{12, "12"},
               {12.0, "12"},
               {-3, "-3"},
               {0.3, "0.3"},
               {2.5, "2.5"},
               {0.1 + 0.2, "0.3"},
               {1e-5, "0.00001"},
               {13800138000, "13800138000"},
               {1234567.891, "1234567.891"},
               {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(numberCellText(c.v), c.text) << c.v;
}

TEST(SheetReader, HeaderIsTheFirstRowWithTextAndRowsAreCutToIt) {
  const Sheet s = sheetFromRows({{},
                                 {"", " 物品名称 ", "单价", "", ""},
                                 {"", "笔", "2", "", "多出的格"},
                                 {"", " ", ""},
                                 {"", "纸"}});
  EXPECT_EQ(s.header, QStringList({"", "物品名称", "单价"}));
  ASSERT_EQ(s.size(), 2);
  EXPECT_EQ(s.rows[0], QStringList({"", "笔", "2"}));
  EXPECT_EQ(s.rows[1], QStringList({"", "纸", ""}));
  EXPECT_EQ(s.rowNumbers, (std::vector<int>{3, 5}));
}

}  // namespace
}  // namespace rx::exchange
