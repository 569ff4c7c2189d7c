// Exported workbooks are read back with a real xlsx reader (openpyxl) and compared cell by cell.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "documents/RegisterFixture.h"
#include "query/SheetExport.h"
#include "support/KindNames.h"
#include "views/Summaries.h"

namespace rx::sheet {
namespace {

// What openpyxl reads from the first sheet: values (with their Python type), merges, widths,
// fonts, borders, orientation and the centre footer.
const char* kReader = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = []
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.border.left.style:
            continue
        v = c.value
        kind = type(v).__name__
        if kind == 'datetime':
            v = v.strftime('%Y-%m-%d')
        cells.append({'ref': c.coordinate, 'value': v, 'type': kind,
                      'font': c.font.name, 'size': c.font.sz, 'bold': bool(c.font.b),
                      'border': c.border.left.style or ''})
widths = {k: v.width for k, v in ws.column_dimensions.items() if v.width}
print(json.dumps({'title': ws.title, 'doc': wb.properties.title or '', 'cells': cells,
                  'merged': [str(m) for m in ws.merged_cells.ranges], 'widths': widths,
                  'orientation': ws.page_setup.orientation or '',
                  'footer': ws.oddFooter.center.text or ''}, ensure_ascii=False))
)PY";

QJsonObject readBack(const QString& path) {
  QProcess p;
  p.start("/usr/bin/python3", {"-c", kReader, path});
  EXPECT_TRUE(p.waitForFinished(60000));
  const QByteArray out = p.readAllStandardOutput();
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(out).object();
}

QJsonObject cell(const QJsonObject& sheet, const QString& ref) {
  for (const QJsonValue& c : sheet["cells"].toArray())
    if (c.toObject()["ref"].toString() == ref) return c.toObject();
  return {};
}

ResultSet rows() {
  ResultSet rs;
  rs.columns = {"编号", "日期", "物品名称", "数量", "ID"};
  rs.rows = {{"2403100002", "2024-03-10", "乙", 12.0, qlonglong(2)},
             {"0001", "2024-03-09", "甲", 2.5, qlonglong(1)},
             {"2403100003", "2024-03-11", QVariant(), qlonglong(7), qlonglong(3)}};
  return rs;
}

query::ExportSpec spec(query::ExportSpec::Form form) {
  query::ExportSpec s;
  s.form = form;
  s.caption = "采购表";
  s.title = "采购物品一览表";
  s.columns = {{"编号", true, 12}, {"日期", true, 11}, {"物品名称", false, 20}, {"数量", false, 8}};
  return s;
}

class SheetExportTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath("out.xlsx"); }
};

// The plain list: 序号 and the titles, then the rows in the grid's order (a title-click sort
// included); codes and dates kept as text keep their form, numbers are numbers; hidden fields
// that are not export columns stay out.
TEST_F(SheetExportTest, PlainListFollowsTheSortAndKeepsCodesAsText) {
  ResultModel m;
  m.setResult(rows());
  m.sortBy(3, Qt::AscendingOrder);  // 数量: 2.5, 7, 12
  const ExportResult r =
      writeSheet(path(), {&m, spec(query::ExportSpec::Form::Plain), "单位", std::nullopt});
  EXPECT_EQ(r.rows, 3);
  const QJsonObject s = readBack(path());
  EXPECT_EQ(s["title"].toString(), "采购表");
  EXPECT_EQ(s["doc"].toString(), "采购表");
  EXPECT_EQ(cell(s, "A1")["value"].toString(), "序号");
  EXPECT_EQ(cell(s, "B1")["value"].toString(), "编号");
  EXPECT_EQ(cell(s, "E1")["value"].toString(), "数量");
  EXPECT_TRUE(cell(s, "F1").isEmpty());
  EXPECT_EQ(cell(s, "A2")["value"].toInt(), 1);
  EXPECT_EQ(cell(s, "A2")["type"].toString(), "int");
  EXPECT_EQ(cell(s, "B2")["value"].toString(), "0001");
  EXPECT_EQ(cell(s, "B2")["type"].toString(), "str");
  EXPECT_EQ(cell(s, "C2")["value"].toString(), "2024-03-09");
  EXPECT_EQ(cell(s, "C2")["type"].toString(), "str");
  EXPECT_EQ(cell(s, "E2")["value"].toDouble(), 2.5);
  EXPECT_EQ(cell(s, "E3")["type"].toString(), "int");
  EXPECT_EQ(cell(s, "B4")["value"].toString(), "2403100002");
  EXPECT_TRUE(cell(s, "D3").isEmpty());  // an empty value stays empty
  EXPECT_TRUE(s["merged"].toArray().isEmpty());
  EXPECT_EQ(s["orientation"].toString(), "");
}

