/*
 * Stock list query screen: the grid shows the rows of views::stockList, and a bottom bar shows the
 * row count and the summed quantity and value after each query. When the theYJ setting is on, a
 * button turns the listed or selected rows below their limits into prefilled lines for the
 * TfrmSQ_In entry screen. The context menu is attached after the first query and dispatches by
 * item name in runCommand: ledger views, quantity correction, article editing, pictures, files,
 * stock limits and deletion. Every deletion goes through deleteRows, which re-queries only when
 * nothing was refused.
 */
#include "views/ui/TfrmWare_Q.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "documents/ui/EntryScreen.h"
#include "documents/ui/TfrmMCount.h"
#include "master/ui/TfrmMYJ.h"
#include "ui/ErrorBox.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"
#include "views/Replenishment.h"
#include "views/ui/TfrmMovements.h"
#include "views/ui/TfrmPictures.h"

using rx::ui::Prompt;

namespace {
const QString kDeleteQuestion = QStringLiteral("确认要删除吗？该删除将不可恢复！");
const QString kDeleteCaption = QStringLiteral("删除");
}  // namespace

// stockList is called a second time for stock_, so the base screen and this class each hold their
// own descriptor.
TfrmWare_Q::TfrmWare_Q(const rx::ui::ScreenContext& context, QWidget* parent)
    : QueryScreen(context, rx::views::stockList(context.s().settings.theYJ), parent),
      stock_(rx::views::stockList(context.s().settings.theYJ)) {
  // The note and the request button exist only with theYJ set; the S1 menu item still reaches
  // S1Click without them.
  if (session().settings.theYJ) {
    auto* note = new QLabel(QStringLiteral("注意：启用库存预警查询有效。"), criteriaBox());
    note->setObjectName(QStringLiteral("Label10"));
    buttonRow()->insertWidget(buttonRow()->indexOf(queryButton()), note);
    requestButton = new QPushButton(QStringLiteral("生成申购单（&G）"), criteriaBox());
    requestButton->setObjectName(QStringLiteral("BitBtnSG"));
    requestButton->setToolTip(
        QStringLiteral("把列出的（或选中的）小于最低库存、小于安全库存的物品生成物品申请单"));
    // indexOf is read after the note was inserted before the query button, so the +1 places the
    // request button just after the query button.
    buttonRow()->insertWidget(buttonRow()->indexOf(queryButton()) + 1, requestButton);
    connect(requestButton, &QPushButton::clicked, this,
            [this] { rx::ui::guarded(this, [&] { S1Click(); }); });
  }
  grid()->setToolTip(QStringLiteral("亲，鼠标右键 有惊喜哟！"));
  // Every radio button runs the query as it is chosen.
  for (QRadioButton* r : criteriaBox()->findChildren<QRadioButton*>())
    connect(r, &QRadioButton::clicked, this,
            [this] { rx::ui::guarded(this, [&] { BitBtn1Click(); }); });
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("Panel2"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 0, 4, 0);
  count_ = new QLabel(QStringLiteral("记录数："), bar);
  count_->setObjectName(QStringLiteral("Label7"));
  setCountLabel(count_);
  quantity_ = new QLabel(QStringLiteral("库存数量："), bar);
  quantity_->setObjectName(QStringLiteral("Label8"));
  amount_ = new QLabel(QStringLiteral("库存金额："), bar);
  amount_->setObjectName(QStringLiteral("Label9"));
  // The three labels take stretch 1 each and the trailing stretch takes 2, so the width splits
  // 1:1:1:2 and the labels fill the left three fifths.
  for (QLabel* l : {count_, quantity_, amount_}) row->addWidget(l, 1);
  row->addStretch(2);
  finishLayout(nullptr, bar);
}

void TfrmWare_Q::myRef() { runQuery(); }

