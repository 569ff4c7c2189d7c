// The frame of the program. (A plain window until the full frame with its menus is built.)
#pragma once

#include <QMainWindow>

#include "data/Session.h"

namespace rx {

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMain(Session& session, QWidget* parent = nullptr);
  void FormShow();

 private:
  Session& session_;
};

}  // namespace rx
