// The demo document stream entered through the program's own saves, every kind: what a clerk's
// screens would hand the shared document save (picked persons, storages and lines with their
// quantities and prices), instead of the fast writer's direct inserts. The purchase receipt goes
// through its own save with its supplier (support/DemoPurchases.h).
//
// Use it on a database whose master data was generated from the same demoSize with headers = 0,
// and enter the stream from its start: a return line names its loan line by its place among all
// loan lines entered so far.
#pragma once

#include <QString>

#include "data/Session.h"
#include "support/DemoData.h"

namespace rx::bench {

// Saves one demo document as entered on its day (the session's login day becomes doc.entered).
// Returns the new number; throws when a check fails (demo data is complete, so that is a fault).
QString saveDemoDocument(Session& session, const DemoDocument& doc);

}  // namespace rx::bench
