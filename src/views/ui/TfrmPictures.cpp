/*
 * Dialogs for an article's picture and attached file, each opened by class name through the screen
 * registry with the article in the intent. TfrmPic_V shows the stored picture. TfrmPic_M previews
 * a chosen JPEG and uploads, shrinks or deletes the stored one, reloading it after each change.
 * TfrmPic_List lays out thumbnails four to a row, and a click on one opens TfrmPic_V for its
 * article. TfrmWJ_Up and TfrmWJ_Do share one path row, to attach a file or copy the stored file to
 * a folder.
 */
#include "views/ui/TfrmPictures.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "data/Lookups.h"
#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/Prompt.h"
#include "views/ArticleFiles.h"

namespace rx {

namespace {

QString appPath(const ui::ScreenContext& c) { return c.s().myAppPath; }

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// The body the upload and download dialogs share: a read-only path box with its label and
// chooser button in one row, the action button below at the right.
struct PathRow {
  QLineEdit* edit;
  QPushButton* chooser;
  QPushButton* action;
};
PathRow pathRow(QDialog* dialog, const QString& label, const QString& chooserCaption,
                const QString& actionCaption) {
  PathRow r;
  r.edit = new QLineEdit(dialog);
  r.edit->setObjectName(QStringLiteral("Edit1"));
  r.edit->setReadOnly(true);
  r.edit->setMinimumWidth(360);
  r.chooser = button(dialog, "Button1", chooserCaption);
  r.action = button(dialog, "BitBtn1", actionCaption);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(label, dialog));
  row->addWidget(r.edit, 1);
  row->addWidget(r.chooser);
  // The layout is installed on the dialog itself, so pathRow can be called only once per dialog.
  auto* l = new QVBoxLayout(dialog);
  l->addLayout(row);
  l->addWidget(r.action, 0, Qt::AlignRight);
  r.chooser->setFocus(Qt::OtherFocusReason);  // the path is chosen first, then Enter acts
  return r;
}

template <typename F>
void onClick(QPushButton* b, QWidget* owner, F f) {
  // The connection uses owner as its context, so it goes away with the dialog, and f runs through
  // guarded with that dialog as owner.
  QObject::connect(b, &QPushButton::clicked, owner, [owner, f] { ui::guarded(owner, f); });
}

void info(QWidget* parent, const QString& text) {
  ui::Prompt::get().message(parent, text, QString(), ui::Prompt::Icon::Information);
}

// A thumbnail of the page: clicking it opens its article's picture.
class Thumb : public QLabel {
 public:
  Thumb(TfrmPic_List* list, QWidget* parent) : QLabel(parent), list_(list) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    // Only the left button acts. The object name carries the article id as Img_<id>, which myClick
    // reads back.
    if (e->button() == Qt::LeftButton) ui::guarded(list_, [&] { list_->myClick(objectName()); });
  }

 private:
  TfrmPic_List* list_;
};

}  // namespace

TfrmPic_V::TfrmPic_V(const ui::ScreenContext& context, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPic_V"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(Image1);
  // The scroll area does not resize the label, so the label keeps the picture's own size and a
  // large picture scrolls.
  scroll->setWidgetResizable(false);
  auto* l = new QVBoxLayout(this);
  l->addWidget(scroll);
  resize(820, 620);
  // With no article (an id of 0 or less) the dialog opens empty and untitled.
  if (context.intent.articleId > 0) {
    setWindowTitle(views::codeName(context.s().db(), context.intent.articleId));
    picturePath = views::picturePath(appPath(context), context.intent.articleId);
    FormShow();
  }
}

void TfrmPic_V::FormShow() {
  // No picture is not an error: the dialog stays empty.
  if (!QFileInfo::exists(picturePath)) return;
  const QImage image = views::decodeJpeg(picturePath);
  Image1->setPixmap(QPixmap::fromImage(image));
  // The label is sized to the image, so the scroll range matches the picture.
  Image1->resize(image.size());
}

