// The lines of an entry screen, without any widget: 99 lines of text cells, the visible columns
// 序号 … 备注 (归还天数 on the loan issue) and the hidden cells beyond them that carry the article
// id, the stock at pick time and, on the return receipt, the loan line being returned. The grid
// widget shows this model; the searches, picks, takeovers and saves read and write it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "documents/DocumentKinds.h"

namespace rx::docs {

inline constexpr int kLineCount = 99;
// Visible and hidden cells of one line; the return receipt's hidden cells reach column 13.
inline constexpr int kCellsPerLine = 14;

// Columns every entry screen shares.
enum Column : int {
  ColNo = 0,
  ColCode = 1,        // 物品编码: the typed search text, then the picked article's code
  ColName = 2,        // 物品名称
  ColSpec = 3,        // 规格
  ColUnit = 4,        // 单位
  ColPrice = 5,       // 单价
  ColCount = 6,       // 数量
  ColAmount = 7,      // 金额: shown only, never stored
  ColRemark = 8,      // 备注
  ColReturnDays = 9,  // 归还天数 on the loan issue
};

// Hidden cells of the return receipt: what the loan line still owes, where it was issued from,
// and which line it is.
enum ReturnColumn : int {
  ColOutstanding = 10,
  ColLoanStorage = 11,
  ColLoanTable = 12,
  ColLoanLine = 13,
};

struct Cell {
  int line = 1;
  int column = ColCode;
};

// The most characters a text cell takes: the width of the column it is saved into (the article's
// code, name, standard and unit; the line's remark); 0 for cells that hold numbers or nothing.
int cellWidth(const DocumentKind& kind, int column);
// The common title of a text cell ("物品编码" …) for messages.
QString cellTitle(int column);

// A line written into the grid from elsewhere than a search (the stock list's proposal).
struct PrefilledLine {
  qint64 articleId = 0;
  QString code, name, spec, unit;
  double price = 0;
  double quantity = 0;
};

class LineModel : public QObject {
  Q_OBJECT

 public:
  explicit LineModel(const DocumentKind& kind, QObject* parent = nullptr);

  const DocumentKind& kind() const { return *kind_; }

  // Titles and pixel widths of the visible columns of this kind's grid.
  int visibleColumns() const { return kind_->grid.visibleColumns; }
  QString title(int column) const;
  int width(int column) const;
  // The most characters the cell takes (see cellWidth).
  int maxChars(int column) const { return cellWidth(*kind_, column); }

  // Lines are numbered 1 … 99; column 0 always holds the line number.
  QString cell(int line, int column) const;
  void setCell(int line, int column, const QString& text);

  QString articleId(int line) const { return cell(line, kind_->grid.articleIdColumn); }
  bool hasArticle(int line) const { return !articleId(line).isEmpty(); }
  // Lines the save writes, in line order: those with an article id, or on the purchase receipt
  // those with a 物品编码 (a typed code that matched nothing becomes a new article).
  bool isFilled(int line) const;
  std::vector<int> filledLines() const;
  // The first line with neither an article nor a 物品编码 (where the next scan goes), or 0.
  int firstFreeLine() const;
  // The article ids of the lines that have one, in line order: a search leaves these out, so an
  // article appears on one line only.
  QStringList articleIdsInUse() const;

  // Whether a character typed into a cell passes the kind's key filter ('\b' Backspace, '\r'
  // Enter). Cells beyond the visible ones take nothing.
  bool acceptsKey(int line, int column, QChar c) const;

  // After every key release on a line: 金额 := 单价 × 数量 (text that is not a number counts as 0),
  // and a line whose 物品编码 is now empty is emptied entirely, hidden cells included.
  void keyReleased(int line);
  // Where Enter moves the cursor after the line's search, or nothing when it stays.
  std::optional<Cell> enterMove(const Cell& from) const;

  // Writes the lines from firstLine on, as far as the grid reaches; returns how many were written.
  int fill(const std::vector<PrefilledLine>& lines, int firstLine = 1);

  void clearLine(int line);
  // Empties every line (the line numbers stay); the header is not this model's business.
  void clearAll();

  // 金额 of a line from its 单价 and 数量 as the grid shows it.
  static QString amountText(const QString& price, const QString& count);

 signals:
  // Cells of lines first … last changed (the grid repaints them).
  void linesChanged(int first, int last);

 private:
  bool validLine(int line) const { return line >= 1 && line <= kLineCount; }

  const DocumentKind* kind_;
  std::array<std::array<QString, kCellsPerLine>, kLineCount + 1> cells_;
};

}  // namespace rx::docs
