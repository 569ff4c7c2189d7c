// The print preview of a prepared report: the standard preview window (print, page set-up, zoom,
// page navigation) with an added "另存为PDF".
#pragma once

#include <QPrintPreviewDialog>

#include "report/Report.h"

class QAction;

namespace rx::ui {

class ReportPreview : public QPrintPreviewDialog {
  Q_OBJECT
 public:
  explicit ReportPreview(report::Report report, QWidget* parent = nullptr);

  QAction* savePdfAction() const { return savePdf_; }
  // Asks for a file through the prompt seam and writes the report there; false when cancelled
  // or the file cannot be written (the user is told).
  bool saveAsPdf();

 private:
  report::Report report_;
  QAction* savePdf_ = nullptr;
};

}  // namespace rx::ui
