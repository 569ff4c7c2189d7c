/*
 * Builds a ReportPreview for a printed purchase document from the test database and checks its
 * title, its save-as-PDF action on the toolbar, and that it fits the primary screen. Saving goes
 * through the scripted prompt: Alt+S takes a queued file name and adds .pdf, an empty queue writes
 * nothing, and an unwritable path is reported as a message. A second test checks that showReport
 * on the prompt records the report it is given.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>

#include "documents/DocumentPrint.h"
#include "support/KindNames.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ReportPreview.h"

namespace rx::ui {
namespace {

TEST(ReportPreview, OffersSaveAsPdfBesidesTheStandardPreviewTools) {
  test::TestDb t;
  test::ScriptedPrompt prompt;
  QTemporaryDir dir;
  const report::Report r = report::printDocument(t.db(), docs::Kind::Purchase, "2403150001");
  ReportPreview preview(r);
  EXPECT_TRUE(preview.windowTitle().contains("我的单位物品采购入库单 2403150001"));
  auto* bar = preview.findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->actions().contains(preview.savePdfAction()));
  EXPECT_EQ(preview.savePdfAction()->text(), "另存为PDF（&S）");
  // The window fits the screen it opens on.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(preview.width(), screen.width());
  EXPECT_LE(preview.height(), screen.height());

  // Alt+S saves from the keyboard. The chosen name gets its extension; the file is a PDF.
  preview.show();
  QApplication::setActiveWindow(&preview);
  // The queued name has no extension; the file opened below is that name plus ".pdf".
  prompt.files.push_back(dir.filePath("收据"));
  test::alt(&preview, Qt::Key_S);
  EXPECT_TRUE(prompt.files.empty());
  QFile f(dir.filePath("收据.pdf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Every PDF file begins with the bytes "%PDF".
  EXPECT_TRUE(f.read(5).startsWith("%PDF"));

  // Cancelled: nothing; unwritable: the user is told.
  EXPECT_FALSE(preview.saveAsPdf());
  EXPECT_TRUE(prompt.messages.empty());
  prompt.files.push_back(dir.filePath("没有/这个/文件夹/x.pdf"));
  EXPECT_FALSE(preview.saveAsPdf());
  EXPECT_TRUE(prompt.lastMessage().startsWith("无法写入文件："));
}

TEST(ReportPreview, ScreensPrintThroughThePromptSeam) {
  test::TestDb t;
  test::ScriptedPrompt prompt;
  Prompt::get().showReport(nullptr, report::PrintWPTM(t.db()));
  ASSERT_EQ(prompt.reports.size(), 1u);
  EXPECT_EQ(prompt.reports[0].templateName, "Print/tm.rf3");
}

}  // namespace
}  // namespace rx::ui
