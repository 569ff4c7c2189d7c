// The eight document kinds, declared once. Entry screens, the line grid, the finders, the
// registers, printing, lists and statistics read what differs between the kinds from this table
// and share everything else.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <vector>

namespace rx::docs {

// In the order of the menus (and of schema::documentHeaderTables()).
enum class Kind { Request, Purchase, Requisition, Loan, Return, Transfer, WriteOff, Surplus };

// One stock movement a document line makes, as the stock book's movement table (data/Movements.h)
// declares it: the movement text written to UWList.theType, the line column that holds the
// storage it touches, and the direction. +1 raises the stock and books the quantity as 入库数量
// (theIn); -1 lowers it and books 出库数量 (theOut).
struct Movement {
  QString text;
  QString storageColumn;  // "SID", "DBID" or "RKID" of the line row
  int sign = 0;
};

// What a typed character may do in one grid column.
enum class KeyFilter {
  Fixed,          // nothing is typed here (line numbers, columns a screen does not have)
  Any,            // any character
  Digits,         // 0-9, '.', Backspace, Enter
  WholeDigits,    // 0-9, Backspace, Enter
  BackspaceOnly,  // Backspace and Enter: picked values can be shortened, not overtyped
  CodeOnceFilled  // any character until the line has an article, then Backspace only
};
inline constexpr int kGridColumns = 10;  // 序号 … 备注, plus 归还天数 on the loan issue
using KeyFilterRow = std::array<KeyFilter, kGridColumns>;

// Whether a typed character passes the column's filter. Enter is '\r', Backspace '\b'.
bool keyAccepted(KeyFilter filter, QChar c, bool lineHasArticle);

// A person box of an entry screen's header.
struct PersonBox {
  QString control;       // "Edit7"
  QString label;         // "采  购  人："
  QString headerColumn;  // header column it is saved into, e.g. "theCGPro"
  QString targetKey;     // the person finder's target key, e.g. "frmIN_CG.Edit7.Text"
  QString emptyMessage;  // the save's message when the box is empty
  QString defaultFrom;   // settings field that gives its default ("theJBR", "theCGR") or empty
  // The invisible department label a pick fills ("Label3"), and the save's message when it is
  // still empty (the name was typed by hand). Empty on boxes without a department.
  QString departmentLabel;
  QString departmentMessage;
};

// When the entry screen empties all its lines.
enum class ClearLinesOn { Never, StorageChoice, ReturnerChange };

struct DocumentKind {
  Kind kind;
  QString headerTable;  // "UIn_CG"
  QString lineTable;    // "UIn_CG_Bill"
  QString documentName;  // 采购入库单: the kind's name in register menus ("打印" + name + " &P")

  // Entry screen.
  QString entryClass;    // "TfrmIN_CG"
  QString entryForm;     // "frmIN_CG": the prefix of the person finder's target keys
  QString caption;       // "采购入库单"
  QString callerTag;     // the article finders' caller tag; empty for the return receipt
  QString headerGroup;   // "保存信息"
  QString dateLabel;     // "采购日期："
  QString storageLabel;  // "入库仓库：" (the source storage on the transfer); empty without one
  QString destinationLabel;  // transfer only: "入库名称："
  bool storageDefault;       // the storage box starts at the settings' theCK
  QString searchMessage;     // myFindWP's message when its storage (or returner) is empty
  QString hintLine;          // the "温馨提示：" line under the grid
  QString noLinesMessage;    // "采购入库明细 不能为空！"
  QString successMessage;    // "采购入库单 保存成功！"
  QString finderClass;       // TfrmFindArticle6, TfrmFindArticle7 or TfrmFindArticle4
  bool minMaxButtons;        // the title bar also offers minimise and maximise
  bool takesOverRequest;     // can start from a request (FormShow)
  ClearLinesOn clearLinesOn;
  std::vector<PersonBox> persons;

  // Line grid.
  int visibleColumns;   // 9, or 10 with 归还天数
  int articleIdColumn;  // hidden cell with the article id
  int stockColumn;      // hidden cell with the stock at pick time, -1 when none
  bool priceTypeable;   // 单价 can be typed (Enter moves 物品编码 → 单价 → 数量)
  bool filledByCode;    // a line counts as filled by its 物品编码, not by its article id
  KeyFilterRow keyFilter;

  // Rows and stock.
  QString linePriceColumn;  // "APrice" or "thePrice"; empty when the line stores no price
  QString numberTable;      // the table NewNum counts (the header table)
  // Filled from the stock book's movement table (apply them with rx::applySave & co.):
  std::vector<Movement> saveMovements{};    // per saved line, in this order
  std::vector<Movement> deleteMovements{};  // per line deleted in the register, in this order
  // Quantity correction: two rows with this text, reversing the old quantity against the save's
  // direction, then booking the new one in it. Empty where a correction moves no stock.
  QString adjustText{};

  // Printing.
  QString printOperation;  // "PrintIn_CG"
  QString titleKey;        // SDJ.theT whose theName is the printed title
  QString defaultTitle;    // the title a new database seeds for it
  QString reportName;      // "frxR_CG"
  QString templateName;    // "Print/cg.rf3"

  // Register.
  QString registerClass;    // "TfrmIn_CG_Q"
  QString registerCaption;  // "采购入库查询"
  QString registerDateLabel;
  QString deleteGuardMessage;  // the document still has live lines
  QString deleteInfoMessage;   // shown with the number before the confirmation
  QString exportCaption;       // "采购表"
  QString modifyQuantityItem;  // "N3", "M1" or empty
};

// All eight, in Kind order.
const std::vector<DocumentKind>& documentKinds();
const DocumentKind& documentKind(Kind kind);
// nullptr when the name is not one of the eight header (or line) tables / classes / tags.
const DocumentKind* findByHeaderTable(const QString& table);
const DocumentKind* findByLineTable(const QString& table);
const DocumentKind* findByEntryClass(const QString& className);
const DocumentKind* findByCallerTag(const QString& tag);
const DocumentKind* findByPrintOperation(const QString& operation);

}  // namespace rx::docs
