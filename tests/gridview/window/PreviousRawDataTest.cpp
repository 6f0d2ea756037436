#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "db/DatabaseTestSupport.h"
#include "db/Schema.h"
#include "state/calibration/InstrumentConstants.h"
#include "gridview/RawDataBrowser.h"
#include "gridview/frmGrid.h"
#include "platform/Clock.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/CviTestFile.h"
#include "state/reduction/GridData.h"
#include "reduction/RawDataText.h"
#include "state/reduction/ReductionState.h"
#include "reduction/SimulatedData.h"
#include "state/run/GridArrays.h"
#include "support/MainWindowFixture.h"

namespace {

// The grid window over a fresh main database holding the given measurement rows.
class PreviousRawDataTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    c = NewSchemaDatabase(gDatabasePath);
  }
  void TearDown() override {
    c.reset();
    MainWindowTest::TearDown();
  }
  void addRecord(int minute, const QVariant& rawData) {
    const QDateTime when(QDate(2025, 3, 4), QTime(9, minute, 0));
    db::InsertRow(*c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Temp", "RawData"},
                  {1234.0, db::DateText(when.addSecs(-3600)), db::DateText(when), 20.0 + minute, rawData});
  }
  frmGrid& grid() { return ui::Forms::get<frmGrid>(); }
  void open(frmGrid& w) { w.menu("mnuFViewPreviousRawData")->trigger(); }
  QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  void runQuery(frmGrid& w, const QString& name) {
    auto* box = w.ctl<QComboBox>("cmbQuery");
    box->setCurrentIndex(-1);
    box->setCurrentIndex(box->findText(name));
  }
  void clickRecord(frmGrid& w, int row) {
    auto* list = w.ctl<QListWidget>("lstRecordSelect");
    list->setCurrentRow(-1);
    list->setCurrentRow(row);
  }
  // The default attenuation grid, simulated as the Test menu does.
  void simulateDefaultGrid() {
    // A residual limit the typical scatter stays under: no Forget Gap reaches the motor.
    IC(7) = 100;
    SetDefaultProtocol();
    SetDefaultSimulationParams();
    NullReductionHost host;
    ASSERT_EQ(SimulateFirstGrid(GridDef(1), [] { ThisGrid = GridDef(1); }, host),
              SimulationResult::Simulated);
  }

  std::unique_ptr<db::Connection> c;
};

TEST_F(PreviousRawDataTest, QueriesAreListedSortedAndOnlyListedNamesRun) {
  c->exec("CREATE VIEW \"Alpha\" AS SELECT * FROM \"Data\"");
  addRecord(1, "x");
  frmGrid& w = grid();
  EXPECT_EQ(w.Data1RecordSource(), "~DemoQuery");  // nothing measured today
  EXPECT_EQ(w.ctl<QComboBox>("cmbQuery")->currentText(), "~DemoQuery");
  EXPECT_TRUE(w.ctl<QWidget>("fraPreviousRawData")->isHidden());
  open(w);
  EXPECT_TRUE(w.menu("mnuFViewPreviousRawData")->isChecked());
  EXPECT_FALSE(w.ctl<QWidget>("fraPreviousRawData")->isHidden());
  const QStringList names = SortedStoredQueryNames(*c);
  EXPECT_EQ(names, (QStringList{"Alpha", "Data", "~DemoQuery", "~Today"}));
  auto* box = w.ctl<QComboBox>("cmbQuery");
  QStringList listed;
  for (int i = 0; i < box->count(); ++i) listed << box->itemText(i);
  EXPECT_EQ(listed, names);

  // A view that went away after the list was filled is not run; Data1 stays where it was.
  runQuery(w, "Data");
  EXPECT_EQ(w.Data1RecordSource(), "Data");
  c->exec("DROP VIEW \"Alpha\"");
  runQuery(w, "Alpha");
  EXPECT_EQ(w.Data1RecordSource(), "Data");
  EXPECT_EQ(w.ctl<QListWidget>("lstRecordSelect")->count(), 1);
  for (const char* typed : {"Data\"; DROP TABLE \"Measurements\"; --", "data", "SELECT * FROM Measurements"})
    EXPECT_THROW(StoredQuerySelect(*c, typed), rt::RuntimeError) << typed;
  EXPECT_EQ(StoredQuerySelect(*c, "~DemoQuery"), "SELECT * FROM \"~DemoQuery\"");
  // The day by the program's clock, which stamps the records.
  EXPECT_EQ(StoredQuerySelect(*c, "~Today"), dbschema::TodayQueryOn(clk::Now().date()));
}

