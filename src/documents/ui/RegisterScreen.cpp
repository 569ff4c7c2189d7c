/*
 * Builds the register screen: the document grid of the query screen above a line grid in a
 * vertical splitter, with a bar of count, quantity and amount labels for kinds that ask for one.
 * The current document number (number_) ties the two lists together. A click or a keyboard move on
 * the document grid sets it and refills the lines, and each query keeps it on the same document
 * while the list still holds it. Upper menu commands print, delete or convert the current
 * document. Lower ones delete a line or correct a quantity, after which lines and totals are read
 * again. filling_ marks fills made by the code so their row changes are not taken for the clerk's.
 */
#include "documents/ui/RegisterScreen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>

#include "documents/DocumentPrint.h"
#include "documents/ui/TfrmMCount.h"
#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"

namespace rx::ui {

namespace {
// The column whose text identifies a document in both lists; number_ holds this text for the
// current document.
const QString kNumber = QStringLiteral("编号");
const QString kDeleteQuestion = QStringLiteral("确认要删除吗？该删除将不可恢复！");
const QString kDeleteCaption = QStringLiteral("删除");

// Parented to the document grid, so it lives exactly as long as the grid it filters.
class EnterIntoLines : public QObject {
 public:
  EnterIntoLines(ResultGrid* documents, ResultGrid* lines) : QObject(documents), lines_(lines) {}

 protected:
  // Every Enter press is consumed, even when the line grid cannot take focus, so Enter never
  // reaches the document grid's own handling.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !isEnterKey(*static_cast<QKeyEvent*>(event)))
      return false;
    if (canTakeFocus(lines_)) {
      lines_->setFocus(Qt::OtherFocusReason);
      // With no current line, the first line becomes current so that 删除明细 and 修改数量 have a row to
      // act on; an empty line list stays without one.
      if (lines_->currentRowIndex() < 0 && lines_->resultModel()->rowCount() > 0)
        lines_->selectRow(0);
    }
    return true;
  }

 private:
  ResultGrid* lines_;
};

}  // namespace

RegisterScreen::RegisterScreen(const ScreenContext& context,
                               const registers::RegisterDescriptor& descriptor, QWidget* parent)
    : QueryScreen(context, descriptor.upper, parent),
      register_(descriptor),
      commands_(*context.session, *descriptor.kind) {
  lines_ = new ResultGrid(this);
  lines_->setObjectName(QStringLiteral("DBGrid2"));
  lines_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  lines_->resultModel()->setHiddenColumns(descriptor.lowerLayout.hidden);
  lines_->setColumnWidths(descriptor.lowerLayout.widths);
  setGrids({grid(), lines_});
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("Splitter1"));
  splitter_->addWidget(grid());
  splitter_->addWidget(lines_);
  QWidget* bar = nullptr;
  // Without a totals bar, count_, quantity_ and amount_ stay null, and afterQuery and myRefhj
  // check for that before writing.
  if (descriptor.kind->reg.totalsBar) {
    bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    count_ = new QLabel(QStringLiteral("记录："), bar);
    count_->setObjectName(QStringLiteral("Label3"));
    setCountLabel(count_);
    quantity_ = new QLabel(QStringLiteral("数量："), bar);
    quantity_->setObjectName(QStringLiteral("Label4"));
    amount_ = new QLabel(QStringLiteral("金额："), bar);
    amount_->setObjectName(QStringLiteral("Label5"));
    for (QLabel* l : {count_, quantity_, amount_}) row->addWidget(l);
    row->addStretch(1);
  }
  finishLayout(splitter_, bar);
  // A click, or the keyboard moving the current row, makes that row's document current.
  connect(grid(), &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { guarded(this, [&] { DBGrid1CellClick(i.row()); }); });
  connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now) {
            // Row changes made by afterQuery's selectRow, during a query, or while the grid lacks
            // focus are not the clerk's and must not reload the lines.
            if (!filling_ && !querying() && now.isValid() && grid()->hasFocus())
              guarded(this, [&] { DBGrid1CellClick(now.row()); });
          });
  // Enter on a document goes down into its lines, where 删除明细 and 修改数量 work.
  grid()->installEventFilter(new EnterIntoLines(grid(), lines_));
}

void RegisterScreen::afterQuery() {
  // The document list's menu is attached once, on the first query; the line list's menu is
  // attached again on every showLines.
  if (!menuAttached_) {
    attachMenu(grid(), register_.upper.commands,
               [this](const QString& item) { runUpperCommand(item); });
    menuAttached_ = true;
  }
  if (count_)
    count_->setText(QStringLiteral("记录：") + QString::number(grid()->resultModel()->rowCount()));
  // The highlighted row is the current document, so that its lines and the commands on them are
  // at hand without a click: the document the commands acted on when the list still holds it,
  // else the row the list stands on.
  ResultModel* m = grid()->resultModel();
  // Example: after a line of document A is deleted, findRow finds A and the highlight stays there.
  // After A itself is deleted, no row is found, so the grid's current row is tried, then row 0.
  // With an empty list, number_ becomes empty.
  int row = number_.isEmpty() ? -1 : m->findRow(kNumber, number_);
  if (row < 0) row = grid()->currentRowIndex();
  if (row < 0 && m->rowCount() > 0) row = 0;
  number_ = row < 0 ? QString() : m->text(row, kNumber);
  // The selection is made under filling_ so the currentRowChanged handler does not load lines;
  // showLines does that once, below.
  filling_ = true;
  if (row >= 0) grid()->selectRow(row);
  filling_ = false;
  // Unlike myMXRef, this runs for an empty number too, so the line list is refilled even when no
  // document is current.
  showLines(number_);
  myRefhj();
}

