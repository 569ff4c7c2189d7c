#include "master/ui/TfrmLevel.h"

#include <algorithm>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "master/Users.h"
#include "ui/DialogButtons.h"
#include "ui/Prompt.h"

namespace rx {

namespace {
constexpr int kColumns = 4;
constexpr int kMinItemWidth = 150;
constexpr int kItemHeight = 22;
constexpr int kItemGap = 12;  // between an entry and the next column
// Each item keeps the number of its right: the saved right is that number, not a piece of the
// text shown.
constexpr int kMenuNumberRole = Qt::UserRole;
}  // namespace

TfrmLevel::TfrmLevel(const ui::ScreenContext& context, QWidget* parent, qint64 userId,
                     const QString& userName)
    : QDialog(parent), context_(context), userId_(userId) {
  setObjectName(QStringLiteral("frmLevel"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  setWindowTitle(master::rightsCaption(userName));
  auto* group = new QGroupBox(windowTitle(), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  Lab_UID = new QLabel(QString::number(userId), group);
  Lab_UID->setObjectName(QStringLiteral("Lab_UID"));
  Lab_UID->hide();
  // Items run down the columns, as a check list with four columns does.
  CheckListBox1 = new QListWidget(group);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  CheckListBox1->setFlow(QListView::TopToBottom);
  CheckListBox1->setWrapping(true);
  CheckListBox1->setResizeMode(QListView::Adjust);
  CheckListBox1->setUniformItemSizes(true);
  // The list is sized to hold every entry whole (FormShow): it never scrolls.
  CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CheckListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(CheckListBox1);
  const ui::SaveExitButtons buttons = ui::makeSaveExitButtons(this, [this] { BitBtn1Click(); });
  BitBtn1 = buttons.save;
  BitBtn2 = buttons.exit;
  // Space ticks the current item; Enter on the list saves, as on the other small dialogs.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons.bar);
  FormShow();
}

void TfrmLevel::edit(const ui::ScreenContext& context, QWidget* parent, qint64 userId,
                     const QString& userName) {
  ui::ScreenIntent intent;
  intent.caller = parent;
  auto details = std::make_shared<UserRightsIntent>();
  details->userId = userId;
  details->userName = userName;
  intent.detail = std::move(details);
  context.openScreen(QStringLiteral("TfrmLevel"), intent);
}

void TfrmLevel::FormShow() {
  CheckListBox1->clear();
  for (const master::RightItem& r : master::rightsOf(context_.s().db(), userId_)) {
    auto* item = new QListWidgetItem(r.text, CheckListBox1);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(kMenuNumberRole, r.mnum);
  }
  // Four columns as wide as the widest entry (its tick box included), the rows of one column
  // all in sight.
  int itemWidth = kMinItemWidth, itemHeight = kItemHeight;
  for (int i = 0; i < CheckListBox1->count(); ++i) {
    const QSize hint = CheckListBox1->sizeHintForIndex(CheckListBox1->model()->index(i, 0));
    itemWidth = std::max(itemWidth, hint.width() + kItemGap);
    itemHeight = std::max(itemHeight, hint.height());
  }
  CheckListBox1->setGridSize(QSize(itemWidth, itemHeight));
  const int rows = (CheckListBox1->count() + kColumns - 1) / kColumns;
  const int frame = 2 * CheckListBox1->frameWidth() + 2 * CheckListBox1->spacing();
  CheckListBox1->setFixedSize(kColumns * itemWidth + frame + 1, rows * itemHeight + frame + 1);
  if (CheckListBox1->count() > 0) CheckListBox1->setCurrentRow(0);
}

void TfrmLevel::BitBtn1Click() {
  QStringList ticked;
  for (int i = 0; i < CheckListBox1->count(); ++i) {
    const QListWidgetItem* item = CheckListBox1->item(i);
    if (item->checkState() == Qt::Checked) ticked << item->data(kMenuNumberRole).toString();
  }
  if (const Check refused = master::saveRights(context_.s().db(), userId_, ticked);
      refused.failed()) {
    ui::Prompt::get().message(this, refused.message, QString(), ui::Prompt::Icon::Information);
    return;
  }
  ui::Prompt::get().message(this, windowTitle() + QStringLiteral(" 保存成功！重新登录软件后生效。"),
                            QString(), ui::Prompt::Icon::Information);
  accept();
}

static const bool rxRegisteredLevel =
    ui::registerScreen("TfrmLevel", [](const ui::ScreenContext& c, QWidget* parent) -> QWidget* {
      const auto* d = c.intent.details<UserRightsIntent>();
      return d ? new TfrmLevel(c, parent, d->userId, d->userName) : nullptr;
    });

}  // namespace rx
