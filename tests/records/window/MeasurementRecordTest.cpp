/*
 * Presses the main window's write button on prepared grids and checks the row that lands in
 * Measurements, field by field. The path is the same throughout: grid() fills the protocol and the
 * results, the clock is moved on, press() clicks and reads back the newest row. Around the plain
 * fields stand the cases where several writes meet in one column, the row number kept in N19, the
 * one-second key, and stores that fail or are refused. The state is global (m, IC, Freq, the
 * options, DataMeas), so a test that writes several records resets what the previous one left.
 */
#include <QDir>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "analysis/AnalysisState.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/OptionBits.h"
#include "db/Schema.h"
#include "platform/NumberForms.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/MeasurementRecord.h"
#include "records/RecordsTestSupport.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"
#include "state/run/RecordOutcome.h"
#include "state/run/TitDataRow.h"

namespace {

// The key of the experiment that SetUp stores. Measurement rows inserted by hand use the same text
// so that they belong to that experiment.
const QString kExperimentDate = "2026-03-14 09:00:00";

class MeasurementRowTest : public RecordsTest {
 protected:
  // Stores the experiment before anything is written, since a measurement copies its keys from
  // there and is refused without one. The four property boxes start unticked, and tick() blocks
  // their signals so that the protocol is not rebuilt over the grids a test sets by hand.
  void SetUp() override {
    RecordsTest::SetUp();
    db::InsertRow(database(), "Experiments", {"System ID", "Experiment Date"}, {1234, kExperimentDate});
    setText("lblTimeExperimentStarted", "03/14/2026 9:00:10 AM");
    m.MeasConditions.Temp = 25.004;
    m.MeasConditions.pH = 7.126;
    for (const char* box : {"ChkAttenuation", "ChkConductivity", "ChkCVp", "chkImpedance"}) tick(box, false);
  }

