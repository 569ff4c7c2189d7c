// Reading the sheet of an import: the same rows from .xls, .xlsx and .csv, cells as the user sees
// them, and a clear refusal of files that are not workbooks.
#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "exchange/SheetReader.h"

namespace rx::exchange {
namespace {

// Joins the fixtures folder under the source tree to the file name. RONGXI_SOURCE_DIR is pasted
// next to a literal, so it must expand to a string literal at compile time.
QString fixture(const QString& name) {
  return QStringLiteral(RONGXI_SOURCE_DIR "/tests/exchange/fixtures/") + name;
}

// Writes the bytes to a file in the temporary folder and returns its path. QFile closes when it
// goes out of scope, so the bytes are on disk before the caller reads the file. If the open fails,
// the test is marked failed but the path is still returned, so the case goes on to report its own
// result.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// Builds a zip with libzip, adding each part under the given name. ZIP_TRUNCATE replaces a file
// that is already at the path.
QString writeZip(const QTemporaryDir& dir, const QString& name,
                 const std::vector<std::pair<const char*, QByteArray>>& parts) {
  const QString path = dir.filePath(name);
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_TRUE(zip);
  for (const auto& [part, bytes] : parts) {
    // Passing 0 as the last argument leaves the bytes owned by the caller. libzip reads them only
    // inside zip_close, so the parts vector must outlive that call, which it does because it is
    // held by reference for the whole function.
    zip_source_t* src = zip_source_buffer(zip, bytes.constData(), bytes.size(), 0);
    EXPECT_GE(zip_file_add(zip, part, src, ZIP_FL_ENC_UTF_8), 0);
  }
  EXPECT_EQ(zip_close(zip), 0);
  return path;
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// The sheet's header is its first row, so data row 0 is sheet row 2 and the seven rows are
// numbered 2 to 8.
TEST(SheetReader, XlsCellsReadAsTheUserSeesThem) {
  const Sheet s = readSheet(fixture("articles.xls"));
  EXPECT_EQ(s.header,
            QStringList({"物品编码", "物品分类", "物品名称", "规格", "单位", "单价", "库存数量",
                         "备注", "库存预警", "最低库存", "安全库存", "最高库存"}));
  ASSERT_EQ(s.size(), 7);
  EXPECT_EQ(s.rowNumbers, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  // Finds the column by its title first, then takes that cell from the data row, so the checks do
  // not depend on the order of the columns.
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

// Equal header, rows and row numbers show that the two formats are read into the same cell texts.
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
  // A .xlsx file's bytes saved under a .xls name must still read like the real .xls, so the format
  // is chosen from the bytes.
  const QString renamed = writeFile(dir, "articles.xls", readBytes(fixture("articles.xlsx")));
  EXPECT_EQ(readSheet(renamed).rows, readSheet(fixture("articles.xls")).rows);
}

TEST(SheetReader, CsvInUtf8OrGbkWithQuotedCells) {
  // Covers a blank line, a quoted comma, doubled quotes, a line break inside quotes, a row of
  // empty cells and a last line without an ending, in both CRLF and LF.
  const QString text = QStringLiteral(
      "物品编码,物品名称,单价,备注\r\n"
      "0001,签字笔,2.5,\"黑色,0.5mm\"\r\n"
      "\r\n"
      "0002,\"打印纸 \"\"A4\"\"\",25,\"两行\n备注\"\n"
      ",,,\n"
      "0003,尾行没有换行,1");
  QTemporaryDir dir;
  // Asserting no encoder error makes sure every character had a GBK form. Otherwise the GBK case
  // would compare against text that was lost while encoding.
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
    // Each case overwrites the same a.csv, because WriteOnly truncates the file.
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
    // Left empty, details matches any text, so those cases check only the message.
    QString details = {};
  } cases[] = {
      {"missing", dir.filePath("none.xls"), "不存在"},
      {"text named .xls", writeFile(dir, "text.xls", "物品编码,物品名称\n1,笔\n"),
       "不是 Excel 工作簿"},
      {"truncated .xls", writeFile(dir, "cut.xls", xls.left(xls.size() / 2)), "损坏"},
      {"garbage after the .xls mark",
       writeFile(dir, "junk.xls", xls.left(8) + QByteArray(600, 'x')), "损坏"},
      {"truncated .xlsx", writeFile(dir, "cut.xlsx", xlsx.left(xlsx.size() / 2)), "损坏"},
      {"damaged zip",
       writeFile(dir, "other.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(100, '\0')), "损坏"},
      {"zip without a workbook", writeZip(dir, "notes.xlsx", {{"notes.txt", "物品"}}),
       "不是 Excel 工作簿"},
      {"no sheet named Sheet1", fixture("articles_othersheet.xls"), "没有名为 Sheet1 的工作表"},
      // Neither UTF-8 nor GBK from its third line on: not read with marks in place of names.
      {"csv in no known encoding",
       writeFile(dir, "bytes.csv", "code,name\n0001,pen\n0002,\xFF\xFE\xFF\n"),
       "bytes.csv”第 3 行有既不是 UTF-8 也不是 GBK 编码的字符"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only a SheetError counts as a refusal. Any other exception leaves the test and fails it.
    try {
      readSheet(c.path);
      ADD_FAILURE() << "read without complaint";
    } catch (const SheetError& e) {
      EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
      EXPECT_TRUE(e.details().contains(c.details)) << e.details().toStdString();
    }
  }
}

// A workbook written part by part, for what the spreadsheet libraries here do not write: inline
// strings, phonetic guides, cells without references, the 1904 date system, formula results.
const QByteArray kHandMadeStrings =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>物品名称</t></si><si><r><t>签字</t></r><r><rPr><b/></rPr><t>笔</t></r><rPh sb="0" eb="2"><t>qianzi</t></rPh></si>
</sst>)";

// The workbook uses the 1904 date system and names its sheet in lower case. Its relationships
// point the sheet to an absolute path and the shared strings to a relative one, neither at the
// usual place. It has no content-types part. So the reader has to follow the relationships, not
// fixed paths. Style 1 carries the custom date format 170, and style 0 is General.
QString handMadeXlsx(const QTemporaryDir& dir, const QByteArray& sheetXml,
                     const QByteArray& stringsXml = kHandMadeStrings,
                     const QString& name = QStringLiteral("hand.xlsx")) {
  const std::vector<std::pair<const char*, QByteArray>> parts{
      {"xl/workbook.xml",
       R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904="1"/><sheets><sheet name="sheet1" sheetId="1" r:id="rId7"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/data.xml"/>
<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)"},
      {"xl/strings.xml", stringsXml},
      {"xl/styles.xml",
       R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="170" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="0000"/></cellXfs></styleSheet>)"},
      {"xl/worksheets/data.xml", sheetXml}};
  return writeZip(dir, name, parts);
}

TEST(SheetReader, XlsxPartsTheLibrariesHereDoNotWrite) {
  QTemporaryDir dir;
  // The row without r follows row 4, so it is row 5. The cells without r in row 2 become C2 and
  // D2.
  const Sheet s = readSheet(handMadeXlsx(dir, R"(<worksheet
 xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="2"><c r="B2" t="s"><v>0</v></c><c t="inlineStr"><is><t>备注</t></is></c><c><v>1</v></c></row>
<row r="4"><c r="B4" t="s"><v>1</v></c><c r="C4" t="str"><f>A1</f><v>0001</v></c><c r="D4" s="1"><v>0</v></c></row>
<row><c r="B5" t="inlineStr"><is><r><t>打印</t></r><r><t>纸</t></r></is></c><c r="D5" t="b"><v>1</v></c></row>
</sheetData></worksheet>)"));
  // The header is the first row with text (row 2); a cell without a reference follows the last.
  EXPECT_EQ(s.header, QStringList({"", "物品名称", "备注", "1"}));
  ASSERT_EQ(s.size(), 2);
  // Runs of rich text joined, without the phonetic guide; a formula's text result as shown; a day
  // counted from 1904 in a date format.
  EXPECT_EQ(s.rows[0], QStringList({"", "签字笔", "0001", "1904-01-01"}));
  EXPECT_EQ(s.rows[1], QStringList({"", "打印纸", "", "TRUE"}));
  EXPECT_EQ(s.rowNumbers, (std::vector<int>{4, 5}));
}

// Wraps rows in the worksheet and sheetData elements of the main namespace.
QByteArray sheetXml(const QByteArray& rows) {
  return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
         rows + "</sheetData></worksheet>";
}

// A hostile workbook is read within bounds or refused in words a clerk reads: an empty cell in the
// last column costs nothing, a sheet larger than any list stops before it fills the memory, and a
// part that declares entities is refused before one of them expands.
TEST(SheetReader, HostileXlsxIsReadWithinBoundsOrRefused) {
  QTemporaryDir dir;
  // Each data row also has an empty styled cell in XFD, the last column. It must not widen the
  // rows, which stay one cell wide.
  QByteArray farEmpty = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
  // Here the header itself has a title in XFD, so every one of the 199 rows would have to be
  // padded to 16384 cells. The read must be refused as too large, not done.
  QByteArray farTitle =
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="XFD1" t="s"><v>0</v></c></row>)";
  for (int r = 2; r <= 200; ++r) {
    farEmpty += QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c><c r="XFD%1" s="0"/></row>)")
                    .arg(r)
                    .toUtf8();
    farTitle += QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c></row>)").arg(r).toUtf8();
  }
  const Sheet s = readSheet(handMadeXlsx(dir, sheetXml(farEmpty)));
  EXPECT_EQ(s.header, QStringList({"物品名称"}));
  ASSERT_EQ(s.size(), 199);
  EXPECT_EQ(s.rows.back(), QStringList({"200"}));

  // The shared strings declare an entity. The read must stop at the declaration, before any
  // reference to it is expanded.
  const QByteArray laughs =
      R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "哈哈哈哈哈哈哈哈哈哈">]>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&a;&a;&a;&a;</t></si></sst>)";
  const struct {
    const char* what;
    QString path;
    QString says;
    QString details = {};
  } cases[] = {
      {"a title in the last column over many rows",
       handMadeXlsx(dir, sheetXml(farTitle), kHandMadeStrings, "wide.xlsx"), "太大"},
      {"an entity in the shared strings",
       handMadeXlsx(dir, sheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"), laughs,
                    "laughs.xlsx"),
       "实体声明"},
      {"a document type in the sheet",
       handMadeXlsx(dir, "<!DOCTYPE worksheet>" + sheetXml(farEmpty), kHandMadeStrings,
                    "doctype.xlsx"),
       "实体声明"},
      {"a shared string past the list",
       handMadeXlsx(dir, sheetXml(R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)"),
                    kHandMadeStrings, "past.xlsx"),
       "已经损坏", "共享字符串编号 7 无效"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      readSheet(c.path);
      ADD_FAILURE() << "read without complaint";
    } catch (const SheetError& e) {
      EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
      EXPECT_TRUE(e.details().contains(c.details)) << e.details().toStdString();
    }
  }
}

// The sheet may be written in any of XML's spellings: prefixed names, single quotes, character
// references, CDATA, comments and processing instructions between the cells.
TEST(SheetReader, XlsxSheetInAnyXmlSpelling) {
  QTemporaryDir dir;
  // The second title is given as one hex and one decimal character reference. The comment and the
  // processing instruction between cells must leave no cells behind.
  const Sheet s = readSheet(handMadeXlsx(dir, R"(<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r='1'><x:c r='A1' t='s'><x:v>0</x:v></x:c><!-- a note --><x:c r="B1" t="inlineStr"><x:is><x:t>&#x5907;&#27880;</x:t></x:is></x:c></x:row>
<?pi some?><x:row r="2"><x:c r="A2" t="inlineStr"><x:is><x:t><![CDATA[<纸&笔>]]></x:t></x:is></x:c><x:c r="B2" t="str"><x:v>a&amp;b &lt;&gt;&quot;&apos;</x:v></x:c></x:row>
</x:sheetData></x:worksheet>)"));
  EXPECT_EQ(s.header, QStringList({"物品名称", "备注"}));
  ASSERT_EQ(s.size(), 1);
  // CDATA is kept as written, markup characters included, while the five predefined entities are
  // expanded.
  EXPECT_EQ(s.rows[0], QStringList({"<纸&笔>", "a&b <>\"'"}));
}

// A sheet that is not well-formed XML is a damaged workbook, whatever the fault.
TEST(SheetReader, XlsxSheetThatIsNoXmlIsDamaged) {
  QTemporaryDir dir;
  // The sheet's opening tags without their ends, for building parts that are cut short.
  const QByteArray opened = sheetXml("").chopped(
      static_cast<qsizetype>(QByteArrayView("</sheetData></worksheet>").size()));
  const struct {
    const char* what;
    QByteArray xml;
  } cases[] = {
      {"an end tag of another element",
       sheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</c></v></row>)")},
      {"a part cut short", opened + R"(<row r="1"><c r="A1" t="s"><v>0</v>)"},
      {"a tag cut short", opened + R"(<row r="1"><c r="A1" t="s)"},
      {"an undeclared entity", sheetXml(R"(<row r="1"><c r="A1" t="str"><v>&nbsp;</v></c></row>)")},
      {"a character reference to nothing",
       sheetXml(R"(<row r="1"><c r="A1" t="str"><v>&#0;</v></c></row>)")},
      {"an element inside a value",
       sheetXml(R"(<row r="1"><c r="A1" t="str"><v>1<b/></v></c></row>)")},
      {"an attribute without a value", sheetXml(R"(<row r="1"><c r="A1" t><v>0</v></c></row>)")},
      {"a declaration inside the sheet", sheetXml("<!ENTITY a 'b'>")},
  };
  // Numbers each case's file, so each case gets its own workbook.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      readSheet(handMadeXlsx(dir, c.xml, kHandMadeStrings, QStringLiteral("bad%1.xlsx").arg(++n)));
      ADD_FAILURE() << "read without complaint";
    } catch (const SheetError& e) {
      EXPECT_TRUE(e.message().contains("已经损坏")) << e.message().toStdString();
      // The details must name the broken part by the path handMadeXlsx gives the sheet.
      EXPECT_TRUE(e.details().contains("xl/worksheets/data.xml")) << e.details().toStdString();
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
  // Trace: the empty first row is passed over. Row 2 is the header: titles are trimmed and empty
  // titles at the end are dropped, so it is three wide. Row 3 loses its extra cell. Row 4, holding
  // only a space, counts as empty and is dropped. Row 5 is padded with an empty cell.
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
