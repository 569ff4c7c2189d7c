#include "query/SheetExport.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>

namespace rx::sheet {

namespace {

// A text the spreadsheet would turn into a number when typed: an optional sign, digits and an
// optional decimal part. Codes with leading zeros reach here only in columns not kept as text.
// Looked at character by character: it is asked for every text cell of an export.
bool looksNumeric(const QString& s, double* value) {
  const qsizetype n = s.size();
  qsizetype i = n > 0 && s[0] == u'-' ? 1 : 0;
  const auto digits = [&] {
    const qsizetype from = i;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (i < n && s[i] == u'.') {
    ++i;
    if (!digits()) return false;
  }
  if (i != n) return false;
  bool ok = false;
  *value = s.toDouble(&ok);
  return ok;
}

// A text the spreadsheet would turn into a date when typed: yyyy-mm-dd.
bool looksLikeDate(const QString& s, lxw_datetime* dt) {
  if (s.size() != 10 || s[4] != u'-' || s[7] != u'-') return false;
  const auto number = [&](int from, int to) {
    int v = 0;
    for (int i = from; i < to; ++i) {
      if (s[i] < u'0' || s[i] > u'9') return -1;
      v = v * 10 + (s[i].unicode() - u'0');
    }
    return v;
  };
  const int year = number(0, 4), month = number(5, 7), day = number(8, 10);
  if (year < 0 || month < 0 || day < 0 || !QDate(year, month, day).isValid()) return false;
  *dt = lxw_datetime{year, month, day, 0, 0, 0};
  return true;
}

// Closes a workbook left open by a failure and removes what it wrote.
struct Workbook {
  lxw_workbook* wb = nullptr;
  QString path;
  ~Workbook() {
    if (!wb) return;
    workbook_close(wb);
    QFile::remove(path);
  }
};

class Writer {
 public:
  Writer(lxw_workbook* wb, lxw_worksheet* ws, bool titled) : wb_(wb), ws_(ws), titled_(titled) {
    if (titled_) {
      body_ = workbook_add_format(wb_);
      format_set_border(body_, LXW_BORDER_THIN);
      format_set_font_size(body_, 9);
      bodyDate_ = workbook_add_format(wb_);
      format_set_border(bodyDate_, LXW_BORDER_THIN);
      format_set_font_size(bodyDate_, 9);
      format_set_num_format(bodyDate_, "yyyy-mm-dd");
      head_ = workbook_add_format(wb_);
      format_set_border(head_, LXW_BORDER_THIN);
      format_set_font_size(head_, 9);
      format_set_bold(head_);
      format_set_align(head_, LXW_ALIGN_CENTER);
      format_set_align(head_, LXW_ALIGN_VERTICAL_CENTER);
    } else {
      bodyDate_ = workbook_add_format(wb_);
      format_set_num_format(bodyDate_, "yyyy-mm-dd");
    }
  }

  // A list's text: one the row above had in this column too (its storage, its type) is written
  // from the bytes made for it there.
  void listText(int row, int col, const QString* s, bool keepText) {
    if (static_cast<std::size_t>(col) >= last_.size())
      last_.resize(static_cast<std::size_t>(col) + 1);
    Last& last = last_[static_cast<std::size_t>(col)];
    if (last.text == s)
      return check(
          worksheet_write_string(ws_, lxw_row_t(row), lxw_col_t(col), last.utf8.c_str(), body_));
    last.text = textValue(row, col, *s, keepText) ? s : nullptr;
    if (last.text) last.utf8 = utf8_;
  }

  void text(int row, int col, const QString& s, lxw_format* f = nullptr) {
    utf8(s);
    check(
        worksheet_write_string(ws_, lxw_row_t(row), lxw_col_t(col), utf8_.c_str(), f ? f : body_));
  }
  void number(int row, int col, double v) {
    check(worksheet_write_number(ws_, lxw_row_t(row), lxw_col_t(col), v, body_));
  }
  void blank(int row, int col) {
    if (body_) check(worksheet_write_blank(ws_, lxw_row_t(row), lxw_col_t(col), body_));
  }
  // A list value as the list shows it: numbers as numbers; a text kept as text, or written as
  // the spreadsheet would take it when typed (numbers and dates converted).
  void value(int row, int col, const QVariant& v, bool keepText) {
    // Most cells of a list are texts: they are read in place, without a copy or a conversion.
    if (v.typeId() == QMetaType::QString) {
      textValue(row, col, *static_cast<const QString*>(v.constData()), keepText);
      return;
    }
    if (v.isNull()) return blank(row, col);
    if (isNumberValue(v) && !keepText) return number(row, col, v.toDouble());
    textValue(row, col, fieldText(v), keepText);
  }
  // A cell of the list: read in place where it is a text or a number, without a QVariant.
  void cell(int row, int col, const ResultModel& m, int r, int from, bool keepText) {
    if (const QString* s = m.sharedTextAt(r, from)) return listText(row, col, s, keepText);
    if (m.isNullAt(r, from)) return blank(row, col);
    if (!keepText && m.isNumberAt(r, from)) return number(row, col, m.numberAt(r, from));
    value(row, col, m.valueAt(r, from), keepText);
  }
  // Written as text: true; converted to a number or a date, or blank: false.
  bool textValue(int row, int col, const QString& s, bool keepText) {
    if (s.isEmpty()) return blank(row, col), false;
    if (!keepText) {
      double d = 0;
      if (looksNumeric(s, &d)) return number(row, col, d), false;
      lxw_datetime dt;
      if (looksLikeDate(s, &dt)) {
        check(worksheet_write_datetime(ws_, lxw_row_t(row), lxw_col_t(col), &dt, bodyDate_));
        return false;
      }
    }
    text(row, col, s);
    return true;
  }
  lxw_format* head() const { return head_; }

  // The text as the writer takes it (UTF-8, NUL-terminated), in one buffer reused for every cell.
  void utf8(const QString& s) {
    utf8_.clear();
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const char16_t* end = p + s.size();
    for (; p < end; ++p) {
      char32_t c = *p;
      if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1]))
        c = QChar::surrogateToUcs4(c, *++p);
      else if (QChar::isSurrogate(c))
        c = 0xfffd;  // a lone half of a pair, as the usual conversion writes it
      if (c < 0x80) {
        utf8_ += static_cast<char>(c);
      } else if (c < 0x800) {
        utf8_ += static_cast<char>(0xc0 | (c >> 6));
        utf8_ += static_cast<char>(0x80 | (c & 0x3f));
      } else if (c < 0x10000) {
        utf8_ += static_cast<char>(0xe0 | (c >> 12));
        utf8_ += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        utf8_ += static_cast<char>(0x80 | (c & 0x3f));
      } else {
        utf8_ += static_cast<char>(0xf0 | (c >> 18));
        utf8_ += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        utf8_ += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        utf8_ += static_cast<char>(0x80 | (c & 0x3f));
      }
    }
  }