void TfrmWare_Q::afterQuery() {
  // The flag keeps later queries from attaching a second menu to the grid.
  if (!menuAttached_) {
    attachMenu(grid(), descriptor().commands, [this](const QString& item) { runCommand(item); });
    menuAttached_ = true;
  }
  count_->setText(QStringLiteral("记录数：") + QString::number(grid()->resultModel()->rowCount()));
  // totals_ is kept so that exportTotals reports the sums of the last query.
  totals_ = rx::views::stockTotals(listSums());
  quantity_->setText(QStringLiteral("库存数量：") + totals_.quantity);
  amount_->setText(QStringLiteral("库存金额：") + totals_.amount);
}

// Always returns a row, even for an empty list, with the values from the last afterQuery.
std::optional<rx::sheet::TotalsRow> TfrmWare_Q::exportTotals() const {
  rx::sheet::TotalsRow t;
  t.values.insert(QStringLiteral("库存数量"), totals_.quantityValue);
  t.values.insert(QStringLiteral("库存金额"), totals_.amountValue);
  return t;
}

int TfrmWare_Q::currentRow() const {
  // An empty list yields -1 whatever current index the grid still reports.
  if (grid()->resultModel()->rowCount() == 0) return -1;
  return grid()->currentRowIndex();
}

QString TfrmWare_Q::field(int row, const QString& name) const {
  return grid()->resultModel()->text(row, name);
}

void TfrmWare_Q::runCommand(const QString& item) {
  // Q1 and S1 act on the whole list, so they run before the row check; each handles an empty list
  // itself.
  if (item == QLatin1String("Q1")) return Q1Click();
  if (item == QLatin1String("S1")) return S1Click();
  const int row = currentRow();
  if (row < 0) return;  // every item is inert on an empty list
  if (item == QLatin1String("N5")) return N5Click();
  const QString article = field(row, QStringLiteral("AID"));
  const QString name = field(row, QStringLiteral("物品名称"));
  rx::ui::ScreenContext c = context();
  c.intent = {};
  c.intent.caller = this;
  c.intent.articleId = article.toLongLong();
  // V1 opens TfrmLDJL and J1 opens TfrmWList, both with the same stock row detail: storage,
  // current stock and title.
  if (item == QLatin1String("V1") || item == QLatin1String("J1")) {
    auto stockRow = std::make_shared<rx::views::StockRowIntent>();
    stockRow->storageId = field(row, QStringLiteral("SID"));
    stockRow->storageName = field(row, QStringLiteral("仓库名称"));
    stockRow->stock = field(row, QStringLiteral("库存数量"));
    stockRow->title = stockRow->storageName + QLatin1Char(' ') +
                      field(row, QStringLiteral("物品编码")) + QLatin1Char(' ') + name +
                      QStringLiteral(" 库存流动记录");
    c.intent.detail = std::move(stockRow);
    context().openScreen(
        item == QLatin1String("V1") ? QStringLiteral("TfrmLDJL") : QStringLiteral("TfrmWList"),
        c.intent);
  } else if (item == QLatin1String("M1")) {
    rx::registers::CorrectionTarget t;
    t.caption = name + QStringLiteral(" 修改数量");
    t.quantity = field(row, QStringLiteral("库存数量"));
    t.oldQuantity = t.quantity;
    t.article = article;
    t.storage = field(row, QStringLiteral("SID"));
    t.mode = rx::registers::kStockMode;
    // The stock row's own ID, as distinct from the article id in t.article.
    t.row = field(row, QStringLiteral("ID"));
    rx::ui::openQuantityCorrection(context(), t, this);
  } else if (item == QLatin1String("A1")) {
    context().openScreen(QStringLiteral("TfrmA_M"), c.intent);
  } else if (item == QLatin1String("P2")) {
    context().openScreen(QStringLiteral("TfrmAPY"), c.intent);
  } else if (item == QLatin1String("P1")) {
    // c carries the intent with this row's article, unlike the plain context().
    rx::views::showPicture(c, this, c.intent.articleId);
  } else if (item == QLatin1String("F1")) {
    rx::views::downloadFile(c, this, c.intent.articleId);
  } else if (item == QLatin1String("L1")) {
    // The thumbnails of every article listed, however many: a list still read is waited for.
    if (!waitForList()) return;
    QList<qint64> ids;
    ids.reserve(grid()->resultModel()->rowCount());
    for (int r = 0; r < grid()->resultModel()->rowCount(); ++r)
      ids << field(r, QStringLiteral("AID")).toLongLong();
    rx::views::showPictureList(c, this, rx::views::listedArticles(ids));
  } else if (item == QLatin1String("Y1")) {
    rx::master::Record r;
    // Only the limit columns the result actually has are copied, so a list without them passes an
    // empty record.
    for (const QString& f : {QStringLiteral("库存预警"), QStringLiteral("最低库存"),
                             QStringLiteral("安全库存"), QStringLiteral("最高库存")})
      if (grid()->resultModel()->result().column(f) >= 0) r.insert(f, field(row, f));
    rx::TfrmMYJ::edit(c, this, rx::registers::kStockMode, article, name, r);
  }
}

