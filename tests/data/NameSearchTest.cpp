/*
 * Tests the pinyin name search. Persons are saved with their initials and name keys, as a save
 * writes them. nameMatch turns typed text into an SQL condition and a rank expression, each with
 * its own parameters, and the test orders matches by rank and then by ID. The cases cover
 * characters with several readings, begun syllables, matches starting at any character, the rank
 * order, and how a save replaces only its own row's keys. The limits on nameKeys and pinyinPieces
 * are checked too.
 */
#include <gtest/gtest.h>

#include "data/NameSearch.h"
#include "data/Pinyin.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// Persons saved as a save writes them: the stored initials and the name keys.
class NameSearchTest : public ::testing::Test {
 protected:
  // The row is inserted first because writeNameKeys needs the new row's ID.
  qint64 person(const QString& name) {
    db().exec("insert into SPerson(PName, thePY, theNum) values(?, ?, '')",
              {name, pinyinCode(name)});
    const qint64 id = db().lastInsertId();
    writeNameKeys(db(), "SPerson", id, name);
    return id;
  }
  // The names the text finds, in rank order, then by ID.
  QStringList found(const QString& text) {
    const NameMatch m = nameMatch({"SPerson", "ID", "PName", "thePY", "theNum"}, text);
    // The parameters are joined condition first, then rank, the order in which their placeholders
    // appear in the statement.
    const ResultSet rs = db().query(
        "select PName from SPerson where " + m.condition + " order by " + m.rank + ", ID",
        m.params + m.rankParams);
    QStringList names;
    for (int r = 0; r < rs.size(); ++r) names << rs.text(r, "PName");
    return names;
  }
  Db& db() { return t.db(); }
  test::TestDb t;
};