  static void check(lxw_error e) {
    if (e != LXW_NO_ERROR) throw ExportError(kCannotWrite, QString::fromUtf8(lxw_strerror(e)));
  }

 private:
  lxw_workbook* wb_;
  lxw_worksheet* ws_;
  bool titled_;
  lxw_format* body_ = nullptr;
  lxw_format* bodyDate_ = nullptr;
  lxw_format* head_ = nullptr;
  std::string utf8_;
  struct Last {
    const QString* text = nullptr;  // the text last written as text in the column
    std::string utf8;
  };
  std::vector<Last> last_;
};

// A sheet name the spreadsheet accepts: at most 31 characters, none of []:*?/\.
QString sheetName(const QString& caption) {
  QString s = caption;
  static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
  s.replace(bad, QStringLiteral("_"));
  s = s.left(31);
  return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

}  // namespace

QString footerText() {
  return QStringLiteral("榕溪物品管理软件 https://rongxi.example.org/ 共&N页，第&P页");
}

ExportResult writeSheet(const QString& path, const SheetContent& content,
                        const Progress& progress) {
  const ResultModel& model = *content.model;
  const query::ExportSpec& spec = content.spec;
  const bool titled = spec.form == query::ExportSpec::Form::Titled;
  const int columns = static_cast<int>(spec.columns.size()) + 1;  // with 序号
  std::vector<int> source;
  for (const query::ExportColumn& c : spec.columns)
    source.push_back(model.result().column(c.field));

  // The writer's scratch files go beside the export, not into a temporary folder that may live in
  // memory: a large export would otherwise take its size in RAM.
  QTemporaryDir scratch(QFileInfo(path).absolutePath() + QStringLiteral("/.export-XXXXXX"));
  if (!scratch.isValid()) throw ExportError(kCannotWrite, scratch.errorString());
  QByteArray scratchPath = QDir::toNativeSeparators(scratch.path()).toLocal8Bit();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = scratchPath.data();
  Workbook book;
  book.path = path;
  book.wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
  if (!book.wb) throw ExportError(kCannotWrite, path);
  const QByteArray caption = spec.caption.toUtf8();
  lxw_doc_properties props{};
  props.title = const_cast<char*>(caption.constData());
  Writer::check(workbook_set_properties(book.wb, &props));
  lxw_worksheet* ws = workbook_add_worksheet(book.wb, sheetName(spec.caption).toUtf8().constData());
  if (!ws) throw ExportError(kCannotWrite, path);
  Writer w(book.wb, ws, titled);

  int row = 0;  // 0-based sheet row being written
  if (titled) {
    lxw_format* title = workbook_add_format(book.wb);
    format_set_font_name(title, "宋体");
    format_set_font_size(title, 16);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    Writer::check(worksheet_set_column(ws, 0, 0, 4, nullptr));  // 序号
    for (int c = 1; c < columns; ++c) {
      const double width = spec.columns[static_cast<std::size_t>(c - 1)].width;
      if (width > 0)
        Writer::check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr));
    }
    worksheet_set_landscape(ws);
    Writer::check(
        worksheet_set_footer(ws, (QStringLiteral("&C") + footerText()).toUtf8().constData()));
    const QString heading = content.organisation + spec.title;
    if (columns > 1)
      Writer::check(worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(columns - 1),
                                          heading.toUtf8().constData(), title));
    else
      w.text(0, 0, heading, title);
    row = 1;
  }
  w.text(row, 0, QStringLiteral("序号"), w.head());
  for (int c = 1; c < columns; ++c) {
    const query::ExportColumn& col = spec.columns[static_cast<std::size_t>(c - 1)];
    w.text(row, c, col.title.isEmpty() ? col.field : col.title, w.head());
  }
  ++row;

  const qint64 total = model.rowCount();
  ExportResult result;
  for (int r = 0; r < model.rowCount(); ++r, ++row) {
    if (progress && r % 500 == 0 && !progress(r, total)) {
      result.cancelled = true;
      break;
    }
    w.number(row, 0, r + 1);
    for (int c = 1; c < columns; ++c) {
      const int from = source[static_cast<std::size_t>(c - 1)];
      const query::ExportColumn& col = spec.columns[static_cast<std::size_t>(c - 1)];
      if (from < 0)
        w.blank(row, c);
      else
        w.cell(row, c, model, r, from, col.keepText);
    }
    ++result.rows;
  }
  if (!result.cancelled && content.totals) {
    w.text(row, 0, QStringLiteral("合计"));
    for (int c = 1; c < columns; ++c) {
      const QString& field = spec.columns[static_cast<std::size_t>(c - 1)].field;
      const auto it = content.totals->values.constFind(field);
      if (it == content.totals->values.cend())
        w.blank(row, c);
      else
        w.value(row, c, *it, false);
    }
    ++row;
  }
  lxw_workbook* wb = book.wb;
  book.wb = nullptr;
  const lxw_error closed = workbook_close(wb);
  if (closed != LXW_NO_ERROR) {
    QFile::remove(path);
    throw ExportError(kCannotWrite, QString::fromUtf8(lxw_strerror(closed)));
  }
  if (result.cancelled) QFile::remove(path);
  if (progress && !result.cancelled) progress(total, total);
  return result;
}

