// The quantity correction dialog: one quantity box (whole numbers) and 保存. The registers open it
// on a document line, the stock list on a stock-book row; after a save it refreshes the screen
// that opened it and closes.
#pragma once

#include <QDialog>

#include "documents/QuantityCorrection.h"
#include "ui/Screens.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmMCount : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMCount(const rx::ui::ScreenContext& context, QWidget* parent = nullptr);

  // The caller's values, set before the dialog is shown.
  void setTarget(const rx::registers::CorrectionTarget& target);
  const rx::registers::CorrectionTarget& target() const { return target_; }

  void BitBtn1Click();  // 保存

  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  rx::ui::ScreenContext context_;
  rx::registers::CorrectionTarget target_;
};

namespace rx::ui {
// What the dialog is opened for: the line or stock row to correct.
struct CorrectionIntent : IntentDetails {
  registers::CorrectionTarget target;
};
// Opens the dialog modally for a line or a stock row, as the registers and the stock list do; the
// caller (a list screen) is refreshed after a save, else the frame's open list screen.
void openQuantityCorrection(const ScreenContext& context, const registers::CorrectionTarget& target,
                            QWidget* caller);
}  // namespace rx::ui
