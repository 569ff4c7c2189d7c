/*
 * Builds the supplier finder over findSuppliers' rows for the text; FindID is hidden but still
 * readable from a pick.
 */
#include "documents/ui/TfrmFind.h"

#include "documents/FinderQueries.h"

TfrmFind::TfrmFind(rx::Db& db, const QString& text, Pick pick, QWidget* parent)
    : FinderDialog(parent, QStringLiteral("供应商 查找"), false) {
  setObjectName(QStringLiteral("frmFind"));
  setPick(std::move(pick));
  setRows(rx::docs::findSuppliers(db, text), {QStringLiteral("FindID")},
          {{"商家名称", 200}, {"电话号码", 100}, {"联系人", 100}, {"地址", 150}, {"备注", 100}});
}
