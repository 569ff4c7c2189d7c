// Entering a new article code the two ways a clerk can: on the article screen, or on a purchase
// receipt whose line carries a code no article has. Shared by the tests and their second program
// (article_worker), so both programs enter it alike.
#pragma once

#include <QDate>

#include "data/Session.h"
#include "documents/DocumentKinds.h"
#include "documents/LineModel.h"
#include "documents/PurchaseReceipt.h"
#include "master/Descriptors.h"
#include "master/Maintenance.h"
#include "support/KindNames.h"

namespace rx::test {

// how: "screen" (the article screen's 保存 of a new article) or "purchase" (a receipt of one line
// into the first storage). The check that refused the save, or an empty one.
inline Check enterNewArticle(Session& session, const QString& how, const QString& code) {
  if (how == QLatin1String("screen")) {
    const master::Record r{
        {"物品分类", "办公用品"}, {"物品编码", code}, {"物品名称", "钢笔"}, {"规格", "F"},
        {"单位", "支"},           {"单价", "12"},     {"备注", ""}};
    const master::SaveResult saved =
        master::MaintenanceLogic(master::articles(), session).saveNew(r);
    return saved.check;
  }
  const ResultSet s =
      session.db().query(QStringLiteral("select ID, SName from SStorage order by ID"));
  docs::PurchaseHeader h;
  h.date = QDate(2024, 3, 15);
  h.merchantName = QStringLiteral("文具店");
  h.purchaser = QStringLiteral("张三");
  h.handler = QStringLiteral("李四");
  h.storageId = s.text(0, QStringLiteral("ID"));
  h.storageName = s.text(0, QStringLiteral("SName"));
  docs::LineModel lines(docs::documentKind(docs::Kind::Purchase));
  lines.setCell(1, docs::ColCode, code);
  lines.setCell(1, docs::ColName, QStringLiteral("铅笔"));
  lines.setCell(1, docs::ColPrice, QStringLiteral("2"));
  lines.setCell(1, docs::ColCount, QStringLiteral("5"));
  return docs::PurchaseReceipt(session).save(h, lines).check;
}

}  // namespace rx::test
