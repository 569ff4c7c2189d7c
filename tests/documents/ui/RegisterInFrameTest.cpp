// The registers inside the frame: the conversions ask the frame for the user's rights, and the
// quantity correction dialog refreshes the open register through the frame's reference.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <memory>

#include "app/TfrmMain.h"
#include "documents/RegisterFixture.h"
#include "documents/ui/TfrmMCount.h"
#include "documents/ui/TfrmRegisters.h"
#include "support/KindNames.h"
#include "support/ui/ScopedScreen.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ResultGrid.h"

namespace rx {
namespace {

class RegisterInFrame : public ::testing::Test, public test::RegisterBed {
 protected:
  void TearDown() override {
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ui::RegisterScreen* openRegister(const char* mnum) {
    frame->findChild<QAction*>(QStringLiteral("mnu") + mnum)->trigger();
    return dynamic_cast<ui::RegisterScreen*>(frame->openListScreen());
  }

  test::ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> frame = std::make_unique<TfrmMain>(session());
};

TEST_F(RegisterInFrame, AConversionOpensOnlyWithTheRightToItsEntryScreen) {
  const QString request = save(docs::Kind::Request, 2);
  QStringList opened;
  test::ScopedScreen entry("TfrmIN_CG", [&](const ui::ScreenContext& c, QWidget* parent) {
    opened << c.intent.sourceRequest;
    return test::fakeDialog("entry")(c, parent);
  });
  frame->unlockMenus({"207"});  // the request register only
  frame->show();
  ui::RegisterScreen* r = openRegister("207");
  ASSERT_NE(r, nullptr);
  r->BitBtn1Click();
  r->DBGrid1CellClick(0);
  r->findChild<QAction*>("C1")->trigger();
  EXPECT_TRUE(opened.isEmpty());
  frame->unlockMenus({"102"});  // 采购入库单 &2
  r->findChild<QAction*>("C1")->trigger();
  EXPECT_EQ(opened, QStringList{request});
  EXPECT_EQ(frame->openListScreen(), r);  // the register stays open behind the entry screen
}

TEST_F(RegisterInFrame, TheCorrectionDialogRefreshesTheOpenRegister) {
  const QString n = save(docs::Kind::Requisition, 5);
  frame->unlockMenus({"209"});
  frame->show();
  ui::RegisterScreen* r = openRegister("209");
  ASSERT_NE(r, nullptr);
  r->BitBtn1Click();
  r->DBGrid1CellClick(0);
  ASSERT_EQ(r->lineGrid()->resultModel()->text(0, "数量"), "5");
  // Opened without a caller, as another screen would: the frame's open list is refreshed.
  TfrmMCount dialog(frame->context());
  dialog.setTarget({"中性笔 修改数量", "5", QString::number(pen), "5", QString::number(a),
                    "UOut_LY_Bill", r->lineGrid()->resultModel()->text(0, "ID"), n});
  dialog.Edit1->setText("3");
  dialog.BitBtn1Click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(r->lineGrid()->resultModel()->text(0, "数量"), "3");
  EXPECT_EQ(stock(a), 17);
  expectLedgerHolds();
}

}  // namespace
}  // namespace rx
