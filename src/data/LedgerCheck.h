// The ledger invariant: for every article and storage, the movement ledger's chain of
// balance-after values (KCCount) agrees with itself and with the stock book. Each ledger row
// must read the previous row's balance plus its own in minus out, and the last balance must be
// the stock book's WCount.
//
// Some breaks are part of how the program works and are reported as such, not as errors:
// an opening stock that no ledger row brought in (the article import), a stock-book row deleted
// from the stock list (its ledger stays, or a new row starts again from zero), and the stock-book
// correction, which sets the stock directly.
#pragma once

#include <QString>
#include <vector>

#include "data/Db.h"

namespace rx {

struct LedgerFinding {
  enum class Kind { Error, Known };
  Kind kind = Kind::Error;
  qint64 article = 0;
  qint64 storage = 0;
  qint64 ledgerRow = 0;  // UWList.ID where the break is, 0 for the pair as a whole
  QString text;          // what was found, in words, with the figures
};

struct LedgerReport {
  qint64 pairs = 0;  // article-storage pairs looked at
  qint64 rows = 0;   // ledger rows looked at
  std::vector<LedgerFinding> findings;
  int errors() const;
  int known() const;
};

// Reads the ledger and the stock book (read only; one read transaction so that a save running
// meanwhile is seen whole or not at all).
LedgerReport checkLedger(Db& db);

}  // namespace rx
