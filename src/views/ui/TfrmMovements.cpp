/*
 * Two read-only dialogs over the stock ledger. TfrmWList loads the ledger rows of one article in
 * one storage, whole or for a period, into a grid whose context menu exports them. TfrmLDJL fills
 * the article's fields on its first show, along with one history grid per views::historySections
 * entry, and exports the grids as they are sorted. The registry factories at the end take the
 * article from the intent and the storage from a StockRowIntent. Without one TfrmWList is not
 * made, while TfrmLDJL opens with its stock boxes empty.
 */
#include "views/ui/TfrmMovements.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ErrorBox.h"
#include "ui/ExportFile.h"
#include "ui/Keyboard.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"

using rx::ui::Prompt;

namespace {

// Writes a cell sheet where the clerk chooses and opens it; returns the path, empty when the
// clerk cancelled.
QString exportCells(QWidget* parent, const rx::sheet::CellSheet& sheet) {
  const QString path = rx::ui::chooseExportFile(
      parent, rx::sheet::exportFileName(sheet.caption, QDateTime::currentDateTime()));
  if (path.isEmpty()) return {};
  rx::sheet::writeCells(path, sheet);
  rx::ui::openExport(parent, path);
  return path;
}

rx::ui::ResultGrid* makeGrid(QWidget* parent, const QString& name) {
  auto* g = new rx::ui::ResultGrid(parent);
  g->setObjectName(name);
  // The user can widen the columns, which start 80 pixels wide; the grid does not stretch them to
  // fit.
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  g->setTabKeyNavigation(false);  // Tab leaves the grid
  g->horizontalHeader()->setDefaultSectionSize(80);
  return g;
}

}  // namespace

TfrmWList::TfrmWList(const rx::ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmWList"));
  resize(760, 420);
  auto* layout = new QVBoxLayout(this);
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  layout->addWidget(DBGrid1);
  PopupMenu1 = new QMenu(this);
  QAction* a = PopupMenu1->addAction(QStringLiteral("EXCEL导出 &E"));
  a->setObjectName(QStringLiteral("EXCELE1"));
  connect(a, &QAction::triggered, this, [this] { rx::ui::guarded(this, [&] { EXCELE1Click(); }); });
  // The export action is added to the grid itself, so a right click shows it. PopupMenu1 holds the
  // same action for the keyboard.
  DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
  DBGrid1->addAction(a);
  // The menu key and Shift+F10 open the menu, as on every list.
  rx::ui::menuKeyPopsUp(DBGrid1, PopupMenu1);
}

void TfrmWList::show(const QString& article, const QString& storage) {
  // The ids arrive as text, and toLongLong gives 0 for a text that is not a number.
  DBGrid1->setResult(
      rx::views::ledgerRows(context_.s().db(), article.toLongLong(), storage.toLongLong()));
}

void TfrmWList::show(const QString& article, const QString& storage, const QDate& from,
                     const QDate& to) {
  // An empty storage text reaches ledgerRows as 0.
  DBGrid1->setResult(rx::views::ledgerRows(context_.s().db(), article.toLongLong(),
                                           storage.toLongLong(), from, to));
}

void TfrmWList::EXCELE1Click() {
  // The caption is the window title the factory set from StockRowIntent.title. lastExport_ becomes
  // empty when the clerk cancels.
  lastExport_ = exportCells(
      this, rx::views::ledgerSheet(windowTitle(), DBGrid1->resultModel()->toResultSet()));
}