  // Grid i measures `param` at `fnum` frequencies; frequency n of it holds the values
  // base + n, base + n + 0.25, ... so every field tells where it came from.
  void grid(int i, int32_t param, int fnum, float base) {
    // Raises the grid count but does not lower it. A loop that wants fewer grids than the round
    // before sets m.Snum to 0 first.
    m.Snum = int16_t(std::max<int>(m.Snum, i));
    GridDef(i).param = param;
    GridDef(i).fnum = int16_t(fnum);
    GridDef(i).flo = 1 + base;
    GridDef(i).fhi = 100 + base;
    for (int n = 1; n <= fnum; ++n) {
      GridPoint& r = m.GridResults(n, i);
      r.magnitude = base + n;
      r.phase = base + n + 0.25f;
      r.SN = base + n + 0.5f;
      r.CGDelayOptimum = base + n + 0.75f;
      r.status = int16_t(n);
      r.flags = int16_t(2 * n);
    }
    Freq.redim(1, fnum);  // the grid measured last
  }
  // Clicks the button, which runs the writer to its end, and returns the row stored last. When the
  // press stores nothing, this is the row of an earlier press, or an empty record for an empty
  // table, so tests of a refused store compare counts as well.
  QSqlRecord press() {
    w().ctl<QPushButton>("cmdWritedb")->click();
    const auto all = rows("Measurements");
    return all.empty() ? QSqlRecord() : all.back();
  }
};

// Writes grids of 18 and 19 frequencies to show which source ends up in a shared column. Frequency
// 3 gives A3 = 3, N3 = 3.5, V3 = 3.25 shown as 3.3 and VN3 = 3.75 shown as 3.8. The online
// attenuation is written after the grid's series: with 19 frequencies VN19 would be 19.8 from the
// grid, yet it holds the last coefficient, 2.
TEST_F(MeasurementRowTest, AttenuationFillsItsSeriesAndTheLaterWritesWin) {
  OnlineAttenuation.redim(1, 19);
  // Ends up in VN15, and the four coefficients 0.5, 1, 1.5 and 2 in VN16 to VN19.
  OnlineAttenuation(15) = 0.875f;
  for (int i = 0; i < 4; ++i) OnlineAttenCoef(i) = 0.5f * float(i + 1);
  struct Case {
    int fnum;
    double n19;
  };
  for (const Case& c : {Case{18, 1}, Case{19, 19.5}}) {
    SCOPED_TRACE(c.fnum);
    m.Snum = 0;
    grid(1, GridParam::Attenuation, c.fnum, 0);
    // Gives each press a second of its own. Without it the writer would find the key taken and
    // move the record on by a second.
    clk::SetNow(clk::Now().addSecs(1));
    const QSqlRecord r = press();
    EXPECT_EQ(r.value("A3").toDouble(), 3);
    EXPECT_EQ(r.value("N3").toDouble(), 3.5);
    EXPECT_EQ(r.value("V3").toDouble(), 3.3) << "the sound speed as \"####0.0\" shows it";
    EXPECT_EQ(r.value("VN3").toDouble(), 3.8);
    EXPECT_EQ(r.value("N19").toDouble(), c.fnum == 19 ? c.n19 : double(count("Measurements")))
        << "the error of frequency 19, else the row's number";
    EXPECT_EQ(r.value("VN15").toFloat(), 0.875f);
    EXPECT_EQ(r.value("VN16").toDouble(), 0.5);
    EXPECT_EQ(r.value("VN19").toDouble(), 2);
    EXPECT_EQ(r.value("N_exp").toInt(), c.fnum);
    EXPECT_TRUE(r.value("A20").isNull());
    EXPECT_EQ(r.value("Temp").toDouble(), 25.0);
    EXPECT_EQ(r.value("pH").toFloat(), 7.13f);
    EXPECT_EQ(r.value("Rel").toString(), "000");
    EXPECT_EQ(r.value("Experiment Date").toString(), kExperimentDate);
    EXPECT_EQ(r.value("System ID").toDouble(), 1234);
    // From 9:00:10 to 9:05:31 the minute changes five times, so 5.00 is shown although 5.35
    // minutes have passed.
    EXPECT_EQ(TitDataRow(2), "5.00") << "minute boundaries passed since 9:00:10";
    EXPECT_EQ(TitDataRow(18), "3.0000");
    EXPECT_EQ(TitDataRow(4), "7.13");
    EXPECT_EQ(TitDataRow(3), "") << "no titration controller: E17 holds no value";
  }
  // The number is shown with a leading space, the place of the sign.
  EXPECT_EQ(text("lblMeasNumber"), " 2");
  EXPECT_EQ(text("measurement_date"), "03/14/2026 9:05:32 AM");
  EXPECT_EQ(text("experiment_date"), "03/14/2026 9:00:00 AM");
  EXPECT_EQ(DataMeas.field("Measurement Date").toString(), "2026-03-14 09:05:32") << "DataMeas shows the stored row";
}

// A titration controller with the boxes given (none: no controller), while it lives.
class GivenBoxes final : public records::TitrationBoxesOwner {
 public:
  // boxes_ is declared before replaced_ and is therefore set first, so this owner already holds
  // its boxes when it installs itself. The owner it replaces is kept for the destructor.
  explicit GivenBoxes(std::optional<records::TitrationBoxes> boxes)
      : boxes_(std::move(boxes)), replaced_(records::InstallTitrationBoxesOwner(this)) {}
  // Puts back the owner found at construction, so nested owners have to go in the reverse order of
  // their making.
  ~GivenBoxes() override { records::InstallTitrationBoxesOwner(replaced_); }
  std::optional<records::TitrationBoxes> boxes() override { return boxes_; }

