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

// A document of any kind by its number. A number that matches nothing gives the form with its
// title, empty header values and no lines.
Report printDocument(Db& db, const docs::DocumentKind& kind, const QString& number);
// The same laid out another way than the kind's form (a count sheet to write figures on).
Report printDocument(Db& db, const docs::DocumentKind& kind, const QString& number,
                     const docs::PrintPart& layout);

// The label sheet: one label per article of "select * from  UArticle Where (ID>0) " followed by
// the caller's condition. The condition starts with " AND " and carries ? placeholders for the
// values in params; an empty condition prints every article. Articles come in ID order.
Report PrintWPTM(Db& db, const QString& condition = {}, const QVariantList& params = {});

}  // namespace rx::report