TfrmLDJL::TfrmLDJL(const rx::ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context), article_(context.intent.articleId) {
  setObjectName(QStringLiteral("frmLDJL"));
  setWindowTitle(QStringLiteral("物品流动记录"));
  resize(900, 640);
  auto* layout = new QVBoxLayout(this);
  const auto box = [](QLineEdit*& e, const QString& name, QWidget* parent) {
    e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
  };
  // The two information boxes are shown, not edited.
  auto* info = new QGroupBox(QStringLiteral("物品信息"), this);
  info->setObjectName(QStringLiteral("GroupBox1"));
  auto* g = new QGridLayout(info);
  g->addWidget(new QLabel(QStringLiteral("物品编码：")), 0, 0);
  g->addWidget(box(Edit1, QStringLiteral("Edit1"), info), 0, 1);
  g->addWidget(new QLabel(QStringLiteral("物品名称：")), 0, 2);
  g->addWidget(box(Edit2, QStringLiteral("Edit2"), info), 0, 3);
  g->addWidget(new QLabel(QStringLiteral("规       格：")), 0, 4);
  g->addWidget(box(Edit3, QStringLiteral("Edit3"), info), 0, 5);
  g->addWidget(new QLabel(QStringLiteral("单        价：")), 1, 0);
  g->addWidget(box(Edit4, QStringLiteral("Edit4"), info), 1, 1);
  g->addWidget(new QLabel(QStringLiteral("单        位：")), 1, 2);
  g->addWidget(box(Edit5, QStringLiteral("Edit5"), info), 1, 3);
  g->addWidget(new QLabel(QStringLiteral("所在仓库：")), 1, 4);
  g->addWidget(box(Edit6, QStringLiteral("Edit6"), info), 1, 5);
  g->addWidget(new QLabel(QStringLiteral("库存数量：")), 1, 6);
  g->addWidget(box(Edit7, QStringLiteral("Edit7"), info), 1, 7);
  auto* buy = new QGroupBox(QStringLiteral("购买信息"), this);
  buy->setObjectName(QStringLiteral("GroupBox2"));
  auto* b = new QHBoxLayout(buy);
  b->addWidget(new QLabel(QStringLiteral("购买日期：")));
  b->addWidget(box(Edit8, QStringLiteral("Edit8"), buy));
  b->addWidget(new QLabel(QStringLiteral("经  销  商：")));
  b->addWidget(box(Edit9, QStringLiteral("Edit9"), buy));
  b->addWidget(new QLabel(QStringLiteral("采  购  人：")));
  b->addWidget(box(Edit10, QStringLiteral("Edit10"), buy));
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
    e->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(info);
  layout->addWidget(buy);
  auto* history = new QGridLayout;
  // There is one grid per history section. Grid i lies at row i / 3, column i % 3, so i = 4 sits
  // at row 1, column 1, in GroupBox7 with DBGrid5.
  grids.resize(rx::views::historySections().size());
  for (std::size_t i = 0; i < grids.size(); ++i) {
    auto* section = new QGroupBox(rx::views::historySections()[i].box, this);
    section->setObjectName(QStringLiteral("GroupBox") + QString::number(i + 3));
    auto* v = new QVBoxLayout(section);
    grids[i] = makeGrid(section, QStringLiteral("DBGrid") + QString::number(i + 1));
    v->addWidget(grids[i]);
    history->addWidget(section, static_cast<int>(i / 3), static_cast<int>(i % 3));
  }
  layout->addLayout(history, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BitBtn2 = new QPushButton(QStringLiteral("Excel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn1 = new QPushButton(QStringLiteral("退出"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);
  connect(BitBtn2, &QPushButton::clicked, this,
          [this] { rx::ui::guarded(this, [&] { BitBtn2Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // Tab: the grids, then the buttons.
  QWidget* prev = nullptr;
  // setTabOrder is applied pairwise along this list, so each widget follows the one before it.
  std::vector<QWidget*> order(grids.begin(), grids.end());
  order.push_back(BitBtn2);
  order.push_back(BitBtn1);
  for (QWidget* w : order) {
    if (prev) setTabOrder(prev, w);
    prev = w;
  }
}

void TfrmLDJL::setStock(const QString& storage, const QString& quantity) {
  // Only the factory sets these two boxes; FormShow leaves them as they are.
  Edit6->setText(storage);
  Edit7->setText(quantity);
}

void TfrmLDJL::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs on the first show only, so hiding and showing the dialog again does not query
  // again.
  if (shown_) return;
  shown_ = true;
  rx::ui::guarded(this, [&] { FormShow(); });
}

void TfrmLDJL::FormShow() {
  if (article_ == 0) return;
  history_ = rx::views::articleHistory(context_.s().db(), article_);
  const auto first = [](const rx::ResultSet& rs, const char* field) {
    // The first row of each result fills the boxes, and an empty result gives empty text.
    return rs.empty() ? QString() : rs.text(0, QString::fromUtf8(field));
  };
  Edit1->setText(first(history_.article, "物品编码"));
  Edit2->setText(first(history_.article, "物品名称"));
  Edit3->setText(first(history_.article, "规格"));
  Edit4->setText(first(history_.article, "单价"));
  Edit5->setText(first(history_.article, "单位"));
  Edit8->setText(first(history_.purchase, "myDate"));
  Edit9->setText(first(history_.purchase, "MName"));
  Edit10->setText(first(history_.purchase, "theCGPro"));
  // Section i of the history goes to grid i, in the order of historySections.
  for (std::size_t i = 0; i < grids.size(); ++i) grids[i]->setResult(history_.sections[i]);
}

void TfrmLDJL::BitBtn2Click() {
  // The grids may be sorted by a title click: the export follows the grids as shown.
  rx::views::ArticleHistory shown = history_;
  // The resize makes the section count match the number of grids before the sections are
  // overwritten by index.
  shown.sections.resize(grids.size());
  for (std::size_t i = 0; i < grids.size(); ++i) {
    const rx::ResultModel* m = grids[i]->resultModel();
    rx::ResultSet rs;
    rs.columns = m->result().columns;
    for (int r = 0; r < m->rowCount(); ++r) {
      QVariantList row;
      for (int c = 0; c < rs.columns.size(); ++c) row << m->valueAt(r, c);
      rs.rows.push_back(row);
    }
    shown.sections[i] = std::move(rs);
  }
  // The stock boxes go into the sheet as shown, and they are empty when the dialog was opened
  // without a stock row.
  lastExport_ = exportCells(this, rx::views::historySheet(shown, Edit6->text(), Edit7->text()));
}

// Both open for the intent's article; from the stock list with the row's storage (StockRowIntent),
// without which the stock ledger has nothing to show.
static const bool rxRegisteredLDJL =
    rx::ui::registerScreen("TfrmLDJL", [](const rx::ui::ScreenContext& c, QWidget* p) -> QWidget* {
      // Without a StockRowIntent the dialog still opens, with its storage and stock boxes empty.
      auto* dialog = new TfrmLDJL(c, p);
      if (const auto* row = c.intent.details<rx::views::StockRowIntent>())
        dialog->setStock(row->storageName, row->stock);
      return dialog;
    });
static const bool rxRegisteredWList =
    rx::ui::registerScreen("TfrmWList", [](const rx::ui::ScreenContext& c, QWidget* p) -> QWidget* {
      const auto* row = c.intent.details<rx::views::StockRowIntent>();
      // Without a stock row there is no storage to read, so no dialog is made.
      if (!row) return nullptr;
      auto* dialog = new TfrmWList(c, p);
      dialog->setWindowTitle(row->title);
      // An invalid from date selects the whole ledger. A valid one selects the period form, with
      // from and to as given.
      if (row->from.isValid())
        dialog->show(QString::number(c.intent.articleId), row->storageId, row->from, row->to);
      else
        dialog->show(QString::number(c.intent.articleId), row->storageId);
      return dialog;
    });
