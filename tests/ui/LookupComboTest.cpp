/*
 * Fills a LookupCombo from a LookupList of key column, shown column and key/text rows. It then
 * checks that the chosen row reads back by key and by shown text, whether it was chosen by
 * setKeyValue or by setCurrentIndex. Refilling must keep or drop the chosen key and signal only
 * real changes. A last test checks that chooseFolderInto writes the folder the scripted prompt
 * answers into a path box, and empties the box when the answer is a cancel.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "support/ui/ScriptedPrompt.h"
#include "ui/FolderChooser.h"
#include "ui/LookupCombo.h"

namespace rx::ui {
namespace {

// Three storages keyed by id: index 2 holds key "5", so picking that row must report "5", not the
// index.
LookupList storages() { return {"ID", "SName", {{"1", "主仓库"}, {"2", "备件库"}, {"5", "A库"}}}; }

TEST(LookupCombo, ReportsKeyAndShownTextOfTheChosenRow) {
  LookupCombo box;
  box.setLookup(storages());
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.keyValue(), "");  // a freshly filled box has nothing chosen
  EXPECT_EQ(box.text(), "");
  box.setKeyValue("2");
  EXPECT_EQ(box.keyValue(), "2");
  EXPECT_EQ(box.text(), "备件库");
  EXPECT_EQ(box.currentText(), "备件库");
  box.setCurrentIndex(2);  // the user picks a row
  EXPECT_EQ(box.keyValue(), "5");
  EXPECT_EQ(box.text(), "A库");
  // A key that is no storage id (the transfer screen assigns "0" after saving) shows nothing.
  for (const QString& none : QStringList{"0", "", "主仓库", "9"}) {
    // Each case starts from a chosen row, so a blank result proves the unknown key cleared it;
    // "主仓库" is a shown text, not a key, and is refused like the rest.
    box.setKeyValue("1");
    box.setKeyValue(none);
    EXPECT_EQ(box.currentIndex(), -1) << none.toStdString();
    EXPECT_EQ(box.text(), "") << none.toStdString();
    EXPECT_EQ(box.keyValue(), "") << none.toStdString();
  }
}

TEST(LookupCombo, RefillingKeepsTheChosenKeyWhileItStillExists) {
  LookupCombo box;
  QStringList changed;
  QObject::connect(&box, &LookupCombo::keyValueChanged, [&](const QString& k) { changed << k; });
  box.setLookup(storages());
  box.setKeyValue("5");
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.last(), "5");
  LookupList renamed = storages();
  renamed.rows[2].text = "A区仓库";
  // Same key, new text: the row stays chosen under its new name and keyValueChanged stays silent,
  // so changed keeps its one entry.
  box.setLookup(renamed);
  EXPECT_EQ(box.keyValue(), "5");
  EXPECT_EQ(box.text(), "A区仓库");
  EXPECT_EQ(changed.size(), 1);
  box.setLookup({"ID", "SName", {{"1", "主仓库"}}});  // the chosen storage was deleted
  EXPECT_EQ(box.text(), "");
  // Losing the chosen row counts as a change, signalled with an empty key.
  ASSERT_EQ(changed.size(), 2);
  EXPECT_EQ(changed.last(), "");
  box.setLookup({"DName", "DName", {}});  // an empty table
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.keyValue(), "");
}

TEST(FolderChooser, PutsTheChosenFolderIntoThePathBoxOrEmptiesItOnCancel) {
  test::ScriptedPrompt prompt;
  QLineEdit path;
  path.setText("/old");
  prompt.folders.push_back(QStringLiteral("/tmp"));
  chooseFolderInto(nullptr, &path);
  EXPECT_EQ(path.text(), "/tmp");
  prompt.folders.push_back(std::nullopt);  // cancelled
  chooseFolderInto(nullptr, &path);
  EXPECT_EQ(path.text(), "");
  // With no answer left in the script, chooseFolder returns no folder; the recorded titles show
  // all three calls asked with the same one.
  EXPECT_FALSE(chooseFolder(nullptr).has_value());
  EXPECT_EQ(prompt.folderTitles, QStringList(3, "选择备份路径："));
}

}  // namespace
}  // namespace rx::ui
