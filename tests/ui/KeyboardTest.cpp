// The keys every window shares, as the application sets them up.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "support/ui/Keys.h"

namespace rx::ui {
namespace {

// A group box as some desktop themes make it: Enter presses it, tick box or not.
class EnterTakingGroup : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
      return true;
    return QGroupBox::event(e);
  }
};

// Enter in a box inside a group box still presses the dialog's default button, whatever the
// theme does with group boxes.
TEST(Keyboard, EnterInAGroupedBoxReachesTheDefaultButton) {
  QDialog dialog;
  auto* group = new EnterTakingGroup(QStringLiteral("软件登录"), &dialog);
  auto* box = new QLineEdit(group);
  (new QVBoxLayout(group))->addWidget(box);
  auto* ok = new QPushButton(QStringLiteral("登录"), &dialog);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(group);
  layout->addWidget(ok);
  int pressed = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(pressed, 1);
}

// Enter presses a focused button outside dialogs too; on a tick box it does nothing.
TEST(Keyboard, EnterPressesTheFocusedButtonInAnyWindow) {
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("查询"), &window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(button);
  int pressed = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
  window.show();
  QApplication::setActiveWindow(&window);
  button->setFocus();
  test::enter(button);
  EXPECT_EQ(pressed, 1);
  button->setEnabled(false);
  test::enter(&window);
  EXPECT_EQ(pressed, 1);
}

}  // namespace
}  // namespace rx::ui