 private:
  std::optional<records::TitrationBoxes> boxes_;
  records::TitrationBoxesOwner* replaced_;
};

// The boxes hold text, of which the leading number counts: " .5 meq" is stored as 0.5 in E18 and
// shown as "00.500" in the titration row.
TEST_F(MeasurementRowTest, TitrationFieldsComeFromTheControllersBoxes) {
  grid(1, GridParam::Attenuation, 3, 0);
  auto controller = std::make_unique<GivenBoxes>(records::TitrationBoxes{"7", " .5 meq", "100"});
  clk::SetNow(clk::Now().addSecs(1));
  QSqlRecord r = press();
  EXPECT_EQ(r.value("E17").toDouble(), 7);
  EXPECT_EQ(r.value("E18").toDouble(), 0.5);
  EXPECT_EQ(r.value("E19").toDouble(), 100);
  EXPECT_EQ(TitDataRow(3), "7.000");
  EXPECT_EQ(TitDataRow(9), "00.500");
  EXPECT_EQ(TitDataRow(10), "100.000");
  // A run without a controller in slot 4 leaves them as the new row has them.
  controller.reset();
  // Made after the old owner has gone. Assigned straight over it, the new one would install itself
  // first, and the old one's destructor would then put back the owner from before both.
  controller = std::make_unique<GivenBoxes>(std::nullopt);
  clk::SetNow(clk::Now().addSecs(1));
  r = press();
  EXPECT_TRUE(r.value("E17").isNull());
}

// N19 is the number of rows after the store, so it follows changes made behind the writer's back.
// After rows 1 and 2 a foreign row makes three, and the next record is 4.
TEST_F(MeasurementRowTest, RowNumberCountsTheRowsOthersStoredOrRemoved) {
  grid(1, GridParam::Attenuation, 3, 0);
  // Moves the clock by a second per record: the three records before the delete are dated
  // 09:05:31, :32 and :33.
  auto next = [&] {
    clk::SetNow(clk::Now().addSecs(1));
    return press().value("N19").toInt();
  };
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 2);
  db::InsertRow(database(), "Measurements", {"System ID", "Experiment Date", "Measurement Date"},
                {1234, kExperimentDate, "2026-03-14 08:00:00"});
  EXPECT_EQ(next(), 4);
  // Removes the foreign row and the record of 09:05:31. Two rows remain, so the next record is
  // number 3.
  database().exec("DELETE FROM Measurements WHERE \"Measurement Date\" < '2026-03-14 09:05:32'");
  EXPECT_EQ(next(), 3);
  EXPECT_EQ(text("lblMeasNumber"), " 3");
}

// The run start counts the rows when no count holds (the program's first run); the count
// holds for the first record only while nothing else changed the file in between.
TEST_F(MeasurementRowTest, TheRunStartsCountServesTheFirstRecordUnlessTheFileChangedSince) {
  // Two rows stand at the start of each round, so the record is number 3, or 4 after a foreign
  // insert, or 2 after a foreign delete.
  struct Case {
    const char* name;
    const char* between;  // a statement of another writer after the run start, or none
    int number;           // of the first record
  };
  const Case cases[] = {{"nothing between", nullptr, 3},
                        {"a row stored by another", "INSERT INTO Measurements (\"System ID\", \"Experiment Date\", "
                                                    "\"Measurement Date\") VALUES (1234, '2026-03-14 09:00:00', "
                                                    "'2026-03-14 07:00:00')",
                         4},
                        {"a row removed by another",
                         "DELETE FROM Measurements WHERE \"Measurement Date\" = '2026-03-14 08:00:00'", 2}};
  grid(1, GridParam::Attenuation, 3, 0);
  for (const char* when : {"2026-03-14 08:00:00", "2026-03-14 08:00:01"})
    db::InsertRow(database(), "Measurements", {"System ID", "Experiment Date", "Measurement Date"},
                  {1234, kExperimentDate, when});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the count of the round before, as if the program had just started.
    records::ResetMeasurementRecordState();
    // Read before the insert below, because the count may be carried across a commit only when
    // both ends of that commit are known.
    const std::optional<quint32> before = db::FileChangeCounter(gDatabasePath);
    db::InsertRow(database(), "Experiments", {"System ID", "Experiment Date"}, {4321, "2026-03-14 09:00:01"});
    // Tells the writer that the commit between the two counters left Measurements alone. A later
    // statement of another writer moves the file's counter past the second value, and the rows
    // have to be counted again.
    records::NoteCommitWithoutMeasurements(gDatabasePath, before, db::FileChangeCounter(gDatabasePath));
    if (c.between) database().exec(c.between);
    clk::SetNow(clk::Now().addSecs(1));
    EXPECT_EQ(press().value("N19").toInt(), c.number);
    // Back to the two rows of earlier experiments for the next case.
    database().exec("DELETE FROM Measurements WHERE \"Measurement Date\" > '2026-03-14 08:00:01' OR "
                    "\"Measurement Date\" < '2026-03-14 08:00:00'");
    // Takes away the experiment this round added, so the next round starts with the one from
    // SetUp.
    database().exec("DELETE FROM Experiments WHERE \"System ID\" = 4321");
    // Stores the 08:00:00 row again after the case that removed it, which the deletes above cannot
    // bring back.
    if (c.between && QString(c.between).startsWith("DELETE"))
      db::InsertRow(database(), "Measurements", {"System ID", "Experiment Date", "Measurement Date"},
                    {1234, kExperimentDate, "2026-03-14 08:00:00"});
  }
}

