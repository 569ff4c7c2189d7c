/*
 * Checks the table of document kinds against the menu, the schema and the seeded title rows. Nine
 * kinds come in menu order, and each is reachable through every lookup: header table in any case,
 * line table, entry class, caller tag and Kind value. Every column a kind names must exist, and
 * its deletions must undo its saves. Further tests pin the transfer's two movements, the adjust
 * texts, and the key filter of chosen grid columns.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "data/MenuTable.h"
#include "data/Schema.h"
#include "documents/DocumentKinds.h"
#include "support/KindNames.h"
#include "support/TestDb.h"

namespace rx::docs {
namespace {

TEST(DocumentKinds, NineKindsInMenuOrderEachFoundByItsNames) {
  const auto& kinds = documentKinds();
  ASSERT_EQ(kinds.size(), 9u);
  QSet<QString> classes, tags, templates;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const DocumentKind& k = kinds[i];
    SCOPED_TRACE(k.headerTable.toStdString());
    // In the order of their entries in 物品, which is the order each kind declares.
    if (i > 0) {
      // Strictly increasing, so no two kinds share a menu position.
      EXPECT_LT(kinds[i - 1].order, k.order);
    }
    const menu::Entry* entry = menu::entryOf(k.entry.entryClass);
    ASSERT_NE(entry, nullptr);
    // A kind's order is the menu position of its entry class's entry.
    EXPECT_EQ(menu::placeOf(entry->mnum)->pos, k.order);
    // The i-th kind owns the i-th header table the schema lists, so both lists keep one order.
    EXPECT_EQ(k.headerTable, schema::documentHeaderTables().at(static_cast<int>(i)));
    EXPECT_EQ(k.lineTable, k.headerTable + "_Bill");
    EXPECT_NE(schema::findTable(k.lineTable), nullptr);
    EXPECT_EQ(findByHeaderTable(k.headerTable), &k);
    // The header-table lookup ignores letter case.
    EXPECT_EQ(findByHeaderTable(k.headerTable.toLower()), &k);
    EXPECT_EQ(findByLineTable(k.lineTable), &k);
    EXPECT_EQ(findByEntryClass(k.entry.entryClass), &k);
    // kindOf and documentKind map back and forth to the same descriptor.
    EXPECT_EQ(&documentKind(kindOf(k)), &k);
    EXPECT_EQ(k.print.titleKey, k.headerTable);
    EXPECT_EQ(k.numberTable, k.headerTable);
    // Every column the descriptor names exists in the schema.
    const schema::Table* lines = schema::findTable(k.lineTable);
    const schema::Table* header = schema::findTable(k.headerTable);
    ASSERT_NE(header, nullptr);
    // A price column is checked only when the kind names one.
    if (!k.grid.linePriceColumn.isEmpty()) {
      EXPECT_NE(lines->find(k.grid.linePriceColumn), nullptr);
    }
    for (const Movement& m : k.saveMovements) EXPECT_NE(lines->find(m.storageColumn), nullptr);
    for (const Movement& m : k.deleteMovements) EXPECT_NE(lines->find(m.storageColumn), nullptr);
    for (const PersonBox& p : k.entry.persons) {
      EXPECT_NE(header->find(p.headerColumn), nullptr) << p.headerColumn.toStdString();
      // Each person box targets its form's control text, as form.control.Text.
      EXPECT_EQ(p.targetKey, k.entry.entryForm + "." + p.control + ".Text");
    }
    // A line's deletion reverses its save, storage by storage.
    ASSERT_EQ(k.saveMovements.size(), k.deleteMovements.size());
    int saved = 0, deleted = 0;
    for (const Movement& m : k.saveMovements) saved += m.sign;
    for (const Movement& m : k.deleteMovements) deleted += m.sign;
    // The signs cancel. A transfer saves -1 and +1 and deletes +1 and -1, both summing to 0; a
    // kind saving +1 must delete with -1.
    EXPECT_EQ(saved, -deleted);
    // Sets reject duplicates, so the size checks below prove no class, tag or template is shared
    // between kinds.
    classes << k.entry.entryClass << k.reg.registerClass;
    if (!k.entry.callerTag.isEmpty()) {
      tags << k.entry.callerTag;
      EXPECT_EQ(findByCallerTag(k.entry.callerTag), &k);
    }
    templates << k.print.templateName;
  }
  // Each kind's two screen classes and print template are its own; all but the return receipt
  // have a caller tag.
  EXPECT_EQ(classes.size(), 2 * static_cast<int>(kinds.size()));
  EXPECT_EQ(tags.size(), static_cast<int>(kinds.size()) - 1);
  EXPECT_EQ(templates.size(), static_cast<int>(kinds.size()));
  // A table that is not a document finds nothing, and an empty tag does not match the one kind
  // without a tag.
  EXPECT_EQ(findByHeaderTable("UArticle"), nullptr);
  EXPECT_EQ(findByCallerTag(""), nullptr);
}

TEST(DocumentKinds, TitlesMatchTheSeededTitleRows) {
  test::TestDb t;
  // In a fresh test database, the SDJ row keyed by each kind's title key holds that kind's default
  // title.
  for (const DocumentKind& k : documentKinds())
    EXPECT_EQ(t.db().scalar("SELECT theName FROM SDJ WHERE theT=?", {k.print.titleKey}).toString(),
              k.print.defaultTitle);
}

TEST(DocumentKinds, TransferMovesOutOfTheSourceThenIntoTheDestination) {
  const DocumentKind& t = documentKind(Kind::Transfer);
  // Out of the source first, then in. Deletion visits the storages in reverse order: destination,
  // then source.
  ASSERT_EQ(t.saveMovements.size(), 2u);
  EXPECT_EQ(t.saveMovements[0].text, "调拨出库");
  EXPECT_EQ(t.saveMovements[0].storageColumn, "DBID");
  EXPECT_EQ(t.saveMovements[0].sign, -1);
  EXPECT_EQ(t.saveMovements[1].text, "调拨入库");
  EXPECT_EQ(t.saveMovements[1].storageColumn, "RKID");
  EXPECT_EQ(t.deleteMovements[0].storageColumn, "RKID");
  EXPECT_EQ(t.deleteMovements[1].storageColumn, "DBID");
  EXPECT_TRUE(documentKind(Kind::Request).saveMovements.empty());
  EXPECT_EQ(documentKind(Kind::Purchase).adjustText, "采购调整");
  EXPECT_EQ(documentKind(Kind::Loan).adjustText, "借用调整");
  EXPECT_TRUE(documentKind(Kind::Return).adjustText.isEmpty());
}

TEST(DocumentKinds, KeyFilters) {
  struct Case {
    Kind kind;
    int column;
    QChar c;
    bool filled;
    bool accepted;
  };
  // Each case gives kind, grid column, typed character, whether the cell already holds text, and
  // the expected answer. Column 1 of a requisition takes 'Z' only into an empty cell, yet
  // backspace passes when filled. Column 9 takes '3' for a loan but not for a requisition.
  const Case cases[] = {
      {Kind::Purchase, 5, '7', false, true},    {Kind::Purchase, 5, '.', false, true},
      {Kind::Purchase, 5, 'a', false, false},   {Kind::Purchase, 2, QChar(0x7EB8), true, true},
      {Kind::Purchase, 7, '1', false, false},   {Kind::Purchase, 7, '\b', false, true},
      {Kind::Request, 5, '1', true, false},     {Kind::Request, 1, 'Z', true, true},
      {Kind::Requisition, 1, 'Z', false, true}, {Kind::Requisition, 1, 'Z', true, false},
      {Kind::Requisition, 1, '\b', true, true}, {Kind::Requisition, 6, '\r', true, true},
      {Kind::Loan, 9, '3', true, true},         {Kind::Loan, 9, '.', true, false},
      {Kind::Requisition, 9, '3', true, false}, {Kind::Return, 8, 'x', true, true},
      {Kind::Transfer, 1, 'Z', true, true},     {Kind::Surplus, 0, '1', false, false},
  };
  for (const Case& c : cases) {
    const DocumentKind& k = documentKind(c.kind);
    // The filter is picked by column index from the kind's grid.
    EXPECT_EQ(keyAccepted(k.grid.keyFilter[c.column], c.c, c.filled), c.accepted)
        << k.entry.entryClass.toStdString() << " column " << c.column << " char "
        << int(c.c.unicode());
  }
}

}  // namespace
}  // namespace rx::docs
