// "关于": the program's name, the organisation it is registered to, its edition and version.
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QLabel;
class QPushButton;

namespace rx {

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  TfrmAbout(const ui::ScreenContext& context, QWidget* parent);

  QLabel* Image1;
  QLabel* Label1;  // program name
  QLabel* Label2;  // myUnitName
  QLabel* Label3;  // myEdition
  QLabel* Label4;  // myVersion
  QPushButton* BitBtn1;
};

}  // namespace rx