void writeCells(const QString& path, const CellSheet& sheet) {
  Workbook book;
  book.path = path;
  book.wb = workbook_new(QFile::encodeName(path).constData());
  if (!book.wb) throw ExportError(kCannotWrite, path);
  const QByteArray caption = sheet.caption.toUtf8();
  lxw_doc_properties props{};
  props.title = const_cast<char*>(caption.constData());
  Writer::check(workbook_set_properties(book.wb, &props));
  lxw_worksheet* ws =
      workbook_add_worksheet(book.wb, sheetName(sheet.caption).toUtf8().constData());
  if (!ws) throw ExportError(kCannotWrite, path);
  Writer w(book.wb, ws, sheet.framed);
  for (std::size_t c = 0; c < sheet.widths.size(); ++c)
    Writer::check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sheet.widths[c], nullptr));
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const QVariantList& cells = sheet.rows[r];
    const int n = std::max(static_cast<int>(cells.size()), sheet.framed ? sheet.frameColumns : 0);
    for (int c = 0; c < n; ++c) {
      const QVariant v = c < cells.size() ? cells[c] : QVariant();
      w.value(static_cast<int>(r), c, v, v.typeId() == QMetaType::QString);
    }
  }
  lxw_workbook* wb = book.wb;
  book.wb = nullptr;
  if (const lxw_error closed = workbook_close(wb); closed != LXW_NO_ERROR) {
    QFile::remove(path);
    throw ExportError(kCannotWrite, QString::fromUtf8(lxw_strerror(closed)));
  }
}

QString exportFileName(const QString& caption, const QDateTime& when) {
  return sheetName(caption) + QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
         QStringLiteral(".xlsx");
}

}  // namespace rx::sheet
