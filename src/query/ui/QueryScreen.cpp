/*
 * The screen base shared by every query screen: it builds a criteria box from the descriptor's
 * criteria, a result grid and a ListLoader that reads the list off the screen's thread. Building
 * records each control in boxes_ by object name, each tick box in ticks_ and each List box in
 * lists_ by criterion name, and the Enter order in order_. criteriaValues() reads those controls
 * back, runQuery() checks and binds the values and starts the loader, and rowsRead() and
 * listEnded() take its batches and its end. The export waits for the whole list, then writes the
 * grid's model through sheet::writeSheet. finishLayout() places the box and grid and builds the
 * Tab ring; until it runs the ring is empty and tabFrom() moves nowhere.
 */
#include "query/ui/QueryScreen.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

#include "data/Lookups.h"
#include "ui/DatePicker.h"
#include "ui/ErrorBox.h"
#include "ui/ExportFile.h"
#include "ui/Keyboard.h"
#include "ui/LookupCombo.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"

namespace rx::ui {

using query::Criterion;

namespace {
// Exports of more rows than this show a progress window that can cancel them.
constexpr int kProgressFrom = 5000;
// Criteria to a row when no criterion sets startsRow: six criteria make a row of four and a row of
// two, and the buttons follow the two.
constexpr int kCriteriaPerRow = 4;
}  // namespace

QueryScreen::QueryScreen(const ScreenContext& context, const query::QueryDescriptor& descriptor,
                         QWidget* parent)
    : QWidget(parent), context_(context), descriptor_(descriptor) {
  // "frm" plus the class name from its fifth character: "TfrmIn_CG_Q" gives "frmIn_CG_Q".
  setObjectName(QStringLiteral("frm") + descriptor.className.mid(4));
  setWindowTitle(descriptor.caption);
  setAttribute(Qt::WA_DeleteOnClose);
  buildCriteria();
  grid_ = new ResultGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Set before any rows arrive, so fetched-only fields never show.
  grid_->resultModel()->setHiddenColumns(descriptor.layout.hidden);
  grid_->setColumnWidths(descriptor.layout.widths);
  setGrids({grid_});
  loader_ = new ListLoader(this);
  connect(loader_, &ListLoader::batchRead, this, &QueryScreen::rowsRead);
  connect(loader_, &ListLoader::finished, this, &QueryScreen::listEnded);
  // Mirrors whether a list is being read: set true in runQuery() and false again in listEnded().
  setProperty("loading", false);
}

// The reading thread ends before anything it reports to.
QueryScreen::~QueryScreen() { delete loader_; }

void QueryScreen::buildCriteria() {
  box_ = new QGroupBox(descriptor_.groupCaption, this);
  box_->setObjectName(QStringLiteral("GroupBox1"));
  // Rows of criteria: where a descriptor says which criterion starts a row, as it says; otherwise
  // long lists wrap, a few criteria to a row. The buttons end the last row.
  const bool explicitRows = std::any_of(descriptor_.criteria.begin(), descriptor_.criteria.end(),
                                        [](const Criterion& c) { return c.startsRow; });
  // A vertical stack of horizontal rows; each finished row gets a stretch so its boxes keep to the
  // left.
  auto* rows = new QVBoxLayout(box_);
  auto* row = new QHBoxLayout;
  rows->addLayout(row);
  int onRow = 0;
  for (const Criterion& c : descriptor_.criteria) {
    // With explicit rows a new row starts at each criterion marked startsRow; otherwise after
    // every kCriteriaPerRow criteria.
    if (explicitRows ? c.startsRow : onRow == kCriteriaPerRow) {
      row->addStretch(1);
      row = new QHBoxLayout;
      rows->addLayout(row);
      onRow = 0;
    }
    addCriterion(row, c);
    ++onRow;
  }
  // The last row of criteria, which also takes the buttons and the reading note.
  buttonRow_ = row;
  // Each button gets this screen's event filter, so Escape during a read and the keys
  // eventFilter() handles work on it too; its click runs the handler through guarded().
  auto button = [&](const char* name, const QString& caption, void (QueryScreen::*handler)()) {
    auto* b = new QPushButton(caption, box_);
    b->setObjectName(QString::fromLatin1(name));
    b->installEventFilter(this);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this,
            [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    return b;
  };
  // Alt+letter runs each button from anywhere in the screen: a clerk at the last criterion would
  // otherwise walk every box to reach 查询.
  query_ = button("BitBtn1", descriptor_.queryCaption + QStringLiteral("（&Q）"),
                  &QueryScreen::BitBtn1Click);
  excel_ = button("BitBtn2", QStringLiteral("Excel（&E）"), &QueryScreen::BitBtn2Click);
  exit_ = button("BitBtn3", QStringLiteral("退出（&X）"), &QueryScreen::BitBtn3Click);
  // Shown only while a list is read in the background (rowsRead, showReading); it calls
  // stopLoading().
  stop_ = button("BitBtnStop", QStringLiteral("取消"), &QueryScreen::stopLoading);
  stop_->hide();              // while a list is read
  // BitBtn1Click() enables it once runQuery() has started a list.
  excel_->setEnabled(false);  // until the first query
  note_ = new QLabel(box_);
  note_->setObjectName(QStringLiteral("LoadNote"));
  row->addWidget(note_);
  row->addStretch(1);
}

void QueryScreen::addCriterion(QBoxLayout* row, const Criterion& c) {
  QCheckBox* tick = nullptr;
  // The tick box comes before its label and is the first stop of the criterion in the Enter order.
  if (c.ticking) {
    tick = new QCheckBox(box_);
    tick->setObjectName(c.tickControl);
    row->addWidget(tick);
    ticks_.insert(c.name, tick);
    order_ << tick;
  }
  auto* label = new QLabel(c.label, box_);
  row->addWidget(label);
  // Every change of the criterion's input ticks its box; for a criterion without one, tick is null
  // and nothing happens.
  const auto ticks = [tick](QWidget*) {
    if (tick) tick->setChecked(true);
  };
  const QString first = c.controls.value(0);
  switch (c.kind) {
    case Criterion::Kind::DateRange: {
      auto* from = new DatePicker(box_);
      auto* to = new DatePicker(box_);
      from->setObjectName(first);
      to->setObjectName(c.controls.value(1));
      const QDate today = session().today();
      // One month before today to today, as query::initialValues() gives; set before the
      // connections below, so opening does not tick the filter.
      from->setDate(today.addMonths(-1));
      to->setDate(today);
      row->addWidget(from);
      row->addWidget(new QLabel(c.secondLabel, box_));
      row->addWidget(to);
      for (DatePicker* d : {from, to}) {
        connect(d, &QDateEdit::dateChanged, this, [ticks, d] { ticks(d); });
        boxes_.insert(d->objectName(), d);
        order_ << d;
      }
      label->setBuddy(from);
      break;
    }
    case Criterion::Kind::Text: {
      auto* edit = new QLineEdit(box_);
      edit->setObjectName(first);
      row->addWidget(edit);
      // textEdited fires for the clerk's typing, not for text set from code, so only a real edit
      // ticks the filter.
      connect(edit, &QLineEdit::textEdited, this, [ticks, edit] { ticks(edit); });
      boxes_.insert(first, edit);
      order_ << edit;
      label->setBuddy(edit);
      break;
    }
    case Criterion::Kind::Order:
    case Criterion::Kind::ColumnText: {
      auto* combo = new QComboBox(box_);
      combo->setObjectName(first);
      // Only the column box is editable; a typed name counts as a choice only if it equals a
      // caption (criteriaValues()).
      combo->setEditable(c.kind == Criterion::Kind::ColumnText);
      combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      for (const query::Choice& ch : c.choices) combo->addItem(ch.caption);
      // An initialChoice of -1 leaves the box with nothing chosen.
      combo->setCurrentIndex(c.initialChoice);
      row->addWidget(combo);
      boxes_.insert(first, combo);
      order_ << combo;
      label->setBuddy(combo);
      if (c.kind == Criterion::Kind::ColumnText) {
        row->addWidget(new QLabel(c.secondLabel, box_));
        auto* edit = new QLineEdit(box_);
        edit->setObjectName(c.controls.value(1));
        row->addWidget(edit);
        connect(edit, &QLineEdit::textEdited, this, [ticks, edit] { ticks(edit); });
        boxes_.insert(edit->objectName(), edit);
        order_ << edit;
      }
      break;
    }
    case Criterion::Kind::Storage:
    case Criterion::Kind::Person:
    case Criterion::Kind::ArticleType:
    case Criterion::Kind::Department: {
      auto* combo = new LookupCombo(box_);
      combo->setObjectName(first);
      Lookups lists(session().db());
      combo->setLookup(c.kind == Criterion::Kind::Storage       ? lists.DBComStorage()
                       : c.kind == Criterion::Kind::Person      ? lists.DBComPersonAll()
                       : c.kind == Criterion::Kind::ArticleType ? lists.DBComAType()
                                                                : lists.DBComDepartment());
      // An empty key: nothing chosen until the clerk picks one.
      combo->setKeyValue(QString());
      row->addWidget(combo);
      connect(combo, &LookupCombo::keyValueChanged, this, [ticks, combo] { ticks(combo); });
      boxes_.insert(first, combo);
      order_ << combo;
      label->setBuddy(combo);
      break;
    }
    case Criterion::Kind::List: {
      auto* combo = new LookupCombo(box_);
      combo->setObjectName(first);
      combo->setLookup(listOf(c.list, QString()));
      combo->setKeyValue(QString());
      row->addWidget(combo);
      connect(combo, &LookupCombo::keyValueChanged, this, [ticks, combo] { ticks(combo); });
      boxes_.insert(first, combo);
      // Recorded by criterion name so a later List criterion can name this one in dependsOn; the
      // master must come earlier in the descriptor, or the lookup below finds nothing and no link
      // is made.
      lists_.insert(c.name, combo);
      order_ << combo;
      label->setBuddy(combo);
      // Choosing a department offers its persons in the box that depends on it.
      if (auto* master = static_cast<LookupCombo*>(lists_.value(c.dependsOn))) {
        connect(master, &LookupCombo::keyValueChanged, this, [this, master, combo, list = c.list] {
          guarded(this, [&] {
            // Resetting the dependent box emits no keyValueChanged, so a department change does
            // not tick the persons filter.
            const QSignalBlocker quiet(combo);
            combo->setLookup(listOf(list, master->keyValue()));
            combo->setKeyValue(QString());
          });
        });
      }
      break;
    }
    case Criterion::Kind::Choice: {
      auto* group = new QButtonGroup(box_);
      int i = 0;
      if (c.hidden) label->hide();
      for (const query::Choice& ch : c.choices) {
        if (!ch.label.isEmpty()) {
          auto* l = new QLabel(ch.label, box_);
          l->setObjectName(ch.control + QStringLiteral("Label"));
          row->addWidget(l);
        }
        auto* radio = new QRadioButton(ch.caption, box_);
        radio->setObjectName(ch.control);
        // Button ids are the choice indexes; only the button at initialChoice starts checked, and
        // -1 checks none.
        radio->setChecked(i == c.initialChoice);
        group->addButton(radio, i++);
        row->addWidget(radio);
        connect(radio, &QRadioButton::toggled, this, [ticks, radio] { ticks(radio); });
        if (c.runsQuery)
          connect(radio, &QRadioButton::clicked, this,
                  [this] { guarded(this, [&] { BitBtn1Click(); }); });
        boxes_.insert(ch.control, radio);
        // A hidden button stays in boxes_, so criteriaValues() still reads which one is checked,
        // but leaves the Enter order.
        if (c.hidden)
          radio->hide();
        else
          order_ << radio;
      }
      break;
    }
  }
  // Every box, choice button and tick box of the criterion sends its keys through eventFilter().
  for (const QString& name : c.controls)
    if (QWidget* w = boxes_.value(name)) w->installEventFilter(this);
  for (const query::Choice& ch : c.choices)
    if (QWidget* w = boxes_.value(ch.control)) w->installEventFilter(this);
  if (tick) tick->installEventFilter(this);
}

LookupList QueryScreen::listOf(const QString& list, const QString& department) const {
  Lookups lists(session().db());
  if (list == QStringLiteral("types")) return lists.DBComAType();
  if (list == QStringLiteral("departments")) return lists.DBComDepartment();
  if (list == QStringLiteral("persons")) return lists.DBComPersonAll();
  if (list == QStringLiteral("personsOfDepartment")) {
    // No department chosen: an empty list keyed and shown on PName.
    if (department.isEmpty()) return {QStringLiteral("PName"), QStringLiteral("PName"), {}};
    return lists.DBComPerson(department);
  }
  if (list == QStringLiteral("storageNames")) {
    // The storages by name: the documents keep their storage's name, and the lists match on it.
    LookupList l = lists.DBComStorage();
    // Key and shown text both become the storage's name, so the bound value is the name, not the
    // storage ID.
    l.keyField = l.shownField;
    for (LookupRow& r : l.rows) r.key = r.text;
    return l;
  }
  // A list name not handled above throws, which stops building the screen.
  throw Error(QStringLiteral("下拉列表“%1”未定义。").arg(list));
}

void QueryScreen::finishLayout(QWidget* body, QWidget* bottom) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box_);
  // A screen's own body, when given, takes the grid's place in the layout.
  layout->addWidget(body ? body : grid_, 1);
  if (bottom) layout->addWidget(bottom);
  // Tab order: the criteria, the buttons, then the grids, and round again.
  ring_ = order_;
  ring_ << query_ << excel_ << exit_ << afterButtons_;
  for (ResultGrid* g : std::as_const(grids_)) ring_ << g;
  ring_ << afterGrids_;
  setTabChain(ring_);
}

