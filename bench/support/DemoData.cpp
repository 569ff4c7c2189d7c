/*
 * Builds a deterministic demo stock database and caches it on disk for the benchmarks.
 * DemoDocuments yields one document at a time from a seeded generator, spreading headers over the
 * days and tracking open loans so that later returns can refer to them. generateDemoData writes
 * the master data first, then every document with its lines and ledger rows, through prepared raw
 * statements inside a single transaction with the indexes dropped. It keeps the stock book in
 * memory, writes it after the ledger, and rebuilds the indexes at the end. cachedDemoDatabase
 * stores the result under a name taken from the fingerprint of the sizes and schema, and
 * openDemoCopy hands each caller a private copy.
 */
#include "support/DemoData.h"

#include "support/RawStatement.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "data/Config.h"
#include "data/Database.h"
#include "data/FileDb.h"
#include "data/Movements.h"
#include "data/NameSearch.h"
#include "data/Pinyin.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"

namespace rx::bench {

namespace {

// Raise when the data the generator writes changes, so cached files are rebuilt.
constexpr int kGeneratorVersion = 1;

// demoPersonName combines these lists: 20 surnames times 40 given names give 800 distinct names
// before a numeric suffix is needed.
const QStringList kSurnames{"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                            "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
const QStringList kGivenNames{"伟",   "芳",   "娜",   "秀英", "敏",   "静",   "丽",   "强",
                              "磊",   "军",   "洋",   "勇",   "艳",   "杰",   "娟",   "涛",
                              "明",   "超",   "秀兰", "霞",   "平",   "刚",   "桂英", "建华",
                              "文",   "华",   "金凤", "玉兰", "志强", "海燕", "国庆", "红梅",
                              "晓东", "春生", "宇",   "鹏",   "婷",   "辉",   "斌",   "雪"};
const QStringList kDepartments{"办公室", "财务科", "总务处", "人事科", "信息中心", "后勤处",
                               "保卫处", "教务处", "科研处", "工会",   "档案室",   "采购部",
                               "销售部", "质检部", "设备科", "技术部", "仓储部",   "车队"};
const QStringList kCategories{"办公", "五金", "电气", "劳保", "清洁",
                              "实验", "维修", "包装", "电脑", "印刷"};
const QStringList kItems{
    "铅笔", "签字笔", "打印纸", "订书机", "螺丝刀", "扳手", "手套",   "口罩",   "灯泡",   "电缆",
    "胶带", "文件夹", "计算器", "插线板", "电池",   "拖把", "洗手液", "纸箱",   "硒鼓",   "墨盒",
    "鼠标", "键盘",   "U盘",    "工作服", "安全帽", "抹布", "扫帚",   "垃圾袋", "标签纸", "档案盒"};
const QStringList kUnits{"个", "支", "包", "箱", "把", "副", "卷", "只", "盒", "件", "米", "台"};
const QStringList kCities{"榕溪", "福州", "厦门", "泉州", "漳州",
                          "莆田", "三明", "南平", "龙岩", "宁德"};

// The kinds in the mix a typical organisation enters, per thousand documents.
struct KindShare {
  const char* header;
  int perMille;
};
// The shares sum to 1000, so any draw from 0 to 999 in next() lands on exactly one kind. Every
// kind except USQ moves stock, which is the 92% used in the constructor.
const KindShare kMix[] = {{"USQ", 80},    {"UIn_CG", 300}, {"UOut_LY", 300}, {"UOut_JC", 100},
                          {"UIn_GH", 60}, {"UDB", 80},     {"UOut_BS", 40},  {"UIn_BY", 40}};

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The full schema SQL feeds the fingerprint, so any change to a table or index gives a new cache
// file name.
QString schemaText() {
  QString s;
  for (const schema::Table& t : schema::tables()) s += schema::createTableSql(t) + ';';
  for (const schema::Index& i : schema::indexes()) s += schema::createIndexSql(i) + ';';
  return s;
}

}  // namespace

QString demoStorageName(qint64 id) { return QStringLiteral("%1号仓库").arg(id); }

// Surnames cycle fastest. For example, i=0 and i=20 share the first surname with the first and
// second given names, and from i=800 a suffix is added (i=800 gives round 1, so the suffix is
// "2").
QString demoPersonName(int i) {
  QString name =
      kSurnames[i % kSurnames.size()] + kGivenNames[(i / kSurnames.size()) % kGivenNames.size()];
  const int round = i / static_cast<int>(kSurnames.size() * kGivenNames.size());
  return round == 0 ? name : name + QString::number(round + 1);
}

// The first 18 indexes get the named departments, and later ones are numbered. For example, i=18
// gives "第1车间".
QString demoDepartmentName(int i) {
  if (i < kDepartments.size()) return kDepartments[i];
  return QStringLiteral("第%1车间").arg(i - kDepartments.size() + 1);
}

// A scale that fails to parse, or that is zero or negative, leaves the defaults unchanged.
DemoSize DemoSize::standard() {
  DemoSize s;
  bool ok = false;
  const double f = qEnvironmentVariable("RONGXI_DEMO_SCALE").toDouble(&ok);
  return ok && f > 0 ? s.scaled(f) : s;
}

// Only these six counts scale. Storages, departments, types, days and the seed keep their values.
DemoSize DemoSize::scaled(double f) const {
  DemoSize s = *this;
  // decltype(v) keeps each field's own type, so the 64-bit ledgerRows stays 64-bit; that is why
  // its floor is written qint64(100). For example, 100000 articles at f=0.0005 round to 50 and are
  // raised to the floor of 100.
  auto scale = [f](auto v, decltype(v) least) {
    return std::max<decltype(v)>(least, static_cast<decltype(v)>(std::llround(v * f)));
  };
  s.articles = scale(articles, 100);
  s.persons = scale(persons, 20);
  s.suppliers = scale(suppliers, 5);
  s.headers = scale(headers, 50);
  s.ledgerRows = scale(ledgerRows, qint64(100));
  s.busyDayPurchases = scale(busyDayPurchases, 5);
  return s;
}

// The fingerprint is the first 12 hex digits of SHA-1 over the generator version, every size
// field, the day settings, the seed and the schema. A change in any of them yields a different
// cached file.
QString DemoSize::fingerprint() const {
  const QString text = QStringLiteral("v%1 a%2 s%3 d%4 p%5 m%6 t%7 h%8 l%9 ")
                           .arg(kGeneratorVersion)
                           .arg(articles)
                           .arg(storages)
                           .arg(departments)
                           .arg(persons)
                           .arg(suppliers)
                           .arg(types)
                           .arg(headers)
                           .arg(ledgerRows) +
                       QStringLiteral("%1 %2 %3 %4 ")
                           .arg(dayText(lastDay))
                           .arg(days)
                           .arg(busyDayPurchases)
                           .arg(seed) +
                       schemaText();
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

// ---------------------------------------------------------------------------------------------
// The document stream

DemoDocuments::DemoDocuments(const DemoSize& demoSize) : size_(demoSize), rng_(demoSize.seed) {
  for (int i = 0; i < demoSize.persons; ++i) persons_ << demoPersonName(i);
  for (int i = 0; i < demoSize.departments; ++i) departments_ << demoDepartmentName(i);
  // Lines per document are drawn from 1..maxLines_, sized so the ledger reaches its target:
  // stock-moving kinds are 92% of the documents and a transfer line moves twice.
  const double ledgerPerLine = (0.84 * 1 + 0.08 * 2) / 0.92;
  // ledgerPerLine works out to 1/0.92, so meanLines reduces to 1.08 × ledgerRows / headers. For
  // example, 1,000,000 rows over 200,000 headers give 5.4, and maxLines_ = ceil(10.8) − 1 = 10. A
  // uniform draw from 1 to 10 then averages 5.5 lines.
  const double meanLines =
      1.08 * static_cast<double>(demoSize.ledgerRows) / (demoSize.headers * 0.92 * ledgerPerLine);
  // The floor of 1 keeps rng_() % maxLines_ in next() away from a division by zero.
  maxLines_ = std::max(1, static_cast<int>(std::ceil(2 * meanLines)) - 1);
  busyLeft_ = demoSize.busyDayPurchases;
}

// An empty list yields an empty string rather than indexing out of range.
QString DemoDocuments::pick(const QStringList& names) {
  return names.isEmpty() ? QString() : names[static_cast<int>(rng_() % names.size())];
}

// The local branch returns an id congruent to the storage modulo the storage count. With 100000
// articles and 20 storages, storage 3 gets 3, 23, …, 99983. When there are fewer articles than
// storages, perStorage is 0 and the draw is always uniform.
qint64 DemoDocuments::articleIn(qint64 storage) {
  // Most articles are kept in one storage of their own; some move anywhere.
  const qint64 perStorage = size_.articles / size_.storages;
  if (perStorage > 0 && rng_() % 100 < 85)
    return static_cast<qint64>(rng_() % perStorage) * size_.storages + storage;
  return static_cast<qint64>(rng_() % size_.articles) + 1;
}

double DemoDocuments::quantity() {
  // This draws 1 to 20; one draw in twenty is lowered by a half, so the range runs from 0.5 to
  // 19.5.
  const double q = static_cast<double>(rng_() % 20 + 1);
  return rng_() % 20 == 0 ? q - 0.5 : q;  // some quantities have a half
}

bool DemoDocuments::next(DemoDocument& doc) {
  if (produced_ >= size_.headers) return false;
  // The busy-day purchases are held out of the even spread and are added to the last day only.
  const int usual = size_.headers - size_.busyDayPurchases;
  // Day by day: the usual documents spread evenly, then the busy day's extra purchases.
  while (leftToday_ == 0 && dayIndex_ < size_.days) {
    // Each day gets the quotient, and the first usual % days days get one more. For example, 990
    // documents over 7 days give 142 to days 0–2 and 141 to the rest, with the busy extras added
    // on day 6. dayIndex_ is incremented afterwards, so while a day is being produced it holds
    // that day's 1-based number.
    leftToday_ = usual / size_.days + (dayIndex_ < usual % size_.days ? 1 : 0);
    if (dayIndex_ == size_.days - 1) leftToday_ += busyLeft_;
    ++dayIndex_;
  }
  // This is reached once every day has been used up, even if produced_ is still short of headers.
  if (leftToday_ == 0) return false;
  --leftToday_;
  ++produced_;
  // leftToday_ counts down, so the last busyLeft_ documents of the final day are the busy
  // purchases.
  const bool busy = dayIndex_ == size_.days && leftToday_ < busyLeft_;
  doc = DemoDocument{};
  doc.entered = size_.firstDay().addDays(dayIndex_ - 1);
  // One document in ten is dated 0 to 4 days before the day it was entered.
  doc.dated = rng_() % 10 == 0 ? doc.entered.addDays(-static_cast<int>(rng_() % 5)) : doc.entered;
  if (busy) {
    doc.header = QStringLiteral("UIn_CG");
  } else {
    int r = static_cast<int>(rng_() % 1000);
    for (const KindShare& k : kMix) {
      if (r < k.perMille) {
        doc.header = QString::fromLatin1(k.header);
        break;
      }
      r -= k.perMille;
    }
  }
  // A return needs an open loan, so with none open the document becomes a purchase.
  if (doc.header == QLatin1String("UIn_GH") && openLoans_.empty()) doc.header = "UIn_CG";
  doc.handler = pick(persons_);
  doc.person = pick(persons_);
  doc.approver = pick(persons_);
  doc.department = pick(departments_);
  doc.supplier = static_cast<qint64>(rng_() % size_.suppliers) + 1;
  doc.storage = static_cast<qint64>(rng_() % size_.storages) + 1;
  if (doc.header == QLatin1String("UDB")) {
    doc.source = doc.storage;
    // The destination is the next storage, wrapping around. With 20 storages, storage 20 transfers
    // to 1.
    doc.destination = doc.source % size_.storages + 1;
  }
  const int lines = static_cast<int>(rng_() % maxLines_) + 1;
  for (int i = 0; i < lines; ++i) {
    DemoLine l;
    l.storage = doc.storage;
    l.source = doc.source;
    l.destination = doc.destination;
    l.article = articleIn(doc.storage);
    l.quantity = quantity();
    // The price runs from 0.50 to 500.49 in steps of a cent.
    l.price = static_cast<double>(rng_() % 50000 + 50) / 100;
    if (doc.header == QLatin1String("UIn_GH")) {
      if (openLoans_.empty()) break;
      // Return a whole open loan line into the storage it was issued from.
      const std::size_t k = rng_() % openLoans_.size();
      const auto [loan, qty] = openLoans_[k];
      openLoans_[k] = openLoans_.back();
      openLoans_.pop_back();
      l.loanLine = loan;
      l.quantity = qty;
      l.article = -1;  // filled by the writer from the loan line
      l.storage = -1;
      doc.lines.push_back(l);
      continue;
    }
    // One line in a hundred is saved and later deleted; request lines (USQ) never are.
    l.deletedLater = doc.header != QLatin1String("USQ") && rng_() % 100 == 0;
    if (doc.header == QLatin1String("UOut_JC")) {
      // The loan period is 7, 14, 21 or 28 days.
      l.returnDays = 7 + static_cast<int>(rng_() % 4) * 7;
      if (!l.deletedLater) {
        if (rng_() % 4 != 0) openLoans_.push_back({loanLines_, l.quantity});  // most come back
      }
      // Every loan line takes the next number, including deleted lines and loans never returned.
      // The writer pushes one entry per UOut_JC line into its loans vector, so this number is the
      // index into that vector.
      l.loanLine = loanLines_++;
    }
    doc.lines.push_back(l);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The fast writer

void generateDemoData(Db& db, const DemoSize& demoSize,
                      const std::function<void(const QString&)>& progress) {
  auto say = [&](const QString& s) {
    if (progress) progress(s);
  };
  QElapsedTimer clock;
  clock.start();
  sqlite3* h = db.file()->handle();
  db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
  db.exec(QStringLiteral("PRAGMA cache_size=-400000"));
  db.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
  // The indexes are dropped so that bulk inserts skip index maintenance. They are recreated after
  // the commit.
  for (const schema::Index& i : schema::indexes())
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + i.name);
  Transaction tx(db);
  const QByteArray user = QByteArrayLiteral("管理员");

  // Master data.
  {
    RawStatement storage(h, "insert into SStorage(SName, Remark, thePY) values(?,?,?)");
    for (int i = 1; i <= demoSize.storages; ++i)
      storage.run(demoStorageName(i), QString(), pinyinCode(demoStorageName(i)));
    RawStatement dep(h, "insert into SDepartment(DName, Remark, thePY) values(?,?,?)");
    for (int i = 0; i < demoSize.departments; ++i)
      dep.run(demoDepartmentName(i), QString(), pinyinCode(demoDepartmentName(i)));
    RawStatement person(h,
                        "insert into SPerson(theNum, DName, PName, theJob, thePhone, theIDCard, "
                        "theAddress, Remark, thePY) values(?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < demoSize.persons; ++i)
      person.run(QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                 demoDepartmentName(i % demoSize.departments), demoPersonName(i),
                 QStringLiteral("职员"),
                 QStringLiteral("1380000%1").arg(i % 10000, 4, 10, QLatin1Char('0')), QString(),
                 kCities[i % kCities.size()], QString(), pinyinCode(demoPersonName(i)));
    RawStatement merchant(h,
                          "insert into UMerchant(MName, MPhone, MProson, MAddress, Remark, thePY) "
                          "values(?,?,?,?,?,?)");
    for (int i = 0; i < demoSize.suppliers; ++i) {
      const QString name = QStringLiteral("%1%2商贸有限公司")
                               .arg(kCities[i % kCities.size()])
                               .arg(i / kCities.size() + 1);
      merchant.run(name, QStringLiteral("0591-8800%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                   demoPersonName(i * 7), kCities[i % kCities.size()], QString(), pinyinCode(name));
    }
    RawStatement type(h,
                      "insert into UAType(theName, Remark, theYJ, YJMin, YJMid, YJMax) "
                      "values(?,?,?,?,?,?)");
    for (int i = 0; i < demoSize.types; ++i)
      type.run(kCategories[i % kCategories.size()] +
                   QStringLiteral("类%1").arg(i / kCategories.size() + 1),
               QString(), QStringLiteral("否"), 1, 50, 99);
    RawStatement article(
        h,
        "insert into UArticle(theNum, AType, AName, AStandard, AUnit, APrice, Remark, "
        "thePY, theDate, theYJ, YJMin, YJMid, YJMax) values(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Article names come from only 300 category and item combinations, so each name's pinyin is
    // computed once.
    QHash<QString, QString> py;
    // A separate seeded generator keeps the article data independent of the document stream.
    std::mt19937_64 rng(demoSize.seed ^ 0xA11CE);
    QDate day;
    int seq = 0;
    for (int i = 0; i < demoSize.articles; ++i) {
      // Articles were entered over the two years, numbered by day like NewNum("UArticle").
      const QDate d =
          demoSize.firstDay().addDays(static_cast<qint64>(i) * demoSize.days / demoSize.articles);
      seq = d == day ? seq + 1 : 1;
      day = d;
      const QString name = kCategories[rng() % kCategories.size()] + kItems[rng() % kItems.size()];
      auto it = py.find(name);
      if (it == py.end()) it = py.insert(name, pinyinCode(name));
      // The type name is built by the same formula as the UAType rows above, so AType always names
      // an existing type.
      const int type = static_cast<int>(rng() % demoSize.types);
      article.run(
          d.toString(QStringLiteral("yyMMdd")) + QString::number(seq).rightJustified(4, '0'),
          kCategories[type % kCategories.size()] +
              QStringLiteral("类%1").arg(type / kCategories.size() + 1),
          name, QStringLiteral("规格%1").arg(rng() % 500 + 1), kUnits[rng() % kUnits.size()],
          static_cast<double>(rng() % 50000 + 50) / 100, QString(), *it, dayText(d),
          QStringLiteral("否"), 1, 50, 99);
    }
    say(QStringLiteral("主数据：%1 ms").arg(clock.elapsed()));
    // The search keys are filled after all master rows exist.
    const qint64 keys = fillNameKeys(db);
    say(QStringLiteral("拼音检索键 %1 行：%2 ms").arg(keys).arg(clock.elapsed()));
  }

  // Documents, lines, stock book and ledger.
  struct Kind {
    std::unique_ptr<RawStatement> header, line;
    // This is a per-kind document counter for the current entry day; the loop resets it whenever
    // the day changes.
    int today = 0;
  };
  std::map<QString, Kind> kinds;
  auto prepare = [&](const char* table, const char* headerSql, const char* lineSql) {
    Kind& k = kinds[QString::fromLatin1(table)];
    k.header = std::make_unique<RawStatement>(h, QString::fromUtf8(headerSql));
    k.line = std::make_unique<RawStatement>(h, QString::fromUtf8(lineSql));
  };
  // Common header columns first: theNum, theUser, myDate, theBGPro, Remark, theDate, theDel.
#define RX_HEAD "theNum, theUser, myDate, theBGPro, Remark, theDate, theDel"
#define RX_LINE "theNum, AID, theCount, Remark, myID, theDel"
  prepare("USQ", "insert into USQ(" RX_HEAD ", theSQPro, DName) values(?,?,?,?,?,?,0,?,?)",
          "insert into USQ_Bill(" RX_LINE ", APrice) values(?,?,?,?,?,?,?)");
  prepare("UIn_CG",
          "insert into UIn_CG(" RX_HEAD
          ", theCGPro, MID, SID, SName) values(?,?,?,?,?,?,0,?,?,?,?)",
          "insert into UIn_CG_Bill(" RX_LINE ", APrice, SID) values(?,?,?,?,?,?,?,?)");
  prepare("UOut_LY",
          "insert into UOut_LY(" RX_HEAD ", theLYPro, DName, SName) values(?,?,?,?,?,?,0,?,?,?)",
          "insert into UOut_LY_Bill(" RX_LINE
          ", SID, thePrice, GHCount) values(?,?,?,?,?,?,?,?,0)");
  prepare("UOut_JC",
          "insert into UOut_JC(" RX_HEAD
          ", theLYPro, thePZPro, DName, SName) "
          "values(?,?,?,?,?,?,0,?,?,?,?)",
          "insert into UOut_JC_Bill(" RX_LINE
          ", SID, thePrice, GHCount, theGH) "
          "values(?,?,?,?,?,?,?,?,0,?)");
  prepare("UIn_GH", "insert into UIn_GH(" RX_HEAD ", theGHPro) values(?,?,?,?,?,?,0,?)",
          "insert into UIn_GH_Bill(" RX_LINE ", SID) values(?,?,?,?,?,?,?)");
  prepare("UDB", "insert into UDB(" RX_HEAD ", DBName, RKName) values(?,?,?,?,?,?,0,?,?)",
          "insert into UDB_Bill(" RX_LINE ", thePrice, DBID, RKID) values(?,?,?,?,?,?,?,?,?)");
  prepare("UOut_BS", "insert into UOut_BS(" RX_HEAD ", thePZPro, SName) values(?,?,?,?,?,?,0,?,?)",
          "insert into UOut_BS_Bill(" RX_LINE ", SID, thePrice) values(?,?,?,?,?,?,?,?)");
  prepare("UIn_BY", "insert into UIn_BY(" RX_HEAD ", thePZPro, SName) values(?,?,?,?,?,?,0,?,?)",
          "insert into UIn_BY_Bill(" RX_LINE ", SID, thePrice) values(?,?,?,?,?,?,?,?)");
#undef RX_HEAD
#undef RX_LINE
  RawStatement ledger(
      h,
      "INSERT INTO UWList(theType, theNum, SID, AID, theIn, theOut, theDate, UName, "
      "KCCount) VALUES(?,?,?,?,?,?,?,?,?)");
  // A return adds its quantity to the GHCount of the loan line it comes from.
  RawStatement returned(h, "update UOut_JC_Bill Set GHCount=GHCount+? Where ID=?");

  // The stock book in memory, in the order its rows were first used.
  const qint64 stride = demoSize.storages + 1;
  std::unordered_map<qint64, std::size_t> wareIndex;
  std::vector<std::pair<qint64, double>> ware;  // key, quantity
  qint64 ledgerRows = 0;
  QByteArray today;
  auto move = [&](const QString& text, const QByteArray& number, qint64 storage, qint64 article,
                  double signedQty) {
    const qint64 key = article * stride + storage;
    // The first use of a pair appends a zero-stock row, so ware keeps first-use order and the
    // UWare rows are later inserted in that order.
    auto [it, fresh] = wareIndex.try_emplace(key, ware.size());
    if (fresh) ware.push_back({key, 0.0});
    double& stock = ware[it->second].second;
    stock += signedQty;
    // The signed quantity is split into theIn and theOut, and KCCount records the running stock
    // after this movement. The date is the entry day, not the document date.
    ledger.run(text, number, storage, article, signedQty > 0 ? signedQty : 0.0,
               signedQty < 0 ? -signedQty : 0.0, today, user, stock);
    ++ledgerRows;
  };

  struct LoanLine {
    qint64 id, article, storage;
  };
  std::vector<LoanLine> loans;
  DemoDocuments docs(demoSize);
  DemoDocument doc;
  QDate day;
  while (docs.next(doc)) {
    if (doc.entered != day) {
      day = doc.entered;
      today = dayText(day).toUtf8();
      for (auto& [name, k] : kinds) k.today = 0;
    }
    Kind& kind = kinds[doc.header];
    // The number is the entry day as yyMMdd plus the kind's count for that day. For example, the
    // third purchase of a day ends in 0003.
    const QByteArray number = (day.toString(QStringLiteral("yyMMdd")) +
                               QString::number(++kind.today).rightJustified(4, '0'))
                                  .toUtf8();
    const QByteArray dated = dayText(doc.dated).toUtf8();
    const QString storageName = demoStorageName(doc.storage);
    const QString& t = doc.header;
    if (t == QLatin1String("USQ"))
      kind.header->run(number, user, dated, doc.handler, QString(), today, doc.person,
                       doc.department);
    else if (t == QLatin1String("UIn_CG"))
      kind.header->run(number, user, dated, doc.handler, QString(), today, doc.person, doc.supplier,
                       doc.storage, storageName);
    else if (t == QLatin1String("UOut_LY"))
      kind.header->run(number, user, dated, doc.handler, QString(), today, doc.person,
                       doc.department, storageName);
    else if (t == QLatin1String("UOut_JC"))
      kind.header->run(number, user, dated, doc.handler, QString(), today, doc.person, doc.approver,
                       doc.department, storageName);
    else if (t == QLatin1String("UIn_GH"))
      kind.header->run(number, user, dated, doc.handler, QString(), today, doc.person);
    else if (t == QLatin1String("UDB"))
      kind.header->run(number, user, dated, doc.handler, QString(), today,
                       demoStorageName(doc.source), demoStorageName(doc.destination));
    else
      kind.header->run(number, user, dated, doc.handler, QString(), today, doc.approver,
                       storageName);

    const auto saves = movementsFor(t, MovementAction::Save);
    const auto deletes = movementsFor(t, MovementAction::Delete);
    int myId = 0;
    for (DemoLine& l : doc.lines) {
      // loanLine indexes the loans vector pushed below, in the same order that DemoDocuments
      // numbered the loan lines.
      if (l.loanLine >= 0 && t == QLatin1String("UIn_GH")) {
        const LoanLine& loan = loans[static_cast<std::size_t>(l.loanLine)];
        l.article = loan.article;
        l.storage = loan.storage;
        returned.run(l.quantity, loan.id);
      }
      // A line that is deleted later is written with theDel=1.
      const int del = l.deletedLater ? 1 : 0;
      qint64 id = 0;
      if (t == QLatin1String("USQ"))
        id = kind.line->run(number, l.article, l.quantity, QString(), ++myId, del, l.price);
      else if (t == QLatin1String("UIn_CG"))
        id = kind.line->run(number, l.article, l.quantity, QString(), ++myId, del, l.price,
                            l.storage);
      else if (t == QLatin1String("UOut_JC"))
        id = kind.line->run(number, l.article, l.quantity, QString(), ++myId, del, l.storage,
                            l.price, l.returnDays);
      else if (t == QLatin1String("UIn_GH"))
        id = kind.line->run(number, l.article, l.quantity, QString(), ++myId, del, l.storage);
      else if (t == QLatin1String("UDB"))
        id = kind.line->run(number, l.article, l.quantity, QString(), ++myId, del, l.price,
                            l.source, l.destination);
      else
        id = kind.line->run(number, l.article, l.quantity, QString(), ++myId, del, l.storage,
                            l.price);
      if (t == QLatin1String("UOut_JC")) loans.push_back({id, l.article, l.storage});
      // Transfer movements name their source or destination storage; all others use the line's
      // storage.
      auto storageOf = [&](StockPlace p) {
        return p == StockPlace::Source        ? l.source
               : p == StockPlace::Destination ? l.destination
                                              : l.storage;
      };
      for (const MovementRow& r : saves)
        move(r.text, number, storageOf(r.place), l.article, r.sign * l.quantity);
      // A deleted line also gets the delete action's movements, as if it had been saved and then
      // deleted.
      if (l.deletedLater)
        for (const MovementRow& r : deletes)
          move(r.text, number, storageOf(r.place), l.article, r.sign * l.quantity);
    }
    // Progress is reported every 20000 documents.
    if (docs.produced() % 20000 == 0)
      say(QStringLiteral("单据 %1 / %2，流水 %3：%4 ms")
              .arg(docs.produced())
              .arg(demoSize.headers)
              .arg(ledgerRows)
              .arg(clock.elapsed()));
  }

  // Should the documents fall short of the ledger target, the last day brings stock-book
  // corrections (库存调整) until it is reached.
  std::mt19937_64 rng(demoSize.seed ^ 0xC0FFEE);
  // Each correction raises a random stock row by 1 to 5 and logs it with an empty document number.
  // The loop stops if no stock row exists.
  while (ledgerRows < demoSize.ledgerRows && !ware.empty()) {
    auto& [key, stock] = ware[rng() % ware.size()];
    const double up = static_cast<double>(rng() % 5 + 1);
    stock += up;
    ledger.run(kStockCorrection, QByteArray(), key % stride, key / stride, up, 0.0, today, user,
               stock);
    ++ledgerRows;
  }

  // The stock book is written once, with final quantities, after all ledger rows.
  RawStatement wareRow(h, "insert into UWare(AID,WCount,SID) Values(?,?,?)");
  for (const auto& [key, stock] : ware) wareRow.run(key / stride, stock, key % stride);
  // The transaction is committed before the indexes are rebuilt.
  tx.commit();
  say(QStringLiteral("写入完成：流水 %1，库存 %2：%3 ms")
          .arg(ledgerRows)
          .arg(ware.size())
          .arg(clock.elapsed()));
  for (const schema::Index& i : schema::indexes()) db.exec(schema::createIndexSql(i));
  db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
  say(QStringLiteral("索引完成：%1 ms").arg(clock.elapsed()));
}

void say(const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); }

QByteArray demoKey() { return QByteArray(Config::kDefaultKey); }

QString cachedDemoDatabase(const DemoSize& demoSize,
                           const std::function<void(const QString&)>& progress) {
  // When the environment variable is unset, the cache lives in the system temp directory.
  QString dir = qEnvironmentVariable("RONGXI_BENCH_CACHE");
  if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/rongxi-bench-cache");
  QDir().mkpath(dir);
  const QString path = dir + QStringLiteral("/demo-%1.edb").arg(demoSize.fingerprint());
  QLockFile lock(path + QStringLiteral(".lock"));
  // A stale time of 0 means the lock is never treated as stale, so a second process waits for the
  // generator however long it takes. The lock is released when this function returns.
  lock.setStaleLockTime(0);
  lock.lock();  // another run generating the same file: wait for it
  // A run that waited here finds the finished file and reuses it.
  if (QFileInfo::exists(path)) return path;
  if (progress) progress(QStringLiteral("生成演示数据库 %1 …").arg(path));
  // Generating into a side file means the final path only ever exists for a complete database. A
  // leftover from an interrupted run is removed first.
  const QString temp = path + QStringLiteral(".tmp");
  QFile::remove(temp);
  {
    // The inner scope closes the database before the rename.
    auto db =
        openOrCreateDatabase(temp, demoKey(), QString::fromLatin1(Config::kDefaultInitialPassword));
    generateDemoData(*db, demoSize, progress);
  }
  if (!QFile::rename(temp, path))
    throw DbOpenError(QStringLiteral("无法保存演示数据库 %1").arg(path));
  return path;
}

std::unique_ptr<Db> openDemoCopy(const DemoSize& demoSize, const QString& copyPath,
                                 const std::function<void(const QString&)>& progress) {
  const QString source = cachedDemoDatabase(demoSize, progress);
  // The old copy is removed first because QFile::copy does not overwrite. Working on a copy keeps
  // the cached file unchanged by the benchmarks.
  QFile::remove(copyPath);
  if (!QFile::copy(source, copyPath))
    throw DbOpenError(QStringLiteral("无法复制演示数据库到 %1").arg(copyPath));
  auto db = Db::open(copyPath, demoKey());
  // A file cached by an older build gets the columns and tables this one declares, as the
  // program's own upgrade gives them.
  SchemaUpgrade(*db).myUpdate();
  return db;
}

}  // namespace rx::bench
