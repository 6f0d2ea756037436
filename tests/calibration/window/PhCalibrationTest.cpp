// The pH probe calibration: the buffers' pH against temperature, the fit of the probe's
// constants from the complete rows, the window on a simulated probe with its own curvature,
// and the calibration in force kept in IC and "IC.dat" while the window is open.
#include <QComboBox>
#include <cmath>

#include "calibration/wizards/PhCalibration.h"
#include "calibration/wizards/ProbeWizardFixture.h"
#include "devices/daq/DaqReadings.h"
#include "devices/daq/DaqState.h"
#include "platform/Chart.h"
#include "platform/FlexGrid.h"
#include "platform/Prompts.h"

namespace {

// Checks the buffer tables and the fit as plain functions, then runs the pH window against a
// simulated board. A window test sets the pH at the simulated cell, lets some ticks pass and
// presses Measure for each row, then computes and ends with Save or Cancel. Three things are
// shared: constants 43 to 46 in IC, their copies in the file, and the NominalPhReadings flag,
// which is on while the window is open and makes the live box show the bare probe. Save replaces
// the constants in both places, while Cancel or closing the window keeps them, and each of these
// ways out turns the flag off.
TEST(BufferpH, FollowsTheTablesAndExtrapolatesBeyondThem) {
  // Known answers: the degree-5 least-squares polynomial through each table, solved exactly.
  const struct {
    const char* entry;
    float t;
    double pH;
    double tolerance;
  } cases[] = {
      {"pH 4.005 Phthalate", 25, 4.005023, 1e-5},
      {"pH 4.005 Phthalate", -5, 4.004121, 1e-5},
      {"pH 10.012 Carbonate", 25, 10.011646, 1e-5},
      {"pH 10.012 Carbonate", 60, 9.774045, 1e-5},
      {"pH 3.557 Tartrate", 10, 3.687, 1e-4},  // six points: through every one, extrapolated below 25 C
      {"pH 3.557 Tartrate", 40, 3.547, 1e-5},
      {"pH 9 Buffer", 25, 9.000855, 1e-5},
      {"pH 9 Buffer", 38, 8.909096, 1e-5},  // its own temperatures
      {"Other", 25, 0, 0},
      {"", 25, 0, 0},
      {"ph 4.005 phthalate", 25, 0, 0},  // the keys match exactly
  };
  for (const auto& c : cases) EXPECT_NEAR(phcal::BufferpH(c.entry, c.t), c.pH, c.tolerance) << c.entry << " at " << c.t;
  // The order of the entries matters as well as their number: the window tests below pick buffers
  // by position, such as 4 for phthalate.
  EXPECT_EQ(phcal::BufferEntries().size(), 15);
  EXPECT_EQ(phcal::BufferEntries().at(4), "pH 4.005 Phthalate");
  EXPECT_EQ(phcal::BufferEntries().at(14), "Other");
}

// Each row is a pair of texts, the buffer's pH and then the measured pH; a row with either one
// empty does not count.
TEST(ComputePhCalibration, FromNoneToFiveCompleteRows) {
  using Rows = std::vector<phcal::PhRow>;
  const struct {
    const char* name;
    Rows rows;
    // One less than the number of complete rows and at most 3, so five rows still give a cubic; -1
    // means there was nothing to fit.
    int degree;
    // The fitted buffer pH at a measured 7, less 7: the parabola passes through 7.10 there and
    // gives 0.100. When both rows measure 5.0000 the fit is flat at their mean, 5.505, and gives
    // -1.495.
    const char* offset;
    // The reciprocal of the fit's slope at a measured 7. Two rows from 4.50 to 9.50 against
    // buffers 4.00 to 10.00 have the slope 6 / 5 = 1.2, hence 0.833. A slope near zero, such as
    // 0.0001, gives no usable reciprocal and leaves "*".
    const char* response;
    // The square term of the fit about a measured 7. For the parabola's rows, three pH units to
    // either side, it is (3.80 + 11.30 - 2 * 7.10) / 18 = 0.0500.
    const char* second;
    const char* third;
  } cases[] = {
      {"no rows", {}, -1, "*", "*", "*", "*"},
      {"incomplete rows only", {{"4.01", ""}, {"", "7.0000"}, {"", ""}}, -1, "*", "*", "*", "*"},
      {"one row: the offset alone", {{"4.01", "4.2000"}}, 0, "-0.190", "*", "*", "*"},
      {"two rows, equal measured pH", {{"4.01", "5.0000"}, {"7.00", "5.0000"}}, 1, "-1.495", "*", "*", "*"},
      {"two rows: a straight line", {{"4.00", "4.5000"}, {"10.00", "9.5000"}}, 1, "0.000", "0.833", "*", "*"},
      {"three rows: a parabola", {{"3.80", "4.0000"}, {"7.10", "7.0000"}, {"11.30", "10.0000"}}, 2, "0.100", "0.800",
       "0.0500", "*"},
      {"four rows: the cubic through them",
       {{"4.01", "4.2000"}, {"7.00", "7.0500"}, {"9.18", "9.1000"}, {"10.01", "9.8800"}}, 3, "-0.053", "0.943",
       "0.0026", "-0.0005"},
      {"five rows: the least-squares cubic",
       {{"1.68", "1.9000"}, {"4.01", "4.2000"}, {"7.00", "7.0500"}, {"9.18", "9.1000"}, {"10.01", "9.8800"}}, 3,
       "-0.053", "0.943", "0.0026", "-0.0006"},
      {"an incomplete row between complete ones is skipped",
       {{"3.80", "4.0000"}, {"9.18", ""}, {"7.10", "7.0000"}, {"11.30", "10.0000"}}, 2, "0.100", "0.800", "0.0500",
       "*"},
      {"three rows of 7: no fit", {{"7.00", "7.0000"}, {"7.00", "7.0000"}, {"7.00", "7.0000"}}, 2, "0.000", "*",
       "0.0000", "*"},
      {"four rows of 7: no fit", Rows(4, {"7.00", "7.0000"}), 3, "0.000", "*", "0.0000", "0.0000"},
      {"a slope of 0.0001 leaves the response", {{"7.0000", "4.0000"}, {"7.0001", "5.0000"}}, 1, "0.000", "*", "*",
       "*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const phcal::PhCalibration r = phcal::ComputeCalibration(c.rows);
    EXPECT_EQ(r.degree, c.degree);
    EXPECT_EQ(r.offsetText, c.offset);
    EXPECT_EQ(r.responseText, c.response);
    EXPECT_EQ(r.secondText, c.second);
    EXPECT_EQ(r.thirdText, c.third);
    // A label of "*" stands for the neutral value that Save would store.
    if (QString(c.response) == "*") EXPECT_EQ(r.response, 1.0f);
    if (QString(c.second) == "*") EXPECT_EQ(r.second, 0.0f);
    if (QString(c.third) == "*") EXPECT_EQ(r.third, 0.0f);
    if (QString(c.offset) == "*") EXPECT_EQ(r.offset, 0.0f);
    // The chart gets one point for each complete row, so skipped rows leave no gap and no zero in
    // it.
    EXPECT_EQ(int(r.errors.size()), r.points);
  }
  // The error chart: at each buffer pH, the probe's error.
  const phcal::PhCalibration r = phcal::ComputeCalibration({{"4.01", "4.2000"}, {"7.00", "7.0500"}});
  // An assertion, because the lines after it index both points.
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_NEAR(r.errors[0].x(), 4.01, 1e-12);
  // The error is measured less buffer, 4.20 - 4.01 = 0.19, the opposite sign to the offset of
  // -0.190 that the same single row gives.
  EXPECT_NEAR(r.errors[0].y(), 0.19, 1e-12);
  EXPECT_NEAR(r.errors[1].y(), 0.05, 1e-12);
}

class PhCalibration : public ProbeWizardTest {
 protected:
  void SetUp() override {
    ProbeWizardTest::SetUp();
    // A calibration in force that is not the neutral one.
    IC(43) = 1.02f;
    IC(44) = 0.05f;
    IC(45) = 0.01f;
    IC(46) = -0.002f;
    // Puts the same constants in the file, so that inForce and inFile agree when a test starts and
    // a later difference must come from the window.
    WriteICFile();
  }
  // Valid only while the window is open: once Save or Cancel has unloaded it there is no window to
  // refer to.
  frmpHCalib& window() const { return *ui::Forms::loaded<frmpHCalib>(); }
  ui::FlexGrid& grid() const { return *window().grdpH(); }
  QString cell(int row, int col) const { return grid().TextMatrix(row, col); }
  // The order is response, offset, second and third, the same as in the window's NewpHConstants
  // and in the arguments of ConvertPh.
  std::array<float, 4> inForce() const { return {IC(43), IC(44), IC(45), IC(46)}; }
  std::array<float, 4> inFile() const { return {stored(43), stored(44), stored(45), stored(46)}; }
  // Opens the window; `temperature` answers its question (empty: Cancel).
  frmpHCalib& open(const QString& temperature = {}) {
    // The answer has to be queued before the menu is chosen, because the window asks for the
    // buffer temperature while it opens.
    op->answerText(temperature);
    choose("mnu_Main_Cal_pH");
    return window();
  }
  // The probe in a buffer at the cell's temperature, its reading settled, then "Measure pH ".
  void measure(int row, int entry) {
    // The row comes first, since both the buffer picked from the list and the Measure button act
    // on the grid's current row.
    grid().setRow(row);
    if (entry >= 0) window().cmbCalSample()->setCurrentIndex(entry);
    // The simulated cell is given the pH that the buffer really has at the cell's temperature, so
    // any difference in the reading comes from the simulated probe.
    board->cell().pH = phcal::BufferpH(phcal::BufferEntries().at(entry), float(board->cell().temperatureC));
    ticks(3);
    ui::press(window().cmdMeasure());
  }
};

TEST_F(PhCalibration, OpensWithThreeBuffersPresetAndTheNeutralLabels) {
  startReadings();
  frmpHCalib& w = open();
  EXPECT_TRUE(marked("mnu_Main_Cal_pH"));
  EXPECT_FALSE(calibrationMenuEnabled());
  const char* buffers[] = {"pH 4.005 Phthalate", "pH 7.000 Phosphate", "pH 10.012 Carbonate"};
  const char* pHs[] = {"4.01", "7.00", "10.01"};
  // Grid rows 0 and 1 are headers, so item 1 stands in row 2 and the item number is always the row
  // less one.
  for (int r = 2; r <= 4; ++r) {
    EXPECT_EQ(cell(r, 0), QString::number(r - 1));
    EXPECT_EQ(cell(r, 1), buffers[r - 2]);
    EXPECT_EQ(cell(r, 2), "25.0");
    EXPECT_EQ(cell(r, 3), pHs[r - 2]);
    EXPECT_EQ(cell(r, 4), "");
  }
  for (int r = 5; r <= 6; ++r) EXPECT_EQ(cell(r, 1) + cell(r, 2) + cell(r, 3), "");
  EXPECT_EQ(cell(0, 3) + " " + cell(1, 3), "NIST pH");
  EXPECT_EQ(grid().Row(), 2);
  EXPECT_EQ(w.cmbCalSample()->currentText(), "Select another buffer?");
  EXPECT_EQ(w.label("lblNewpHResponse")->text(), "*");
  // The old values come from the constants in force that SetUp wrote, the new ones start as "*"
  // until a calibration has been computed.
  EXPECT_EQ(w.label("lblOldpHResponse")->text(), "1.020");
  EXPECT_EQ(w.label("lblOldC3")->text(), "-0.0020");
  EXPECT_TRUE(w.cmdCompute()->isHidden());
  EXPECT_TRUE(w.cmdSave()->isHidden());
  EXPECT_TRUE(w.txtEdit()->isHidden());

  // A buffer picked for a row keeps its temperature; an empty row gets 25.0.
  grid().setTextMatrix(3, 2, "10.0");
  grid().setRow(3);
  w.cmbCalSample()->setCurrentIndex(2);
  // The row was set to 10.0 degrees just before, and the tartrate buffer's 3.687 at that
  // temperature shows as 3.69; at the preset 25.0 it would read lower.
  EXPECT_EQ(cell(3, 3), "3.69");
  grid().setRow(5);
  w.cmbCalSample()->setCurrentIndex(10);
  EXPECT_EQ(cell(5, 2), "25.0");
  EXPECT_EQ(cell(5, 3), "9.00");
}

TEST_F(PhCalibration, TheBufferTemperatureIsAskedUntilEmptyOrBetween10And50) {
  const struct {
    QStringList answers;
    // Counts the questions, refused answers included: 9, 51 and "warm" are each asked again and 10
    // is taken, which makes four.
    int asked;
    // "1" marks a temperature typed by the operator, shown in red; "0" means the box belongs to
    // the measured temperature.
    const char* tag;
    const char* text;
  } cases[] = {
      {{"9", "51", "warm", "10"}, 4, "1", "10"},
      {{"50"}, 1, "1", "50"},
      {{"22,5"}, 1, "1", "22,5"},
      {{"9", ""}, 2, "0", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.join("|").toStdString());
    // Starts each case with no recorded questions, since the count below is for this case alone.
    op->clear();
    for (const QString& a : c.answers) op->answerText(a);
    choose("mnu_Main_Cal_pH");
    ASSERT_EQ(int(op->asked().size()), c.asked);
    for (const prompts::Prompt& p : op->asked()) {
      EXPECT_EQ(p.title, "Buffer Temperature");
      EXPECT_EQ(p.defaultText, "22");
    }
    EXPECT_EQ(box("txtTemperature")->property("Tag").toString(), c.tag);
    EXPECT_EQ(letters(box("txtTemperature")), QString(c.tag) == "1" ? QColor(Qt::red) : QColor(Qt::black));
    // A comma is accepted as the decimal sign, and the text stays in the box just as it was typed.
    if (c.text) EXPECT_EQ(box("txtTemperature")->text(), c.text);
    // Cancel gives the measured temperature back.
    ui::press(window().cmdCancel());
    EXPECT_EQ(box("txtTemperature")->property("Tag").toString(), "0");
    EXPECT_EQ(letters(box("txtTemperature")), QColor(Qt::black));
  }
}

// The buffer-temperature box stands beside the wizard, at its top, not over its grid.
TEST_F(PhCalibration, TheBufferTemperatureBoxOpensBesideTheWizard) {
  frmpHCalib& w = open();
  ASSERT_EQ(op->asked().size(), 1u);
  const QRect placed = ui::twipsGeometry(&w);
  // The question's left edge is the wizard's right edge. Both are in twips, which is why the
  // geometry is read in that unit and not in pixels.
  EXPECT_EQ(op->asked()[0].xTwips, placed.x() + placed.width());
  EXPECT_EQ(op->asked()[0].yTwips, placed.y());
  EXPECT_GE(op->asked()[0].xTwips, 10680);
}

TEST_F(PhCalibration, FourBuffersOnAProbeWithItsOwnCurvatureMakeTheLiveBoxShowEachBuffersPh) {
  // All four constants differ from the neutral 1, 0, 0, 0, so a term left out of the fit or of the
  // conversion would show in the final readings.
  board->phResponse = 0.93;
  board->phOffset = 0.12;
  board->phSecond = 0.015;
  board->phThird = -0.003;
  board->noiseVolts = 2e-5;
  startReadings();
  const std::array<float, 4> before = inForce();
  frmpHCalib& w = open();
  // While the window is open the box shows the bare probe, and IC keeps the calibration in force.
  board->cell().pH = 9.5;
  ticks(3);
  // Converts the same voltage with the neutral constants, which is what the live box must show
  // while the window is open.
  const float nominal = ConvertPh(board->volts(1), live("txtTemperature"), 1, 0, 0, 0);
  EXPECT_NEAR(live("txtChem2"), nominal, 0.001);
  // Guards the check above it: if the bare probe happened to read right, nominal and calibrated
  // readings could not be told apart.
  EXPECT_GT(std::abs(live("txtChem2") - 9.5), 0.1) << "the bare probe reads off";
  EXPECT_EQ(inForce(), before);

  const int entries[] = {4, 7, 11, 12};  // phthalate, phosphate 7.000, borate, carbonate
  const int rows[] = {2, 3, 5, 4};
  // Borate goes into the empty row 5 before carbonate is measured in row 4, so the rows are not
  // filled from top to bottom.
  for (int i = 0; i < 4; ++i) measure(rows[i], entries[i]);
  EXPECT_FALSE(w.cmdCompute()->isHidden());
  ui::press(w.cmdCompute());
  EXPECT_FALSE(w.cmdSave()->isHidden());
  EXPECT_EQ(w.grapHError()->NumPoints(), 4);
  EXPECT_NEAR(w.NewpHConstants[0], 0.93, 0.01);
  ui::press(w.cmdSave());
  EXPECT_EQ(ui::Forms::loaded<frmpHCalib>(), nullptr);
  EXPECT_FALSE(marked("mnu_Main_Cal_pH"));
  EXPECT_TRUE(calibrationMenuEnabled());
  EXPECT_FALSE(NominalPhReadings());
  EXPECT_EQ(inForce(), (std::array<float, 4>{w.NewpHConstants}));
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(inFile()[size_t(k)], inForce()[size_t(k)], 1e-6);

  for (int entry : entries) {
    const float pH = phcal::BufferpH(phcal::BufferEntries().at(entry), float(board->cell().temperatureC));
    board->cell().pH = pH;
    ticks(3);
    // The real proof of the saved constants: each buffer's pH must come back from the raw voltage
    // through the new calibration, within a margin that leaves room for the simulated noise.
    EXPECT_NEAR(live("txtChem2"), pH, 0.006) << phcal::BufferEntries().at(entry).toStdString();
  }
}

TEST_F(PhCalibration, CancelLeavesTheCalibrationInForceAndGivesTheMeasuredTemperatureBack) {
  startReadings();
  const QByteArray file = readProgramFile("IC.dat");
  const std::array<float, 4> before = inForce();
  frmpHCalib& w = open("30");
  EXPECT_EQ(box("txtTemperature")->text(), "30");
  measure(2, 4);
  EXPECT_EQ(cell(2, 2), "30") << "the typed temperature stands for the measured one";
  measure(3, 7);
  // Computing first matters: new constants now exist, and Cancel has to discard them rather than
  // merely find nothing to save.
  ui::press(w.cmdCompute());
  ui::press(w.cmdCancel());
  EXPECT_EQ(ui::Forms::loaded<frmpHCalib>(), nullptr);
  EXPECT_EQ(inForce(), before);
  EXPECT_EQ(readProgramFile("IC.dat"), file);
  EXPECT_FALSE(NominalPhReadings());
  EXPECT_EQ(box("txtTemperature")->property("Tag").toString(), "0");
  // The live box shows the calibrated pH again.
  ticks(2);
  // The ticks just before let a new reading arrive after the window closed; the value still in the
  // box until then was converted with the neutral constants.
  const float calibrated = ConvertPh(board->volts(1), live("txtTemperature"), IC(43), IC(44), IC(45), IC(46));
  EXPECT_NEAR(live("txtChem2"), calibrated, 0.001);
}

TEST_F(PhCalibration, TheFileKeepsTheCalibrationInForceWhileTheWindowIsOpen) {
  const std::array<float, 4> before = inFile();
  open();
  // Another procedure writes the file meanwhile.
  WriteICFile();
  // WriteICFile stores what IC holds, so if the window had put neutral constants into IC to get
  // its bare readings, they would now be in the file.
  EXPECT_EQ(inFile(), before);
  ui::press(window().cmdCancel());
  EXPECT_EQ(inFile(), before);
}

TEST_F(PhCalibration, ASaveThatCannotWriteTheFileIsReportedAndLeavesTheWindowForAnother) {
  startReadings();
  const std::array<float, 4> before = inForce();
  frmpHCalib& w = open();
  // One buffer is enough to save with: it fixes the offset and leaves the other constants neutral.
  measure(2, 4);
  ui::press(w.cmdCompute());
  blockICFile(true);
  expectReports(1);
  ui::press(w.cmdSave());
  // The same window must still be there, not a reloaded one, as only this one holds the computed
  // constants.
  ASSERT_EQ(ui::Forms::loaded<frmpHCalib>(), &w);
  EXPECT_EQ(inForce(), before);
  // The window is still open after the failed save, so the live box must go on showing the bare
  // probe.
  EXPECT_TRUE(NominalPhReadings());
  blockICFile(false);
  // Pressed again without measuring or computing anew, which works because the failed save kept
  // the results.
  ui::press(w.cmdSave());
  EXPECT_EQ(ui::Forms::loaded<frmpHCalib>(), nullptr);
  EXPECT_NEAR(stored(44), w.NewpHConstants[1], 1e-6);
}

TEST_F(PhCalibration, EitherWindowClosedOtherwiseThanByItsButtonsActsAsCancel) {
  startReadings();
  const std::array<float, 4> before = inForce();
  choose("mnu_main_cal_temperature");
  ASSERT_TRUE(marked("mnu_main_cal_temperature"));
  IC(41) = 1.2f;  // as a check that accepted a response would leave it
  ui::Forms::loaded<frmCalTemp>()->close();
  EXPECT_EQ(ui::Forms::loaded<frmCalTemp>(), nullptr);
  EXPECT_EQ(IC(41), 1.0f);
  EXPECT_FALSE(marked("mnu_main_cal_temperature"));
  EXPECT_TRUE(calibrationMenuEnabled());

  open("30");
  ASSERT_TRUE(NominalPhReadings());
  // Closes the window without pressing Cancel; the constants, the flag, the menu and the
  // temperature box must all end as they would after Cancel.
  window().close();
  EXPECT_EQ(ui::Forms::loaded<frmpHCalib>(), nullptr);
  EXPECT_FALSE(NominalPhReadings());
  EXPECT_EQ(inForce(), before);
  EXPECT_FALSE(marked("mnu_Main_Cal_pH"));
  EXPECT_TRUE(calibrationMenuEnabled());
  EXPECT_EQ(box("txtTemperature")->property("Tag").toString(), "0");
}

TEST_F(PhCalibration, CalibrateGivesBackOnlyACellTheOperatorClicked) {
  startReadings();
  frmpHCalib& w = open();
  measure(3, 7);
  // Before any click the remembered cell is the header's corner: the current row stays.
  ui::press(w.cmdCompute());
  EXPECT_EQ(grid().Row(), 3);
  // Measure writes into the current row. Had the calibration moved the grid to the header, this
  // press would overwrite "Meas.Temp." in rows 0 and 1.
  ui::press(w.cmdMeasure());
  EXPECT_EQ(cell(0, 2) + cell(1, 2), "Meas.Temp.") << "no header written over";
  // A clicked cell is remembered, copied into the hidden edit box and given back.
  grid().setCurrentCell(4, 1);
  // Moving the current cell from code is not a click, so the handler is called directly to make
  // the window remember row 4, column 1.
  w.grdpH_Click();
  EXPECT_EQ(w.txtEdit()->text(), "pH 10.012 Carbonate");
  // Moves away from the clicked cell, so that finding row 4 after the calibration shows it was
  // given back and not just left there.
  grid().setRow(2);
  ui::press(w.cmdCompute());
  EXPECT_EQ(grid().Row(), 4);
  EXPECT_EQ(grid().Col(), 1);
  ui::press(w.cmdCancel());
}

TEST_F(PhCalibration, DeleteAsksWithTwoBlanksBeforeThePointAndClearsOnlyOnYes) {
  frmpHCalib& w = open();
  grid().setRow(4);
  op->clear();
  op->answer(prompts::No);
  ui::press(w.cmdDelete());
  ASSERT_EQ(op->asked().size(), 1u);
  // The question names the item, not the grid row: row 4 is item 3.
  EXPECT_EQ(op->asked()[0].text, " Are you sure you want to delete data for item  3");
  EXPECT_EQ(op->asked()[0].style, prompts::YesNo | prompts::Question);
  EXPECT_EQ(cell(4, 1), "pH 10.012 Carbonate");
  op->answer(prompts::Yes);
  ui::press(w.cmdDelete());
  EXPECT_EQ(cell(4, 1) + cell(4, 2) + cell(4, 3) + cell(4, 4), "");
  // Deleting clears the buffer, temperature and both pH cells but keeps the item number, so the
  // row can be filled again.
  EXPECT_EQ(cell(4, 0), "3");
  ui::press(w.cmdCancel());
}

}  // namespace
