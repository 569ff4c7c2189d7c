/*
 * Tests that drive the article query screen and the article picture and file dialogs through their
 * widgets and keys, checking titles, enabled buttons, grid rows, messages and stored files. The
 * fixture seeds three articles and opens screens by class name with a context whose opener records
 * each request in `opened`. The `prompt` member is fed queued dialog handlers, chosen files,
 * folders and Yes answers, and the tests read back the messages, errors and reports it collected.
 * The thumbnail test builds its list directly and checks the grid positions of the picture boxes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "report/Report.h"
#include "support/TestDb.h"
#include "support/ui/FrameOpener.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ResultGrid.h"
#include "views/ArticleFiles.h"
#include "views/ui/TfrmPictures.h"

namespace rx::ui {
namespace {

// Looks the program up on the PATH and waits up to 60 s for it; when it is not installed the test
// is failed without stopping and an empty string comes back, so later expectations fail on empty
// output rather than crashing.
QString run(const QString& program, const QStringList& args) {
  const QString exe = QStandardPaths::findExecutable(program);
  EXPECT_FALSE(exe.isEmpty()) << program.toStdString() << " is not installed";
  if (exe.isEmpty()) return {};
  QProcess p;
  p.start(exe, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

class ArticleQueryScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.session().readSettings();
    // Two names contain 灯 (pinyin codes TD and LDD) and one does not; only LDD contains "dd",
    // which the first search relies on.
    const char* rows[][4] = {{"2403150001", "办公", "台灯", "TD"},
                             {"2403150002", "电器", "落地灯", "LDD"},
                             {"2403150003", "办公", "订书机", "DSJ"}};
    for (const auto& r : rows)
      t.db().exec("insert into UArticle(theNum,AType,AName,thePY) values(?,?,?,?)",
                  {r[0], r[1], r[2], r[3]});
  }
  std::unique_ptr<QWidget> open(const char* className) {
    ScreenContext context;
    context.session = &t.session();
    // Each request to open a screen is logged as (class name, article id) before the dialog is
    // opened, so tests can check which screen and article a menu asked for.
    context.opener = [this, context](const QString& c, const ScreenIntent& i) {
      opened.push_back({c, i.articleId});
      test::openDialogAsTheFrameDoes(context, c, i, nullptr);
    };
    auto factory = findScreen(className);
    EXPECT_TRUE(factory);
    std::unique_ptr<QWidget> s(factory(context, nullptr));
    // A fixed size, showing it and making it the active window let focus and simulated keys reach
    // its widgets.
    s->resize(1000, 700);
    s->show();
    QApplication::setActiveWindow(s.get());
    return s;
  }
  // IDs are assigned by the database, so tests find them by article code.
  qint64 idOf(const char* code) {
    return t.db().query("select ID from UArticle where theNum=?", {code}).integer(0, "ID");
  }
  test::TestDb t;
  test::ScriptedPrompt prompt;
  std::vector<std::pair<QString, qint64>> opened;
};

TEST_F(ArticleQueryScreenTest, SearchByPinyinOpenAPicturePrintLabelsOfTheListed) {
  // The second lamp has a picture.
  const QString source = QDir(t.home()).filePath("lamp.jpg");
  QImage lamp(320, 240, QImage::Format_RGB32);
  lamp.fill(Qt::yellow);
  ASSERT_TRUE(lamp.save(source, "jpeg"));
  // Only the second lamp gets a picture, so 查看图片 on its row has something to show.
  views::uploadPicture(t.session().myAppPath, idOf("2403150002"), source);

  auto s = open("TfrmArticle_Q");
  EXPECT_EQ(s->windowTitle(), "物品查询");
  auto* labels = s->findChild<QPushButton*>("BitBtn4");
  auto* excel = s->findChild<QPushButton*>("BitBtn2");
  ASSERT_TRUE(labels && excel);
  // Before any query there are no rows, so printing labels and exporting are off.
  EXPECT_FALSE(labels->isEnabled());
  EXPECT_FALSE(excel->isEnabled());

  auto* name = s->findChild<QLineEdit*>("Edit1");
  name->setFocus();
  test::type(name, "dd");  // in the pinyin code of 落地灯 (LDD), not of 台灯 (TD)
  test::enter(name);
  auto* grid = s->findChild<ResultGrid*>("DBGrid1");
  ASSERT_EQ(grid->resultModel()->rowCount(), 1);
  EXPECT_EQ(grid->resultModel()->text(0, "物品名称"), "落地灯");

  name->clear();
  name->setFocus();  // the query put the focus in the grid
  test::type(name, "灯");
  test::enter(name);
  // "灯" matches 台灯 and 落地灯 but not 订书机, giving two rows and a count of 2.
  ASSERT_EQ(grid->resultModel()->rowCount(), 2);
  EXPECT_EQ(s->findChild<QLabel*>("StatusBar1")->text(), "物品数量：2");
  EXPECT_TRUE(labels->isEnabled());
  EXPECT_TRUE(excel->isEnabled());

  // 查看图片 on the lamp with the picture shows it at its own size.
  for (int r = 0; r < 2; ++r)
    if (grid->resultModel()->text(r, "物品编码") == "2403150002") grid->selectRow(r);
  QSize shown;
  QString caption;
  // Queued before P1 is triggered; it records the dialog's caption and the pixmap size, then
  // accepts.
  prompt.dialogs.push_back([&](QDialog* d) {
    caption = d->windowTitle();
    if (auto* v = qobject_cast<TfrmPic_V*>(d)) shown = v->Image1->pixmap().size();
    return int(QDialog::Accepted);
  });
  QAction* p1 = s->findChild<QAction*>("P1");
  ASSERT_NE(p1, nullptr);
  p1->trigger();
  EXPECT_EQ(caption, "2403150002 落地灯");
  // 320×240 is the saved image's size, so the picture is not scaled.
  EXPECT_EQ(shown, QSize(320, 240));

  // The labels are those of the last query, even after the box changed without querying.
  name->clear();
  name->setFocus();
  test::type(name, "订书");
  // The box now holds 订书 but no query ran, so the labels must still be for the two lamps.
  labels->click();
  ASSERT_EQ(prompt.reports.size(), 1u);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("tm.pdf");
  ASSERT_TRUE(report::savePdf(prompt.reports[0], pdf));
  // -singlefile makes pdftoppm write tm.png without a page suffix, which zbarimg then reads.
  run("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("tm")});
  // Only Code 39 decoding is enabled; each decoded value comes on its own line.
  QStringList decoded =
      run("zbarimg", {"--raw", "-q", "-Sdisable", "-Scode39.enable", dir.filePath("tm.png")})
          .split('\n', Qt::SkipEmptyParts);
  // Sorted because the order the barcodes sit on the page is not under test.
  decoded.sort();
  EXPECT_EQ(decoded, QStringList({"2403150001", "2403150002"}));
}

TEST_F(ArticleQueryScreenTest, ContextMenuEditsAndDeletesListedArticles) {
  auto s = open("TfrmArticle_Q");
  auto* grid = s->findChild<ResultGrid*>("DBGrid1");
  // Before the first query there is no menu.
  EXPECT_EQ(s->findChild<QAction*>("M1"), nullptr);
  s->findChild<QPushButton*>("BitBtn1")->click();
  ASSERT_EQ(grid->resultModel()->rowCount(), 3);
  grid->selectRow(0);
  // M1 asks the opener for TfrmA_M with the selected row's article ID.
  s->findChild<QAction*>("M1")->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, "TfrmA_M");
  EXPECT_EQ(opened[0].second, grid->resultModel()->value(0, "ID").toLongLong());

  // 文件下载 on an article without a file says so.
  s->findChild<QAction*>("F1")->trigger();
  EXPECT_TRUE(prompt.lastMessage().endsWith(" 没有上传文件！"))
      << prompt.lastMessage().toStdString();

  // 全部删除 on a filtered list deletes only the listed articles, after the question.
  auto* name = s->findChild<QLineEdit*>("Edit1");
  name->setText("灯");
  s->findChild<QPushButton*>("BitBtn1")->click();
  ASSERT_EQ(grid->resultModel()->rowCount(), 2);
  s->findChild<QAction*>("A1")->trigger();  // answered No
  EXPECT_EQ(prompt.lastMessage(), "确认要删除吗？该删除将不可恢复！");
  EXPECT_EQ(grid->resultModel()->rowCount(), 2);
  // A queued true answers the next question Yes.
  prompt.answers.push_back(true);
  s->findChild<QAction*>("A1")->trigger();
  EXPECT_EQ(grid->resultModel()->rowCount(), 0);
  // Only the stapler is left, since the filter listed just the two lamps.
  EXPECT_EQ(t.db().query("select AName from UArticle").size(), 1);
}

TEST_F(ArticleQueryScreenTest, PersonAndSupplierQueriesCount) {
  // One person is seeded and no supplier, so the counts are 1 and 0.
  t.db().exec("insert into SPerson(theNum,DName,PName,thePY) values('1','财务','张三','ZS')");
  auto p = open("TfrmP_Q");
  p->findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(p->findChild<QLabel*>("StatusBar1")->text(), "人员数量：1");
  auto m = open("TfrmM_Q");
  m->findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(m->findChild<QLabel*>("StatusBar1")->text(), "供应商数量：0");
}

TEST_F(ArticleQueryScreenTest, ThumbnailPageFourPerRow) {
  for (int i = 0; i < 6; ++i)
    t.db().exec("insert into UArticle(theNum,AName) values(?,?)",
                {QString("X%1").arg(i), QString("物品%1").arg(i)});
  ScreenContext context;
  context.session = &t.session();
  TfrmPic_List list(context, nullptr);
  // The three seeded articles plus these six make 9.
  list.FormShow();  // 9 articles
  const auto boxes = list.page()->findChildren<QWidget*>(QRegularExpression("^Img_"));
  ASSERT_EQ(boxes.size(), 9);
  QList<QPoint> at;
  // A box's place on the page is its parent's position.
  for (QWidget* b : boxes) at << b->parentWidget()->pos();
  // Sorted by row, then column, so indexes follow reading order: four per row, 224 apart from
  // x=16, rows 240 apart from y=8; index 3 is at x 688, index 4 opens row two at y 248, and index
  // 8 opens row three at y 488.
  std::sort(at.begin(), at.end(),
            [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
  EXPECT_EQ(at[0], QPoint(16, 8));
  EXPECT_EQ(at[3], QPoint(16 + 224 * 3, 8));
  EXPECT_EQ(at[4], QPoint(16, 248));
  EXPECT_EQ(at[8], QPoint(16, 488));
}

}  // namespace
}  // namespace rx::ui

namespace rx::ui {
namespace {

TEST_F(ArticleQueryScreenTest, PictureDialogUploadsShrinksRefusesAndDeletes) {
  ScreenContext context;
  context.session = &t.session();
  // The intent selects the article, whose code and name make the dialog's title.
  context.intent.articleId = idOf("2403150001");
  const QString good = QDir(t.home()).filePath("good.jpg");
  QImage img(400, 300, QImage::Format_RGB32);
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(good, "jpeg"));
  // The name ends in .jpg but the content is text, so the dialog must refuse it by content.
  const QString bad = QDir(t.home()).filePath("bad.jpg");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no jpeg here");
  }
  TfrmPic_M d(context, nullptr);
  EXPECT_EQ(d.windowTitle(), "2403150001 台灯");
  EXPECT_TRUE(d.loaded.isEmpty());
  d.show();
  QApplication::setActiveWindow(&d);
  EXPECT_EQ(QApplication::focusWidget(), d.Button1);  // 打开 first: there is no picture yet

  prompt.files.push_back(bad);
  d.Button1->click();  // refused with a message, nothing pending
  ASSERT_FALSE(prompt.errors.isEmpty());
  EXPECT_TRUE(prompt.errors.back().contains("不是有效的 JPEG 图片"))
      << prompt.errors.back().toStdString();
  EXPECT_TRUE(d.pending.isEmpty());
  // With nothing pending, saving must not create the picture file.
  d.Button2->click();
  EXPECT_FALSE(QFile::exists(d.picturePath));

  prompt.files.push_back(good);
  d.Button1->click();
  d.Button2->click();
  EXPECT_EQ(prompt.lastMessage(), "图片上传 成功！");
  EXPECT_EQ(d.loaded, QSize(400, 300));
  EXPECT_TRUE(QFile::exists(views::thumbnailPath(d.picturePath)));

  // Enter in 压缩比例 shrinks, and does not press 打开 as well.
  d.Edit1->setFocus();
  // 50 percent of 400×300 gives 200×150.
  d.Edit1->setText("50");
  // Queued so that, had Enter also pressed 打开, the chooser would take it; one file still queued
  // proves it did not.
  prompt.files.push_back(good);
  test::enter(d.Edit1);
  EXPECT_EQ(prompt.lastMessage(), "图片压缩 成功！");
  EXPECT_EQ(d.loaded, QSize(200, 150));
  EXPECT_EQ(prompt.files.size(), 1u);  // no chooser was opened
  prompt.files.clear();

  // Deleting removes both the picture and its thumbnail and clears the loaded size.
  d.Button5->click();
  EXPECT_EQ(prompt.lastMessage(), "图片删除 成功！");
  EXPECT_FALSE(QFile::exists(d.picturePath));
  EXPECT_FALSE(QFile::exists(views::thumbnailPath(d.picturePath)));
  EXPECT_TRUE(d.loaded.isEmpty());
}

TEST_F(ArticleQueryScreenTest, FileDialogsAttachAndDownloadAskingBeforeReplacing) {
  ScreenContext context;
  context.session = &t.session();
  context.intent.articleId = idOf("2403150003");
  const QString src = QDir(t.home()).filePath("manual.pdf");
  {
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("manual");
  }
  TfrmWJ_Up up(context, nullptr);
  EXPECT_EQ(up.windowTitle(), "2403150003 订书机 文件上传");
  // With no file chosen, saving only shows the message.
  up.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "上传文件 不能为空，请单击 打开文件！");
  // By keys: the dialog starts on 打开文件; once the file is chosen Enter uploads.
  up.show();
  QApplication::setActiveWindow(&up);
  up.Button1->setFocus();
  prompt.files.push_back(src);
  // Enter on 打开文件 takes the queued file and moves focus to the upload button.
  test::enter(up.Button1);
  EXPECT_EQ(QApplication::focusWidget(), up.BitBtn1);
  test::enter(up.BitBtn1);
  EXPECT_EQ(prompt.lastMessage(), "2403150003 订书机 文件上传 保存成功！");

  QTemporaryDir out;
  TfrmWJ_Do down(context, nullptr);
  // The stored name is the article ID with the source file's .pdf extension.
  EXPECT_EQ(down.storedName, QString("%1.pdf").arg(idOf("2403150003")));
  // Returned by the next folder chooser, whose title is checked below.
  prompt.folders.push_back(out.path());
  down.Button1->click();
  EXPECT_EQ(prompt.folderTitles.back(), "选择备份路径：");
  down.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "2403150003 订书机 文件下载 下载成功！");
  const QString target = QDir(out.path()).filePath(down.storedName);
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("changed by the clerk");
  }
  // No answer is queued, so the replace question is answered No.
  down.BitBtn1->click();  // asks; answered No: the clerk's file stays
  EXPECT_TRUE(prompt.lastMessage().contains("要替换它吗")) << prompt.lastMessage().toStdString();
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "changed by the clerk");
}

}  // namespace
}  // namespace rx::ui
