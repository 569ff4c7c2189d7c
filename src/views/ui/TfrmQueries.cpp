// 物品查询, 人员查询 and 供应商查询: the query screen with the descriptors of views/MasterQueries,
// a count in the bottom bar, and on the article query the 条码 button and the context menu that
// edits, shows pictures and files of, prints labels for and deletes the listed articles.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "documents/DocumentPrint.h"
#include "query/ui/QueryScreen.h"
#include "ui/ErrorBox.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"
#include "views/MasterQueries.h"
#include "views/ui/TfrmPictures.h"

namespace rx {

namespace {

// A master-data query: the grid and the count of what it lists below it.
class MasterQueryScreen : public ui::QueryScreen {
 public:
  MasterQueryScreen(const ui::ScreenContext& c, const query::QueryDescriptor& d,
                    const QString& countLabel, QWidget* parent)
      : QueryScreen(c, d, parent), countLabel_(countLabel) {
    count_ = new QLabel(countLabel + QStringLiteral("0"), this);
    count_->setObjectName(QStringLiteral("StatusBar1"));
    setCountLabel(count_);
  }

 protected:
  void afterQuery() override {
    count_->setText(countLabel_ + QString::number(grid()->resultModel()->rowCount()));
  }
  QLabel* count_;
  QString countLabel_;
};

}  // namespace

class TfrmArticle_Q : public MasterQueryScreen, public ui::ListScreen {
 public:
  TfrmArticle_Q(const ui::ScreenContext& c, QWidget* parent)
      : MasterQueryScreen(c, views::articleQuery(c.s().settings.theYJ),
                          QStringLiteral("物品数量："), parent) {
    BitBtn4 = new QPushButton(QStringLiteral("条码（&T）"), criteriaBox());
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setEnabled(false);
    QBoxLayout* row = buttonRow();
    row->insertWidget(row->count() - 2, BitBtn4);  // before 退出 and the stretch
    connect(BitBtn4, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { BitBtn4Click(); }); });
    grid()->setToolTip(QStringLiteral("亲，鼠标右键 有惊喜哟！"));
    connect(grid(), &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded(this, [this] { command(QStringLiteral("M1")); }); });
    finishLayout(nullptr, count_);
  }

  QPushButton* BitBtn4;

  void BitBtn4Click() {
    ui::Prompt::get().showReport(this, report::PrintWPTM(session().db(), last_.text, last_.params));
  }

  // The context menu's items by objectName; nothing on an empty list.
  void command(const QString& name) {
    const int row = grid()->currentRowIndex();
    if (row < 0 || grid()->resultModel()->rowCount() == 0) return;
    const qint64 id = grid()->resultModel()->value(row, QStringLiteral("ID")).toLongLong();
    ui::ScreenIntent intent;
    intent.articleId = id;
    intent.caller = this;
    if (name == QLatin1String("M1")) {
      context().openScreen(QStringLiteral("TfrmA_M"), intent);
    } else if (name == QLatin1String("P2")) {
      context().openScreen(QStringLiteral("TfrmAPY"), intent);
    } else if (name == QLatin1String("P1")) {
      views::showPicture(context(), this, id);
    } else if (name == QLatin1String("L1")) {
      views::showPictureList(context(), this, last_);
    } else if (name == QLatin1String("F1")) {
      views::downloadFile(context(), this, id);
    } else if (name == QLatin1String("D1") || name == QLatin1String("A1")) {
      if (!ui::Prompt::get().question(this, QStringLiteral("确认要删除吗？该删除将不可恢复！"),
                                      QStringLiteral("删除")))
        return;
      // 全部删除 deletes every article of the list: one still read is waited for.
      if (name == QLatin1String("A1") && !waitForList()) return;
      QList<qint64> ids;
      if (name == QLatin1String("D1")) {
        ids << id;
      } else {
        for (int r = 0; r < grid()->resultModel()->rowCount(); ++r)
          ids << grid()->resultModel()->value(r, QStringLiteral("ID")).toLongLong();
      }
      if (const Check refusal = views::deleteArticles(session(), ids); refusal.failed())
        ui::Prompt::get().message(this, refusal.message, QStringLiteral("删除"),
                                  ui::Prompt::Icon::Warning);
      runQuery();
    }
  }

  void refreshList() override { runQuery(); }
  const views::Condition& lastCondition() const { return last_; }

 protected:
  void afterQuery() override {
    MasterQueryScreen::afterQuery();
    // The label sheet and the thumbnail page list what this query listed, even after the boxes
    // change without querying again.
    last_ = views::conditionOf(descriptor(), criteriaValues());
    BitBtn4->setEnabled(true);
    if (!menuAttached_) {
      attachMenu(grid(), descriptor().commands, [this](const QString& n) { command(n); });
      menuAttached_ = true;
    }
  }

 private:
  views::Condition last_;
  bool menuAttached_ = false;
};

class TfrmP_Q : public MasterQueryScreen {
 public:
  TfrmP_Q(const ui::ScreenContext& c, QWidget* parent)
      : MasterQueryScreen(c, views::personQuery(), QStringLiteral("人员数量："), parent) {
    finishLayout(nullptr, count_);
  }
};

class TfrmM_Q : public MasterQueryScreen {
 public:
  TfrmM_Q(const ui::ScreenContext& c, QWidget* parent)
      : MasterQueryScreen(c, views::merchantQuery(), QStringLiteral("供应商数量："), parent) {
    finishLayout(nullptr, count_);
  }
};

RX_REGISTER_SCREEN(TfrmArticle_Q);
RX_REGISTER_SCREEN(TfrmP_Q);
RX_REGISTER_SCREEN(TfrmM_Q);

}  // namespace rx
