/*
 * Builds a demo organisation in a new database, through the same save paths the entry screens use.
 * createDemo refuses any folder that already holds a database, then has DemoMaker fill the new
 * one. DemoMaker::make runs in three steps: first the master data, then the administrator's login,
 * then a month of documents. Along the way DemoMaker tracks each article's stock per storage in
 * its own map. Later documents pick only goods that map says are on hand, so no save takes stock
 * below zero.
 */
#include "exchange/Demo.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>
#include <map>
#include <memory>
#include <vector>

#include "data/Config.h"
#include "data/Database.h"
#include "data/NameSearch.h"
#include "data/Pinyin.h"
#include "data/Session.h"
#include "documents/DocumentParts.h"
#include "documents/DocumentSave.h"
#include "documents/PurchaseReceipt.h"
#include "documents/kinds/Count.h"
#include "master/SystemSettings.h"
#include "master/Thresholds.h"
#include "views/ArticleFiles.h"

namespace rx::exchange {

namespace {

// The demo fills every kind of document; it knows them by their entry screens.
const docs::DocumentKind& kind(const char* entryClass) {
  return docs::kindOfEntry(QLatin1String(entryClass));
}

// The first day is today_.addDays(1 - 30), which is 29 days back. Day indexes 0 to 29 therefore
// end on today.
constexpr int kDays = 30;  // a month of documents, the last one today
constexpr int kSpecsPerName = 4;

struct Person {
  const char* number;
  const char* department;
  const char* name;
};

const char* const kStorages[] = {"总仓库", "东区仓库", "西区仓库"};
const char* const kDepartments[] = {"行政部", "财务部", "技术部", "后勤部"};
const Person kPersons[] = {
    {"P001", "行政部", "王明"}, {"P002", "行政部", "李华"}, {"P003", "财务部", "张敏"},
    {"P004", "技术部", "刘洋"}, {"P005", "技术部", "陈静"}, {"P006", "后勤部", "赵强"},
    {"P007", "后勤部", "孙丽"}, {"P008", "财务部", "周涛"},
};
// Eight persons. Used as the modulus that rotates persons through the documents.
constexpr int kPersonCount = sizeof(kPersons) / sizeof(kPersons[0]);
struct Supplier {
  const char* name;
  const char* phone;
  const char* contact;
};
const Supplier kSuppliers[] = {
    {"榕溪办公用品有限公司", "0591-87654321", "林先生"},
    {"闽江文具商行", "0591-83331234", "黄女士"},
    {"海峡电子设备公司", "0591-86668888", "郑经理"},
    {"清源劳保用品店", "0595-22223333", "吴先生"},
};

// Fifty kinds of goods in five types; each comes in four sizes (规格): 200 articles.
struct ArticleType {
  const char* type;
  const char* unit;
  QColor colour;  // of its pictures
  const char* names[10];
};
// Five types of ten names with four specs each give the 200 articles, in this order: type, then
// name, then spec.
const ArticleType kTypes[] = {
    {"办公用品",
     "个",
     QColor(70, 130, 180),
     {"订书机", "打孔机", "文件夹", "档案盒", "计算器", "剪刀", "胶水", "回形针", "长尾夹",
      "便利贴"}},
    {"文具",
     "支",
     QColor(218, 165, 32),
     {"签字笔", "圆珠笔", "铅笔", "橡皮", "笔记本", "荧光笔", "修正带", "直尺", "白板笔",
      "复印纸"}},
    {"电子设备",
     "台",
     QColor(106, 90, 205),
     {"鼠标", "键盘", "U盘", "移动硬盘", "耳机", "插线板", "网线", "路由器", "显示器", "摄像头"}},
    {"清洁用品",
     "件",
     QColor(46, 139, 87),
     {"扫把", "拖把", "垃圾袋", "抹布", "洗手液", "消毒液", "纸巾", "垃圾桶", "清洁剂", "手套"}},
    {"劳保用品",
     "件",
     QColor(205, 92, 92),
     {"安全帽", "工作服", "口罩", "护目镜", "劳保鞋", "雨衣", "手电筒", "反光背心", "耳塞",
      "急救箱"}},
};
const char* const kSpecs[kSpecsPerName] = {"标准型", "加大型", "小号", "经济型"};

// The demo's own record of an article. The id is filled in only after its UArticle row is
// inserted.
struct Article {
  qint64 id = 0;
  QString code, name, spec, unit;
  double price = 0;
  int storage = 0;      // index of the storage it is first received into
  bool warned = false;  // kept below its lowest stock
};

QString quantityText(double v) { return numberText(v); }

// A picture of the article: its type's colour, a shape of its own, drawn without any text (no
// fonts are needed, so the demo is made without a display).
QImage pictureOf(int index, const QColor& colour) {
  QImage image(240, 180, QImage::Format_RGB32);
  image.fill(colour.lighter(170));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour.darker(150), 4));
  p.setBrush(colour);
  // The box shifts with the index, so neighbouring pictures differ. For example, index 7 gives x =
  // 60 + 2*4 = 68 and y = 30 + 1*6 = 36.
  const QRect box(60 + (index % 5) * 4, 30 + (index % 3) * 6, 120, 110);
  // The four specs of a name are consecutive indexes starting at a multiple of four. Each spec of
  // a name therefore gets a different shape.
  switch (index % kSpecsPerName) {
    case 0:
      p.drawEllipse(box);
      break;
    case 1:
      p.drawRoundedRect(box, 18, 18);
      break;
    case 2:
      p.drawRect(box.adjusted(10, 10, -10, -10));
      break;
    default:
      // Qt angles are in sixteenths of a degree: the pie starts at 30° and spans 300°.
      p.drawPie(box, 30 * 16, 300 * 16);
      break;
  }
  p.setBrush(colour.lighter(130));
  // The inner circle's radius runs from 14 to 20 with index % 7.
  p.drawEllipse(box.center(), 14 + index % 7, 14 + index % 7);
  return image;
}