// Both properties share the V and VN columns. The CVI grid has 3 frequencies and overwrites
// indices 1 to 3 with its unrounded values (V2 = 102.5, VN3 = 103.75), while from index 4 on the
// attenuation values stand. VN15 stays 15.8 rather than the online 0.875, because Freq holds 3
// entries.
TEST_F(MeasurementRowTest, CviGridAfterAttenuationTakesTheLowIndicesOnly) {
  OnlineAttenuation.redim(1, 18);
  OnlineAttenuation(15) = 0.875f;
  grid(1, GridParam::Attenuation, 18, 0);
  grid(2, GridParam::CVI, 3, 100);
  const QSqlRecord r = press();
  EXPECT_EQ(r.value("V2").toDouble(), 102.5);
  EXPECT_EQ(r.value("VN3").toDouble(), 103.75);
  EXPECT_EQ(r.value("V4").toDouble(), 4.3) << "the attenuation grid's sound speed";
  EXPECT_EQ(r.value("VN15").toDouble(), 15.8) << "the grid measured last lists 3 frequencies";
  EXPECT_EQ(r.value("numfreq_c").toInt(), 3);
}

TEST_F(MeasurementRowTest, OfTwoGridsOfOneKindTheLaterIsWritten) {
  grid(1, GridParam::Attenuation, 5, 0);
  grid(2, GridParam::Attenuation, 5, 40);
  // 41 is base 40 plus frequency 1. The first grid would have given 1.
  EXPECT_EQ(press().value("A1").toDouble(), 41);
}

// IC(6) picks the layout. With 0 the CVI grid fills C1 to C4 with magnitudes. With 3 it fills C1
// to C5 with magnitudes and the columns up to C10 with phases, where C10 is the fifth phase, 5.25,
// rounded to 5.3.
TEST_F(MeasurementRowTest, CviMagnitudesAreNumbersAndSmallOnesAreRaisedToOne) {
  IC(6) = 0;
  grid(1, GridParam::CVI, 4, 0);
  m.GridResults(1, 1).magnitude = 2480;
  // Below 1, so the writer raises it. The checks below find the 1 in the row and in the grid
  // result itself, which means the write changes its input.
  m.GridResults(2, 1).magnitude = 0.4f;
  const QSqlRecord r = press();
  EXPECT_EQ(r.value("C1").toDouble(), 2480);
  EXPECT_EQ(database().scalar("SELECT typeof(C1) FROM Measurements").toString(), "real");
  EXPECT_EQ(r.value("C2").toDouble(), 1);
  EXPECT_EQ(m.GridResults(2, 1).magnitude, 1.0f);
  EXPECT_EQ(r.value("E1").toDouble(), 1.25);
  EXPECT_TRUE(r.value("C5").isNull()) << "layout A writes four magnitudes";
  // Layout B: five magnitudes and their phases.
  IC(6) = 3;
  clk::SetNow(clk::Now().addSecs(1));
  // Fills the grid anew with five frequencies and so replaces the 2480 and the raised 1.
  grid(1, GridParam::CVI, 5, 0);
  const QSqlRecord b = press();
  EXPECT_EQ(b.value("C5").toDouble(), 5);
  EXPECT_EQ(b.value("C10").toDouble(), 5.3);
  EXPECT_EQ(b.value("K17").toDouble(), 3);
}

