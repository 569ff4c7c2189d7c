#include "app/TfrmLogin.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/TfrmMain.h"
#include "data/LoginCheck.h"
#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/PasswordBox.h"
#include "ui/Prompt.h"
#include "ui/ToolIcons.h"

namespace rx {

namespace {

// The picture across the top of the dialog: the program's name on a calm blue.
QPixmap bannerPicture(const QString& edition, const QString& version) {
  QPixmap pm(420, 96);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, pm.width(), pm.height());
  g.setColorAt(0, QColor(0x1f, 0x5f, 0x8b));
  g.setColorAt(1, QColor(0x5c, 0x9e, 0xc9));
  p.fillRect(pm.rect(), g);
  // A few leaves of the banyan the program is named after.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 60));
  for (int i = 0; i < 3; ++i) {
    p.save();
    p.translate(370 - i * 18, 30 + i * 14);
    p.rotate(-30 + i * 25);
    p.drawEllipse(QRectF(-22, -9, 44, 18));
    p.restore();
  }
  QFont f = p.font();
  f.setPixelSize(28);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(22, 12, 380, 44), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("榕溪物品管理软件"));
  f.setPixelSize(14);
  f.setBold(false);
  p.setFont(f);
  p.setPen(QColor(0xe8, 0xf1, 0xf8));
  p.drawText(QRect(24, 58, 380, 26), Qt::AlignLeft | Qt::AlignVCenter,
             edition + QStringLiteral("  ") + version);
  return pm;
}

// Whether the key being handled steps through the closed user list. Qt reports such a step as an
// activation, the same signal as a choice from the open list.
class ListSteps : public QObject {
 public:
  using QObject::QObject;
  bool stepping() const { return stepping_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      static const QList<int> steps{Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                    Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
      stepping_ = !(key->modifiers() & Qt::AltModifier) && steps.contains(key->key());
    } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut) {
      stepping_ = false;
    }
    return false;
  }

 private:
  bool stepping_ = false;
};

}  // namespace

TfrmLogin::TfrmLogin(Session& session, TfrmMain& frame, QWidget* parent)
    : QDialog(parent), session_(session), frame_(frame) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("系统登录"));
  setWindowIcon(ui::programIcon());
  // A fixed-size dialog with only a close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  Banner1 = new QLabel(this);
  Banner1->setObjectName(QStringLiteral("Banner1"));
  Banner1->setPixmap(bannerPicture(session_.myEdition, session_.myVersion));

  GroupBox1 = new QGroupBox(QStringLiteral("软件登录"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Label1 = new QLabel(QStringLiteral("用  户  名："), GroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("密        码："), GroupBox1);
  Label2->setObjectName(QStringLiteral("Label2"));
  QFont bold = font();
  bold.setBold(true);
  DBLookupComboBox1 = new QComboBox(GroupBox1);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox1->setFont(bold);
  Label1->setBuddy(DBLookupComboBox1);
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setFont(bold);
  ui::makePasswordBox(Edit1);
  Label2->setBuddy(Edit1);

  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(DBLookupComboBox1, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Edit1, 1, 1);
  grid->setColumnStretch(1, 1);

  BitBtn1 = new QPushButton(QStringLiteral("登录"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn1->setAutoDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addStretch();
  auto* content = new QVBoxLayout;
  content->setContentsMargins(16, 8, 16, 12);
  content->addWidget(GroupBox1);
  content->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Banner1);
  layout->addLayout(content);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(BitBtn1, &QPushButton::clicked, this, &TfrmLogin::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TfrmLogin::close);
  // A name chosen from the open list goes on to the password; Up and Down on the closed list
  // only step through the names.
  auto* steps = new ListSteps(DBLookupComboBox1);
  DBLookupComboBox1->installEventFilter(steps);
  connect(DBLookupComboBox1, &QComboBox::activated, this, [this, steps] {
    if (!steps->stepping()) DBLookupComboBox1Click();
  });
  // A clerk who picks the name with the arrow keys presses Enter to go on to the password, not
  // to log in without one.
  ui::enterMovesThrough({DBLookupComboBox1}, Edit1);

  readUserNames();
  frame_.loginAgain = [this] { askAgain(); };

  adjustSize();
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
}

TfrmLogin::~TfrmLogin() { frame_.loginAgain = nullptr; }

void TfrmLogin::readUserNames() {
  // A database that cannot be read leaves the list empty: nobody can log in, and the error box
  // has said why.
  DBLookupComboBox1->clear();
  ui::guarded(this, [this] { DBLookupComboBox1->addItems(LoginCheck(session_.db()).userNames()); });
  DBLookupComboBox1->setCurrentIndex(-1);
  DBLookupComboBox1->setFocus();
}

void TfrmLogin::askAgain() {
  Edit1->clear();
  readUserNames();
  show();
  activateWindow();
}

void TfrmLogin::DBLookupComboBox1Click() { Edit1->setFocus(); }

void TfrmLogin::BitBtn1Click() {
  ui::guarded(this, [this] {
    LoginCheck check(session_.db());
    const QString name = DBLookupComboBox1->currentText();
    const LoginResult r = check.check(name, Edit1->text());
    if (!r.ok()) {
      ui::Prompt::get().message(this, r.refusal.message);
      if (r.refusal.focus == DBLookupComboBox1->objectName()) {
        DBLookupComboBox1->setFocus();
      } else {
        // The wrong password stays in the box, selected, so the next try types over it.
        Edit1->setFocus();
        Edit1->selectAll();
      }
      return;
    }
    // The typed password is not kept anywhere once it has been checked.
    Edit1->clear();
    session_.logIn(name, r.userId);
    hide();
    frame_.showMaximized();
    frame_.unlockMenus(check.rights(r.userId));
  });
}

void TfrmLogin::reject() { close(); }

void TfrmLogin::closeEvent(QCloseEvent* event) {
  event->accept();
  ended_ = true;
  if (terminate) terminate();
}

}  // namespace rx
