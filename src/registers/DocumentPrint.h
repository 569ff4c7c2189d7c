// The print operations of the data module: each runs the print statements of one document kind
// for a document number (or the label statement for a condition) and lays the rows out on the
// kind's A4 form. The result is shown through the prompt seam (Prompt::showReport), which opens
// the preview; every call prepares a new report, so nothing of an earlier print is carried over.
#pragma once

#include <QString>
#include <QVariantList>

#include "data/Db.h"
#include "documents/DocumentKinds.h"
#include "report/Report.h"

namespace rx::report {

// "select * from SUnit": the organisation's name printed before every title.
QString PrintUnit(Db& db);
// "select * from SDJ Where (theT = ?)": the printed title of a kind; empty without its row.
QString PrintDJ(Db& db, const QString& headerTable);

// A document of any kind by its number. A number that matches nothing gives the form with its
// title, empty header values and no lines.
Report printDocument(Db& db, docs::Kind kind, const QString& number);

Report PrintSQ(Db& db, const QString& number);
Report PrintIn_CG(Db& db, const QString& number);
Report PrintOut_LY(Db& db, const QString& number);
Report PrintOut_JC(Db& db, const QString& number);
Report PrintIn_GH(Db& db, const QString& number);
Report PrintDB(Db& db, const QString& number);
Report PrintOut_BS(Db& db, const QString& number);
Report PrintIn_BY(Db& db, const QString& number);

// The label sheet: one label per article of "select * from  UArticle Where (ID>0) " followed by
// the caller's condition. The condition starts with " AND " and carries ? placeholders for the
// values in params; an empty condition prints every article. Articles come in ID order.
Report PrintWPTM(Db& db, const QString& condition = {}, const QVariantList& params = {});

}  // namespace rx::report