// The browser's Connect follows the database format by exact text; at load the box shows the
// record source of a query that has records today.
TEST_F(PreviousRawDataTest, TheBrowserConnectFollowsTheDatabaseFormat) {
  addRecord(1, "x");
  c->exec("UPDATE \"Measurements\" SET \"Measurement Date\" = ?", {db::DateText(clk::Now())});
  const struct {
    const char* format;
    const char* connect;
  } cases[] = {{"Access 2000", "Access 2000;"}, {"Access 4.3", "Access"}, {"Access", "Access"},
               {"access 2000", "Access"},       {"Access 2000;", "Access"}, {" ", "Access"},
               {"", "Access"}};
  for (const auto& k : cases) {
    gAccessFormat = k.format;
    frmGrid& w = grid();
    EXPECT_EQ(w.Data1.connect(), k.connect) << k.format;
    EXPECT_EQ(w.Data1RecordSource(), "~Today") << k.format;
    EXPECT_EQ(w.ctl<QComboBox>("cmbQuery")->currentText(), "~Today") << k.format;
    EXPECT_EQ(w.ctl<QComboBox>("cmbQuery")->count(), 3) << k.format;
    ui::Forms::unload<frmGrid>();
  }
}

TEST_F(PreviousRawDataTest, AnEmptyQueryHasNoRecordsToSelect) {
  addRecord(1, "x");
  frmGrid& w = grid();
  open(w);
  runQuery(w, "Data");
  ASSERT_EQ(w.ctl<QListWidget>("lstRecordSelect")->count(), 1);
  op->clear();
  runQuery(w, "~Today");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, " No records to select");
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly | prompts::Information);
  EXPECT_EQ(w.ctl<QListWidget>("lstRecordSelect")->count(), 0);
}

TEST_F(PreviousRawDataTest, OpeningAgainListsEachFieldOnceAndTheChosenFieldIsShown) {
  for (int i = 1; i <= 3; ++i) addRecord(i, "x");
  frmGrid& w = grid();
  const int closedHeight = w.designSize().height();
  open(w);
  open(w);
  EXPECT_TRUE(w.ctl<QWidget>("fraPreviousRawData")->isHidden());
  EXPECT_EQ(w.PreviousRawDataHeight, 0);
  EXPECT_EQ(w.designSize().height(), closedHeight);
  open(w);
  EXPECT_EQ(w.PreviousRawDataHeight, 3200);
  EXPECT_GT(w.designSize().height(), closedHeight);
  auto* fields = w.ctl<QListWidget>("lstFieldSelect");
  const QStringList offered = items(fields);
  EXPECT_EQ(offered, c->fieldNames("~DemoQuery").mid(1));
  EXPECT_EQ(offered.count("Temp"), 1);

  // No field chosen: the dates; then the field chosen now.
  runQuery(w, "Data");
  EXPECT_EQ(items(w.ctl<QListWidget>("lstRecordSelect")),
            (QStringList{"2025-03-04 09:01:00", "2025-03-04 09:02:00", "2025-03-04 09:03:00"}));
  fields->setCurrentRow(int(offered.indexOf("Temp")));
  runQuery(w, "Data");
  EXPECT_EQ(items(w.ctl<QListWidget>("lstRecordSelect")), (QStringList{"21", "22", "23"}));
  EXPECT_EQ(w.SelectedField, "Temp");
}

