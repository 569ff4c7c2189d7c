// The registry of document kinds. Each kind is one module under documents/kinds/ that builds its
// DocumentKind and registers it (KindRegistrar); entry screens, the line grid, the finders, the
// registers, printing, lists and statistics read what differs between the kinds from there and
// share everything else. Registering a kind also contributes its tables, title, movements and
// menu entries to the data layer, which knows no kind by itself.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/MenuTable.h"
#include "data/Movements.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "documents/SummaryParts.h"

namespace rx::docs {

class DocumentPart;
struct DocumentLine;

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
  // The setting that gives its default (the handler, the purchaser), or none.
  QString SettingsRecord::*defaultFrom = nullptr;
  // The invisible department label a pick fills ("Label3"), and the save's message when it is
  // still empty (the name was typed by hand). Empty on boxes without a department.
  QString departmentLabel;
  QString departmentMessage;
};

// When the entry screen empties all its lines.
enum class ClearLinesOn { Never, StorageChoice, ReturnerChange };

// The article finder of an entry screen.
enum class Finder {
  Articles,   // TfrmFindArticle6: every article (purchase receipt, request)
  Stock,      // TfrmFindArticle7: articles in the storage, with their stock
  LoanLines,  // TfrmFindArticle4: the returner's loan lines not yet brought back
};

// The entry screen of a kind: its header boxes, texts and behaviour.
struct EntryPart {
  QString entryClass;      // "TfrmIN_CG"
  QString entryForm{};     // "frmIN_CG": the person finder's target-key prefix (class minus T)
  QString caption;         // "采购入库单"
  QString callerTag{};     // the article finders' caller tag; empty for the return receipt
  QString headerGroup;     // "保存信息"
  QString dateLabel;       // "采购日期："
  QString storageLabel{};  // "入库仓库：" (the source storage on the transfer); empty without one
  QString destinationLabel{};  // transfer only: "入库名称："
  bool storageDefault = true;  // the storage box starts at the settings' theCK
  QString searchMessage{};     // myFindWP's message when its storage (or returner) is empty
  QString hintLine;            // the "温馨提示：" line under the grid
  QString noLinesMessage;      // "采购入库明细 不能为空！"
  QString successMessage;      // "采购入库单 保存成功！"
  Finder finder = Finder::Stock;
  bool minMaxButtons = false;   // the title bar also offers minimise and maximise
  bool remarkInHeader = false;  // the remark box stands in the header group, not "其他信息"

  bool takesOverRequest = false;  // can start from a request (FormShow)
  ClearLinesOn clearLinesOn = ClearLinesOn::Never;
  std::vector<PersonBox> persons{};
  QString remarkControl = QStringLiteral("Edit1");  // the document remark box
  // The box that takes the focus after a save: the first person box when empty.
  QString resetFocus{};
};

// What a scanned code does on the kind's grid (a scan: a code typed at a scanner's pace into
// 物品编码 and ended by Enter).
enum class ScanEffect {
  AddQuantity,  // the article's line gets the scanned quantity: a new line, or more on its line
  JumpToLine,   // the cursor goes to the article's line, to the cell the kind names
};

struct ScanPart {
  ScanEffect effect = ScanEffect::AddQuantity;
  int jumpColumn = 6;  // JumpToLine: the cell the cursor lands on (数量)
  // The kind's refusal when a line would hold more than it may give (what the storage holds,
  // what is still out on loan); nullptr: the stock message of SavePart::stockVerb, or none.
  QString (*tooMuch)(const QString& code, const QString& name, double available,
                     double wanted) = nullptr;
};

// The line grid of a kind.
struct GridPart {
  int visibleColumns = 9;      // 9, or 10 with 归还天数
  int articleIdColumn = -1;    // hidden cell with the article id: the first hidden column
  int stockColumn = -1;        // hidden cell with the stock at pick time (stock finder), else -1
  bool priceTypeable = false;  // 单价 can be typed (Enter moves 物品编码 → 单价 → 数量)
  bool filledByCode = false;  // a line counts as filled by its 物品编码, not by its article id
  KeyFilterRow keyFilter{};
  QString linePriceColumn = QStringLiteral("thePrice");  // empty when the line stores no price
  ScanPart scan{};
};