void QueryScreen::tabFrom(QWidget* from, bool forward) {
  const qsizetype n = ring_.size();
  const qsizetype at = ring_.indexOf(from);
  for (qsizetype step = 1; at >= 0 && step < n; ++step) {
    // Wraps both ways: with five stops, going back from index 0 gives ((0-1)%5+5)%5 = 4, since
    // C++'s -1%5 is -1.
    QWidget* w = ring_[((at + (forward ? step : -step)) % n + n) % n];
    // Widgets that cannot take focus are skipped; a widget not in the ring (at -1) moves nothing.
    if (canTakeFocus(w)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

void QueryScreen::setGrids(const QList<ResultGrid*>& grids) {
  grids_ = grids;
  for (ResultGrid* g : grids) {
    g->setTabKeyNavigation(false);  // Tab leaves the grid instead of walking its cells
    g->setFocusPolicy(Qt::StrongFocus);
    g->installEventFilter(this);
  }
}

// One value per criterion; a criterion without a tick box counts as ticked.
query::CriteriaValues QueryScreen::criteriaValues() const {
  query::CriteriaValues v;
  for (const Criterion& c : descriptor_.criteria) {
    query::CriterionValue x;
    if (QCheckBox* tick = ticks_.value(c.name)) x.ticked = tick->isChecked();
    const QString first = c.controls.value(0);
    switch (c.kind) {
      case Criterion::Kind::DateRange:
        x.from = static_cast<DatePicker*>(boxes_.value(first))->date();
        x.to = static_cast<DatePicker*>(boxes_.value(c.controls.value(1)))->date();
        break;
      case Criterion::Kind::Text:
        x.text = static_cast<QLineEdit*>(boxes_.value(first))->text();
        break;
      case Criterion::Kind::Storage:
      case Criterion::Kind::Person:
      case Criterion::Kind::ArticleType:
      case Criterion::Kind::Department:
      case Criterion::Kind::List:
        x.text = static_cast<LookupCombo*>(boxes_.value(first))->keyValue();
        break;
      case Criterion::Kind::Order:
      case Criterion::Kind::ColumnText: {
        // The column box is editable: only a text that is one of its items chooses a column.
        const QString shown = static_cast<QComboBox*>(boxes_.value(first))->currentText();
        // -1 when the shown text matches no caption; with equal captions the last one wins.
        x.choice = -1;
        for (int i = 0; i < static_cast<int>(c.choices.size()); ++i)
          if (c.choices[static_cast<std::size_t>(i)].caption == shown) x.choice = i;
        if (c.kind == Criterion::Kind::ColumnText)
          x.text = static_cast<QLineEdit*>(boxes_.value(c.controls.value(1)))->text();
        break;
      }
      case Criterion::Kind::Choice:
        // The day conditions that measure from today bind, read as the query runs.
        x.today = session().today();
        x.choice = -1;
        for (int i = 0; i < static_cast<int>(c.choices.size()); ++i)
          if (auto* r = qobject_cast<QRadioButton*>(
                  boxes_.value(c.choices[static_cast<std::size_t>(i)].control));
              r && r->isChecked())
            x.choice = i;
        break;
    }
    v.insert(c.name, x);
  }
  return v;
}

bool QueryScreen::runQuery() {
  const query::CriteriaValues values = criteriaValues();
  // A ticked filter with no value stops here: the message names it and its box takes the focus.
  if (const Check c = query::checkCriteria(descriptor_, values); c.failed()) {
    Prompt::get().message(this, c.message, {}, Prompt::Icon::Information);
    if (QWidget* w = boxes_.value(c.focus)) w->setFocus(Qt::OtherFocusReason);
    return false;  // the previous list stays
  }
  // Marks a start in progress, so a failure reported while the loader starts is left for this
  // method's caller; Reset clears the mark on every exit, a throw included.
  starting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{starting_};
  // Stays false until the first batch arrives, so listEnded() can tell a list that never began.
  begun_ = false;
  setProperty("loading", true);
  // A screen that computes its rows (the period report) does so on the reading thread too.
  if (ListLoader::Compute compute = computedRows(values)) {
    loader_->startComputed(session().db(), std::move(compute), followUp(values));
    showReading();
    return true;
  }
  const query::BoundStatement b = query::bind(descriptor_, descriptor_.statement, values);
  std::optional<ListLoader::Parts> parts;
  if (const auto p = query::bindPartitioned(descriptor_, values)) {
    parts = ListLoader::Parts{p->values, p->sql, p->nullSql};
    // The parts bind the same values as the whole statement; a mismatch trips the assertion in
    // debug builds.
    Q_ASSERT(p->params == b.params);
  }
  loader_->start(session().db(), b.sql, b.params, followUp(values), std::move(parts));
  showReading();
  return true;
}

bool QueryScreen::loading() const { return loader_->running(); }

void QueryScreen::rowsRead(const ResultSet& batch, bool first) {
  // Raised only while the grid takes the batch, and lowered again at once.
  querying_ = true;
  if (first) {
    begun_ = true;
    grid_->beginRows(batch);
  } else {
    grid_->resultModel()->appendRows(batch);
  }
  querying_ = false;
  // The stop button and the row count show only for a background read still running.
  if (loader_->running() && ListLoader::inBackground()) {
    stop_->show();
    showLoadState(QStringLiteral("正在读取… %1 行").arg(grid_->resultModel()->rowCount()));
  }
}

void QueryScreen::listEnded(ListLoader::Outcome outcome, const QString& error) {
  const bool complete = outcome == ListLoader::Outcome::Complete;
  const bool begun = begun_;
  // A list stopped before its first rows is empty rather than the previous one; a failed one
  // keeps the previous list.
  if (outcome == ListLoader::Outcome::Stopped && !begun) grid_->beginRows({});
  // A failure before the first rows skips this, so the previous list keeps its rows.
  if (begun || outcome == ListLoader::Outcome::Stopped) grid_->resultModel()->endRows(complete);
  setProperty("loading", false);
  stop_->hide();
  note_->clear();
  if (outcome == ListLoader::Outcome::Failed) {
    // A failure while start() still runs reaches runQuery's caller, which shows it.
    if (!starting_) showError(this, Error(error));
    if (!grid_->resultModel()->complete() && grid_->resultModel()->rowCount() > 0)
      showLoadState(
          QStringLiteral("读取中断：只列出了前 %1 行！").arg(grid_->resultModel()->rowCount()));
    return;
  }
  // A complete list and a stopped one both get afterQuery(); only the stopped one also notes that
  // it is partial.
  guarded(this, [&] { afterQuery(); });
  if (!complete)
    showLoadState(
        QStringLiteral("已停止读取：只列出了前 %1 行！").arg(grid_->resultModel()->rowCount()));
}

void QueryScreen::showReading() {
  // Before the first rows too: a grouping or a computed report gives none until it is done, and
  // the clerk sees at once that it runs and how to stop it.
  if (!loader_->running() || !ListLoader::inBackground()) return;
  stop_->show();
  showLoadState(QStringLiteral("正在读取…"));
}

void QueryScreen::showLoadState(const QString& text) {
  if (countLabel_)
    countLabel_->setText(text);
  else
    note_->setText(text);
  // With a count label the note repeats the text once reading has ended.
  if (countLabel_ && !loading()) note_->setText(text);
}

void QueryScreen::stopLoading() { loader_->stop(); }

bool QueryScreen::waitForList() {
  // What reads the whole list reads it in the order shown: a sort still running is waited for.
  grid_->resultModel()->finishSort();
  // A finished list needs no waiting; only the sort above is settled.
  if (!loading()) return true;
  // A range of 0 to 0 makes the dialog a busy indicator; it follows the row count instead.
  QProgressDialog progress(QStringLiteral("正在读取…"), QStringLiteral("取消"), 0, 0, this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  QEventLoop wait;
  const QMetaObject::Connection ended =
      connect(loader_, &ListLoader::finished, &wait, [&wait] { wait.quit(); });
  const QMetaObject::Connection more = connect(loader_, &ListLoader::batchRead, &progress, [&] {
    progress.setLabelText(QStringLiteral("正在读取… %1 行").arg(grid_->resultModel()->rowCount()));
  });
  connect(&progress, &QProgressDialog::canceled, &wait, [&wait] { wait.quit(); });
  progress.show();
  // Runs until the loader finishes or the clerk cancels.
  wait.exec();
  // Both connections capture locals of this frame, so they are dropped before it ends.
  disconnect(ended);
  disconnect(more);
  grid_->resultModel()->finishSort();  // asked for while the rows came
  // True only when reading has ended with every row: a cancelled wait or a stopped list stops the
  // export.
  return !loading() && grid_->resultModel()->complete();
}

// The base computes no rows; screens that compute their own return a function for the reading
// thread.
ListLoader::Compute QueryScreen::computedRows(const query::CriteriaValues&) { return {}; }

void QueryScreen::addTabStops(const QList<QWidget*>& afterButtons,
                              const QList<QWidget*>& afterGrids) {
  afterButtons_ = afterButtons;
  afterGrids_ = afterGrids;
}

void QueryScreen::BitBtn1Click() {
  if (runQuery()) excel_->setEnabled(true);
}

void QueryScreen::BitBtn2Click() {
  // An export holds every row of the list: one still being read is waited for.
  if (!waitForList()) return;
  const QString path = chooseExportFile(
      this, sheet::exportFileName(descriptor_.exportSpec.caption, QDateTime::currentDateTime()));
  if (path.isEmpty()) return;
  sheet::SheetContent content{grid_->resultModel(), descriptor_.exportSpec, session().myUnitName,
                              exportTotals()};
  std::unique_ptr<QProgressDialog> progress;
  // Above 5000 rows; writeSheet calls back every 500 rows, and a false answer stops it.
  if (grid_->resultModel()->rowCount() > kProgressFrom) {
    progress =
        std::make_unique<QProgressDialog>(QStringLiteral("正在导出…"), QStringLiteral("取消"), 0,
                                          grid_->resultModel()->rowCount(), this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(300);
  }
  const sheet::ExportResult r = sheet::writeSheet(path, content, [&](qint64 done, qint64) {
    if (!progress) return true;
    progress->setValue(static_cast<int>(done));
    return !progress->wasCanceled();
  });
  // Closed before the selection moves and the file opens.
  progress.reset();
  // After an export the list stands on its last row, as after walking it.
  // The current document stays what the clerk last chose.
  if (grid_->resultModel()->rowCount() > 0) {
    querying_ = true;
    grid_->selectRow(grid_->resultModel()->rowCount() - 1);
    querying_ = false;
  }
  // A cancelled export has been removed by writeSheet, so there is nothing to open.
  if (r.cancelled) return;
  lastExport_ = path;
  openExport(this, path);
}

void QueryScreen::BitBtn3Click() { close(); }

std::optional<sheet::TotalsRow> QueryScreen::exportTotals() const {
  // Totals go only into the titled form, and only when the descriptor has a sum statement.
  if (!descriptor_.sums || descriptor_.exportSpec.form != query::ExportSpec::Form::Titled)
    return std::nullopt;
  // The sums read with the list; the list of other criteria than the boxes now show is what is
  // exported, so its sums go with it.
  if (sums_ && *sums_) return sheet::TotalsRow{**sums_};
  // Without sums read alongside the list, they are queried now with the boxes' current values.
  return sheet::TotalsRow{query::sumRow(session().db(), descriptor_, criteriaValues())};
}

ListLoader::Followup QueryScreen::followUp(const query::CriteriaValues& values) {
  // A new holder for each query: a follow-up still running from an earlier query writes into its
  // own holder, not this one.
  sums_ = std::make_shared<std::optional<QHash<QString, QVariant>>>();
  if (!descriptor_.sums) return {};
  // Bound here: the thread then needs nothing of the screen's.
  const query::BoundStatement b = query::bind(descriptor_, *descriptor_.sums, values);
  // Runs on the reading thread with the loader's connection and fills the holder that
  // exportTotals() and listSums() read.
  return [out = sums_, b](Db& db) { *out = query::sumRow(db, b); };
}

QHash<QString, QVariant> QueryScreen::listSums() const {
  // Empty until the follow-up of the latest query has run.
  return sums_ && *sums_ ? **sums_ : QHash<QString, QVariant>();
}

QMenu* QueryScreen::attachMenu(ResultGrid* grid, const std::vector<query::GridCommand>& commands,
                               const std::function<void(const QString&)>& handler) {
  // Attaching again replaces the grid's menu; the old one is deleted later, not while it may still
  // be showing.
  if (QMenu* old = menus_.take(grid)) old->deleteLater();
  auto* menu = new QMenu(this);
  menu->setObjectName(grid->objectName() + QStringLiteral("Menu"));
  for (const query::GridCommand& c : commands) {
    if (c.objectName.isEmpty()) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(c.caption);
    a->setObjectName(c.objectName);
    const QString name = c.objectName;
    connect(a, &QAction::triggered, this,
            [this, handler, name] { guarded(this, [&] { handler(name); }); });
  }
  menus_.insert(grid, menu);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Drops this screen's earlier request handler for the grid, so one right-click opens one menu.
  disconnect(grid, &QWidget::customContextMenuRequested, this, nullptr);
  connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
    // Looked up when asked for, so a menu attached later is the one shown.
    if (QMenu* m = menus_.value(grid)) m->popup(grid->viewport()->mapToGlobal(at));
  });
  return menu;
}

void QueryScreen::keyPressEvent(QKeyEvent* event) {
  // Escape while reading stops the read instead of reaching the default handling.
  if (event->key() == Qt::Key_Escape && loading()) {
    stopLoading();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool QueryScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Escape without modifiers from any watched control stops a read under way.
  if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && loading()) {
    stopLoading();
    return true;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (auto* grid = qobject_cast<ResultGrid*>(watched)) {
    if (isMenuKey(*key)) {
      if (QMenu* m = menus_.value(grid)) popUpAtCurrent(grid, m);
      return true;
    }
    // A grid does not walk its cells with Tab: Tab and Shift+Tab leave it along the ring, the
    // last grid leading back to the first criterion.
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
      tabFrom(grid, true);
      return true;
    }
    if (key->key() == Qt::Key_Backtab) {
      tabFrom(grid, false);
      return true;
    }
    return false;
  }
  if (isEnterKey(*key) && order_.contains(w)) {
    // Enter walks the criteria; from the last one it runs the query and moves the focus to the
    // grid.
    if (!focusNextInOrder(w, order_)) {
      guarded(this, [&] { BitBtn1Click(); });
      if (canTakeFocus(grid_)) grid_->setFocus(Qt::OtherFocusReason);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void QueryScreen::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus given to the screen goes to the first criterion that can take it, or to the query button
  // when none can.
  for (QWidget* w : order_)
    if (canTakeFocus(w)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  query_->setFocus(Qt::OtherFocusReason);
}

}  // namespace rx::ui