void TfrmWare_Q::N5Click() {
  const int row = currentRow();
  if (row < 0) return;
  if (!Prompt::get().question(this, kDeleteQuestion, kDeleteCaption)) return;
  // Deletes the stock row by its ID, not the article by AID.
  deleteRows({field(row, QStringLiteral("ID")).toLongLong()});
}

void TfrmWare_Q::Q1Click() {
  rx::ResultModel* m = grid()->resultModel();
  if (m->rowCount() == 0) return;
  if (!Prompt::get().question(this, kDeleteQuestion, kDeleteCaption)) return;
  // Exactly the rows listed now: the ones the current filter found, not the filter run again.
  QList<qint64> ids;
  ids.reserve(m->rowCount());
  for (int r = 0; r < m->rowCount(); ++r) ids << field(r, QStringLiteral("ID")).toLongLong();
  deleteRows(ids);
}

void TfrmWare_Q::S1Click() {
  const rx::ResultModel* m = grid()->resultModel();
  std::vector<int> rows;
  // Two or more selected rows are used in ascending order: selecting rows 5 and 2 gives {2, 5}.
  // With none or one selected, every listed row is used.
  if (const QModelIndexList selected = grid()->selectionModel()->selectedRows();
      selected.size() > 1) {
    for (const QModelIndex& i : selected) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
  } else {
    for (int r = 0; r < m->rowCount(); ++r) rows.push_back(r);
  }
  auto prefilled = std::make_shared<rx::ui::PrefilledLines>();
  // proposeReplenishment returns nothing when no chosen row is below its minimum or safety stock,
  // which ends in the message instead of the entry screen.
  prefilled->lines = rx::views::proposeReplenishment(rx::views::stockRows(m->toResultSet(), rows));
  if (prefilled->lines.empty()) {
    Prompt::get().message(this, QStringLiteral("没有小于最低库存或安全库存的物品，不需要申购！"),
                          QString(), Prompt::Icon::Information);
    return;
  }
  rx::ui::ScreenIntent intent;
  intent.caller = this;
  intent.detail = std::move(prefilled);
  context().openScreen(QStringLiteral("TfrmSQ_In"), intent);
  // A request saved meanwhile marks its articles.
  myRef();
}

void TfrmWare_Q::deleteRows(const QList<qint64>& ids) {
  // A refusal changed nothing: the list and the clerk's place in it stay.
  if (const rx::Check refusal = rx::views::deleteStockRows(session().db(), ids); refusal.failed()) {
    Prompt::get().message(this, refusal.message, kDeleteCaption, Prompt::Icon::Warning);
    return;
  }
  myRef();
}

RX_REGISTER_SCREEN(TfrmWare_Q);