void RegisterScreen::myRef() { runQuery(); }

void RegisterScreen::myRefhj() {
  // The totals come from the screen's criteria values, not from the rows the grid shows.
  if (!register_.totals || !quantity_) return;
  const registers::Totals t = registers::totals(session().db(), register_, criteriaValues());
  quantity_->setText(QStringLiteral("数量：") + t.count);
  amount_->setText(QStringLiteral("金额：") + t.amount);
}

void RegisterScreen::DBGrid1CellClick(int row) {
  // An out-of-range row, such as -1 from an invalid index, keeps the current number and the lines
  // as they are.
  if (row < 0 || row >= grid()->resultModel()->rowCount()) return;
  number_ = grid()->resultModel()->text(row, kNumber);
  myMXRef(number_);
}

void RegisterScreen::myMXRef(const QString& number) {
  if (number.isEmpty()) return;
  showLines(number);
}

void RegisterScreen::showLines(const QString& number) {
  filling_ = true;
  lines_->setResult(registers::lines(session().db(), register_, number));
  filling_ = false;
  attachMenu(lines_, register_.lowerCommands,
             [this](const QString& item) { runLowerCommand(item); });
}

void RegisterScreen::refreshList() {
  myMXRef(number_);
  myRefhj();
}

void RegisterScreen::runUpperCommand(const QString& item) {
  // Items other than P1 and D1 are tried as conversions; an item that no conversion names does
  // nothing.
  if (item == QLatin1String("P1")) return P1Click();
  if (item == QLatin1String("D1")) return D1Click();
  convert(item);
}

void RegisterScreen::runLowerCommand(const QString& item) {
  if (item == QLatin1String("D2")) return D2Click();
  // The quantity item's name comes from the kind, so the same screen serves registers whose menus
  // name it differently.
  if (item == register_.kind->reg.modifyQuantityItem) modifyQuantity();
}

void RegisterScreen::P1Click() {
  const int row = grid()->currentRowIndex();
  // Print reads the number from the highlighted row and makes it current, rather than relying on
  // number_.
  if (grid()->resultModel()->rowCount() == 0 || row < 0) return;
  number_ = grid()->resultModel()->text(row, kNumber);
  Prompt::get().showReport(this, report::printDocument(session().db(), *register_.kind, number_));
}

void RegisterScreen::D1Click() {
  if (number_.isEmpty()) return;
  const docs::RegisterPart& p = register_.kind->reg;
  // A document that still has live lines is refused with the kind's guard message. Otherwise the
  // clerk sees the number and must confirm.
  if (commands_.hasLiveLines(number_)) {
    Prompt::get().message(this, p.deleteGuardMessage, {}, Prompt::Icon::Information);
    return;
  }
  Prompt::get().message(this, p.deleteInfoMessage + number_, {}, Prompt::Icon::Information);
  if (!Prompt::get().question(this, kDeleteQuestion, kDeleteCaption)) return;
  const Check c = commands_.deleteDocument(number_);
  if (c.failed()) Prompt::get().message(this, c.message, {}, Prompt::Icon::Information);
  // The list is queried again whether the delete succeeded or not; afterQuery then picks a new
  // current document if this one is gone.
  myRef();
}

void RegisterScreen::D2Click() {
  const int row = lines_->currentRowIndex();
  if (lines_->resultModel()->rowCount() == 0 || row < 0) return;
  ResultModel* m = lines_->resultModel();
  Prompt::get().message(
      this, QStringLiteral("当前选中物品名称为 ") + m->text(row, QStringLiteral("物品名称")), {},
      Prompt::Icon::Information);
  if (Prompt::get().question(this, kDeleteQuestion, kDeleteCaption)) {
    // The line is deleted by its ID column, not by its position in the grid.
    const Check c = commands_.deleteLine(m->text(row, QStringLiteral("ID")));
    if (c.failed()) Prompt::get().message(this, c.message, {}, Prompt::Icon::Information);
  }
  // Whatever the answer, the lines (and where the kind says so the documents) are read again.
  myMXRef(number_);
  if (register_.kind->reg.rereadDocuments) myRef();
  myRefhj();
}

void RegisterScreen::modifyQuantity() {
  const int row = lines_->currentRowIndex();
  if (lines_->resultModel()->rowCount() == 0 || row < 0) return;
  ResultModel* m = lines_->resultModel();
  registers::CorrectionTarget t;
  t.caption = m->text(row, QStringLiteral("物品名称")) + QStringLiteral(" 修改数量");
  t.quantity = m->text(row, QStringLiteral("数量"));
  // Both start as the line's quantity, so the dialog receives the value before any change next to
  // the one it edits.
  t.oldQuantity = t.quantity;
  t.article = m->text(row, QStringLiteral("AID"));
  // A kind that moves no stock keeps no storage on its lines.
  t.storage =
      docs::movesStock(*register_.kind) ? m->text(row, QStringLiteral("SID")) : QStringLiteral("0");
  t.mode = register_.kind->lineTable;
  t.row = m->text(row, QStringLiteral("ID"));
  t.number = m->text(row, kNumber);
  openQuantityCorrection(context(), t, this);
}

void RegisterScreen::convert(const QString& item) {
  for (const registers::Conversion& c : register_.conversions) {
    if (c.objectName != item) continue;
    // Only the first conversion whose object name matches is tried. Without a current document, or
    // if the user may not open its screen, nothing opens.
    if (number_.isEmpty() || !context().mayOpen(c.entryClass)) return;
    ScreenIntent intent;
    // The new screen receives the current number as the source of its request, and this screen as
    // its caller.
    intent.sourceRequest = number_;
    intent.caller = this;
    context().openScreen(c.entryClass, intent);
    return;
  }
}

}  // namespace rx::ui
