#include "documents/ui/LineGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyledItemDelegate>

#include "ui/TableFit.h"
#include "ui/TextLimit.h"

namespace rx::ui {

using docs::LineModel;

// The visible columns of the lines as a table; row r shows line r + 1.
class LineGridModel : public QAbstractTableModel {
 public:
  LineGridModel(LineModel& lines, QObject* parent) : QAbstractTableModel(parent), lines_(&lines) {
    connect(lines_, &LineModel::linesChanged, this, [this](int first, int last) {
      emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1));
    });
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : docs::kLineCount;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : lines_->visibleColumns();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return lines_->cell(index.row() + 1, index.column());
    if (index.column() == docs::ColNo) {
      // The line numbers look like the fixed column of a grid.
      if (role == Qt::BackgroundRole) return QApplication::palette().button();
      if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    }
    // Prices, quantities and amounts line up on the right, as figures do on paper.
    if (role == Qt::TextAlignmentRole && index.column() >= docs::ColPrice &&
        index.column() <= docs::ColAmount)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole) return false;
    lines_->setCell(index.row() + 1, index.column(), value.toString());
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid() || index.column() == docs::ColNo) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return lines_->title(section);
    return {};
  }

 private:
  LineModel* lines_;
};

// In-place editing: the cell follows the editor as the user types (the key-release rules read
// it), the key filter refuses characters before the editor sees them, and Enter or a
// double-click in the editor searches like they do on the grid.
class LineGridDelegate : public QStyledItemDelegate {
 public:
  explicit LineGridDelegate(LineGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const int line = index.row() + 1;
    const int column = index.column();
    edit->setAttribute(Qt::WA_InputMethodEnabled, grid_->freeText(line, column));
    limitText(edit, grid_->lines().maxChars(column));
    LineModel* lines = &grid_->lines();
    connect(edit, &QLineEdit::textEdited, edit,
            [lines, line, column](const QString& text) { lines->setCell(line, column, text); });
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Only when the cell changed from elsewhere (a pick, an emptied line): rewriting the same text
    // would throw the cursor to the end while the user types.
    if (edit->text() != text) edit->setText(text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor) return QStyledItemDelegate::eventFilter(object, event);
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          finishEditing(editor);
          grid_->pressEnter();
          return true;
        }
        if (grid_->refuses(key)) return true;
        grid_->noteKey(key);
        break;
      }
      case QEvent::KeyRelease:
        grid_->lineKeyReleased();
        break;
      case QEvent::InputMethod: {
        // The editor takes the text now, so that the key-release rules (金额, an emptied code)
        // see it: an input method's text comes without key releases of its own.
        auto* im = static_cast<QInputMethodEvent*>(event);
        QObject* target = editor;
        if (grid_->freeText(grid_->currentLine(), grid_->currentColumn())) {
          target->event(im);
        } else if (const QString kept = grid_->filtered(im->commitString()); !kept.isEmpty()) {
          QInputMethodEvent commit;
          commit.setCommitString(kept);
          target->event(&commit);
        }
        grid_->lineKeyReleased();
        return true;
      }
      case QEvent::MouseButtonDblClick: {
        const QModelIndex index = grid_->currentIndex();
        finishEditing(editor);
        grid_->doubleClicked(index);
        return true;
      }
      default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  void finishEditing(QLineEdit* editor) {
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  }

  LineGrid* grid_;
};

LineGrid::LineGrid(docs::LineModel& lines, QWidget* parent)
    : QTableView(parent), lines_(&lines), model_(new LineGridModel(lines, this)) {
  setObjectName(QStringLiteral("StringGrid1"));
  setModel(model_);
  setItemDelegate(new LineGridDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Typing starts editing (replacing the cell, as in any grid); F2 edits without replacing.
  // Clicks only move the cursor: a double-click searches.
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(true);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setStretchLastSection(true);
  for (int c = 0; c < lines.visibleColumns(); ++c) setColumnWidth(c, lines.width(c));
  // All columns side by side: the clerk's cursor never scrolls 序号 and 物品编码 away.
  widenColumnsToTitles(this);
  setMinimumWidth(widthForAllColumns(this));
  setToolTip(
      QStringLiteral("亲，在 物品编码 处录入物品名称拼音首字母或物品编码，按回车或鼠标双击..."));
  setCurrentCell(1, docs::ColCode);
}

int LineGrid::currentLine() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() + 1 : 1;
}

int LineGrid::currentColumn() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.column() : docs::ColCode;
}

void LineGrid::setCurrentCell(int line, int column) {
  const QModelIndex i = model_->index(line - 1, column);
  if (!i.isValid()) return;
  setCurrentIndex(i);
  scrollTo(i);
}

void LineGrid::noteKey(const QKeyEvent* event) {
  const QChar c = typedChar(event);
  if (currentColumn() == docs::ColCode && !c.isNull() && c.isPrint())
    scan_.typed();
  else
    scan_.reset();
}