// A text in a column not kept as text is written as the spreadsheet would take it typed: only a
// plain decimal number becomes a number and only a real yyyy-mm-dd day a date; any other text is
// written as it is, characters beyond the basic plane and markup characters included.
TEST_F(SheetExportTest, TextsBecomeNumbersOrDatesOnlyWhenTheyAreExactlyThat) {
  const std::vector<std::pair<QString, QString>> cases{
      {"12", "int"},
      {"-3.5", "float"},
      {"007", "int"},
      {"1.", "str"},
      {".5", "str"},
      {"1e5", "str"},
      {"+4", "str"},
      {"1 2", "str"},
      {"１２", "str"},
      {"2024-02-29", "datetime"},
      {"2023-02-29", "str"},
      {"2024-13-01", "str"},
      {"2024/03/01", "str"},
      {"2024-3-1xx", "str"},
      {"0000-01-01", "str"},
      {"𠮷野家 <&> \"é\"", "str"},
      // Repeated in the next row (one text held once): written again in full.
      {"𠮷野家 <&> \"é\"", "str"},
      {"2024-02-29", "datetime"},
      {"2024-02-29", "datetime"},
      {"12", "int"},
      {"12", "int"}};
  ResultSet rs;
  rs.columns = {"值"};
  for (const auto& c : cases) rs.rows.push_back({c.first});
  ResultModel m;
  m.setResult(rs);
  query::ExportSpec sp;
  sp.form = query::ExportSpec::Form::Plain;
  sp.caption = "表";
  sp.columns = {{"值", false, 10}};
  writeSheet(path(), {&m, sp, "单位", std::nullopt});
  const QJsonObject s = readBack(path());
  for (size_t i = 0; i < cases.size(); ++i) {
    const QJsonObject c = cell(s, QStringLiteral("B%1").arg(i + 2));
    EXPECT_EQ(c["type"].toString(), cases[i].second) << cases[i].first.toStdString();
    if (cases[i].second == "str") {
      EXPECT_EQ(c["value"].toString(), cases[i].first);
    }
  }
}

// The titled report: merged title row in 宋体 16 bold, bold titles, widths, thin borders and
// size 9 down to the totals row, landscape, the footer; a date not kept as text becomes a date.
TEST_F(SheetExportTest, TitledReportHasTitleWidthsBordersFooterAndTotals) {
  ResultModel m;
  m.setResult(rows());
  query::ExportSpec sp = spec(query::ExportSpec::Form::Titled);
  sp.columns[1].keepText = false;
  TotalsRow totals;
  totals.values["数量"] = 21.5;
  writeSheet(path(), {&m, sp, "榕溪示范单位", totals});
  const QJsonObject s = readBack(path());
  EXPECT_EQ(s["merged"].toArray(), QJsonArray{"A1:E1"});
  const QJsonObject title = cell(s, "A1");
  EXPECT_EQ(title["value"].toString(), "榕溪示范单位采购物品一览表");
  EXPECT_EQ(title["font"].toString(), "宋体");
  EXPECT_EQ(title["size"].toDouble(), 16);
  EXPECT_TRUE(title["bold"].toBool());
  EXPECT_EQ(cell(s, "A2")["value"].toString(), "序号");
  EXPECT_TRUE(cell(s, "B2")["bold"].toBool());
  EXPECT_EQ(cell(s, "B2")["border"].toString(), "thin");
  EXPECT_EQ(cell(s, "B3")["value"].toString(), "2403100002");
  EXPECT_EQ(cell(s, "C3")["type"].toString(), "datetime");
  EXPECT_EQ(cell(s, "C3")["value"].toString(), "2024-03-10");
  EXPECT_EQ(cell(s, "E3")["size"].toDouble(), 9);
  EXPECT_EQ(cell(s, "D5")["border"].toString(), "thin");  // an empty cell is framed too
  EXPECT_EQ(cell(s, "A6")["value"].toString(), "合计");
  EXPECT_EQ(cell(s, "E6")["value"].toDouble(), 21.5);
  EXPECT_EQ(cell(s, "C6")["border"].toString(), "thin");
  EXPECT_TRUE(cell(s, "A7").isEmpty());
  const QJsonObject w = s["widths"].toObject();
  EXPECT_NEAR(w["A"].toDouble(), 4, 0.8);
  EXPECT_NEAR(w["D"].toDouble(), 20, 0.8);
  EXPECT_EQ(s["orientation"].toString(), "landscape");
  EXPECT_EQ(s["footer"].toString(), footerText());
  EXPECT_TRUE(s["footer"].toString().startsWith("榕溪物品管理软件 "));
  EXPECT_TRUE(s["footer"].toString().endsWith(" 共&N页，第&P页"));
}

