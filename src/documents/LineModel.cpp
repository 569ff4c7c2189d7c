/*
 * Keeps the 99 lines of an entry screen as text in cells_[line][column]. Row 0 is unused, so line
 * numbers index rows directly, and column 0 holds the line number set at construction. The
 * DocumentKind decides the visible columns, the key filter, the article id column, and the order
 * Enter moves through. setCell, keyReleased and clearLine emit linesChanged only when a cell
 * really changed; clearAll always emits it for the full range.
 */
#include "documents/LineModel.h"

#include "data/Db.h"
#include "data/Schema.h"
#include "data/TextValues.h"

namespace rx::docs {

namespace {

// Titles and pixel widths are indexed by column. The tenth entry (归还天数) is reached only when the
// kind shows ten columns.
const std::array<const char*, 10> kTitles{"序号", "物品编码", "物品名称", "规格", "单位",
                                          "单价", "数量",     "金额",     "备注", "归还天数"};
const std::array<int, 10> kWidths{30, 100, 200, 80, 60, 60, 60, 80, 80, 60};

// Empty or non-numeric text counts as 0, so 金额 always has a value.
double numberOrZero(const QString& text) { return decimalValue(text).value_or(0.0); }

}  // namespace

LineModel::LineModel(const DocumentKind& kind, QObject* parent) : QObject(parent), kind_(&kind) {
  // Column 0 is written only here; setCell refuses it, so line numbers cannot be overwritten.
  for (int line = 1; line <= kLineCount; ++line) cells_[line][ColNo] = QString::number(line);
}

int cellWidth(const DocumentKind& kind, int column) {
  const QString article = QStringLiteral("UArticle");
  switch (column) {
    case ColCode:
      return schema::textWidth(article, QStringLiteral("theNum"));
    case ColName:
      return schema::textWidth(article, QStringLiteral("AName"));
    case ColSpec:
      return schema::textWidth(article, QStringLiteral("AStandard"));
    case ColUnit:
      return schema::textWidth(article, QStringLiteral("AUnit"));
    case ColRemark:
      return schema::textWidth(kind.lineTable, QStringLiteral("Remark"));
    // The price, count, amount and hidden cells have no text limit here.
    default:
      return 0;
  }
}

QString cellTitle(int column) {
  switch (column) {
    case ColCode:
      return QStringLiteral("物品编码");
    case ColName:
      return QStringLiteral("物品名称");
    case ColSpec:
      return QStringLiteral("规格");
    case ColUnit:
      return QStringLiteral("单位");
    case ColRemark:
      return QStringLiteral("备注");
    default:
      return QString();
  }
}

QString LineModel::title(int column) const {
  if (column < 0 || column >= visibleColumns()) return {};
  return QString::fromUtf8(kTitles[column]);
}

int LineModel::width(int column) const {
  if (column < 0 || column >= visibleColumns()) return 0;
  // The loan issue's remark column is a little wider beside its extra 归还天数 column.
  if (column == ColRemark && visibleColumns() > ColReturnDays) return 90;
  return kWidths[column];
}

QString LineModel::cell(int line, int column) const {
  if (!validLine(line) || column < 0 || column >= kCellsPerLine) return {};
  return cells_[line][column];
}

void LineModel::setCell(int line, int column, const QString& text) {
  // The column 0 guard lets any caller pass any column without breaking the numbering.
  if (!validLine(line) || column <= ColNo || column >= kCellsPerLine) return;
  // Skipping unchanged text avoids a repaint signal for every identical write.
  if (cells_[line][column] == text) return;
  cells_[line][column] = text;
  emit linesChanged(line, line);
}

bool LineModel::isFilled(int line) const {
  // With filledByCode, a typed code without an article id still counts as a filled line.
  return kind_->grid.filledByCode ? !cell(line, ColCode).isEmpty() : hasArticle(line);
}

std::vector<int> LineModel::filledLines() const {
  std::vector<int> lines;
  for (int line = 1; line <= kLineCount; ++line)
    if (isFilled(line)) lines.push_back(line);
  return lines;
}

int LineModel::firstFreeLine() const {
  for (int line = 1; line <= kLineCount; ++line)
    if (!hasArticle(line) && cell(line, ColCode).isEmpty()) return line;
  return 0;
}

QStringList LineModel::articleIdsInUse() const {
  QStringList ids;
  for (int line = 1; line <= kLineCount; ++line)
    if (hasArticle(line)) ids << articleId(line);
  return ids;
}

bool LineModel::acceptsKey(int line, int column, QChar c) const {
  if (!validLine(line) || column < 0 || column >= kGridColumns || column >= visibleColumns())
    return false;
  // The filter is chosen per column and may depend on whether the line already has an article.
  return keyAccepted(kind_->grid.keyFilter[column], c, hasArticle(line));
}

void LineModel::keyReleased(int line) {
  if (!validLine(line)) return;
  auto& row = cells_[line];
  // For example, 单价 "2.5" and 数量 "4" give 金额 from 10.0. The amount is compared first so that an
  // unchanged line emits nothing.
  const QString amount = amountText(row[ColPrice], row[ColCount]);
  bool changed = row[ColAmount] != amount;
  row[ColAmount] = amount;
  if (row[ColCode].isEmpty()) {
    // Deleting the code deletes the line, so the article can be searched again.
    for (int c = ColCode; c < kCellsPerLine; ++c) {
      changed = changed || !row[c].isEmpty();
      row[c].clear();
    }
  }
  if (changed) emit linesChanged(line, line);
}

std::optional<Cell> LineModel::enterMove(const Cell& from) const {
  if (!validLine(from.line)) return std::nullopt;
  const int next = from.line < kLineCount ? from.line + 1 : from.line;
  if (kind_->grid.priceTypeable) {
    // The purchase receipt walks 物品编码 → 单价 → 数量 → next line, since the price is typed.
    if (cell(from.line, ColCode).isEmpty()) return std::nullopt;
    if (from.column == ColCode) return Cell{from.line, ColPrice};
    if (from.column == ColPrice) return Cell{from.line, ColCount};
    if (from.column == ColCount) return Cell{next, ColCode};
    return std::nullopt;
  }
  if (!hasArticle(from.line)) return std::nullopt;
  if (from.column == ColCode) return Cell{from.line, ColCount};
  if (from.column == ColCount) return Cell{next, ColCode};
  return std::nullopt;
}

int LineModel::fill(const std::vector<PrefilledLine>& lines, int firstLine) {
  int line = firstLine;
  for (const PrefilledLine& p : lines) {
    if (!validLine(line)) break;
    const QString price = numberText(p.price);
    const QString count = numberText(p.quantity);
    const QString cells[] = {p.code, p.name, p.spec, p.unit, price, count};
    // cells[] runs from 物品编码 to 数量, so c - ColCode maps columns 1 … 6 to indexes 0 … 5.
    for (int c = ColCode; c <= ColCount; ++c) setCell(line, c, cells[c - ColCode]);
    setCell(line, ColAmount, amountText(price, count));
    // The id is written last, into the kind's own hidden column, which marks the line as having an
    // article.
    setCell(line, kind_->grid.articleIdColumn, QString::number(p.articleId));
    ++line;
  }
  return line - firstLine;
}

void LineModel::clearLine(int line) {
  if (!validLine(line)) return;
  bool changed = false;
  for (int c = ColCode; c < kCellsPerLine; ++c) {
    changed = changed || !cells_[line][c].isEmpty();
    cells_[line][c].clear();
  }
  if (changed) emit linesChanged(line, line);
}

void LineModel::clearAll() {
  for (int line = 1; line <= kLineCount; ++line)
    for (int c = ColCode; c < kCellsPerLine; ++c) cells_[line][c].clear();
  // Signals the whole range once, even when every line was already empty.
  emit linesChanged(1, kLineCount);
}

QString LineModel::amountText(const QString& price, const QString& count) {
  return numberText(numberOrZero(price) * numberOrZero(count));
}

}  // namespace rx::docs
