#pragma once
// The main window on a fresh main database, with the system's serial number and the two
// protocol-name lists the run start reads, and the database's rows read back.
#include <QCheckBox>
#include <QSignalBlocker>
#include <QSqlRecord>

#include "database/Database.h"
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
