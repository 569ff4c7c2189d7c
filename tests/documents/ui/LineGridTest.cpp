#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>

#include "documents/ui/LineGrid.h"
#include "support/KindNames.h"
#include "support/ui/Keys.h"

namespace rx::ui {
namespace {

using docs::ColAmount;
using docs::ColCode;
using docs::ColCount;
using docs::ColName;
using docs::ColPrice;

// What an input method sends when the clerk picks its candidate.
void commit(QWidget* grid, const QString& text) {
  QInputMethodEvent e;
  e.setCommitString(text);
  QApplication::sendEvent(test::target(grid), &e);
}

// The cell editor the clerk opens with F2, where the input method's text goes.
QWidget* edit(LineGrid& grid, int line, int column) {
  grid.setFocus();
  grid.setCurrentCell(line, column);
  test::press(&grid, Qt::Key_F2);
  return QApplication::focusWidget();
}

TEST(LineGrid, InputMethodTextPassesTheKeyFilterLikeTypedKeys) {
  docs::LineModel lines(docs::documentKind(docs::Kind::Purchase));
  LineGrid grid(lines);
  grid.show();
  QApplication::setActiveWindow(&grid);

  // Names and search text take what the input method composes.
  QWidget* editor = edit(grid, 1, ColCode);
  EXPECT_TRUE(editor->testAttribute(Qt::WA_InputMethodEnabled));
  commit(&grid, "订书机");
  EXPECT_EQ(lines.cell(1, ColCode), "订书机");

  // Figures: the input method is off there, and whatever it still commits is filtered;
  // full-width digits count as digits. The amount follows at once.
  editor = edit(grid, 1, ColPrice);
  EXPECT_NE(editor, &grid);
  EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
  commit(&grid, "１２.5元");
  EXPECT_EQ(lines.cell(1, ColPrice), "12.5");
  commit(&grid, "个");
  EXPECT_EQ(lines.cell(1, ColPrice), "12.5");
  grid.setFocus();
  grid.setCurrentCell(1, ColCount);
  EXPECT_FALSE(grid.inputMethodQuery(Qt::ImEnabled).toBool());
  commit(&grid, "２");
  EXPECT_EQ(lines.cell(1, ColCount), "2");
  EXPECT_EQ(lines.cell(1, ColAmount), "25");

  // Picked cells of the other screens take nothing new, from the keyboard or an input method.
  docs::LineModel request(docs::documentKind(docs::Kind::Request));
  request.setCell(1, ColCode, "0001");
  request.setCell(1, ColName, "中性笔");
  request.setCell(1, 9, "7");
  LineGrid other(request);
  other.show();
  QApplication::setActiveWindow(&other);
  edit(other, 1, ColName);
  commit(&other, "铅笔");
  EXPECT_EQ(request.cell(1, ColName), "中性笔");
  other.setFocus();
  commit(&other, "铅笔");
  EXPECT_EQ(request.cell(1, ColName), "中性笔");
}

}  // namespace
}  // namespace rx::ui
