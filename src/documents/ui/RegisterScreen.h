// The register of a document kind: the query screen over the kind's document list, plus the line
// list of the current document under a splitter, the context menus of both lists, print, the
// deletion of a document and of a line, the quantity correction, on the purchase register the
// count and totals bar, and on the request register the conversions into new documents.
#pragma once

#include "documents/RegisterCommands.h"
#include "documents/Registers.h"
#include "query/ui/QueryScreen.h"

class QLabel;
class QSplitter;

namespace rx::ui {

class RegisterScreen : public QueryScreen, public ListScreen {
  Q_OBJECT
 public:
  RegisterScreen(const ScreenContext& context, const registers::RegisterDescriptor& descriptor,
                 QWidget* parent);

  // The document list again, then the totals (purchase).
  void myRef();
  // The lines of a document; an empty number does nothing.
  void myMXRef(const QString& number);
  void myRefhj();
  // A click on a row of the document list: its 编号 becomes the current number, its lines show.
  void DBGrid1CellClick(int row);
  void P1Click();                     // print the document of the current row
  virtual void D1Click();             // delete the current document (no live lines left)
  void D2Click();                     // delete the current line
  void modifyQuantity();              // N3 / M1: the quantity correction dialog on the current line
  void convert(const QString& item);  // request register: C1, N3, J1

  // The quantity correction dialog refreshes the lines of the current document.
  void refreshList() override;
  const QString& currentNumber() const { return number_; }
  ResultGrid* lineGrid() const { return lines_; }

 protected:
  void afterQuery() override;
  // A command of the document list's menu; a kind's own register screen adds its commands.
  virtual void runUpperCommand(const QString& item);
  registers::RegisterCommands& commands() { return commands_; }
  const registers::RegisterDescriptor& descriptor() const { return register_; }

 private:
  void runLowerCommand(const QString& item);
  void showLines(const QString& number);

  const registers::RegisterDescriptor& register_;
  registers::RegisterCommands commands_;
  ResultGrid* lines_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* quantity_ = nullptr;
  QLabel* amount_ = nullptr;
  QString number_;  // the current document number
  bool menuAttached_ = false;
  bool filling_ = false;  // a list is being filled: row changes are not the clerk's
};

}  // namespace rx::ui