// With the option on, C1 to C10 stay Null without a CVI grid, but K18 to K21 are written as 0
// without an impedance grid. With it off, the unmeasured attenuation series and K1 are written as
// 0, while C1 is not written and stays Null.
TEST_F(MeasurementRowTest, SaveNullClearsWhatWasNotMeasuredButTheImpedanceZeros) {
  gOptionsUser |= OptionBits::User::SaveNullIfNoData;
  grid(1, GridParam::Attenuation, 3, 0);
  const QSqlRecord r = press();
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(r.value(QString("C%1").arg(n)).isNull()) << n;
  for (int n = 18; n <= 21; ++n) {
    EXPECT_FALSE(r.value(QString("K%1").arg(n)).isNull()) << n;
    EXPECT_EQ(r.value(QString("K%1").arg(n)).toInt(), 0) << n;
  }
  EXPECT_TRUE(r.value("K1").isNull()) << "the conductivity box is empty";
  // Without an attenuation grid its series are cleared as well.
  m.Snum = 0;
  gOptionsUser &= ~OptionBits::User::SaveNullIfNoData;
  clk::SetNow(clk::Now().addSecs(1));
  const QSqlRecord z = press();
  EXPECT_EQ(z.value("A21").toInt(), 0);
  EXPECT_FALSE(z.value("VN21").isNull());
  EXPECT_EQ(z.value("K1").toInt(), 0);
  EXPECT_TRUE(z.value("C1").isNull()) << "without Save Null nothing is written there";
}

