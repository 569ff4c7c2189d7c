// Purchase receipts of the demo document stream entered through the purchase receipt's own save
// (docs::PurchaseReceipt: checks, numbering, header, lines, stock, ledger, article prices), the way
// a clerk's entries reach the database, instead of the fast writer's direct inserts.
//
// Use it on a database whose master data was generated from the same demoSize: generateDemoData()
// with headers = 0 writes the master data alone; then savePurchasesThroughEntry() enters the
// stream's purchase receipts day by day.
#pragma once

#include <QString>
#include <functional>

#include "data/Session.h"
#include "documents/LineModel.h"
#include "documents/PurchaseReceipt.h"
#include "support/DemoData.h"

namespace rx::bench {

// What the clerk's screen would hold for a demo purchase: the picked supplier, persons, storage
// and one picked line per demo line, with its quantity and price typed.
docs::PurchaseHeader demoPurchaseHeader(Db& db, const DemoDocument& doc);
void fillDemoPurchaseLines(Db& db, const DemoDocument& doc, docs::LineModel& lines);

// Saves one demo purchase as entered on its day (the session's login day becomes doc.entered).
// Returns the new number; throws when a check fails (demo data is complete, so that is a fault).
QString saveDemoPurchase(Session& session, const DemoDocument& doc);

// Enters the purchase receipts of demoSize's document stream through the save, at most limit of them
// (all when limit < 0). Returns how many were saved.
int savePurchasesThroughEntry(Session& session, const DemoSize& demoSize, int limit = -1,
                              const std::function<void(const QString&)>& progress = {});

}  // namespace rx::bench