// The rows a saved document writes. Each column of the two statements takes its value from the
// column's name (theNum the number, a person column its box, SName the storage's name, SID the
// line's storage, …), so a kind states only its column lists, in the order its statements have.
struct SavePart {
  QString headerColumns;
  QString lineColumns;
  // The verb of the stock message ("领用": "… 的库存不足，不能领用！"); empty without a stock
  // check.
  QString stockVerb{};
  // The 数量-not-positive message names the article after its code (all but the transfer).
  bool quantityMessageNamesArticle = true;
  // A quantity of 0 is saved (a counted figure may be nothing); below 0 is always refused.
  bool zeroQuantityAllowed = false;
  // Hooks, nullptr where the kind needs none. The quantity a line books in the stock book (the
  // line's 数量 without one), and the value of a line column the shared save does not know or
  // that the kind fills otherwise (an invalid QVariant: the shared value).
  double (*bookedQuantity)(const DocumentLine& line) = nullptr;
  QVariant (*lineValue)(const DocumentLine& line, const QString& column) = nullptr;
};

// A label and the header column whose value follows it on the printed form.
struct PrintField {
  QString label;   // "领用日期："
  QString column;  // "myDate"
};

// A column of a printed form a kind lays out itself: its title, width in millimetres and
// alignment, the line statement's column it shows (empty: a blank cell to write in by hand) and
// how, and whether the totals row sums it.
struct PrintColumn {
  enum class Format { Text, Number, Money };
  QString title;
  double width = 0;
  Qt::Alignment align = Qt::AlignLeft;
  QString column{};
  Format format = Format::Text;
  bool summed = false;
};

// Printing: every name follows from the header table U<side>_<XX>: frxR_<XX>, Print/<xx>.rf3, and
// the SDJ title row named by the header table; the layout is the kind's own.
struct PrintPart {
  QString titleKey{};
  QString defaultTitle{};
  QString reportName{};
  QString templateName{};  // names the saved PDF (see Report); no such file is read
  // The print statements, with ? where the document number goes: the header, and the live lines
  // in their order with ANum (the article code) and the columns the form prints. Suppliers,
  // storages and articles may be deleted while documents that name them stay: every master is
  // joined from the document outwards (LEFT JOIN), so a stored document always prints all its
  // lines and totals, with an empty text where its master is gone.
  QString headerSql{};
  QString lineSql{};
  std::vector<PrintField> row10{};  // header data 10 mm below the top of the page header
  std::vector<PrintField> row15{};  // and 15 mm below; empty when the column titles stand there
  // Header data printed in a row of its own between the totals and the remark.
  std::vector<PrintField> footer{};
  QStringList signatures{};
  // The lines' price column as the line statement returns it. Where there is one the form prints
  // 单价 and 金额, the line's own price × its quantity, so 单价 × 数量 = 金额 on paper even after
  // the article's price was changed; without one it prints neither, and the storage instead.
  QString priceColumn{};
  // A kind's own columns instead of the shared ones (with or without price), and whether every
  // page ends with its own totals ("本页合计") before the document's.
  std::vector<PrintColumn> columns{};
  bool pageTotals = false;
};

// A command of the document list that starts another kind's entry screen from the document
// (a request taken over by a purchase receipt).
struct RegisterConversion {
  QString objectName;  // "C1"
  QString caption;     // "申请单转采购单 &C"
  QString entryClass;  // the screen it opens; allowed by that screen's menu right
};

// The register of a kind.
struct RegisterPart {
  QString registerClass;    // "TfrmIn_CG_Q"
  QString registerCaption;  // "采购入库查询"
  QString registerDateLabel;
  QString deleteGuardMessage;  // the document still has live lines
  QString deleteInfoMessage;   // shown with the number before the confirmation
  QString exportCaption;       // "采购表"
  QString modifyQuantityItem;  // "N3", "M1" or empty
  // The document list: its select text (the date and number conditions and the order follow),
  // the live-rows condition it starts with, and the widths beyond 编号 86.
  QString upperSelect{};
  QString upperLive = QStringLiteral(" Where (theDel=0)");
  QList<std::pair<QString, int>> upperWidths{};
  // The line list of one document: its select text, whether its live-rows condition names the
  // line table, the technical columns fetched but hidden, and the widths beyond 物品名称 180.
  QString lowerSelect{};
  bool lowerLiveQualified = false;
  QStringList lowerHidden{};
  QList<std::pair<QString, int>> lowerWidths{};
  // The export's columns after 序号 (fields of the document list); the date is kept as text on
  // all but the transfer register.
  QStringList exportColumns{};
  bool exportDateAsText = true;
  // After a line deletion the document list is read again too (request and transfer).
  bool rereadDocuments = false;
  // The count and totals bar under the lists (purchase).
  bool totalsBar = false;
  // What a line deletion or a quantity correction reads beyond the line's storages: the line
  // column with the quantity already given back (a line cannot be deleted while it has returns,
  // nor corrected below them) …
  QString returnedColumn{};
  // … and, on a line that gave goods back to another document's line, the column naming that
  // line and the statement that puts the goods out on that line again when this one is deleted
  // (? the quantity twice, then that line's id; %1 the line table of the kind lent out).
  QString givenBackToColumn{};
  QString undoGiveBackSql{};
  // The commands that start another kind from the selected document.
  std::vector<RegisterConversion> conversions{};
  // Criteria beyond the date and the number, and commands of the document list beyond print and
  // delete that the kind's own register screen runs.
  std::vector<query::Criterion> criteria{};
  std::vector<query::GridCommand> commands{};
  // The line list offers 删除明细 (a count is deleted, or reversed, as a whole).
  bool lineDeletion = true;
};

