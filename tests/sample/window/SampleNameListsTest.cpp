/*
 * Tests the drop-down lists of chemical, manufacturer and trade names, which are filled from the
 * stored samples under a fixed header entry. Rows go into the Samples table, the drop-down
 * handlers are called directly, and the entries are compared whole.
 */
#include <QDateTime>

#include "sample/SampleTestSupport.h"

namespace {

class SampleNameListsTest : public SampleTest {
 protected:
  // The second, padded to two digits, gives each row its own date. Names are passed as QVariant so
  // that a Null can be stored as well as an empty text.
  void addSample(int second, const QVariant& chemical, const QVariant& manufacturer, const QVariant& trade) {
    db::InsertRow(database(), "Samples", {"System ID", "Sample Date", "Chemical name", "Manufacturer", "Trade Name"},
                  {1, QString("2026-12-01 10:00:%1").arg(second, 2, 10, QChar('0')), chemical, manufacturer, trade});
  }
};

// Blank, empty and Null names are left out, and silica merges with Silica, so case does not make a
// name distinct.
TEST_F(SampleNameListsTest, EachStoredNameOnceSortedAfterTheHeader) {
  addSample(1, "Silica", "Acme", "Ludox");
  addSample(2, "Alumina", "Acme", " ");
  addSample(3, "Silica", "", QVariant());
  addSample(4, " ", QVariant(), "Aerosil");
  addSample(5, "silica", "Beta", "Ludox");
  setText("Manufacturer", "New maker");
  sample::Chemical_Name_DropDown();
  sample::Manufacturer_DropDown();
  sample::Trade_Name_DropDown();
  EXPECT_EQ(entries("Chemical_Name"), (QStringList{"  ID", "Alumina", "Silica"}));
  EXPECT_EQ(entries("Manufacturer"), (QStringList{"  Mfr ", "Acme", "Beta"}));
  EXPECT_EQ(entries("Trade_Name"), (QStringList{"  Trade name", "Aerosil", "Ludox"}));
  EXPECT_EQ(text("Chemical_Name"), "  ID");
  EXPECT_EQ(text("Manufacturer"), "  Mfr ") << "the header replaces a typed name";
  EXPECT_EQ(gSubtask, "Tradename dropdown");
}

TEST_F(SampleNameListsTest, AnEmptyTableOrAMissingDatabaseLeavesTheHeaderAlone) {
  sample::Chemical_Name_DropDown();
  EXPECT_EQ(entries("Chemical_Name"), QStringList{"  ID"});
  gDatabasePath = " ";
  expectReports(1);
  sample::Trade_Name_DropDown();
  EXPECT_EQ(entries("Trade_Name"), QStringList{"  Trade name"});
  // That this is the first report shows the empty table above was not reported as an error.
  EXPECT_EQ(reports()[0].procedureText, ".Trade_Name_DropDown");
}

}  // namespace
