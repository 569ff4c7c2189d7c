/*
 * Turns a line edit into a password box of at most 12 characters, masked through a proxy style
 * that answers the mask-character hint.
 */
#include "ui/PasswordBox.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace rx::ui {

namespace {

class AtSignEchoStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '@';
    // A delay of 0 masks each typed character at once, never showing it briefly.
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void makePasswordBox(QLineEdit* box) {
  box->setMaxLength(12);
  auto* echo = new AtSignEchoStyle;
  echo->setParent(box);
  box->setStyle(echo);
  box->setEchoMode(QLineEdit::Password);
}

}  // namespace rx::ui
