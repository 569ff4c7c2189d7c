// Small master-data and document rows for the document tests, written straight into the tables
// (with the name keys every save of a named row writes).
#pragma once

#include "data/Db.h"
#include "data/NameSearch.h"
#include "data/Session.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentSave.h"

namespace rx::test {

inline qint64 addStorage(Db& db, const QString& name) {
  db.exec("insert into SStorage(SName,Remark,thePY) values(?,'','')", {name});
  const qint64 id = db.lastInsertId();
  writeNameKeys(db, "SStorage", id, name);
  return id;
}

inline qint64 addArticle(Db& db, const QString& code, const QString& name, const QString& py,
                         double price, const QString& type = "办公用品",
                         const QString& standard = "", const QString& unit = "个") {
  db.exec(
      "insert into UArticle(theNum,AType,AName,AStandard,AUnit,APrice,Remark,thePY,theDate,"
      "theYJ,YJMin,YJMid,YJMax) values(?,?,?,?,?,?,'',?,'2024-01-01','否',0,0,0)",
      {code, type, name, standard, unit, price, py});
  const qint64 id = db.lastInsertId();
  writeNameKeys(db, "UArticle", id, name);
  return id;
}

inline void addStock(Db& db, qint64 article, qint64 storage, double count) {
  db.exec("insert into UWare(AID,WCount,SID) values(?,?,?)", {article, count, storage});
}

inline void addPerson(Db& db, const QString& num, const QString& dept, const QString& name,
                      const QString& py, const QString& job = "") {
  db.exec(
      "insert into SPerson(theNum,DName,PName,theJob,thePhone,theIDCard,theAddress,Remark,thePY) "
      "values(?,?,?,?,'','','','',?)",
      {num, dept, name, job, py});
  writeNameKeys(db, "SPerson", db.lastInsertId(), name);
}

inline qint64 addSupplier(Db& db, const QString& name, const QString& py,
                          const QString& phone = "") {
  db.exec(
      "insert into UMerchant(MName,MPhone,MProson,MAddress,Remark,thePY) values(?,?,'','','',?)",
      {name, phone, py});
  const qint64 id = db.lastInsertId();
  writeNameKeys(db, "UMerchant", id, name);
  return id;
}

inline qint64 count(Db& db, const QString& table) {
  return db.scalar("select count(*) from " + table).toLongLong();
}

// The settings a fresh database would give the session after login.
inline void useSettings(Session& s, const QString& storage = "0", const QString& handler = "",
                        const QString& purchaser = "") {
  s.readSettings();
  s.settings.theCK = storage.toLongLong();
  s.settings.theJBR = handler;
  s.settings.theCGR = purchaser;
}

// A filled-in header for a document of the kind: storage "甲仓库" (and "乙仓库" as a transfer's
// destination), 张三 in every person box, department 行政部.
inline docs::DocumentHeader documentHeader(const docs::DocumentKind& k, const QDate& date,
                                           qint64 storageA, qint64 storageB) {
  docs::DocumentHeader h;
  h.date = date;
  if (!k.entry.storageLabel.isEmpty()) {
    h.storageId = QString::number(storageA);
    h.storageName = "甲仓库";
  }
  if (!k.entry.destinationLabel.isEmpty()) {
    h.destinationId = QString::number(storageB);
    h.destinationName = "乙仓库";
  }
  for (std::size_t i = 0; i < k.entry.persons.size(); ++i) h.persons << "张三";
  h.department = "行政部";
  return h;
}

}  // namespace rx::test