// A tag of "1" holds its display, so the writer leaves the box alone. The non-aqueous probe also
// keeps the conductivity box, but TxtDC follows its own tag and is emptied. The text "held" is a
// marker: if it survives the press, the writer did not touch the box.
TEST_F(MeasurementRowTest, ConductivityDisplaysFollowTheHoldTagsAndTheNonAqueousProbe) {
  IC(28) = 1;
  IC(50) = 0;
  struct Case {
    const char* conductivityTag;
    int nonAqueous;
    const char* dcTag;
    const char* box;
    const char* dc;
  };
  const Case cases[] = {{"0", 0, "0", "5.000E+0", ""},
                        {"1", 0, "1", "held", "33.3"},
                        {"0", 1, "0", "held", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2").arg(c.conductivityTag).arg(c.nonAqueous).toStdString());
    m.Snum = 0;
    grid(1, GridParam::Conductivity, 2, 0);
    m.GridResults(1, 1).magnitude = 5;
    m.GridResults(1, 1).phase = 0;
    setText("txtConductivity", "held");
    setText("TxtDC", "33.3");
    sample::SetTag(MainCtl::txtConductivity, c.conductivityTag);
    sample::SetTag(MainCtl::TxtDC, c.dcTag);
    gComponentStatus[6] = int16_t(c.nonAqueous);
    clk::SetNow(clk::Now().addSecs(1));
    press();
    EXPECT_EQ(text("txtConductivity"), c.box);
    EXPECT_EQ(text("TxtDC"), c.dc);
    EXPECT_EQ(text("lblK8"), "000.00");
  }
  m.GridResults(1, 1).phase = 30;
  // The last case left the non-aqueous flag at 1, which would keep "held" in the box, so the flag
  // is cleared along with the tag.
  sample::SetTag(MainCtl::txtConductivity, "0");
  gComponentStatus[6] = 0;
  clk::SetNow(clk::Now().addSecs(1));
  const QSqlRecord r = press();
  EXPECT_EQ(text("lblK8"), "030.00");
  EXPECT_EQ(text("lblK9"), "2.5000E+00") << "|5 sin 30 degrees|";
  // The in-phase part of the measured value: 5 cos 30 degrees = 4.330, against 5 for the phase of
  // 0 in the loop.
  EXPECT_EQ(text("txtConductivity"), "4.330E+0");
  EXPECT_FLOAT_EQ(r.value("K1").toFloat(), 4.33f);
  EXPECT_EQ(r.value("K8").toDouble(), 30);
  EXPECT_EQ(r.value("Rel").toString(), "002");
}

// Turns on as many sources as possible so that the columns are filled in one record, then asks the
// database for the type of each numeric one. SQLite keeps a text it cannot convert as text, even
// in a numeric column, so a formatted value that is no plain number would show up here.
TEST_F(MeasurementRowTest, EveryPropertyMeasuredStoresNumbersInEveryNumericColumn) {
  gOptionsUser |= OptionBits::User::CalculateWfrFromZp | OptionBits::User::SaveRawAttenuationData;
  IC(6) = 0;
  IC(161) = -38.25f;
  IC(164) = 0.1234f;
  for (const char* box : {"ChkAttenuation", "ChkCVp", "chkImpedance"}) tick(box);
  grid(1, GridParam::Attenuation, 21, 0);
  grid(2, GridParam::CVI, 4, 2000);
  grid(3, GridParam::Conductivity, 1, 0);
  grid(4, GridParam::Impedance, 1, 7);
  m.RawDataText = "1,2,3,";
  w().ctl<QWidget>("Weight_P_3")->show();
  setText("txtAprioriMeanSize", "0.3");
  gSampleMode = 3;
  PorousReportName = "2603140905";
  MyAnalysisString = "lognormal";
  gParticleDensity = 2650;
  gWeightFraction = 0.1f;
  const QSqlRecord r = press();
  EXPECT_EQ(r.value("Rel").toString(), "015");
  EXPECT_EQ(r.value("Us3").toString(), "2603140905");
  EXPECT_EQ(r.value("AnalysisProtocol").toString(), "lognormal");
  EXPECT_EQ(r.value("RawData").toString(), "1,2,3,");
  EXPECT_EQ(r.value("PSM_1").toDouble(), 0.3);
  // Index 15 of the 21-frequency grid would give 15.3. The constant -38.25 is written later and
  // stands, rounded to one decimal.
  EXPECT_EQ(r.value("V15").toDouble(), -38.3);
  EXPECT_EQ(r.value("V18").toDouble(), 0.1234);
  EXPECT_EQ(r.value("K18").toDouble(), 8);
  EXPECT_EQ(r.value("K21").toInt(), 2);
  EXPECT_EQ(r.value("Weight_Fraction").toFloat(), 0.1f);
  EXPECT_EQ(r.value("C1").toDouble(), 2001);

  QStringList numeric;
  // The list comes from the schema, so a numeric column added there is checked without a change
  // here.
  for (const dbschema::Field& f : dbschema::MeasurementsTable().fields)
    if (f.kind == dbschema::Kind::Single || f.kind == dbschema::Kind::Double || f.kind == dbschema::Kind::Integer)
      numeric << f.name;
  for (const QString& f : numeric)
    EXPECT_NE(database().scalar("SELECT typeof(" + db::Quote(f) + ") FROM Measurements").toString(), "text") << f.toStdString();
}

// Three attempts each leave a report from add_record, and the button's handler adds a fourth when
// the last one fails. The new row must also be given up, or DataMeas would stay in its adding
// state.
TEST_F(MeasurementRowTest, StoreThatKeepsFailingIsTriedThreeTimesAndLeavesNoRow) {
  database().exec("DELETE FROM Experiments");
  // No experiment: the row's keys cannot be copied, and the store is refused.
  expectReports(4);
  const QSqlRecord r = press();
  EXPECT_TRUE(r.isEmpty());
  std::vector<QString> procedures;
  for (const ErrorReportInfo& i : reports()) procedures.push_back(i.procedureText);
  EXPECT_EQ(procedures, (std::vector<QString>{"frmExpProt.add_record", "frmExpProt.add_record", "frmExpProt.add_record",
                                   ".cmdWritedb_Click"}));
  int boxes = 0;
  // Counts just the error boxes, because other prompts may stand in the same list.
  for (const prompts::Prompt& p : op->asked()) boxes += p.text.startsWith("ERROR ") ? 1 : 0;
  EXPECT_EQ(boxes, records::kWriterAttempts - 1) << "a box after each failing attempt but the last";
  EXPECT_FALSE(DataMeas.adding());
}

// The Measurement Date is a key with whole seconds. The second press finds 09:05:30 taken and
// waits for 09:05:31, so neither record is lost or overwritten.
TEST_F(MeasurementRowTest, TwoRecordsInOneSecondBothStandTheLaterOneSecondOn) {
  grid(1, GridParam::Attenuation, 3, 0);
  press();
  press();  // the program clock has not moved: the same second
  const auto all = rows("Measurements");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].value("Measurement Date").toString(), "2026-03-14 09:05:30");
  EXPECT_EQ(all[1].value("Measurement Date").toString(), "2026-03-14 09:05:31") << "the key keeps its form";
  EXPECT_GE(clk::Now(), QDateTime(QDate(2026, 3, 14), QTime(9, 5, 31))) << "waited for on the program clock";
  EXPECT_EQ(text("measurement_date"), "03/14/2026 9:05:31 AM");
  EXPECT_EQ(all[1].value("N19").toInt(), 2);
  EXPECT_TRUE(reports().empty());
}

