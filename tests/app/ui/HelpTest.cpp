// The help window: the page built into the program with its contents, a section for every
// screen, and F1 opening the page at the section of the screen the clerk is in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>

#include "app/TfrmHelp.h"
#include "app/TfrmMain.h"
#include "data/MenuTable.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/Screens.h"

namespace rx {
namespace {

QString pageText() {
  QFile f(TfrmHelp::pageUrl().toString().replace(QStringLiteral("qrc:"), QStringLiteral(":")));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QString::fromUtf8(f.readAll());
}

TEST(HelpPage, EveryScreenHasItsSectionAndEveryLinkItsAnchor) {
  const QStringList anchors = TfrmHelp::anchors();
  for (const QString& a : anchors) EXPECT_EQ(anchors.count(a), 1) << a.toStdString();
  // Every screen the menu opens, and every other one the program registers (the dialogs that
  // list screens open), is described under its own class name.
  QStringList screens = ui::registeredScreens();
  for (const menu::TopMenu& top : menu::mainMenu())
    for (const menu::Entry& e : top.entries)
      if (!e.screen.isEmpty()) screens << e.screen;
  screens << QStringLiteral("TfrmLogin") << QStringLiteral("ReportPreview");
  for (const QString& s : screens) EXPECT_TRUE(anchors.contains(s)) << s.toStdString();
  // The page's own links (the contents at its top) land on anchors.
  static const QRegularExpression link(QStringLiteral(R"re(href="#([^"]+)")re"));
  int links = 0;
  for (auto it = link.globalMatch(pageText()); it.hasNext(); ++links)
    EXPECT_TRUE(anchors.contains(it.next().captured(1)));
  EXPECT_GT(links, 10);
  // The window's contents list every chapter and section, each on an anchor.
  const QList<TfrmHelp::Section> sections = TfrmHelp::sections();
  EXPECT_GT(sections.size(), 20);
  for (const TfrmHelp::Section& s : sections) {
    EXPECT_TRUE(anchors.contains(s.anchor));
    EXPECT_FALSE(s.title.isEmpty());
  }
}

class HelpWindow : public ::testing::Test {
 protected:
  test::TestDb t;
  test::ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> frame = std::make_unique<TfrmMain>(t.session());

  void SetUp() override {
    QStringList all;
    for (const auto& row : menu::catalogue()) all << row.mnum;
    frame->unlockMenus(all);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TfrmHelp* helpOf(QWidget* owner) {
    return owner->findChild<TfrmHelp*>(QString(), Qt::FindDirectChildrenOnly);
  }
};

TEST_F(HelpWindow, TheHelpEntryOpensThePageInAWindowWithItsContents) {
  frame->findChild<QToolButton*>("SpeedButton11")->click();
  EXPECT_TRUE(prompt.opened.isEmpty());  // no browser
  TfrmHelp* help = helpOf(frame.get());
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->txtHelp->source(), TfrmHelp::pageUrl());
  EXPECT_TRUE(help->txtHelp->toPlainText().contains("榕溪物品管理软件 使用帮助"));
  EXPECT_EQ(help->lstContents->count(), TfrmHelp::sections().size());

  // A contents entry takes the page to its section; Back and Forward walk the way taken.
  QApplication::setActiveWindow(help);
  help->lstContents->setFocus();
  help->lstContents->setCurrentRow(2);
  test::enter(help->lstContents);
  const QString third = TfrmHelp::sections()[2].anchor;
  EXPECT_EQ(help->currentAnchor(), third);
  EXPECT_GT(help->txtHelp->verticalScrollBar()->value(), 0);
  ASSERT_TRUE(help->btnBack->isEnabled());
  help->btnBack->click();
  EXPECT_EQ(help->currentAnchor(), QString());
  help->btnForward->click();
  EXPECT_EQ(help->currentAnchor(), third);

  // Tab reaches the text from the contents and back; Esc closes the window.
  test::press(help->lstContents, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), help->txtHelp);
  test::press(help->txtHelp, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), help->lstContents)
      << QApplication::focusWidget()->metaObject()->className();
  test::press(help->lstContents, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  // 帮助 again shows the same window.
  frame->entryAction(QStringLiteral("500"))->trigger();
  EXPECT_EQ(helpOf(frame.get()), help);
  EXPECT_TRUE(help->isVisible());
}

TEST_F(HelpWindow, F1OpensTheHelpAtTheSectionOfTheScreen) {
  // A list screen in the frame.
  frame->entryAction(QStringLiteral("200"))->trigger();
  QWidget* list = frame->openListScreen();
  ASSERT_NE(list, nullptr);
  list->activateWindow();
  test::press(list, Qt::Key_F1);
  TfrmHelp* help = helpOf(frame.get());
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->currentAnchor(), "TfrmWare_Q");
  EXPECT_GT(help->txtHelp->verticalScrollBar()->value(), 0);
  ASSERT_NE(help->lstContents->currentItem(), nullptr);
  EXPECT_EQ(help->lstContents->currentItem()->data(Qt::UserRole).toString(), "TfrmWare_Q");
  help->close();

  // A document entry dialog: the help opens above it, at its section.
  QString anchor;
  int scrolled = 0;
  bool ownedByTheDialog = false;
  prompt.dialogs.push_back([&](QDialog* d) {
    d->show();
    test::press(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F1);
    if (TfrmHelp* h = helpOf(d)) {
      ownedByTheDialog = true;
      anchor = h->currentAnchor();
      scrolled = h->txtHelp->verticalScrollBar()->value();
    }
    return int(QDialog::Rejected);
  });
  frame->entryAction(QStringLiteral("102"))->trigger();
  EXPECT_TRUE(ownedByTheDialog);
  EXPECT_EQ(anchor, "TfrmIN_CG");
  EXPECT_GT(scrolled, 0);  // the screens' anchors inside a section are places of the page too
}

}  // namespace
}  // namespace rx