class DemoMaker {
 public:
  DemoMaker(Db& db, const Home& home, const QDate& today)
      : db_(db), home_(home), today_(today), session_(db, home.path()) {}

  // Order matters: the master data and the unit name must be stored before the session logs in and
  // reads settings. The documents in month() are saved through that logged-in session.
  DemoSummary make() {
    masterData();
    session_.logIn(QString::fromUtf8(kAdministratorName));
    session_.readSettings();
    session_.myUnitName = storedUnitName(db_);
    month();
    return {home_.databaseFile(), static_cast<int>(articles_.size()), documents_};
  }

 private:
  // The unit name is saved first, outside the transaction. All master rows are then inserted in
  // one transaction. Pictures and thresholds follow the commit, through their own screens' save
  // functions.
  void masterData() {
    if (const Check c = master::saveUnitName(db_, QStringLiteral("榕溪示范单位")); c.failed())
      throw Error(c.message);
    Transaction tx(db_);
    for (const char* s : kStorages) {
      db_.exec(QStringLiteral("insert into SStorage(SName,Remark,thePY) values(?,?,?)"),
               {QString::fromUtf8(s), QString(), pinyinCode(QString::fromUtf8(s))});
      // storages_ holds the database ids in kStorages order, so storage index s maps to both
      // storages_[s] and kStorages[s].
      storages_.push_back(db_.lastInsertId());
      writeNameKeys(db_, QStringLiteral("SStorage"), storages_.back(), QString::fromUtf8(s));
    }
    for (const char* d : kDepartments) {
      db_.exec(QStringLiteral("insert into SDepartment(DName,Remark,thePY) values(?,?,?)"),
               {QString::fromUtf8(d), QString(), pinyinCode(QString::fromUtf8(d))});
      writeNameKeys(db_, QStringLiteral("SDepartment"), db_.lastInsertId(), QString::fromUtf8(d));
    }
    for (const Person& p : kPersons) {
      db_.exec(QStringLiteral("insert into SPerson(theNum,DName,PName,theJob,thePhone,theIDCard,"
                              "theAddress,Remark,thePY) values(?,?,?,?,?,?,?,?,?)"),
               {QString::fromUtf8(p.number), QString::fromUtf8(p.department),
                QString::fromUtf8(p.name), QStringLiteral("职员"), QString(), QString(), QString(),
                QString(), pinyinCode(QString::fromUtf8(p.name))});
      writeNameKeys(db_, QStringLiteral("SPerson"), db_.lastInsertId(), QString::fromUtf8(p.name));
    }
    for (const Supplier& s : kSuppliers) {
      db_.exec(QStringLiteral("insert into UMerchant(MName,MPhone,MProson,MAddress,Remark,thePY) "
                              "values(?,?,?,?,?,?)"),
               {QString::fromUtf8(s.name), QString::fromUtf8(s.phone), QString::fromUtf8(s.contact),
                QStringLiteral("福州市"), QString(), pinyinCode(QString::fromUtf8(s.name))});
      suppliers_.push_back(db_.lastInsertId());
      writeNameKeys(db_, QStringLiteral("UMerchant"), suppliers_.back(), QString::fromUtf8(s.name));
    }
    // Every article is dated the month's first day, the day of the opening receipts.
    const QString firstDay = Session::dateText(today_.addDays(1 - kDays));
    for (const ArticleType& t : kTypes) {
      db_.exec(QStringLiteral("insert into UAType(theName,Remark,theYJ,YJMin,YJMid,YJMax) "
                              "values(?,?,?,?,?,?)"),
               {QString::fromUtf8(t.type), QString(), QStringLiteral("否"), 0, 0, 0});
      for (const char* name : t.names) {
        for (int s = 0; s < kSpecsPerName; ++s) {
          Article a;
          const int i = static_cast<int>(articles_.size());
          // Codes run WP0001 to WP0200. For example, i = 0 gives "WP0001".
          a.code = QStringLiteral("WP%1").arg(i + 1, 4, 10, QLatin1Char('0'));
          a.name = QString::fromUtf8(name);
          a.spec = QString::fromUtf8(kSpecs[s]);
          a.unit = QString::fromUtf8(t.unit);
          // Prices range from 2.5 to 201.5. For example, i = 7, s = 3 gives 2.5 + 259 % 190 =
          // 71.5, and i = 5, s = 1 gives 2.5 + 185 + 10 = 197.5.
          a.price = 2.5 + (i * 37 % 190) + (s == 1 ? 10 : 0);
          // Articles go round the three storages in turn: i % 3.
          a.storage = i % static_cast<int>(storages_.size());
          // i = 7, 27, …, 187: ten warned articles.
          a.warned = i % 20 == 7;
          db_.exec(QStringLiteral(
                       "insert into UArticle(theNum,AType,AName,AStandard,AUnit,APrice,Remark,"
                       "thePY,theDate,theYJ,YJMin,YJMid,YJMax) values(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {a.code, QString::fromUtf8(t.type), a.name, a.spec, a.unit, a.price, QString(),
                    pinyinCode(a.name), firstDay, QStringLiteral("否"), 0, 0, 0});
          a.id = db_.lastInsertId();
          writeNameKeys(db_, QStringLiteral("UArticle"), a.id, a.name);
          articles_.push_back(a);
        }
      }
    }
    tx.commit();
    // The pictures as the picture screen stores them, then the warning thresholds as the
    // threshold screen saves them.
    int index = 0;
    for (const ArticleType& t : kTypes) {
      // index walks 0 to 199 in the same order the articles were inserted, so articles_[index] is
      // the article being pictured.
      for (int n = 0; n < 10 * kSpecsPerName; ++n, ++index) {
        // Each picture gets a fresh temporary file in the home folder. QTemporaryFile removes it
        // when the object leaves scope, after uploadPicture has read it.
        QTemporaryFile jpeg(home_.path() + QStringLiteral(".demo-XXXXXX.jpg"));
        if (!jpeg.open()) throw Error(QStringLiteral("无法在“%1”中写入图片。").arg(home_.path()));
        jpeg.write(views::encodeJpeg(pictureOf(index, t.colour)));
        jpeg.close();
        views::uploadPicture(home_.path(), articles_[index].id, jpeg.fileName());
      }
    }
    // Warned articles get a lowest stock of 20. month() receives only 5 of each, so they start
    // below their threshold.
    for (const Article& a : articles_) {
      if (!a.warned) continue;
      const Check c = master::saveThresholds(
          db_, master::kModeUArticle, QString::number(a.id),
          {true, QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")});
      if (c.failed()) throw Error(c.message);
    }
  }

  // What a clerk would have entered over the month: the goods received on the first day, then
  // every day a requisition and, now and then, the other kinds.
  void month() {
    const QDate first = today_.addDays(1 - kDays);
    for (int s = 0; s < static_cast<int>(storages_.size()); ++s) {
      std::vector<std::pair<const Article*, double>> lines;
      for (const Article& a : articles_)
        if (a.storage == s) lines.push_back({&a, a.warned ? 5.0 : 40.0 + (a.id * 7) % 50});
      // Storage s is stocked from supplier s. There are three storages and four suppliers.
      purchase(first, s, s, lines);
    }
    struct Loan {
      QDate date;
      int person;
      qint64 firstLine;
      bool returned;
    };
    std::vector<Loan> loans;
    // Day 0 holds only the opening receipts, so daily documents start at d = 1.
    for (int d = 1; d < kDays; ++d) {
      const QDate day = first.addDays(d);
      // Storage and person rotate with the day. For example, d = 10 uses storage 1 and person 2.
      const int s = d % static_cast<int>(storages_.size());
      const int person = d % kPersonCount;
      save(kind("TfrmOut_LY"), day, s, -1, person,
           {pick(s, 1 + d % 3, d), pick(s, 1, d + 11), pick(s, 2, d + 23)});
      // Stock-in entries (TfrmSQ_In) fall on d = 1, 5, 9, …, 29.
      if (d % 4 == 1)
        save(kind("TfrmSQ_In"), day, s, -1, (person + 3) % kPersonCount,
             {pick(s, 5, d + 5), pick(s, 3, d + 17)});
      // Loans fall on d = 2, 5, 8, …, 23, eight in all. Only those of d = 2, 5 and 8 are marked
      // returned.
      if (d % 3 == 2 && d < 26) {
        // Loans of the first three weeks kept for seven days; the early ones came back, the
        // others are past their return days now.
        const qint64 before = maxLoanLine();
        save(kind("TfrmOut_JC"), day, s, -1, (person + 1) % kPersonCount,
             {pick(s, 1, d + 3), pick(s, 2, d + 31)}, 7);
        loans.push_back({day, (person + 1) % kPersonCount, before, d < 9});
      }
      for (const Loan& l : loans)
        if (l.returned && l.date.addDays(5) == day) giveBack(day, l.person, l.firstLine);
      // Transfers on d = 3, 8, …, 28 go from storage s to the next one round.
      if (d % 5 == 3)
        save(kind("TfrmDB_In"), day, s, (s + 1) % static_cast<int>(storages_.size()), person,
             {pick(s, 4, d + 7), pick(s, 3, d + 13)});
      // Loss entries fall on d = 4, 11, 18, 25. Overage entries on the next line fall on d = 6,
      // 13, 20, 27.
      if (d % 7 == 4) save(kind("TfrmOut_BS"), day, s, -1, person, {pick(s, 1, d + 19)});
      if (d % 7 == 6) save(kind("TfrmIn_BY"), day, s, -1, person, {pick(s, 2, d + 29)});
      // Extra purchases on d = 5, 15 and 25 bring in 20 of four articles each, from supplier d %
      // 4.
      if (d % 10 == 5) {
        std::vector<std::pair<const Article*, double>> lines;
        for (int k = 0; k < 4; ++k) lines.push_back({&articleIn(s, d * 3 + k * 17), 20.0});
        purchase(day, s, d % static_cast<int>(suppliers_.size()), lines);
      }
    }
    counts();
  }

  // The month ends with a count of the first storage, posted with a few differences found, and
  // a count of the second begun today: half its figures typed, not posted yet.
  void counts() {
    // Only the first two storages are counted.
    for (int s = 0; s < 2 && s < static_cast<int>(storages_.size()); ++s) {
      docs::count::CountSheet sheet;
      sheet.date = Session::dateText(today_);
      sheet.storage = storages_[static_cast<std::size_t>(s)];
      sheet.storageName = QString::fromUtf8(kStorages[s]);
      sheet.counter = QString::fromUtf8(kPersons[s].name);
      sheet.lines = docs::count::makeSheet(db_, sheet.storage, {}, true);
      for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
        docs::count::CountLine& l = sheet.lines[i];
        // In the second storage, odd lines are left as makeSheet gave them, untyped.
        if (s == 1 && i % 2 == 1) continue;
        l.counted = l.book + (i % 9 == 4 ? -1 : i % 13 == 6 ? 2 : 0);
      }
      // The count kind is found by its header table and dereferenced, so that table must belong to
      // a known kind.
      const docs::DocumentKind& k =
          *docs::findByHeaderTable(QString::fromLatin1(docs::count::kHeaderTable));
      saved(k, docs::count::saveSheet(session_, sheet));
      // Only the first storage's count is posted. The second stays a saved, unposted sheet.
      if (s > 0) continue;
      if (const Check c = docs::count::post(session_, sheet.number); c.failed())
        throw Error(k.documentName + QStringLiteral("：") + c.message);
    }
  }

  // An article first received into storage s, not a warned one, chosen by the seed.
  const Article& articleIn(int s, int seed) const {
    // Scans every article on each call. in must not be empty, since the seed is taken modulo its
    // size.
    std::vector<const Article*> in;
    for (const Article& a : articles_)
      if (a.storage == s && !a.warned) in.push_back(&a);
    return *in[static_cast<std::size_t>(seed) % in.size()];
  }
  // A line of count of an article in storage s that has that much in stock.
  std::pair<const Article*, double> pick(int s, double count, int seed) const {
    // Tries seed, seed+1, … until an article holds at least count + 5 in the storage. For example,
    // a line of 2 needs 7 on hand. The loop ends only when such an article is found.
    for (int k = 0;; ++k) {
      const Article& a = articleIn(s, seed + k);
      const auto at = stock_.find({a.id, storages_[s]});
      if (at != stock_.end() && at->second >= count + 5) return {&a, count};
    }
  }

  // Gives 0 when the loan line table is empty.
  qint64 maxLoanLine() {
    return db_
        .scalar(QStringLiteral("select coalesce(max(ID), 0) from %1")
                    .arg(docs::lentOutKind().lineTable))
        .toLongLong();
  }

  // Each figure is set both as text and as a number, as an entry row carries both.
  docs::DocumentLine line(int n, const Article& a, double count, int returnDays) const {
    docs::DocumentLine l;
    l.line = n;
    l.code = a.code;
    l.name = a.name;
    l.spec = a.spec;
    l.unit = a.unit;
    l.articleId = QString::number(a.id);
    l.countText = quantityText(count);
    l.count = count;
    l.priceText = quantityText(a.price);
    l.price = a.price;
    l.returnDaysText = QString::number(returnDays);
    l.returnDays = returnDays;
    return l;
  }

  // Storage and destination are filled only when the kind's entry screen shows them. So to may be
  // -1 only for kinds without a destination label.
  docs::DocumentHeader header(const docs::DocumentKind& k, const QDate& day, int s, int to,
                              int person) const {
    docs::DocumentHeader h;
    h.date = day;
    if (!k.entry.storageLabel.isEmpty()) {
      h.storageId = QString::number(storages_[s]);
      h.storageName = QString::fromUtf8(kStorages[s]);
    }
    if (!k.entry.destinationLabel.isEmpty()) {
      h.destinationId = QString::number(storages_[to]);
      h.destinationName = QString::fromUtf8(kStorages[to]);
    }
    // The first box names who the document is for; the others the storekeeper who handled it.
    for (std::size_t i = 0; i < k.entry.persons.size(); ++i)
      h.persons << QString::fromUtf8(kPersons[i == 0 ? person : 0].name);
    // The department is always that of the person the document is for.
    h.department = QString::fromUtf8(kPersons[person].department);
    return h;
  }

  // Throws with the kind's name before the message. Counts only saves that succeeded, for the
  // summary.
  void saved(const docs::DocumentKind& k, const Check& check) {
    if (check.failed()) throw Error(k.documentName + QStringLiteral("：") + check.message);
    ++documents_;
  }

  // Lines are numbered from 1. Every line gets the same return days, 0 except for loans.
  void save(const docs::DocumentKind& k, const QDate& day, int s, int to, int person,
            const std::vector<std::pair<const Article*, double>>& picked, int returnDays = 0) {
    std::vector<docs::DocumentLine> lines;
    for (const auto& [a, count] : picked)
      lines.push_back(line(static_cast<int>(lines.size()) + 1, *a, count, returnDays));
    // The session's login date is set to the document's day, so the save treats it as entered that
    // day.
    session_.myLoginDate = Session::dateText(day);
    auto part = docs::makeDocumentPart(k);
    saved(k, docs::DocumentSave(session_, k, part.get())
                 .save(header(k, day, s, to, person), lines)
                 .check);
    // The stock map follows the kind's movements. A movement on column RKID books at the
    // destination, any other at the source. Each movement adds sign × count.
    for (const auto& [a, count] : picked) {
      for (const docs::Movement& m : k.saveMovements) {
        const qint64 storage =
            m.storageColumn == QLatin1String("RKID") ? storages_[to] : storages_[s];
        stock_[{a->id, storage}] += m.sign * count;
      }
    }
  }

  // Every line of the loan whose lines follow afterLine comes back whole.
  void giveBack(const QDate& day, int person, qint64 afterLine) {
    const docs::DocumentKind& k = kind("TfrmIn_GH");
    const QString loanLines = docs::lentOutKind().lineTable;
    // Finds the loan document by the first line with an ID above afterLine, then reads all lines
    // carrying that document's number, in ID order.
    const ResultSet loan = db_.query(QStringLiteral("select ID, AID, SID, theCount from %1 where "
                                                    "theNum=(select theNum from %1 where ID>? "
                                                    "order by ID limit 1) order by ID")
                                         .arg(loanLines),
                                     {afterLine});
    std::vector<docs::DocumentLine> lines;
    for (int r = 0; r < loan.size(); ++r) {
      const qint64 article = loan.integer(r, QStringLiteral("AID"));
      const double count = loan.real(r, QStringLiteral("theCount"));
      // The loan's articles all come from articles_, so a is found before it is dereferenced.
      const Article* a = nullptr;
      for (const Article& candidate : articles_)
        if (candidate.id == article) a = &candidate;
      docs::DocumentLine l = line(r + 1, *a, count, 0);
      // These fields link each returned line to its loan line and to the storage it was lent from.
      l.loanStorage = QString::number(loan.integer(r, QStringLiteral("SID")));
      l.loanTable = loanLines;
      l.loanLine = QString::number(loan.integer(r, QStringLiteral("ID")));
      lines.push_back(l);
      // Goods come back into the storage the loan took them from.
      stock_[{article, loan.integer(r, QStringLiteral("SID"))}] += count;
    }
    session_.myLoginDate = Session::dateText(day);
    auto part = docs::makeDocumentPart(k);
    // Storage index 0 is passed only to fill the header; it is used only if the return screen
    // shows a storage.
    saved(k, docs::DocumentSave(session_, k, part.get())
                 .save(header(k, day, 0, -1, person), lines)
                 .check);
  }

  // Picked lines are split into receipts of at most docs::kLineCount lines each. One storage's
  // opening stock of about 67 articles therefore makes several receipts.
  void purchase(const QDate& day, int s, int supplier,
                const std::vector<std::pair<const Article*, double>>& picked) {
    const docs::DocumentKind& k = kind("TfrmIN_CG");
    for (std::size_t from = 0; from < picked.size(); from += docs::kLineCount) {
      docs::LineModel lines(k);
      int n = 0;
      // Grid rows are 1-based. n counts the rows filled in the current receipt.
      for (std::size_t i = from; i < picked.size() && n < docs::kLineCount; ++i) {
        const auto& [a, count] = picked[i];
        ++n;
        lines.setCell(n, docs::ColCode, a->code);
        lines.setCell(n, docs::ColName, a->name);
        lines.setCell(n, docs::ColSpec, a->spec);
        lines.setCell(n, docs::ColUnit, a->unit);
        lines.setCell(n, docs::ColPrice, quantityText(a->price));
        lines.setCell(n, docs::ColCount, quantityText(count));
        lines.setCell(n, k.grid.articleIdColumn, QString::number(a->id));
        // Each row is finished as a keystroke would finish it, after all its cells are set.
        lines.keyReleased(n);
        // The stock map is raised before the save. A failed save throws, so the map is not relied
        // on afterwards.
        stock_[{a->id, storages_[s]}] += count;
      }
      docs::PurchaseHeader h;
      h.date = day;
      h.supplierId = QString::number(suppliers_[supplier]);
      h.merchantName = QString::fromUtf8(kSuppliers[supplier].name);
      h.merchantPhone = QString::fromUtf8(kSuppliers[supplier].phone);
      h.merchantContact = QString::fromUtf8(kSuppliers[supplier].contact);
      // The purchaser rotates with the storage; the handler is always the first person.
      h.purchaser = QString::fromUtf8(kPersons[(s + 1) % kPersonCount].name);
      h.handler = QString::fromUtf8(kPersons[0].name);
      h.storageId = QString::number(storages_[s]);
      h.storageName = QString::fromUtf8(kStorages[s]);
      session_.myLoginDate = Session::dateText(day);
      saved(k, docs::PurchaseReceipt(session_).save(h, lines).check);
    }
  }

  Db& db_;
  const Home& home_;
  QDate today_;
  Session session_;
  // Database ids in the order of kStorages and kSuppliers.
  std::vector<qint64> storages_, suppliers_;
  std::vector<Article> articles_;
  std::map<std::pair<qint64, qint64>, double> stock_;  // by article and storage
  // Documents saved successfully, reported in the summary.
  int documents_ = 0;
};

}  // namespace

// Refuses before opening anything when the database file already exists.
DemoSummary createDemo(const Home& home, const QDate& today) {
  if (QFileInfo::exists(home.databaseFile()))
    throw DemoRefused(
        QStringLiteral("文件夹“%1”中已经有数据库（%2），示例单位没有建立，数据库未改动。")
            .arg(QFileInfo(home.path()).absoluteFilePath(), home.databaseFile()));
  Config config(home.settingsFile());
  bool created = false;
  const std::unique_ptr<Db> db =
      openInstallationFile(home.databaseFile(), config, Db::Open::CreateIfMissing, &created);
  // Also refuses unless the open call reports that it created the database itself.
  if (!created)
    throw DemoRefused(
        QStringLiteral("文件夹“%1”中已经有数据库，示例单位没有建立。").arg(home.path()));
  // The database stays open until make() returns, then closes with the unique_ptr.
  return DemoMaker(*db, home, today).make();
}

}  // namespace rx::exchange
