/*
 * Builds the three article finders, which differ only in caption, hidden key columns and shown
 * columns, and chooses one for an entry kind's finder. Each lists rows its caller already fetched,
 * treats 物品编码 as the column a scan matches, and hands the picked row to the caller's pick.
 */
#include "documents/ui/TfrmFindArticle.h"

using rx::ResultSet;

TfrmFindArticle6::TfrmFindArticle6(ResultSet rows, Pick pick, QWidget* parent)
    : FinderDialog(parent, QStringLiteral("物品 查找"), true) {
  setObjectName(QStringLiteral("frmFindArticle6"));
  setPick(std::move(pick));
  setScanColumn(QStringLiteral("物品编码"));
  setRows(std::move(rows), {QStringLiteral("ID")},
          {{"物品分类", 100},
           {"物品编码", 100},
           {"物品名称", 200},
           {"规格", 100},
           {"单位", 80},
           {"单价", 80}});
}

TfrmFindArticle7::TfrmFindArticle7(const QString& caption, ResultSet rows, Pick pick,
                                   QWidget* parent)
    : FinderDialog(parent, caption, true) {
  setObjectName(QStringLiteral("frmFindArticle7"));
  setPick(std::move(pick));
  setScanColumn(QStringLiteral("物品编码"));
  // Only AID is hidden, and the extra 库存数量 column shows the stock of the storage the rows were
  // read for.
  setRows(std::move(rows), {QStringLiteral("AID")},
          {{"物品分类", 100},
           {"物品编码", 100},
           {"物品名称", 200},
           {"规格", 100},
           {"单位", 80},
           {"单价", 80},
           {"库存数量", 80}});
}

TfrmFindArticle4::TfrmFindArticle4(const QString& caption, ResultSet rows, Pick pick,
                                   QWidget* parent)
    : FinderDialog(parent, caption, true) {
  setObjectName(QStringLiteral("frmFindArticle4"));
  setPick(std::move(pick));
  setScanColumn(QStringLiteral("物品编码"));
  // Four hidden columns ride along, so a pick carries the article, the storage, SYCount and the
  // loan line's ID together with the shown figures.
  setRows(std::move(rows), {"AID", "SID", "SYCount", "ID"},
          {{"物品分类", 100},
           {"物品编码", 100},
           {"物品名称", 200},
           {"规格", 100},
           {"单位", 60},
           {"单价", 60},
           {"借出数量", 60},
           {"已归还数", 60},
           {"仓库名称", 80}});
}

namespace rx::ui {

// The dialog is created with new and parented to parent; the caller decides when it is destroyed.
FinderDialog* makeArticleFinder(docs::Finder finder, const QString& caption, ResultSet rows,
                                FinderDialog::Pick pick, QWidget* parent) {
  // Articles, and any value this switch does not list, fall through to the plain article finder.
  switch (finder) {
    case docs::Finder::Stock:
      return new TfrmFindArticle7(caption, std::move(rows), std::move(pick), parent);
    case docs::Finder::LoanLines:
      return new TfrmFindArticle4(caption, std::move(rows), std::move(pick), parent);
    case docs::Finder::Articles:
      break;
  }
  return new TfrmFindArticle6(std::move(rows), std::move(pick), parent);
}

}  // namespace rx::ui