void LineGrid::pressEnter() {
  const docs::Cell from{currentLine(), currentColumn()};
  const bool scanned =
      from.column == docs::ColCode && scan_.scanned(lines_->cell(from.line, docs::ColCode));
  scan_.reset();
  if (scanned) {
    emit this->scanned(from.line);
    return;
  }
  emit findRequested(from.line, from.column == docs::ColCode);
  if (const auto to = lines_->enterMove(from)) setCurrentCell(to->line, to->column);
}

QChar LineGrid::typedChar(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
      return QLatin1Char('\b');
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QLatin1Char('\r');
    default:
      break;
  }
  // Pasting types text: it passes only where anything may be typed.
  if (event->matches(QKeySequence::Paste)) return QChar(0x16);
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString text = event->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return {};
  return text.at(0);
}

bool LineGrid::refuses(const QKeyEvent* event) const {
  const QChar c = typedChar(event);
  if (c.isNull()) return false;
  return !lines_->acceptsKey(currentLine(), currentColumn(), c);
}

void LineGrid::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    pressEnter();
    return;
  }
  if (refuses(event)) return;
  if (event->key() == Qt::Key_Backspace && state() != EditingState) {
    scan_.reset();
    // Backspace on a cell shortens it by one character, without opening an editor that would
    // first select (and so delete) the whole text.
    const int line = currentLine();
    const int column = currentColumn();
    if (column != docs::ColNo) {
      const QString text = lines_->cell(line, column);
      lines_->setCell(line, column, text.left(text.size() - 1));
    }
    return;
  }
  QTableView::keyPressEvent(event);
}

bool LineGrid::freeText(int line, int column) const {
  return lines_->acceptsKey(line, column, QChar(0x4E2D));  // 中
}

QString LineGrid::filtered(const QString& text) const {
  QString kept;
  for (const QChar c : text.normalized(QString::NormalizationForm_KC))
    if (lines_->acceptsKey(currentLine(), currentColumn(), c)) kept += c;
  return kept;
}

void LineGrid::inputMethodEvent(QInputMethodEvent* event) {
  if (freeText(currentLine(), currentColumn())) {
    QTableView::inputMethodEvent(event);
    return;
  }
  // Figures without an open editor: the text replaces the cell, as a typed key would.
  event->accept();
  const QString kept = filtered(event->commitString());
  if (kept.isEmpty()) return;
  lines_->setCell(currentLine(), currentColumn(), kept);
  lineKeyReleased();
}

QVariant LineGrid::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled && !freeText(currentLine(), currentColumn())) return false;
  return QTableView::inputMethodQuery(query);
}

void LineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  scan_.reset();
  // The input method follows the cell: on for names and remarks, off for figures.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void LineGrid::keyReleaseEvent(QKeyEvent* event) {
  QTableView::keyReleaseEvent(event);
  lineKeyReleased();
}

void LineGrid::lineKeyReleased() { lines_->keyReleased(currentLine()); }

void LineGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || index.column() == docs::ColNo) return;
  setCurrentIndex(index);
  doubleClicked(index);
}

void LineGrid::doubleClicked(const QModelIndex& index) {
  if (index.isValid()) emit findRequested(index.row() + 1, true);
}

bool LineGrid::tabStop(int line, int column) const {
  if (column <= docs::ColNo || column == docs::ColAmount || column >= lines_->visibleColumns())
    return false;
  switch (lines_->kind().grid.keyFilter[column]) {
    case docs::KeyFilter::Fixed:
    case docs::KeyFilter::BackspaceOnly:
      return false;
    case docs::KeyFilter::CodeOnceFilled:
    case docs::KeyFilter::Any:
    case docs::KeyFilter::Digits:
    case docs::KeyFilter::WholeDigits:
      break;
  }
  return line >= 1 && line <= docs::kLineCount;
}

bool LineGrid::focusNextPrevChild(bool next) {
  const int columns = lines_->visibleColumns();
  const int line = currentLine();
  const int column = currentColumn();
  const std::vector<int> filled = lines_->filledLines();
  const int lastFilled = filled.empty() ? 0 : filled.back();
  if (next) {
    for (int c = column + 1; c < columns; ++c)
      if (tabStop(line, c)) {
        setCurrentCell(line, c);
        return true;
      }
    if (line < lastFilled) {
      for (int c = 1; c < columns; ++c)
        if (tabStop(line + 1, c)) {
          setCurrentCell(line + 1, c);
          return true;
        }
    }
  } else {
    for (int c = column - 1; c >= 1; --c)
      if (tabStop(line, c)) {
        setCurrentCell(line, c);
        return true;
      }
    if (line > 1) {
      for (int c = columns - 1; c >= 1; --c)
        if (tabStop(line - 1, c)) {
          setCurrentCell(line - 1, c);
          return true;
        }
    }
  }
  // Out of the grid, past the view's own Tab handling that would wrap around the 99 lines.
  return QWidget::focusNextPrevChild(next);
}

void LineGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (hint != QAbstractItemDelegate::EditNextItem &&
      hint != QAbstractItemDelegate::EditPreviousItem) {
    QTableView::closeEditor(editor, hint);
    return;
  }
  // Tab in an open cell: the text is handed over, then Tab goes on as it does between cells.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  setFocus(Qt::TabFocusReason);
  focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

}  // namespace rx::ui
