/*
 * Builds the about dialog: an icon beside the program name in a larger bold font, and a grid of
 * captioned session values (unit name, edition, version) that the mouse can select. Below them a
 * right-aligned default 确定 button accepts the dialog. The fixed-size layout constraint keeps the
 * window at its contents' size, and RX_REGISTER_SCREEN registers the class as a screen.
 */
#include "app/TfrmAbout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ToolIcons.h"

namespace rx {

TfrmAbout::TfrmAbout(const ui::ScreenContext& context, QWidget* parent) : QDialog(parent) {
  const Session& s = context.s();
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("关于"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(ui::toolIcon(QStringLiteral("SpeedButton10")).pixmap(64, 64));
  Label1 = new QLabel(QStringLiteral("榕溪物品管理软件"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = font();
  // Six points above the dialog's inherited size: a 10-point application font gives 16.
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  Label1->setFont(big);
  Label2 = new QLabel(s.myUnitName, this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(s.myEdition, this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label4 = new QLabel(s.myVersion, this);
  Label4->setObjectName(QStringLiteral("Label4"));
  // Only the values can be selected and copied; the captions and the program name stay plain.
  for (QLabel* l : {Label2, Label3, Label4}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* facts = new QGridLayout;
  facts->addWidget(new QLabel(QStringLiteral("使用单位："), this), 0, 0, Qt::AlignRight);
  facts->addWidget(Label2, 0, 1);
  facts->addWidget(new QLabel(QStringLiteral("版　　本："), this), 1, 0, Qt::AlignRight);
  facts->addWidget(Label3, 1, 1);
  facts->addWidget(new QLabel(QStringLiteral("版 本 号："), this), 2, 0, Qt::AlignRight);
  facts->addWidget(Label4, 2, 1);

  auto* text = new QVBoxLayout;
  text->addWidget(Label1);
  text->addSpacing(8);
  text->addLayout(facts);
  auto* top = new QHBoxLayout;
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(text);

  BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // As the default button, Enter closes the dialog through accept.
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 14);
  layout->addLayout(top);
  layout->addSpacing(12);
  layout->addLayout(buttons);
  // SetFixedSize pins the window to its layout's size hint, so the user cannot resize it, and
  // longer values widen it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

RX_REGISTER_SCREEN(TfrmAbout);

}  // namespace rx