TEST_F(NameSearchTest, InitialsOfAnyReadingAndFullPinyinFindTheName) {
  // 重, 长, 行 and 乐 each have more than one reading here, so either initial must find them, for
  // example CQ or ZQ for 重庆.
  for (const char* n : {"张三", "重庆", "长城", "音乐", "银行", "小张三丰", "张思", "A4纸"})
    person(QString::fromUtf8(n));
  struct Case {
    const char* name;
    const char* typed;
    bool found;
  };
  // For 张思, "zsan" fails: z begins 张, but san does not begin si.
  const Case cases[] = {
      {"张三", "ZS", true},
      {"张三", "zs", true},
      {"张三", "zhangsan", true},
      {"张三", "ZhangSan", true},
      {"张三", "zhangs", true},
      {"张三", "zhang san", true},
      {"张三", "zsan", true},
      {"张三", "zhan", true},      // the last syllable may be begun only
      {"张三", "zhans", true},     // every piece may begin its syllable (zhan of zhang)
      {"张三", "zhagsan", false},  // but a piece before the last is a syllable or one letter
      {"张三", "zhangsi", false},
      {"张三", "sz", false},
      {"张三", "zhang  san ", true},
      {"张三", "zhang'san", true},
      {"张三", "zhangsanfeng", false},
      {"小张三丰", "zhangsanfeng", true},  // from any character on
      {"小张三丰", "xzs", true},
      {"小张三丰", "sanf", true},
      {"重庆", "CQ", true},
      {"重庆", "ZQ", true},
      {"重庆", "chongqing", true},
      {"重庆", "zhongqing", true},
      {"重庆", "chongq", true},
      {"重庆", "qc", false},
      {"重庆", "chongqingg", false},
      {"长城", "CC", true},
      {"长城", "ZC", true},
      {"长城", "changcheng", true},
      {"长城", "chc", true},
      {"长城", "zz", false},
      {"音乐", "yy", true},
      {"音乐", "yinyue", true},
      {"音乐", "yinle", true},
      {"银行", "yinxing", true},
      {"银行", "yh", true},
      {"银行", "yx", true},
      {"A4纸", "a4z", true},
      {"A4纸", "a4zhi", true},
      {"A4纸", "4zhi", true},
      {"张思", "zs", true},
      {"张思", "zsan", false},
      {"张思", "zhangsi", true},
      {"张三", "张", true},  // the name itself
      {"张三", "张s", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(found(QString::fromUtf8(c.typed)).contains(QString::fromUtf8(c.name)), c.found)
        << c.name << " typed " << c.typed;
}

TEST_F(NameSearchTest, ExactCodeThenInitialsThenSyllablesThenTheRest) {
  // Four names each match "zhangs" a different way. 王五 through an exact theNum, ZHANGSAN through
  // its initials, 张三 through syllables, and 李四 through theNum containing the text. That is the
  // expected rank order.
  const qint64 code = person("王五");
  db().exec("update SPerson set theNum='zhangs' where ID=?", {code});
  person("ZHANGSAN");  // Latin letters read as themselves: initials
  person("张三");      // syllables
  const qint64 plain = person("李四");
  db().exec("update SPerson set theNum='X-ZHANGS-1' where ID=?", {plain});
  EXPECT_EQ(found("zhangs"), (QStringList{"王五", "ZHANGSAN", "张三", "李四"}));
  // ZHANGSAN's initials are its own letters, and neither theNum is "zs", so only 张三 matches.
  EXPECT_EQ(found("zs"), (QStringList{"张三"}));
}

TEST_F(NameSearchTest, ASaveReplacesTheKeysOfItsRowOnly) {
  auto initials = [&](qint64 id) {
    const ResultSet rs = db().query(
        "select theInitials from SPYKey where theTable='SPerson' and RID=? order by theInitials",
        {id});
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.text(r, "theInitials");
    return out;
  };
  // Two persons share one name, so their keys are identical until a's are rewritten.
  const qint64 a = person("重庆");
  const qint64 b = person("重庆");
  writeNameKeys(db(), "SPerson", a, "长城");
  // The keys are built from each character on: cc and zc from the first reading choices, and c
  // from the second character alone.
  EXPECT_EQ(initials(a), (QStringList{"c", "cc", "zc"}));
  EXPECT_EQ(initials(b), (QStringList{"cq", "q", "zq"}));
  removeNameKeys(db(), "SPerson", a);
  EXPECT_EQ(initials(a), QStringList());
  EXPECT_EQ(initials(b).size(), 3);
}

TEST(NameKeys, InitialsAndPaddedSyllablesFromEachCharacterOn) {
  const std::vector<NameKey> keys = nameKeys(QString::fromUtf8("重庆"));
  // Each key pairs initials with the syllables, each syllable ended by a dot. The two readings of
  // 重 give two keys from the first character, and 庆 gives one.
  EXPECT_EQ(keys, (std::vector<NameKey>{
                      {"zq", "zhong.qing.."}, {"cq", "chong.qing.."}, {"q", "qing.."}}));
  // A long name of polyphones gives so many choices at most from each character.
  const std::vector<NameKey> many = nameKeys(QString::fromUtf8("重长行乐重长行乐重长行乐"));
  // The 12 characters give at most kNameKeyChoices keys from each, and no initials longer than
  // kNameKeyChars.
  EXPECT_LE(many.size(), 12u * kNameKeyChoices);
  for (const NameKey& k : many) EXPECT_LE(k.initials.size(), kNameKeyChars);
}

TEST(NameKeys, TypedTextReadAsPieces) {
  // "zsan" splits four ways, listed here with fewer pieces first.
  EXPECT_EQ(pinyinPieces("zsan"),
            (std::vector<QStringList>{
                {"z", "san"}, {"z", "sa", "n"}, {"z", "s", "an"}, {"z", "s", "a", "n"}}));
  EXPECT_EQ(pinyinPieces("Zhang San").front(), (QStringList{"zhang", "san"}));
  // Text holding a Chinese character or a symbol yields no pieces.
  EXPECT_TRUE(pinyinPieces("张s").empty());
  EXPECT_TRUE(pinyinPieces("a%").empty());
  // A long run of syllables is capped at kPinyinReadingsOfText readings.
  EXPECT_LE(pinyinPieces("zhangsanzhangsanzhangsan").size(),
            static_cast<std::size_t>(kPinyinReadingsOfText));
}

}  // namespace
}  // namespace rx
