// A small ready-made organisation for a newcomer to try the program on: a few storages,
// departments, persons and suppliers, 200 articles with their pinyin codes and pictures, and a
// month of documents of every kind up to today, saved as the entry screens save them, so that the
// stock book and the movement ledger agree and every list has rows. A few loans are kept past
// their return days and a few articles stay below their warning thresholds.
#pragma once

#include <QDate>
#include <QString>

#include "data/Error.h"
#include "data/Home.h"

namespace rx::exchange {

// The folder already holds a database: nothing was changed.
class DemoRefused : public Error {
 public:
  using Error::Error;
};

struct DemoSummary {
  QString databaseFile;
  int articles = 0;
  int documents = 0;
};

// Creates the demo in the home folder: its database is made as a new installation's is (with the
// key and first password the settings file gives, the defaults without one), then filled; the
// month of documents ends on today. Throws DemoRefused when the folder holds a database already,
// and rx::Error (DbOpenError, DbError) when the folder cannot be written.
DemoSummary createDemo(const Home& home, const QDate& today);

}  // namespace rx::exchange
