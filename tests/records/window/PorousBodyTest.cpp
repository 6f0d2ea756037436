/*
 * Checks the porous-body mode from its arithmetic to its files. The free functions (porosity, pore
 * size, report lines, file names) are tested on plain values first. The window tests then follow
 * the operator's order: choose the quantity and the body, write a record, and let
 * run::AfterMeasurement evaluate it and store the result in that same row. The constants IC(176)
 * to IC(179) carry the supernate conductivity, the monolith constant, the void share and the
 * supernate temperature, and they are compared both in memory and in the constants file. Report
 * names tie the records to the report that lists them.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "db/DataAccess.h"
#include "db/Schema.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/PorousBody.h"
#include "records/RecordsTestSupport.h"
#include "support/FocusDriver.h"
#include "run/frmSetAfterMeasurement.h"
#include "state/run/GridArrays.h"

namespace {

using records::BodyKind;

TEST(Porosity, FromTheConductivityRatioWithTheBodysCorrection) {
  const struct {
    double conductivity;
    BodyKind body;
    float monolithConstant, voids;
    const char* text;
    bool voidsInvalid;
  } cases[] = {
      {1.0, BodyKind::Monolith, 0, 39, "100.0", false},   // as conductive as the supernate
      {0.25, BodyKind::Monolith, 0, 39, "33.3", false},
      {0.25, BodyKind::Monolith, 3.3f, 39, "30.0", false},
      {0.25, BodyKind::Sediment, 0, 30, "4.7", false},     // the voids between the particles taken off
      {0.25, BodyKind::Sediment, 0, 35, "33.3", true},     // voids above the measured porosity
      {0.5, BodyKind::Sediment, 0, 39, "34.4", false},
      {0.2, BodyKind::None, 5, 39, "27.3", false},         // neither kind chosen: no correction
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const records::PorosityResult r =
        records::PorosityFromConductivity({c.conductivity, 1.0f, c.body, c.monolithConstant, c.voids});
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.voidsInvalid, c.voidsInvalid);
  }
  // A supernate conductivity of 0 leaves no ratio to form, so the function throws instead of
  // returning a text.
  EXPECT_THROW(records::PorosityFromConductivity({0.5, 0.0f, BodyKind::Monolith, 0, 0}), rt::RuntimeError);
}

// The first three arguments are the coefficients of a0 + a1 x + a2 x², the fourth the target. x
// climbs in steps of 1 until the curve exceeds the target, and the result is the last x whose
// value lay below it, held between 1 and 10000.
TEST(PoreSize, TheLastStepBelowTheTarget) {
  EXPECT_EQ(records::PoreSizeSearch(0, 1, 0, 50), 49) << "y = 50 at 50 goes on, 51 ends it";
  EXPECT_EQ(records::PoreSizeSearch(100, 0, 0, 50), 1) << "exceeded at once";
  EXPECT_EQ(records::PoreSizeSearch(0, 0, 0, 1), 10000) << "never exceeded";
  EXPECT_EQ(records::PoreSizeSearch(0, 0, 1, 100), 9) << "81 < 100, 100 not below, 121 ends it";
}

// Keeps just the text of each item. How an item is written, quoted, bare or as a date, is checked
// through rt::WriteLine instead.
std::vector<QString> Texts(const std::vector<rt::Item>& line) {
  std::vector<QString> out;
  for (const rt::Item& i : line) out.push_back(i.text);
  return out;
}

// A record with a fixed date and temperature. The zeros given by default stand for a pore size and
// a zeta potential that were not measured.
records::ReportRecord Rec(QVariant wf, QVariant psm = 0, QVariant zp = 0) {
  return {QDateTime(QDate(2026, 3, 14), QTime(9, 5)), wf, psm, zp, 25.5f};
}

// The report is two heading lines, one line per record and three lines of statistics, 2 + 3 + 3 =
// 8 here. The average deviation of 10, 20 and 30 from their mean is (10 + 0 + 10) / 3 = 6.666667.
TEST(PorosityReport, AveragesAndSpreadsOfEachQuantity) {
  const auto lines = records::ReportLines("Sample 1", "Alumina", {Rec(10), Rec(20), Rec(30)});
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(Texts(lines[0]), std::vector<QString>({"Sample ID", "Sample 1", "Alumina"}));
  EXPECT_EQ(Texts(lines[1]),
            std::vector<QString>({"Measurement Date", "Porosity %", "Pore size nm", "Zeta potential mV", "Temperature C"}));
  // The date goes between # signs, the three quantities are quoted texts with a space in the
  // sign's place, and the temperature is a bare number.
  EXPECT_EQ(rt::WriteLine(lines[2]), "#2026-03-14 09:05:00#,\" 10\",\" 0\",\" 0\",25.5");
  EXPECT_EQ(Texts(lines[5]), std::vector<QString>({"Average", " 20", " 0", " 0"}));
  EXPECT_EQ(Texts(lines[6]), std::vector<QString>({"Ave.Abs.Dev.", " 6.666667", " 0", " 0"}));
  EXPECT_EQ(Texts(lines[7]), std::vector<QString>({"St.Deviation", " 4.714045", " 0", " 0"}));
}

// A record counts for one quantity. One with a zeta potential or a real pore size shows no
// porosity of its own.
TEST(PorosityReport, APoreSizeOfHalfIsNoneAndAZetaHidesThePorosity) {
  const auto lines = records::ReportLines("s", "m", {Rec(40, 0.5), Rec(50, 0, -20), Rec(60, 12, 0), Rec(QVariant())});
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(Texts(lines[2])[1], " 40") << "a pore size of 0.5 counts as none, so the porosity is taken";
  EXPECT_EQ(Texts(lines[2])[2], " 0");
  EXPECT_EQ(Texts(lines[3]), std::vector<QString>({"", " 0", " 0", "-20", ""}));
  EXPECT_EQ(Texts(lines[4])[2], " 12");
  EXPECT_EQ(Texts(lines[5])[1], " 0") << "a Null porosity is none";
  // Each average covers just the records that have the quantity: the porosity is 40 from the first
  // record alone, not 50 from 40 and 60.
  EXPECT_EQ(Texts(lines[6]), std::vector<QString>({"Average", " 40", " 12", "-20"}));
}

// Without records there is nothing to divide by, and the statistics still come out as full lines
// of zeros.
TEST(PorosityReport, AnEmptyTableGivesTheHeadingsAndZeros) {
  const auto lines = records::ReportLines("s", "m", {});
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(Texts(lines[i]).size(), 4u);
  EXPECT_EQ(Texts(lines[4]), std::vector<QString>({"St.Deviation", " 0", " 0", " 0"}));
}

// The name is the chemical's, then the time as yymmddHhmm and a "P": 3 March 2025, 9:05 gives
// 2503030905. A bare file name holds no separator, no drive colon and no "..", so a report name
// cannot lead out of its folder.
TEST(PorosityReport, NamesAndCopies) {
  EXPECT_EQ(records::PorousReportFileName("Alumina", QDateTime(QDate(2025, 3, 3), QTime(9, 5))),
            "Alumina - 2503030905P.csv");
  for (const char* good : {"Alumina - 2503030905P.csv", "a.csv"}) EXPECT_TRUE(records::IsBareFileName(good)) << good;
  for (const char* bad : {"", " ", "..", "../x.csv", "a/b.csv", "a\\b.csv", "c:x.csv", "x..csv"})
    EXPECT_FALSE(records::IsBareFileName(bad)) << bad;
}

class PorousBodyTest : public RecordsTest {
 protected:
  // Puts the window into the porous mode (gSampleMode 3) with an experiment to hang the records on
  // and a full set of default constants.
  void SetUp() override {
    RecordsTest::SetUp();
    db::InsertRow(database(), "Experiments", {"System ID", "Experiment Date"}, {1234, "2026-03-14 09:00:00"});
    setText("lblTimeExperimentStarted", "03/14/2026 9:00:10 AM");
    gSampleMode = 3;
    // With every constant in range the hand-over saves at once and asks nothing.
    IC = DefaultConstants();
    // Supernate 1 S/m, no monolith constant and voids of 39 percent, so the ratio equals the
    // conductivity a test sets unless it changes one of them.
    IC(176) = 1;
    IC(177) = 0;
    IC(178) = 39;
    w().ctl<QCheckBox>("chkRunTA")->setChecked(false);
  }
  QLabel* pbr(int i) { return w().ctl<QLabel>("lblPBR", i); }
  void choose(const char* name, int index) { w().ctl<QRadioButton>(name, index)->setChecked(true); }
  // Moves the clock on by a second, clicks the write button and returns the newest row. The row is
  // a copy from before the evaluation, and the table must hold at least one row by then.
  QSqlRecord writeRecord() {
    clk::SetNow(clk::Now().addSecs(1));
    w().ctl<QPushButton>("cmdWritedb")->click();
    return rows("Measurements").back();
  }
  QStringList asked() const {
    QStringList texts;
    for (const prompts::Prompt& p : op->asked()) texts << p.text;
    return texts;
  }
  // A porosity measurement of a sample of this conductivity, the supernate at 1 S/m.
  QSqlRecord porosity(double conductivity, int body) {
    // The choices come first, because choosing a quantity sets and clears boxes itself, among them
    // the supernate's.
    choose("optPorosityZetaSize", 0);
    choose("OptParticleMonolith", body);
    tick("chkConductivitySupernate");
    writeRecord();
    // Set after the record is written, so the evaluation reads this value and not one the writer
    // has put in the box.
    setText("txtConductivity", QString::number(conductivity));
    run::AfterMeasurement(true);
    // Read again, because the evaluation has changed the row since writeRecord() returned it.
    return rows("Measurements").back();
  }
};

// The ratio 0.25 gives 33.3 percent, and the monolith constant of 3.3 takes it to 30.0. Body 1 is
// the monolith, body 0 the sediment of particles.
TEST_F(PorousBodyTest, PorosityIsShownAndStoredInTheRecordJustWritten) {
  IC(177) = 3.3f;
  const QSqlRecord r = porosity(0.25, 1);
  EXPECT_EQ(text("txtPorosity"), "30.0");
  EXPECT_FLOAT_EQ(r.value("Weight_Fraction").toFloat(), 30.0f);
  EXPECT_TRUE(op->asked().empty());
}

// 33.3 percent of porosity cannot contain 35 percent of voids. The message is shown, and the
// uncorrected value is stored.
TEST_F(PorousBodyTest, SedimentVoidsAboveThePorosityAreRefusedAndThePorosityKept) {
  IC(178) = 35;
  const QSqlRecord r = porosity(0.25, 0);
  EXPECT_EQ(text("txtPorosity"), "33.3");
  EXPECT_EQ(asked(), QStringList{records::kVoidsInvalid});
  EXPECT_FLOAT_EQ(r.value("Weight_Fraction").toFloat(), 33.3f);
}

// Without a porosity of its own the record keeps the sample's weight fraction that the
// writer stored: the porosity box still holds an earlier or the default text.
TEST_F(PorousBodyTest, WithoutAPorosityMeasuredTheRecordKeepsTheSamplesWeightFraction) {
  // A value unlike the 12.5 in the porosity box, so the row shows which of the two was kept.
  gWeightFraction = 0.25f;
  struct Case {
    const char* name;
    bool conductivity, supernate;
    float supernateConductivity;  // 0: the porosity cannot be computed
    QString message;
  };
  for (const Case& c : {Case{"no supernate saved", true, false, 1, records::kNoSupernate},
                        Case{"conductivity not measured", false, true, 1, QString()},
                        Case{"supernate of 0 S/m", true, true, 0, QString()}}) {
    SCOPED_TRACE(c.name);
    op->clear();
    choose("optPorosityZetaSize", 0);
    tick("ChkConductivity", c.conductivity);
    tick("chkConductivitySupernate", c.supernate);
    IC(176) = c.supernateConductivity;
    setText("txtPorosity", "12.5");
    writeRecord();
    setText("txtConductivity", "0.5");
    // A supernate of 0 S/m makes the porosity calculation throw, which arrives as one report more
    // than the earlier rounds left.
    if (c.supernateConductivity == 0) expectReports(int(reports().size()) + 1);
    run::AfterMeasurement(true);
    EXPECT_EQ(asked().filter(records::kNoSupernate), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    const QSqlRecord r = rows("Measurements").back();
    EXPECT_FLOAT_EQ(r.value("Weight_Fraction").toFloat(), 0.25f) << "not the box's 12.5";
    EXPECT_TRUE(r.value("PSM").isNull());
  }
}

// Every record of the porous mode carries a report name, the start-up's until the chemical
// name gives one, and the report lists it by that name.
TEST_F(PorousBodyTest, APorousRecordCarriesTheReportNameTheReportListsItBy) {
  // Emptied so that the record has to take the start-up's form of the name, which is built from
  // the clock.
  PorousReportName.clear();
  const QSqlRecord r = porosity(0.5, 1);
  EXPECT_EQ(r.value("Us3").toString(), "2603140905") << "the start-up's name: the time as yymmddHhmm";
  EXPECT_EQ(records::PorousReportNames(gDatabasePath), QStringList{"2603140905"});
  const auto listed = records::PorousReportRecords(gDatabasePath, "2603140905");
  ASSERT_EQ(listed.size(), 1u);
  // 300 x 0.5 / 2.5 = 60, with a monolith constant of 0.
  EXPECT_FLOAT_EQ(listed[0].weightFraction.toFloat(), 60.0f) << "the porosity measured";

  setText("Chemical_Name", "Alumina");
  records::Chemical_Name_LostFocus();
  EXPECT_EQ(porosity(0.5, 1).value("Us3").toString(), "Alumina - 2603140905P.csv");
}

// The operator's way: the supernatant measured first, its conductivity saved, then the body.
TEST_F(PorousBodyTest, TheSupernatantsRecordIsKeptButNoPorosityOfTheReport) {
  PorousReportName.clear();
  gWeightFraction = 0.0999f;
  choose("optPorosityZetaSize", 0);
  choose("OptParticleMonolith", 1);
  tick("chkConductivitySupernate", false);
  writeRecord();
  setText("txtConductivity", "1");
  run::AfterMeasurement(true);
  // The reminder that no supernate is saved is the expected answer to this first record, whose
  // conductivity is that of the liquid itself.
  EXPECT_EQ(asked().filter(records::kNoSupernate).size(), 1);
  EXPECT_EQ(rows("Measurements").back().value("Us3").toString(), records::kSupernateKind + "2603140905")
      << "kept, under its own kind";
  tick("chkConductivitySupernate");
  writeRecord();
  setText("txtConductivity", "1");
  run::AfterMeasurement(true);

  EXPECT_EQ(count("Measurements"), 2);
  // The supernatant's row carries a prefix before the name, so the list holds the plain name once
  // and the report leaves that row out.
  EXPECT_EQ(records::PorousReportNames(gDatabasePath), QStringList{"2603140905"});
  // Opening the list fills it from the database and puts a name into the box, which the save below
  // then uses.
  records::cmbFilePorous_DropDown();
  records::cmdSaveReport_Click();
  QFile copy(QDir(records::PorosityReportCopyFolder()).filePath("2603140905.csv"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "the copy of a name without \".csv\" gains it";
  const QStringList lines = QString::fromUtf8(copy.readAll()).split("\r\n", Qt::SkipEmptyParts);
  // Two headings, one record and three lines of statistics. A second record line would mean that
  // the supernatant had been counted.
  ASSERT_EQ(lines.size(), 6) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines[2].contains("\" 100\"")) << lines[2].toStdString();
  EXPECT_EQ(lines[3], "\"Average\",\" 100\",\" 0\",\" 0\"");
  EXPECT_EQ(lines[5], "\"St.Deviation\",\" 0\",\" 0\",\" 0\"");
}

TEST_F(PorousBodyTest, WithoutANewRecordTheEvaluationShowsButStoresNothing) {
  choose("optPorosityZetaSize", 0);
  setText("txtPorosity", "12.5");
  const QSqlRecord earlier = writeRecord();
  tick("chkConductivitySupernate");
  setText("txtConductivity", "1");
  // false says that no new record was written. The newest row then belongs to an earlier
  // measurement, and the evaluation may not write into it.
  run::AfterMeasurement(false);
  EXPECT_EQ(text("txtPorosity"), "100.0");
  const QSqlRecord last = rows("Measurements").back();
  EXPECT_EQ(last.value("Weight_Fraction"), earlier.value("Weight_Fraction")) << "the earlier record is left alone";
  EXPECT_EQ(last.value("PSM"), earlier.value("PSM"));
}

// The target is the signal over the porosity, 500 / 10 = 50. A curve that starts at 100 exceeds it
// at once, which gives 1 nm and the message about the surface chemistry. A curve that stays at 0
// runs to the limit of 10000. Porosities of 0.5 and 100 lie outside the usable range and give 0
// with a message.
TEST_F(PorousBodyTest, PoreSizeFromTheSignalOverThePorosity) {
  struct Case {
    const char* porosity;
    float a0;
    const char* shown;
    float psm;
    QString message;
  };
  // An electroacoustic grid whose signal 500 the writer stores as "C1": 50 over a porosity of 10.
  m.Snum = 1;
  GridDef(1).param = GridParam::CVI;
  GridDef(1).fnum = 1;
  m.GridResults(1, 1).magnitude = 500;
  Freq.redim(1, 1);
  for (const Case& c : {Case{"10", 100, "1.0", 1, records::kSurfaceChemistry},
                        Case{"10", 0, "10000.0", 10000, QString()},
                        Case{"0.5", 0, "0", 0, records::kPorosityRange},
                        Case{"100", 0, "0", 0, records::kPorosityRange}}) {
    SCOPED_TRACE(c.porosity);
    op->clear();
    choose("optPorosityZetaSize", 1);
    setText("txtPorosity", c.porosity);
    // The three labels hold the coefficients of the calibration curve. With the other two at 0 the
    // curve is a constant, which leads to one of the two ends of the search.
    w().ctl<QLabel>("lblPorousA", 0)->setText(rt::StrSng(c.a0));
    for (int i : {1, 2}) w().ctl<QLabel>("lblPorousA", i)->setText(" 0");
    writeRecord();
    run::AfterMeasurement(true);
    EXPECT_EQ(pbr(5)->text(), c.shown);
    EXPECT_FLOAT_EQ(rows("Measurements").back().value("PSM").toFloat(), c.psm);
    EXPECT_EQ(asked(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
}

}  // namespace

namespace {

// Reads the constant from the file on disk, not from memory. Constant k stands at index k - 1, and
// -1 is returned when the file holds fewer values.
float StoredIC(int k) {
  const ConstantsFileContent content = ReadConstantsFile(ICFilePath());
  return int(content.values.size()) >= k ? content.values[size_t(k - 1)] : -1;
}

TEST_F(PorousBodyTest, TheVoidBoxStoresOnlyAValueInsideItsLimits) {
  // Taken before the refused entries, which must leave the file as it is and not just the constant
  // in memory.
  const float stored = StoredIC(178);
  // Too low, too high and no number at all: each one ends in the same message and the old 39 back
  // in the box.
  for (const char* refused : {"25", "45", "abc"}) {
    SCOPED_TRACE(refused);
    op->clear();
    setText("txtVoid", refused);
    records::txtVoid_LostFocus();
    EXPECT_EQ(asked(), QStringList{records::kVoidRange});
    EXPECT_EQ(text("txtVoid"), " 39") << "the constant shown back";
    EXPECT_EQ(IC(178), 39);
    EXPECT_EQ(StoredIC(178), stored);
  }
  op->clear();
  setText("txtVoid", "30");
  records::txtVoid_LostFocus();
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(IC(178), 30);
  EXPECT_EQ(StoredIC(178), 30) << "IC.dat rewritten";
  // The save writes the whole set of constants, so the supernate's value from SetUp has reached
  // the file too.
  EXPECT_EQ(StoredIC(176), 1);
}

TEST_F(PorousBodyTest, TheVoidBoxWritesItsConstantAndHandsItOverToTheEditor) {
  IC(41) = 5;  // another constant outside its limits: the editor opens for correction
  setText("txtVoid", "30");
  records::txtVoid_LostFocus();
  EXPECT_EQ(StoredIC(178), 30) << "the entry writes the file itself";
  int checks = 0;
  // Counts by title, since the entry may bring up other prompts besides the check of the
  // constants.
  for (const auto& p : op->asked()) checks += p.title == "Some Instrument Constants are incorrect";
  EXPECT_EQ(checks, 2);
  frmCalibration* editor = ui::Forms::loaded<frmCalibration>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isHidden());
  // The editor works on values of its own. If it did not receive the new 30, saving from it later
  // would put the old constant back.
  EXPECT_EQ(editor->workValue(178), 30);
}

TEST_F(PorousBodyTest, AConstantsFileThatCannotBeWrittenKeepsTheConstants) {
  QFile::remove(ICFilePath());
  // The file is removed first, because a folder cannot be made where a file of that name stands.
  ASSERT_TRUE(QDir().mkpath(ICFilePath()));  // a folder where the file should be
  expectReports(1);
  setText("txtVoid", "30");
  records::txtVoid_LostFocus();
  // The constant in memory stays at 39 as well, so memory and file do not drift apart after a
  // failed write.
  EXPECT_EQ(IC(178), 39);
  EXPECT_EQ(reports().at(0).procedureText, "frmExpProt.txtVoid_LostFocus");
}

// Yes stores the conductivity together with the temperature it was measured at, writes the file
// and ticks the supernate box, which lets the next porosity be computed. No changes nothing and
// says so.
TEST_F(PorousBodyTest, TheSupernateConductivityIsSavedOnYesOnly) {
  setText("txtConductivity", "0.75");
  setText("txtTemperature", "21.5");
  op->answer(prompts::No);
  records::SaveConductivitySupernate();
  EXPECT_EQ(IC(176), 1);
  EXPECT_EQ(asked().back(), "OK, Conductivity was not saved.");
  EXPECT_EQ(op->asked().front().title, "Null Ion Vibration Signal");

  op->clear();
  op->answer(prompts::Yes);
  records::SaveConductivitySupernate();
  EXPECT_EQ(IC(176), 0.75f);
  EXPECT_EQ(IC(179), 21.5f);
  EXPECT_TRUE(w().ctl<QCheckBox>("chkConductivitySupernate")->isChecked());
  EXPECT_EQ(pbr(11)->text(), " .75");
  EXPECT_EQ(StoredIC(176), 0.75f);
  EXPECT_EQ(asked().back(), "OK, the Conductivity of this medium was saved.");
}

// A missing value, a conductivity of 0 or 12 S/m and a temperature of 60 C are turned down before
// the question is asked. One value outside its limits is enough: in the last case the conductivity
// of 0.5 is fine, and yet it is not saved either.
TEST_F(PorousBodyTest, NoSupernateConductivityOrOneOutsideItsLimitsIsNotSaved) {
  const struct {
    const char* conductivity;
    const char* temperature;
    const char* says;
  } cases[] = {{"", "21.5", "No conductivity has been measured in this sample"},
               {"0", "21.5", "The measured value 0 S/m lies outside the limits of \"Porous material, Supernate "
                             "conductivity, S/m\", .001 to 10."},
               {"12", "21.5", "The measured value 12 S/m lies outside"},
               {"0.5", "60", "The measured value 60 C lies outside the limits of \"Porous material, T(C) supernate\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conductivity);
    op->clear();
    setText("txtConductivity", c.conductivity);
    setText("txtTemperature", c.temperature);
    records::SaveConductivitySupernate();
    ASSERT_EQ(op->asked().size(), 1u) << "no question, no constants editor";
    EXPECT_TRUE(op->asked()[0].text.startsWith(c.says)) << op->asked()[0].text.toStdString();
    EXPECT_TRUE(op->asked()[0].text.endsWith("Nothing was saved."));
    EXPECT_EQ(IC(176), 1);
    EXPECT_EQ(IC(179), DefaultConstants()(179));
    EXPECT_FALSE(w().ctl<QCheckBox>("chkConductivitySupernate")->isChecked());
  }
}

// The porosity is stored as a fraction in the material's "Anion Z", so 42.5 percent becomes 0.425.
// The row is found by the chosen material's name and not by what the data control Data1 last
// looked up.
TEST_F(PorousBodyTest, UpdatePorosityWritesOnlyTheChosenPorousMaterial) {
  MaterialRow water{"Water"};
  MaterialRow alumina{"Porous alumina"};
  alumina.rank = 7;
  alumina.freezing = 2000;
  alumina.boiling = 3000;
  twoPhase(water, alumina);
  setText("txtPorosity", "42.5");
  records::cmdUpdatePorosity_Click();
  // The name is passed as a parameter, so it needs no quoting in the statement.
  auto anionZ = [this](const char* name) {
    return database().scalar("SELECT \"Anion Z\" FROM Materials WHERE Name = ?", {name}).toDouble();
  };
  EXPECT_NEAR(anionZ("Porous alumina"), 0.425, 1e-6);
  EXPECT_TRUE(op->asked().empty());

  // The last name looked up is the medium's, or, after a restart, the data control holds no
  // row at all: the chosen material is stored all the same, and no other.
  for (const char* lookedUp : {"Water", "no such material"}) {
    SCOPED_TRACE(lookedUp);
    const dbaccess::MaterialQuery last = dbaccess::MaterialByNameQuery(lookedUp);
    // Points the data control at the medium's row, or at no row, to show that the update does not
    // write through it.
    Data1.setQuery(last.sql, last.params);
    Data1.refresh(gDatabasePath);
    setText("txtPorosity", "20");
    records::cmdUpdatePorosity_Click();
    EXPECT_TRUE(op->asked().empty());
    EXPECT_NEAR(anionZ("Porous alumina"), 0.2, 1e-6);
    EXPECT_EQ(anionZ("Water"), 0);
    // Back to 0.425, so the 0.2 of the next round has to come from its own click, and the refusals
    // below have a value to be compared with.
    database().exec("UPDATE Materials SET \"Anion Z\" = 0.425 WHERE Name = 'Porous alumina'");
  }

  // A box that holds no porosity, or a chosen material that is not porous, stores nothing
  // and says which.
  const struct {
    const char* porosity;
    const char* phase;
    const char* says;
  } refused[] = {{"abc", "Porous alumina", "\"abc\" is not one"},
                 {"120", "Porous alumina", "\"120\" is not one"},
                 {"30", " none", "\" none\" is not a porous material"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.porosity);
    op->clear();
    setText("txtPorosity", r.porosity);
    w().ctl<QComboBox>("phase_2")->setCurrentText(r.phase);
    records::cmdUpdatePorosity_Click();
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_TRUE(op->asked()[0].text.contains(r.says)) << op->asked()[0].text.toStdString();
    EXPECT_NEAR(anionZ("Porous alumina"), 0.425, 1e-6);
  }
}

TEST_F(PorousBodyTest, ReportNameListAndTheReportFileWithItsCopy) {
  // Two records named B, one named A, and three whose name is a space, Null or empty. The list
  // shows the two names once each, in alphabetical order, and none of the blank ones.
  const struct {
    const char* date;
    QVariant us3;
    double wf;
  } rowsIn[] = {{"2026-03-14 09:01:00", "B - 1P.csv", 10}, {"2026-03-14 09:02:00", "A - 1P.csv", 99},
                {"2026-03-14 09:03:00", "B - 1P.csv", 30}, {"2026-03-14 09:04:00", " ", 1},
                {"2026-03-14 09:05:00", QVariant(), 1},    {"2026-03-14 09:06:00", "", 1}};
  for (const auto& r : rowsIn)
    db::InsertRow(database(), "Measurements",
                  {"System ID", "Experiment Date", "Measurement Date", "Us3", "Weight_Fraction", "Temp"},
                  {1234, "2026-03-14 09:00:00", r.date, r.us3, r.wf, 25.0});
  records::cmbFilePorous_DropDown();
  EXPECT_EQ(entries("cmbFilePorous"), QStringList({"A - 1P.csv", "B - 1P.csv"}));
  EXPECT_EQ(text("cmbFilePorous"), "A - 1P.csv");

  // Selects "B - 1P.csv", whose two records (10 and 30) average 20. The 99 stored under the other
  // name must not enter.
  w().ctl<QComboBox>("cmbFilePorous")->setCurrentIndex(1);
  records::cmdSaveReport_Click();
  QFile copy(QDir(records::PorosityReportCopyFolder()).filePath("B - 1P.csv"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(copy.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[2], "#2026-03-14 09:01:00#,\" 10\",\" 0\",\" 0\",25");
  EXPECT_EQ(lines[4], "\"Average\",\" 20\",\" 0\",\" 0\"");
  EXPECT_TRUE(QFile::exists(records::PorosityReportPath()));

  op->clear();
  // The box can be edited, so a typed name may try to leave the folder. It is refused with one
  // message, and no file appears outside.
  w().ctl<QComboBox>("cmbFilePorous")->setCurrentText("../outside.csv");
  records::cmdSaveReport_Click();
  EXPECT_EQ(op->asked().size(), 1u) << "the name refused with a message";
  EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath("outside.csv")));
}

TEST_F(PorousBodyTest, ACopyThatCannotBeMadeIsReportedOnce) {
  // Makes a folder with the copy's name and another folder inside it, so it can be neither opened
  // as a file nor removed as an empty folder.
  QDir().mkpath(QDir(records::PorosityReportCopyFolder()).filePath("x.csv") + "/inside");
  w().ctl<QComboBox>("cmbFilePorous")->setCurrentText("x.csv");
  expectReports(1);
  records::cmdSaveReport_Click();
  EXPECT_EQ(reports().at(0).procedureText, "frmExpProt.cmdSaveReport_Click");
}

// The seconds are dropped: 9:05:40 gives 0905. Outside the porous mode the handler leaves the name
// alone, so "Silica" changes nothing.
TEST_F(PorousBodyTest, TheChemicalNameNamesTheReportInPorousModeOnly) {
  clk::SetNow(QDateTime(QDate(2025, 3, 3), QTime(9, 5, 40)));
  setText("Chemical_Name", "Alumina");
  records::Chemical_Name_LostFocus();
  EXPECT_EQ(PorousReportName, "Alumina - 2503030905P.csv");
  EXPECT_EQ(text("cmbFilePorous"), "Alumina - 2503030905P.csv");
  gSampleMode = 0;
  setText("Chemical_Name", "Silica");
  records::Chemical_Name_LostFocus();
  EXPECT_EQ(PorousReportName, "Alumina - 2503030905P.csv");
}

// Here the handler runs because the focus leaves the box, not by a direct call, so the wiring made
// by configureForm is tested along with it.
TEST_F(PorousBodyTest, LeavingTheChemicalNameShowsTheReportName) {
  clk::SetNow(QDateTime(QDate(2025, 3, 3), QTime(9, 5, 40)));
  w().configureForm();
  FocusDriver focus(w(), "cmbFilePorous");
  focus.fill("Chemical_Name", "Alumina");
  EXPECT_EQ(PorousReportName, "Alumina - 2503030905P.csv");
  EXPECT_EQ(text("cmbFilePorous"), "Alumina - 2503030905P.csv");

  // Left by a press on the report list's arrow: the press opens the list, which keeps the
  // name just made beside the stored ones.
  focus.enter("Chemical_Name");
  focus.type("Silica");
  clk::SetNow(QDateTime(QDate(2024, 6, 14), QTime(15, 30, 10)));
  QComboBox* list = w().ctl<QComboBox>("cmbFilePorous");
  // Four pixels in from the right edge at half height, which is where the arrow is. The press
  // takes the focus from the chemical name and opens the list in one go, so the new name must
  // survive the refill of the list.
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 4, list->height() / 2));
  list->hidePopup();
  EXPECT_EQ(PorousReportName, "Silica - 2406141530P.csv");
  EXPECT_EQ(text("cmbFilePorous"), "Silica - 2406141530P.csv");

  // A record written under a name the box does not show brings it into the box.
  w().ctl<QComboBox>("cmbFilePorous")->setEditText(" ");
  choose("optPorosityZetaSize", 0);
  tick("chkConductivitySupernate");
  writeRecord();
  setText("txtConductivity", "0.5");
  run::AfterMeasurement(true);
  EXPECT_EQ(text("cmbFilePorous"), "Silica - 2406141530P.csv");
}

// A refused entry brings one message and puts the old 10 back, and an empty box is refused like a
// wrong number. An accepted value is carried over to Weight_P_2.
TEST_F(PorousBodyTest, ThePorosityBoxTakesAPercentageOnly) {
  w().configureForm();
  FocusDriver focus(w(), "cmbFilePorous");
  setText("txtPorosity", "10");
  for (const char* typed : {"abc", "120", ""}) {
    SCOPED_TRACE(typed);
    op->clear();
    focus.fill("txtPorosity", typed);
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_TRUE(op->asked()[0].text.startsWith("The porosity")) << op->asked()[0].text.toStdString();
    EXPECT_TRUE(op->asked()[0].text.contains("a percentage from 0 to 100"));
    EXPECT_EQ(text("txtPorosity"), "10") << "the box keeps its value";
  }
  op->clear();
  focus.fill("txtPorosity", "42.5");
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(text("Weight_P_2"), "42.5");
}

// Choosing porosity (0) leaves the conductivity as the thing to measure, clears the attenuation
// and locks the CVI box. Choosing pore size (1) turns this round: CVI ticked, conductivity cleared
// and locked, and the supernate box cleared, so it has to be ticked after the choice and not
// before.
TEST_F(PorousBodyTest, TheChoicesSetWhatIsMeasured) {
  tick("ChkAttenuation");
  choose("optPorosityZetaSize", 0);
  EXPECT_FALSE(w().ctl<QCheckBox>("ChkAttenuation")->isChecked());
  EXPECT_FALSE(w().ctl<QCheckBox>("ChkCVp")->isEnabled());
  EXPECT_TRUE(w().ctl<QCheckBox>("ChkConductivity")->isChecked());
  EXPECT_EQ(pbr(5)->text(), "0");

  tick("chkConductivitySupernate");
  choose("optPorosityZetaSize", 1);
  EXPECT_TRUE(w().ctl<QCheckBox>("ChkCVp")->isChecked());
  EXPECT_FALSE(w().ctl<QCheckBox>("ChkConductivity")->isChecked());
  EXPECT_FALSE(w().ctl<QCheckBox>("ChkConductivity")->isEnabled());
  EXPECT_FALSE(w().ctl<QCheckBox>("chkConductivitySupernate")->isChecked());

  choose("OptParticleMonolith", 1);
  // A monolith has no voids between particles, so its choice sets the box to 0, and going back to
  // particles sets 40.
  EXPECT_EQ(text("txtVoid"), "0");
  choose("OptParticleMonolith", 0);
  EXPECT_EQ(text("txtVoid"), "40");

  setText("txtPorosity", "12.5");
  records::txtPorosity_LostFocus();
  EXPECT_EQ(text("Weight_P_2"), "12.5");
}

TEST_F(PorousBodyTest, TheZetaChoiceMeasuresAsASuspensionInThePorousMode) {
  MaterialRow water{"Water"};
  MaterialRow alumina{"Porous alumina"};
  alumina.rank = 7;
  alumina.freezing = 2000;
  alumina.boiling = 3000;
  alumina.anionZ = 0.4;
  alumina.densityCo = 4;
  twoPhase(water, alumina);
  setText("txtVoid", "40");
  setText("Weight_P_2", "");
  choose("optPorosityZetaSize", 2);
  // With 40 percent of voids and a porosity of 0.4 the skeleton takes 0.6 x 0.6 = 0.36 of the
  // volume. At density 4 against 1 for water this is 1.44 / (1.44 + 0.64) = 0.6923 of the weight,
  // and the medium has the remaining 30.77 percent.
  EXPECT_EQ(text("Weight_P_2"), "69.23") << "the skeleton's weight fraction in the sediment";
  EXPECT_EQ(text("Weight_P_M"), "30.77");
  EXPECT_EQ(gSampleMode, 3);
  EXPECT_EQ(w().ctl<QCheckBox>("ChkCVp")->text(), "SEI - for zeta potential");
  EXPECT_EQ(w().ctl<QLabel>("Label12")->text(), "Solid matrix");
  EXPECT_TRUE(w().ctl<QWidget>("FraApriori")->isHidden());
  // The tolerance of 15 twips is one pixel at 96 dots per inch.
  EXPECT_NEAR(ui::twipsGeometry(w().ctl<QWidget>("ChkAttenuation")).top(), 2500, 15);
}

// A choice made in another mode must not carry over: the form comes up in the porous mode with
// nothing selected, so the operator has to pick a quantity and the boxes for it get set.
TEST_F(PorousBodyTest, ThePorousModeShowsTheThreeChoicesNoneSelected) {
  gSampleMode = 0;
  w().configureForm();
  choose("optPorosityZetaSize", 1);
  gSampleMode = 3;
  w().configureForm();
  for (int i = 0; i < 3; ++i) {
    auto* option = w().ctl<QRadioButton>("optPorosityZetaSize", i);
    EXPECT_FALSE(option->isChecked()) << i;
    if (i != 1) EXPECT_FALSE(option->isHidden()) << i;  // some models hide "Pore size"
  }
}

}  // namespace
