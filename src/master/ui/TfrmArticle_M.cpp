// 物品管理: the maintenance screen over the articles, with a code proposal on 新增 and the grid's
// context menu that leads to an article's pictures, attached file and stock-warning thresholds.
#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>

#include "data/Lookups.h"
#include "master/ArticleInfo.h"
#include "master/Descriptors.h"
#include "master/Thresholds.h"
#include "master/ui/MaintenanceScreen.h"
#include "master/ui/TfrmMYJ.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"

namespace rx {

class TfrmArticle_M : public ui::MaintenanceScreen {
  Q_OBJECT
 public:
  TfrmArticle_M(const ui::ScreenContext& c, QWidget* parent)
      : MaintenanceScreen(c, master::articles(), parent) {
    addGridCommand("P1", QStringLiteral("图片管理 &P"), [this] { openForArticle("TfrmPic_M"); });
    addGridCommand("K1", QStringLiteral("查看图片 &K"), [this] { openForArticle("TfrmPic_V"); });
    addGridCommand("L1", QStringLiteral("图片列表 &L"),
                   [this] { openForArticle("TfrmPic_List", false); });
    addGridSeparator();
    addGridCommand("F1", QStringLiteral("文件上传 &F"), [this] { openForArticle("TfrmWJ_Up"); });
    addGridCommand("D1", QStringLiteral("文件下载 &D"), [this] { D1Click(); });
    addGridSeparator();
    addGridCommand("M1", QStringLiteral("修改库存预警 &M"), [this] { M1Click(); });
    grid()->setToolTip(kHint);
    grid()->viewport()->installEventFilter(this);
  }

  void D1Click() { openForArticle("TfrmWJ_Do"); }

  // The article's picture and file dialogs belong to another family: they open by class name, for
  // the current article (or, for the thumbnail page, for every article).
  void openForArticle(const char* className, bool current = true) {
    ui::ScreenIntent intent;
    if (current) intent.articleId = currentId();
    intent.caller = this;
    context().openScreen(QString::fromLatin1(className), intent);
  }

  qint64 currentId() const { return currentRecord().value(master::kKey).toLongLong(); }

  void M1Click() {
    const master::Record row = currentRecord();
    TfrmMYJ::edit(context(), this, master::kModeUArticle, row.value(master::kKey),
                  row.value(master::kName), row);
  }

 protected:
  void afterNew() override { setFieldText(master::kCode, master::proposeArticleCode(session())); }

  // Hovering the grid shows where its commands are, instead of the cell under the mouse.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == grid()->viewport() && event->type() == QEvent::ToolTip) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), kHint, grid());
      return true;
    }
    return MaintenanceScreen::eventFilter(watched, event);
  }

 private:
  static QString codeName(const master::Record& row) {
    return row.value(master::kCode) + QStringLiteral(" ") + row.value(master::kName);
  }
  const QString kHint = QStringLiteral("亲，鼠标右键 有惊喜哟！");
};

RX_REGISTER_SCREEN(TfrmArticle_M);

}  // namespace rx

#include "TfrmArticle_M.moc"
