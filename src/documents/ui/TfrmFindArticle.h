// The three article finders. The screen's article search (docs::ArticleSearch) runs the statement
// and decides whether a finder is needed at all; a finder then lists those rows and hands the pick
// back to the screen that opened it.
#pragma once

#include "documents/DocumentKinds.h"
#include "ui/FinderDialog.h"

// "物品 查找": articles of the article table (purchase receipt, request). ID hidden.
class TfrmFindArticle6 : public rx::ui::FinderDialog {
  Q_OBJECT
 public:
  TfrmFindArticle6(rx::ResultSet rows, Pick pick, QWidget* parent = nullptr);
};

// storage + " 物品 查找": articles in stock in one storage, with 库存数量 (issues, surplus,
// transfer). AID hidden.
class TfrmFindArticle7 : public rx::ui::FinderDialog {
  Q_OBJECT
 public:
  TfrmFindArticle7(const QString& caption, rx::ResultSet rows, Pick pick,
                   QWidget* parent = nullptr);
};

// returner + " 借用 物品 查找": loan lines still owed by one borrower (return receipt). AID, SID,
// SYCount and ID hidden.
class TfrmFindArticle4 : public rx::ui::FinderDialog {
  Q_OBJECT
 public:
  TfrmFindArticle4(const QString& caption, rx::ResultSet rows, Pick pick,
                   QWidget* parent = nullptr);
};

namespace rx::ui {
// The finder for an entry kind's article search, with the rows to list.
FinderDialog* makeArticleFinder(docs::Finder finder, const QString& caption, ResultSet rows,
                                FinderDialog::Pick pick, QWidget* parent);
}  // namespace rx::ui