// The pair of 0 and 999 means that no speed was found. It must not be stored as a speed of 0,
// which would pass for a measured value.
TEST_F(MeasurementRowTest, AGridWithoutASoundSpeedOfItsOwnLeavesV1AndVN1Null) {
  grid(1, GridParam::Attenuation, 3, 0);
  m.GridResults(1, 1).phase = 0;  // the reduction's "none": 0 m/s with error 999
  m.GridResults(1, 1).CGDelayOptimum = 999;
  const QSqlRecord r = press();
  EXPECT_TRUE(r.value("V1").isNull());
  EXPECT_TRUE(r.value("VN1").isNull());
  EXPECT_EQ(r.value("A1").toDouble(), 1) << "the attenuation is the grid's all the same";
  EXPECT_EQ(r.value("V2").toDouble(), 2.3);
}

// Every frequency as V1: its own speed and error where it has one, Null where the reduction
// left its "none" (0 m/s, 999), whatever the frequency.
TEST_F(MeasurementRowTest, EveryFrequencyWithoutASoundSpeedOfItsOwnLeavesItsVAndVNNull) {
  grid(1, GridParam::Attenuation, 6, 0);
  struct {
    int n;
    float speed, error;
    bool stored;
  } cases[] = {{2, 0, 999, false},
               {3, 1480.25f, 999, false},
               {4, 0, 2.5f, false},
               {5, 1502.5f, 3.25f, true},
               {6, 1.0f, 998.9f, true}};
  for (const auto& c : cases) {
    // Replaces the speed and error from grid() for this frequency alone. Frequency 1 keeps its
    // 1.25, which is the 1.3 checked at the end.
    m.GridResults(c.n, 1).phase = c.speed;
    m.GridResults(c.n, 1).CGDelayOptimum = c.error;
  }
  const QSqlRecord r = press();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const QVariant v = r.value(QString("V%1").arg(c.n)), vn = r.value(QString("VN%1").arg(c.n));
    // Either half of the pair is enough to leave both fields Null: 1480.25 with error 999 is not
    // stored, nor is speed 0 with error 2.5. The last case, 1.0 with 998.9, lies just inside and
    // is stored.
    EXPECT_EQ(v.isNull(), !c.stored);
    EXPECT_EQ(vn.isNull(), !c.stored);
    if (c.stored) {
      EXPECT_EQ(v.toDouble(), rt::Val(rt::Format(double(c.speed), "####0.0")));
      EXPECT_EQ(vn.toDouble(), rt::Val(rt::Format(double(c.error), "####0.0")));
    }
    EXPECT_EQ(r.value(QString("A%1").arg(c.n)).toDouble(), c.n) << "the attenuation is the grid's all the same";
  }
  EXPECT_EQ(r.value("V1").toDouble(), 1.3);
}

