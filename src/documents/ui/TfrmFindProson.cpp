/*
 * Builds the person finder over findPersons' rows for the text, hiding no columns, and keeps the
 * target key and search text in two labels that are never shown.
 */
#include "documents/ui/TfrmFindProson.h"

#include "documents/FinderQueries.h"

TfrmFindProson::TfrmFindProson(rx::Db& db, const QString& targetKey, const QString& text, Pick pick,
                               QWidget* parent)
    : FinderDialog(parent, QStringLiteral("查找 人员"), true) {
  setObjectName(QStringLiteral("frmFindProson"));
  // The labels are hidden at once; they only carry their values on the dialog.
  Label1 = new QLabel(targetKey, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->hide();
  Label2 = new QLabel(text, this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->hide();
  setPick(std::move(pick));
  setRows(rx::docs::findPersons(db, text), {},
          {{"工号", 80}, {"部门名称", 100}, {"人员姓名", 150}, {"职务", 100}});
  resize(480, 360);
}