TfrmPic_M::TfrmPic_M(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context), id_(context.intent.articleId) {
  setObjectName(QStringLiteral("frmPic_M"));
  setWindowTitle(QStringLiteral("图片管理"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(Image1);
  Button1 = button(this, "Button1", QStringLiteral("打开"));
  Button2 = button(this, "Button2", QStringLiteral("上传"));
  // The ratio starts at 100. The validator accepts up to four digits and also the empty text,
  // which Button4Click treats as nothing to do.
  Edit1 = new QLineEdit(QStringLiteral("100"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaxLength(4);
  Edit1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), Edit1));
  Edit1->setFixedWidth(50);
  Button4 = button(this, "Button4", QStringLiteral("压缩"));
  Button5 = button(this, "Button5", QStringLiteral("删除"));
  Button3 = button(this, "Button3", QStringLiteral("退出"));
  auto* bar = new QHBoxLayout;
  bar->addWidget(Button1);
  bar->addWidget(Button2);
  bar->addSpacing(16);
  bar->addWidget(new QLabel(QStringLiteral("压缩比例："), this));
  bar->addWidget(Edit1);
  bar->addWidget(new QLabel(QStringLiteral("%"), this));
  bar->addWidget(Button4);
  bar->addSpacing(16);
  bar->addWidget(Button5);
  bar->addStretch(1);
  bar->addWidget(Button3);
  auto* l = new QVBoxLayout(this);
  l->addWidget(scroll, 1);
  l->addLayout(bar);
  resize(820, 640);
  onClick(Button1, this, [this] { Button1Click(); });
  onClick(Button2, this, [this] { Button2Click(); });
  onClick(Button4, this, [this] { Button4Click(); });
  onClick(Button5, this, [this] { Button5Click(); });
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
  // Enter in 压缩比例 shrinks the picture and nothing more.
  ui::enterRuns(Edit1, [this] { ui::guarded(this, [this] { Button4Click(); }); });
  Button1->setFocus(Qt::OtherFocusReason);  // a picture is first chosen
  // For a known article the title and the stored picture load at once; otherwise picturePath stays
  // empty.
  if (id_ > 0) {
    setWindowTitle(views::codeName(context.s().db(), id_));
    picturePath = views::picturePath(appPath(context), id_);
    ui::guarded(this, [this] { myLoadImg(); });
  }
}

void TfrmPic_M::myLoadImg() {
  if (!QFileInfo::exists(picturePath)) {
    Image1->clear();
    // An empty loaded size marks that no stored picture is shown, and Button4Click refuses to
    // shrink then.
    loaded = {};
    return;
  }
  const QImage image = views::decodeJpeg(picturePath);
  Image1->setPixmap(QPixmap::fromImage(image));
  Image1->resize(image.size());
  loaded = image.size();
}

void TfrmPic_M::Button1Click() {
  const QString file = ui::Prompt::get().openFile(this, QStringLiteral("打开"),
                                                  QStringLiteral("*.jpg (*.jpg *.jpeg)"));
  if (file.isEmpty()) return;
  const QImage image = views::decodeJpeg(file);  // a file that is no JPEG is refused here
  Image1->setPixmap(QPixmap::fromImage(image));
  Image1->resize(image.size());
  // The file is only previewed here. Nothing is stored until 上传, which takes pending.
  pending = file;
}

void TfrmPic_M::Button2Click() {
  if (pending.isEmpty()) return;
  views::uploadPicture(appPath(context_), id_, pending);
  // pending is cleared, so a second click stores nothing. The reload then shows the stored copy
  // rather than the chosen file.
  pending.clear();
  info(this, QStringLiteral("图片上传 成功！"));
  myLoadImg();
}

void TfrmPic_M::Button4Click() {
  if (loaded.isEmpty() || Edit1->text().isEmpty() || !QFileInfo::exists(picturePath)) return;
  // The ratio is a whole percent; for example, the text 50 is passed as 50.
  views::shrinkPicture(picturePath, Edit1->text().toInt());
  info(this, QStringLiteral("图片压缩 成功！"));
  // The reload shows the shrunk file and updates loaded to its new size.
  myLoadImg();
}

void TfrmPic_M::Button5Click() {
  // deletePicture tells whether a picture was there. The message shows only in that case, but the
  // reload runs either way and clears the view.
  const bool had = views::deletePicture(picturePath);
  if (had) info(this, QStringLiteral("图片删除 成功！"));
  myLoadImg();
}

TfrmPic_List::TfrmPic_List(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmPic_List"));
  setWindowTitle(QStringLiteral("图片列表"));
  scroll_ = new QScrollArea(this);
  // The page has no parent until setWidget hands it to the scroll area.
  page_ = new QWidget;
  page_->setObjectName(QStringLiteral("page"));
  scroll_->setWidget(page_);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(scroll_);
  // Four columns of 224 plus the margins make the width: 16 + 896 + 24 = 936 pixels.
  resize(16 + 224 * 4 + 24, 620);
}

void TfrmPic_List::FormShow() {
  const ResultSet rs = views::pictureListRows(context_.s().db(), condition);
  for (int i = 0; i < rs.size(); ++i) {
    const qint64 id = rs.integer(i, QStringLiteral("ID"));
    auto* box = new QGroupBox(rs.text(i, QStringLiteral("AName")), page_);
    // Boxes are placed by hand, four to a row. Item 5 goes to column 1, row 1, at x = 16 + 224 =
    // 240 and y = 8 + 240 = 248.
    box->setGeometry(16 + 224 * (i % 4), 8 + 240 * (i / 4), 216, 234);
    auto* img = new Thumb(this, box);
    img->setObjectName(QStringLiteral("Img_%1").arg(id));
    img->setGeometry(8, 16, 200, 200);
    img->setAlignment(Qt::AlignCenter);
    img->setCursor(Qt::PointingHandCursor);
    const QString thumb = views::thumbnailPath(views::picturePath(appPath(context_), id));
    // A missing or unreadable thumbnail leaves its box empty; the page still shows the others.
    QImage image;
    if (QFileInfo::exists(thumb)) image.load(thumb, "jpeg");
    if (!image.isNull()) img->setPixmap(QPixmap::fromImage(image));
  }
  // Rows round up: 5 pictures need (5 + 3) / 4 = 2 rows, making the page 8 + 480 = 488 high. With
  // no rows the page is 8 high.
  const int rows = (rs.size() + 3) / 4;
  page_->resize(16 + 224 * 4, 8 + 240 * rows);
}

void TfrmPic_List::myClick(const QString& imageName) {
  // A name of four characters or fewer carries no id. Img_42 has six, and mid(4) gives 42. A
  // non-number leaves ok false, and nothing opens.
  if (imageName.size() <= 4) return;
  bool ok = false;
  const qint64 id = imageName.mid(4).toLongLong(&ok);
  if (ok) views::showPicture(context_, this, id);
}

TfrmWJ_Up::TfrmWJ_Up(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), articleId(context.intent.articleId), context_(context) {
  setObjectName(QStringLiteral("frmWJ_Up"));
  setWindowTitle(QStringLiteral("文件上传"));
  const PathRow r = pathRow(this, QStringLiteral("文件路径："), QStringLiteral("打开文件"),
                            QStringLiteral("上传"));
  Edit1 = r.edit;
  Button1 = r.chooser;
  BitBtn1 = r.action;
  onClick(Button1, this, [this] { Button1Click(); });
  onClick(BitBtn1, this, [this] { BitBtn1Click(); });
  if (articleId > 0)
    setWindowTitle(views::codeName(context.s().db(), articleId) + QStringLiteral(" 文件上传"));
}

void TfrmWJ_Up::Button1Click() {
  const QString file = ui::Prompt::get().openFile(this, QStringLiteral("打开文件"), QString());
  if (file.isEmpty()) return;
  Edit1->setText(file);
  // After a file is chosen, focus moves on to 上传, the next step.
  BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TfrmWJ_Up::BitBtn1Click() {
  // An empty path brings a warning and sends focus back to the chooser; the dialog stays open.
  if (Edit1->text().isEmpty()) {
    info(this, QStringLiteral("上传文件 不能为空，请单击 打开文件！"));
    Button1->setFocus();
    return;
  }
  // The database is passed along with the app path. On success the dialog closes with accept.
  views::attachFile(context_.s().db(), appPath(context_), articleId, Edit1->text());
  info(this, windowTitle() + QStringLiteral(" 保存成功！"));
  accept();
}

TfrmWJ_Do::TfrmWJ_Do(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmWJ_Do"));
  const PathRow r = pathRow(this, QStringLiteral("下载路径："), QStringLiteral("选择路径"),
                            QStringLiteral("下载"));
  Edit1 = r.edit;
  Button1 = r.chooser;
  BitBtn1 = r.action;
  onClick(Button1, this, [this] { Button1Click(); });
  onClick(BitBtn1, this, [this] { BitBtn1Click(); });
  if (context.intent.articleId > 0) {
    setWindowTitle(views::codeName(context.s().db(), context.intent.articleId) +
                   QStringLiteral(" 文件下载"));
    // The stored file name is looked up once, when the dialog opens. When the registry opens the
    // dialog, hasFile has already found that name non-empty.
    storedName = Lookups(context.s().db()).myRetAF(QString::number(context.intent.articleId));
  }
}

void TfrmWJ_Do::Button1Click() {
  const auto folder = ui::Prompt::get().chooseFolder(this, QStringLiteral("选择备份路径："));
  // A cancelled choice empties the path, and focus moves on only when a folder was chosen.
  Edit1->setText(folder.value_or(QString()));
  if (folder) BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TfrmWJ_Do::BitBtn1Click() {
  if (Edit1->text().isEmpty()) {
    info(this, QStringLiteral("下载路径 不能为空，请单击 选择路径！"));
    Button1->setFocus();
    return;
  }
  const QString app = appPath(context_);
  // The first call passes false. Only when it reports TargetExists and the clerk agrees is it
  // repeated with true. Declining leaves the dialog open.
  if (views::downloadFile(app, storedName, Edit1->text(), false) == views::Download::TargetExists) {
    if (!ui::Prompt::get().question(
            this,
            QStringLiteral("文件夹中已有文件 ") + storedName + QStringLiteral("，要替换它吗？"),
            windowTitle()))
      return;
    views::downloadFile(app, storedName, Edit1->text(), true);
  }
  info(this, windowTitle() + QStringLiteral(" 下载成功！"));
  accept();
}

namespace views {

namespace {
// The article dialogs open as every screen does: through the registry, above the screen that asked.
void openForArticle(const ui::ScreenContext& context, QWidget* parent, const char* className,
                    qint64 articleId) {
  ui::ScreenIntent intent;
  intent.articleId = articleId;
  intent.caller = parent;
  context.openScreen(QString::fromLatin1(className), intent);
}

bool hasFile(const ui::ScreenContext& context, QWidget* parent, qint64 articleId) {
  Db& db = context.s().db();
  // An article has a file when myRetAF returns a non-empty name for its id text. Otherwise the
  // clerk is told so and false is returned.
  if (!Lookups(db).myRetAF(QString::number(articleId)).isEmpty()) return true;
  info(parent, codeName(db, articleId) + QStringLiteral(" 没有上传文件！"));
  return false;
}
}  // namespace

void showPicture(const ui::ScreenContext& context, QWidget* parent, qint64 articleId) {
  openForArticle(context, parent, "TfrmPic_V", articleId);
}

void showPictureList(const ui::ScreenContext& context, QWidget* parent, const Condition& c) {
  ui::ScreenIntent intent;
  intent.articles = c;
  intent.caller = parent;
  context.openScreen(QStringLiteral("TfrmPic_List"), intent);
}

void managePicture(const ui::ScreenContext& context, QWidget* parent, qint64 articleId) {
  openForArticle(context, parent, "TfrmPic_M", articleId);
}

void uploadFile(const ui::ScreenContext& context, QWidget* parent, qint64 articleId) {
  openForArticle(context, parent, "TfrmWJ_Up", articleId);
}

void downloadFile(const ui::ScreenContext& context, QWidget* parent, qint64 articleId) {
  openForArticle(context, parent, "TfrmWJ_Do", articleId);
}

}  // namespace views

RX_REGISTER_SCREEN(TfrmPic_V);
RX_REGISTER_SCREEN(TfrmPic_M);
RX_REGISTER_SCREEN(TfrmWJ_Up);

// Opened by class name, the thumbnail page shows the intent's articles (all without one), and the
// download dialog first says when the article has no file.
static const bool rxRegisteredPicList =
    ui::registerScreen("TfrmPic_List", [](const ui::ScreenContext& c, QWidget* p) -> QWidget* {
      auto* dialog = new TfrmPic_List(c, p);
      // Without a condition in the intent, the dialog keeps its default one. FormShow then loads
      // the thumbnails before the dialog is returned.
      if (c.intent.articles) dialog->condition = *c.intent.articles;
      dialog->FormShow();
      return dialog;
    });
static const bool rxRegisteredDownload =
    ui::registerScreen("TfrmWJ_Do", [](const ui::ScreenContext& c, QWidget* p) -> QWidget* {
      // When there is no file, the message is shown here and nullptr is returned instead of a
      // dialog.
      if (!views::hasFile(c, p, c.intent.articleId)) return nullptr;
      return new TfrmWJ_Do(c, p);
    });

}  // namespace rx