// The kind's section in the movement records of one article.
struct HistoryPart {
  QString box;               // the group box: "领用记录"
  QString exportTitle;       // the title row of the export: "领用记录", "借出记录", …
  QStringList exportHeader;  // without 序号
  QString select;            // the statement of its live lines before its condition
};

// The kind's two tables: the columns beyond those every document header and line table has.
struct TablePart {
  std::vector<schema::Column> header;
  std::vector<schema::Column> lines;
  std::vector<schema::Index> indexes{};  // empty: schema::documentIndexes
};

// The kind's menu entries (its entry screen, its register, a separator before them) and its
// toolbar button, each with its permanent number.
struct MenuPart {
  struct Placed {
    menu::Top menu;
    int position;
    menu::Entry entry;
  };
  std::vector<Placed> entries;
  int buttonPosition = -1;  // -1: no button
  menu::ToolButton button{};
};

struct DocumentKind {
  int order = 0;        // its place in the menus: the order of every list of kinds
  QString headerTable;  // the line table, the numbered table and the print names follow
  QString documentName;  // 采购入库单: the kind's name in register menus ("打印" + name + " &P")
  EntryPart entry;
  GridPart grid;
  SavePart save;
  PrintPart print{};  // print.defaultTitle: the printed title a new database stores
  RegisterPart reg;
  // The kinds that move goods in or out to persons have a summary list and statistics.
  std::optional<SummaryListPart> summary{};
  std::optional<StatisticsPart> statistics{};
  std::optional<HistoryPart> history{};
  // The kind that buys goods tells where an article was bought: myDate, MName and theCGPro of its
  // live lines of the article (one ?); the first row is shown.
  QString articleSourceSql{};
  TablePart tables{};
  // Its stock movements, as the stock book applies them (data/Movements.h).
  std::vector<MovementRow> movements{};
  MenuPart menu{};
  // Its lines go out to come back: the return receipt brings its lines back (GHCount).
  bool lentOut = false;
  // The part of the shared save the kind adds, or nullptr (the purchase receipt's part is built
  // from its supplier boxes instead).
  std::unique_ptr<DocumentPart> (*makePart)() = nullptr;

  // Derived when the kind is registered.
  QString lineTable{};    // header table + "_Bill"
  QString numberTable{};  // the table NewNum counts: the header table
  // From the stock book's movement table (apply them with rx::applySave & co.):
  std::vector<Movement> saveMovements{};    // per saved line, in this order
  std::vector<Movement> deleteMovements{};  // per line deleted in the register, in this order
  // Quantity correction: two rows with this text, reversing the old quantity against the save's
  // direction, then booking the new one in it. Empty where a correction moves no stock.
  QString adjustText{};
};

// Registers the kind a module builds, and contributes its tables, title, movements and menu
// entries to the data layer. One static object per kind module; the lists below are made when
// first read, in the kinds' order, so they never depend on the order in which modules start.
struct KindRegistrar {
  explicit KindRegistrar(DocumentKind (*build)());
};

// Every registered kind, in menu order.
const std::vector<DocumentKind>& documentKinds();
// The kind of an entry screen class; throws for a class that is no entry screen.
const DocumentKind& kindOfEntry(const QString& entryClass);
// The kind whose lines the return receipt brings back.
const DocumentKind& lentOutKind();
// Whether saving the kind moves stock.
bool movesStock(const DocumentKind& kind);
// nullptr when the name is not one of the kinds' header (or line) tables / classes / tags.
const DocumentKind* findByHeaderTable(const QString& table);
const DocumentKind* findByLineTable(const QString& table);
const DocumentKind* findByEntryClass(const QString& className);
const DocumentKind* findByCallerTag(const QString& tag);

// A stored line's place among the lines of the same article in its document (deleted ones
// included; 0 the first), which finds the ledger rows its save wrote (rx::savedLedgerRows).
int storedLineIndex(Db& db, const DocumentKind& kind, const QString& number, qint64 article,
                    qint64 lineId);
// The first ledger row a stored line's save wrote, 0 when none is known: what a line linked to it
// (a return to its loan line) is valued at.
qint64 bookedLedgerRow(Db& db, const DocumentKind& kind, qint64 lineId);

}  // namespace rx::docs