TEST_F(PreviousRawDataTest, AStoredRecordReducesAsTheGridDid) {
  simulateDefaultGrid();
  frmGrid& w = grid();
  w.CalculateArrays();
  const GridWindowArrays direct = frmGrid::arrays;
  ASSERT_EQ(direct.rawAttenData.count(','), 2378);
  addRecord(1, "");
  addRecord(2, direct.rawAttenData.text());

  SensorLevel.redim(1, 1, 0, 1);
  ThisGrid.fnum = 1;
  ThisGrid.param = 3;
  frmGrid::arrays = GridWindowArrays{};
  QStringList statuses;
  QObject::connect(&w, &frmGrid::statusPrinted, [&](const QString& s) { statuses << s; });
  open(w);
  runQuery(w, "Data");
  clickRecord(w, 1);

  ASSERT_GE(statuses.size(), 3);
  EXPECT_EQ(statuses[0], "Getting previously saved rawdata from database");
  EXPECT_EQ(statuses[1], "Calculating Arrays");
  EXPECT_EQ(statuses.last(), "Finished Calculating Arrays");
  EXPECT_EQ(ThisGrid.param, 1);
  EXPECT_EQ(ThisGrid.fnum, 18);
  EXPECT_EQ(ThisGrid.gnum, 21);
  const GridWindowArrays& again = frmGrid::arrays;
  EXPECT_EQ(again.rawAttenData, direct.rawAttenData);
  for (int f = 1; f <= 18; ++f)
    for (int g = 1; g <= 21; ++g) {
      const GridPoint &a = direct.SensorLoss(f, g), &b = again.SensorLoss(f, g);
      EXPECT_NEAR(a.magnitude, b.magnitude, 0.1f + 1e-3f) << f << "," << g;
      EXPECT_NEAR(std::remainder(a.phase - b.phase, 360.0f), 0, 1.0f + 1e-3f) << f << "," << g;
      EXPECT_NEAR(a.SN, b.SN, 0.005f + 1e-4f);
      EXPECT_EQ(a.status, b.status) << f << "," << g;
      EXPECT_EQ(a.flags, b.flags);
      EXPECT_EQ(direct.ColloidLoss(f, g).status, again.ColloidLoss(f, g).status);
    }
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(PreviousRawDataTest, RefusedRecordsChangeNothing) {
  simulateDefaultGrid();  // the window holds 18 frequencies and 21 gaps
  const QString good = RawDataTextOf(SensorLevel, 18, 21);
  const struct {
    QVariant raw;
    const char* says;
  } cases[] = {
      {QVariant(QMetaType(QMetaType::QString)), "holds no raw data"},
      {"", "holds no raw data"},
      {"22,21,", "22 frequencies"},
      {"18,201,", "201 gaps"},
      {"08,03,1,2,3,4,5,6,", "holds 8 frequencies and 3 gaps, the grid window's lists hold 18 frequencies and 21 gaps"},
      {QString(good).replace(6, 1, "?"), "is not a number"},
  };
  for (int i = 0; i < int(std::size(cases)); ++i) addRecord(i, cases[i].raw);
  addRecord(40, good.section(',', 0, -14) + ",");  // the last two points short

  frmGrid& w = grid();
  open(w);
  runQuery(w, "Data");
  const Array2D<GridPoint> before = SensorLevel;
  const GridRecord grid = ThisGrid;
  for (int i = 0; i < int(std::size(cases)); ++i) {
    op->clear();
    clickRecord(w, i);
    ASSERT_EQ(op->asked().size(), 1u) << i;
    EXPECT_TRUE(op->asked()[0].text.contains(cases[i].says)) << op->asked()[0].text.toStdString();
    EXPECT_EQ(w.StatusText(), "Getting previously saved rawdata from database") << "nothing reduced";
    EXPECT_EQ(ThisGrid, grid);
    EXPECT_EQ(SensorLevel(17, 20).magnitude, before(17, 20).magnitude);
    EXPECT_EQ(SensorLevel.lbound(1), 1);
  }
  op->clear();
  clickRecord(w, int(std::size(cases)));
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(w.StatusText(), "Stored raw data reduced: 12 of its 2378 items were missing and read as 0");
  EXPECT_EQ(before(18, 21).status & GridStatus::NotMeasured, GridStatus::NotMeasured);
  EXPECT_EQ(SensorLevel(18, 21).status & GridStatus::NotMeasured, 0);
}

TEST_F(PreviousRawDataTest, TheCviFileSwitchWritesItsPreambleWhenTurnedOn) {
  QFile config(dataFolder() + "Electronics Unit Configuration.txt");
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("Unit 7\r\nBoard B\r\n");
  config.close();
  writeProgramFile("CVItest.csv", "old\r\n");
  frmGrid& w = grid();
  w.menu("mnuTWriteCviFile")->trigger();
  EXPECT_TRUE(w.menu("mnuTWriteCviFile")->isChecked());
  w.menu("mnuTWriteCviFile")->trigger();
  EXPECT_FALSE(w.menu("mnuTWriteCviFile")->isChecked());
  EXPECT_EQ(readProgramFile("CVItest.csv"),
            "old\r\n\r\n\r\n\r\nUnit 7\r\nBoard B\r\n\r\n" + CviTestHeader().toLatin1() + "\r\n");
  EXPECT_FALSE(QFile::exists(programFolder() + "cviTest.csv"));
}

}  // namespace
