// "查找 人员": the person finder behind every person box. It lists the persons whose name, pinyin
// code or work number contains the box's text (all persons for an empty text) and writes the
// picked name (and, for the applicant-like boxes, the department) back through the pick.
#pragma once

#include <QLabel>

#include "ui/FinderDialog.h"

class TfrmFindProson : public rx::ui::FinderDialog {
  Q_OBJECT
 public:
  // targetKey names the box to fill, e.g. "frmIN_CG.Edit7.Text"; text is the box's text.
  TfrmFindProson(rx::Db& db, const QString& targetKey, const QString& text, Pick pick,
                 QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;  // the target key (invisible)
  QLabel* Label2 = nullptr;  // the search text (invisible)
};