// A database that cannot take the record: one message in the operator's words, no error
// boxes, the record given up and the earlier ones whole.
TEST_F(MeasurementRowTest, ARecordTheDatabaseCannotTakeIsNamedOnceAndGivenUp) {
  // Each case gives a way to block the store, the way to lift it, and the end of the sentence the
  // operator reads.
  struct Case {
    const char* name;
    std::function<void()> block, unblock;
    QString why;
  };
  const Case cases[] = {
      {"full disk",
       [&] {
         // Leaves no page free, so the failure comes from the size of the record and not from a
         // missing table or key.
         fillTheDisk();
         MyAnalysisString = QString(20000, 'p');  // a record of several pages
       },
       [] { db::SetPageLimit(0); }, " is full."},
      // Another program writing to the file holds it past the wait for it.
      {"locked file", [&] { database().exec("BEGIN IMMEDIATE"); }, [&] { database().exec("ROLLBACK"); },
       " is locked by another program."},
  };
  grid(1, GridParam::Attenuation, 3, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    op->clear();
    clk::SetNow(clk::Now().addSecs(1));
    // A record that goes through first. It is compared field by field after the refusal, to show
    // that the failed store changed nothing in it.
    const QSqlRecord earlier = press();
    ASSERT_TRUE(run::RecordStored());
    const int stored = count("Measurements");
    c.block();
    clk::SetNow(clk::Now().addSecs(1));
    // Clicked without press(), because the block has to be lifted before the table is read.
    w().ctl<QPushButton>("cmdWritedb")->click();
    c.unblock();
    EXPECT_FALSE(run::RecordStored());
    // Sets a database that refuses the record apart from an ordinary failure, which is tried again
    // and shows an error box after an attempt.
    EXPECT_TRUE(run::RecordStoreRefused());
    ASSERT_EQ(op->asked().size(), 1u) << "one message, no error box after each attempt";
    const QString message = op->asked().back().text;
    EXPECT_TRUE(message.startsWith("The measurement of " + text("measurement_date") + " could not be stored: "))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(gDatabasePath) + c.why)) << message.toStdString();
    EXPECT_TRUE(message.contains("Measuring stops here."));
    EXPECT_TRUE(reports().empty());
    EXPECT_FALSE(DataMeas.adding());
    EXPECT_EQ(count("Measurements"), stored);
    EXPECT_TRUE(db::IntegrityCheck(gDatabasePath));
    // The refused record must not have left a row of its own, so the newest one is still the
    // record stored before the block.
    const QSqlRecord last = rows("Measurements").back();
    for (int i = 0; i < earlier.count(); ++i) EXPECT_EQ(last.value(i), earlier.value(i)) << earlier.fieldName(i).toStdString();
    // The next press that the database takes is stored as ever.
    clk::SetNow(clk::Now().addSecs(1));
    // A store that succeeds also takes back the refused state, so one full disk does not mark the
    // records that follow.
    press();
    EXPECT_FALSE(run::RecordStoreRefused());
    EXPECT_EQ(count("Measurements"), stored + 1);
  }
}

}  // namespace
