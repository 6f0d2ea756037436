#pragma once
// The main window on a fresh main database, with the system's serial number and the two
// protocol-name lists the run start reads, and the database's rows read back.
#include <QCheckBox>
#include <QSignalBlocker>
#include <QSqlRecord>

#include "db/Database.h"
#include "platform/Clock.h"
#include "records/RecordsState.h"
#include "sample/SampleTestSupport.h"

class RecordsTest : public SampleTest {
 protected:
  void SetUp() override {
    SampleTest::SetUp();
    clk::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 30)));
    setText("lblSystemSN", "1234");
    for (int slot : {4, 5})
      if (!w().has("CmbProtoName", slot)) w().loadElement("CmbProtoName", slot);
  }

  void TearDown() override {
    db::SetPageLimit(0);
    SampleTest::TearDown();
  }

  // The database's disk fills up: no connection lets the file grow by a page, and the free
  // pages are taken by ballast. A record longer than a page now finds the disk full.
  void fillTheDisk() {
    database().exec("CREATE TABLE IF NOT EXISTS Ballast (b BLOB)");
    db::SetPageLimit(1);  // below the file's size: it stays as large as it is
    database().exec("PRAGMA max_page_count = 1");
    for (int size : {65536, 4096, 512, 64, 8, 1})
      for (;;) {
        try {
          database().exec("INSERT INTO Ballast VALUES (zeroblob(?))", {size});
        } catch (const db::StorageError&) {
          break;
        }
      }
  }

  // Every row of a table or stored query, in stored order.
  std::vector<QSqlRecord> rows(const QString& source) {
    return database().rows("SELECT * FROM " + db::Quote(source) + " ORDER BY rowid");
  }
  std::vector<QSqlRecord> viewRows(const QString& view) { return database().rows("SELECT * FROM " + db::Quote(view)); }
  int count(const QString& table) { return database().scalar("SELECT COUNT(*) FROM " + db::Quote(table)).toInt(); }
  // A check box ticked without its handler (which rebuilds the protocol).
  void tick(const char* box, bool on = true) {
    auto* b = w().ctl<QCheckBox>(box);
    const QSignalBlocker quiet(b);
    b->setChecked(on);
  }
};