// Every summary list and statistics writes the article code as the text it is ("00123", not
// 123), and the write-off and surplus lists title their storage column as their documents' box.
TEST_F(SheetExportTest, SummaryExportsKeepCodesAsTextAndTitleTheirStorageColumns) {
  test::RegisterBed bed;
  bed.db().exec("update UArticle set theNum='00123'");
  const docs::Kind kinds[] = {docs::Kind::Purchase, docs::Kind::Requisition, docs::Kind::Loan,
                              docs::Kind::WriteOff, docs::Kind::Surplus};
  for (const docs::Kind document : kinds) bed.save(document, 2);
  for (const docs::Kind document : kinds) {
    const docs::DocumentKind& list = docs::documentKind(document);
    for (const views::SummaryDescriptor* d :
         {&views::summaryList(list), &views::statisticsOf(list)}) {
      SCOPED_TRACE(d->query.className.toStdString());
      ResultModel m;
      m.setResult(
          query::run(bed.db(), d->query, query::initialValues(d->query, QDate(2024, 3, 10))));
      ASSERT_GT(m.rowCount(), 0);
      writeSheet(path(), {&m, d->query.exportSpec, "单位", std::nullopt});
      const QJsonObject s = readBack(path());
      const int headerRow = d->query.exportSpec.form == query::ExportSpec::Form::Titled ? 2 : 1;
      const QString letters = "BCDEFGHIJKLMNOPQRSTUVWXYZ";
      QStringList titles;
      for (const QChar c : letters)
        titles << cell(s, QString(c) + QString::number(headerRow))["value"].toString();
      const qsizetype code = titles.indexOf("物品编码");
      ASSERT_GE(code, 0);
      const QJsonObject first = cell(s, letters.mid(code, 1) + QString::number(headerRow + 1));
      EXPECT_EQ(first["value"].toString(), "00123");
      EXPECT_EQ(first["type"].toString(), "str");
      if (d == &views::summaryList(docs::documentKind(docs::Kind::WriteOff))) {
        EXPECT_EQ(titles[2], "出库名称");
      }
      if (d == &views::summaryList(docs::documentKind(docs::Kind::Surplus))) {
        EXPECT_EQ(titles[2], "入库名称");
      }
    }
  }
}

TEST_F(SheetExportTest, AnEmptyListExportsTitlesAndTheTotalsRowUnderThem) {
  ResultModel m;
  ResultSet none = rows();
  none.rows.clear();
  m.setResult(none);
  TotalsRow totals;
  totals.values["数量"] = 0.0;
  writeSheet(path(), {&m, spec(query::ExportSpec::Form::Titled), "单位", totals});
  const QJsonObject s = readBack(path());
  EXPECT_EQ(cell(s, "A2")["value"].toString(), "序号");
  EXPECT_EQ(cell(s, "A3")["value"].toString(), "合计");
}

TEST_F(SheetExportTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  ResultModel m;
  m.setResult(rows());
  try {
    writeSheet(dir.filePath("missing/folder/out.xlsx"),
               {&m, spec(query::ExportSpec::Form::Plain), "", std::nullopt});
    FAIL() << "no error";
  } catch (const ExportError& e) {
    EXPECT_EQ(e.message(), "无法创建Xls文件，请确认是否安装EXCEL");
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/out.xlsx")));
}

TEST_F(SheetExportTest, ACancelledExportRemovesItsFile) {
  ResultModel m;
  m.setResult(rows());
  const ExportResult r =
      writeSheet(path(), {&m, spec(query::ExportSpec::Form::Plain), "", std::nullopt},
                 [](qint64, qint64) { return false; });
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_EQ(
      QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 0);
}

TEST(SheetExportNames, TheProposedNameIsTheCaptionAndTheMoment) {
  EXPECT_EQ(exportFileName("采购表", QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5))),
            "采购表_20240315_143005.xlsx");
}

}  // namespace
}  // namespace rx::sheet
