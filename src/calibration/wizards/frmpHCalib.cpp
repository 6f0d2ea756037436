/*
 * Runs the pH probe calibration as a grid with one buffer per row, which the operator fills by
 * choosing buffers and measuring, and from which a fit gives four new constants. The handlers
 * share the grid's current row: choosing a buffer, measuring and deleting all act on it. The fit
 * reads its input back from the cell texts, so what is displayed is what is calibrated. Calibrate
 * must come before Save, whose button appears only when the new constants pass the gate's check.
 * Opening the window switches the live reading to nominal and may fix the temperature by hand, and
 * every way of closing undoes both.
 */
#include "calibration/wizards/frmpHCalib.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "calibration/ConstantsGate.h"
#include "calibration/CalibrationWindows.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/PhCalibration.h"
#include "calibration/wizards/WizardWindow.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "devices/daq/DaqState.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/FlexGrid.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "run/RunConsole.h"

namespace {

const QString kName = QStringLiteral("frmpHCalib");
constexpr MainMenu kItem = MainMenu::mnu_Main_Cal_pH;
// Sizes are in twips. The chart ends at 6240 + 4320 = 10560, which just fits the width, so
// widening it means raising kWidth as well.
constexpr int kWidth = 10680, kHeight = 5100;
// Rows 0 and 1 are the two header lines; rows 2 to 6 hold points 1 to 5, so a point's number is
// its row less 1.
constexpr int kRows = 7, kCols = 5, kFirstPoint = 2, kLastPoint = 6;
// The widths add up to 4300, within the 4380 the constructor gives the grid.
const int kColWidths[kCols] = {500, 1700, 600, 600, 900};
const char* const kHeader0[kCols] = {"Data", "Buffer", "Meas.", "NIST", "Meas."};
const char* const kHeader1[kCols] = {"point", "Used", "Temp.", "pH", "pH"};

using ui::SetLetters;

// The rows Save stores: response, offset, second and third derivative.
std::vector<icgate::Change> PhChanges(const std::array<float, 4>& c) {
  std::vector<icgate::Change> changes;
  // Relies on the four constants having consecutive indices in the order of the array: c[2], the
  // second derivative, goes to PhProbeResponse + 2. ComputeCalibration and Form_Load fill their
  // arrays in this same order.
  for (int k = 0; k < 4; ++k) changes.push_back({icx::PhProbeResponse + k, double(c[size_t(k)])});
  return changes;
}

QString TemperaturePrompt() {
  return QStringLiteral(
      "Enter temperature of pH buffer if you do not use measured temperature in chamber and then click OK.\n\n"
      "Click Cancel to use measured temperature in chamber");
}


}  // namespace

// Creates every control before anything is looked up, because the accessors below find controls by
// object name. Tool tips, colours and click handlers can therefore only follow build() and the
// creation of the grid and the chart.
frmpHCalib::frmpHCalib() : Form(kName) {
  using ui::Kind;
  wizard::StartWizardWindow(*this, "pH Calibration");
  build({
      {Kind::Label, "lblRawData", "Calibration raw data", 120, 120, 2520, 210},
      {Kind::ComboBox, "cmbCalSample", "", 120, 2340, 3000, 315},
      {Kind::TextBox, "txtEdit", "", 3240, 2340, 1200, 315},
      {Kind::CommandButton, "cmdMeasure", "Measure pH ", 4680, 360, 1335, 375},
      {Kind::CommandButton, "cmdDelete", "Delete buffer", 4680, 840, 1335, 375},
      {Kind::CommandButton, "cmdCompute", "Calibrate", 4680, 1320, 1335, 375},
      {Kind::CommandButton, "cmdSave", "Save", 4680, 1800, 1335, 375},
      {Kind::CommandButton, "cmdCancel", "Cancel", 4680, 2280, 1335, 375},
      {Kind::Frame, "Frame1", "Calibration Results", 120, 2820, 4320, 1800},
      {Kind::Label, "lblNewCaption", "New", 1800, 270, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblOldCaption", "Old", 3000, 270, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblOffset", "Offset", 120, 570, 1560, 210, -1, "Frame1"},
      {Kind::Label, "lblNewpHOffset", "*", 1800, 570, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblOldpHOffset", "", 3000, 570, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblResponse", "Response", 120, 870, 1560, 210, -1, "Frame1"},
      {Kind::Label, "lblNewpHResponse", "*", 1800, 870, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblOldpHResponse", "", 3000, 870, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblC2", "2nd derivative", 120, 1170, 1560, 210, -1, "Frame1"},
      {Kind::Label, "lblNewC2", "*", 1800, 1170, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblOldC2", "", 3000, 1170, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblC3", "3rd derivative", 120, 1470, 1560, 210, -1, "Frame1"},
      {Kind::Label, "lblNewC3", "*", 1800, 1470, 1080, 210, -1, "Frame1"},
      {Kind::Label, "lblOldC3", "", 3000, 1470, 1080, 210, -1, "Frame1"},
  });
  // The grid and the chart are created apart from the table above. Their parent, client(), owns
  // and deletes them, and the object names set here are the ones grdpH() and grapHError() search
  // for.
  auto* grid = new ui::FlexGrid(client());
  grid->setObjectName("grdpH");
  ui::setTwipsGeometry(grid, 120, 360, 4380, 1875);
  auto* chart = new ui::Chart(client());
  chart->setObjectName("grapHError");
  ui::setTwipsGeometry(chart, 6240, 360, 4320, 4260);

  SetLetters(label("lblRawData"), Qt::red);
  txtEdit()->hide();
  cmdCancel()->setToolTip("Press this button to abandon calibration");
  cmdMeasure()->setToolTip("Press this button to measure pH once pH probe is in correct buffer");
  cmdDelete()->setToolTip("Press this button to delete selected row of data from table");
  cmdCompute()->setToolTip("Press this button to calculate new calibration constants");
  cmdSave()->setToolTip("Press this button to save new calibration constants");
  cmbCalSample()->setToolTip("Select any row in table, and then select any pH buffer from this list.");
  chart->setToolTip("Graph shows error in pH probe versus actual pH");
  txtEdit()->setToolTip("Use this box to edit any value selected by cursor");
  label("lblOffset")->setToolTip("Offset pH value of probe, typically less than 0.5 pH units for good probe");
  label("lblResponse")
      ->setToolTip(
          "Relative response of pH probe compared to ideal pH probe. Goof pH probe should have response between 0.8 "
          "and 1.2 ");
  for (const char* name : {"lblC2", "lblC3"})
    label(name)->setToolTip("pH probes are never perfectly linear. 2nd and 3rd derivative are used to linearize actual probe");

  ui::onClick(cmbCalSample(), [this] { cmbCalSample_Click(); });
  ui::onClick(cmdMeasure(), [this] { cmdMeasure_Click(); });
  ui::onClick(cmdDelete(), [this] { cmdDelete_Click(); });
  ui::onClick(cmdCompute(), [this] { CmdCompute_Click(); });
  ui::onClick(cmdSave(), [this] { cmdSave_Click(); });
  ui::onClick(cmdCancel(), [this] { cmdCancel_Click(); });
  // The row and column the signal carries are dropped, as grdpH_Click reads the grid's own current
  // cell.
  QObject::connect(grid, &QTableWidget::cellClicked, this, [this, grid](int, int) {
    ui::runHandler(grid, [this] { grdpH_Click(); });
  });
}

// The accessors search by object name on each call and keep no pointers. A name changed in the
// constructor must be changed here too, or findChild gives null.
ui::FlexGrid* frmpHCalib::grdpH() const { return findChild<ui::FlexGrid*>("grdpH"); }
QComboBox* frmpHCalib::cmbCalSample() const { return ctl<QComboBox>("cmbCalSample"); }
QPushButton* frmpHCalib::cmdMeasure() const { return ctl<QPushButton>("cmdMeasure"); }
QPushButton* frmpHCalib::cmdDelete() const { return ctl<QPushButton>("cmdDelete"); }
QPushButton* frmpHCalib::cmdCompute() const { return ctl<QPushButton>("cmdCompute"); }
QPushButton* frmpHCalib::cmdSave() const { return ctl<QPushButton>("cmdSave"); }
QPushButton* frmpHCalib::cmdCancel() const { return ctl<QPushButton>("cmdCancel"); }
QLineEdit* frmpHCalib::txtEdit() const { return ctl<QLineEdit>("txtEdit"); }
ui::Chart* frmpHCalib::grapHError() const { return findChild<ui::Chart*>("grapHError"); }
QLabel* frmpHCalib::label(const char* name) const { return ctl<QLabel>(QString::fromLatin1(name)); }

// Prepares the window in a fixed order: the grid's shape, the buffer list, the preset rows, the
// old constants, and last the temperature question, which waits for the operator and so needs the
// buffers already on display.
void frmpHCalib::Form_Load() {
  const QDateTime now = clk::Now();
  setCaption("pH Calibration - " + rt::FormatDate(now, "Short Date") + "  " + rt::FormatDate(now, "Long Time"));
  // Places the window just below the main frame, or at the top of the screen when there is none.
  const int top = MainFrame() ? ui::twipsGeometry(MainFrame()).height() : 0;
  setTwipsGeometry(0, top, kWidth, kHeight);
  // Calibrate appears with the first measurement and Save with the first acceptable fit, which
  // keeps the operator to that order.
  cmdCompute()->hide();
  cmdSave()->hide();

  ui::FlexGrid* g = grdpH();
  g->setRows(kRows);
  g->setCols(kCols);
  g->setFixedRows(2);
  g->setFixedCols(1);
  for (int c = 0; c < kCols; ++c) {
    g->setColWidth(c, kColWidths[c]);
    g->setTextMatrix(0, c, kHeader0[c]);
    g->setTextMatrix(1, c, kHeader1[c]);
  }
  // Row 2 is labelled 1 and row 6 is labelled 5.
  for (int r = kFirstPoint; r <= kLastPoint; ++r) g->setTextMatrix(r, 0, QString::number(r - 1));

  QComboBox* list = cmbCalSample();
  {
    // The guard covers only the filling of the list. The presets below have to run outside its
    // scope, since they depend on cmbCalSample_Click being called.
    ui::InitGuard quiet(this);
    list->clear();
    list->addItems(phcal::BufferEntries());
    list->setCurrentIndex(-1);
    list->setEditText("Select buffer");
  }
  // Three buffers preset; each choice fills its row through the list's own handler.
  for (const auto& [row, entry] : {std::pair{2, 4}, std::pair{3, 7}, std::pair{4, 12}}) {
    // The row is set first because the handler writes into the current one: entry 4 goes to row 2,
    // entry 7 to row 3 and entry 12 to row 4. Rows 5 and 6 stay empty for the operator.
    g->setRow(row);
    list->setCurrentIndex(entry);
  }
  {
    // No entry chosen, so that any pick of the list, the last preset's too, fills a row.
    ui::InitGuard quiet(this);
    list->setCurrentIndex(-1);
    list->setEditText("Select another buffer?");
  }
  // The presets left the cursor on row 4; back on point 1, a Measure made before any click fills
  // the first row.
  g->setRow(2);

  label("lblOldpHOffset")->setText(rt::Format(double(IC(icx::PhProbeOffset)), "0.000"));
  label("lblOldpHResponse")->setText(rt::Format(double(IC(icx::PhProbeResponse)), "0.000"));
  label("lblOldC2")->setText(rt::Format(double(IC(icx::PhProbeSecondDeriv)), "0.0000"));
  label("lblOldC3")->setText(rt::Format(double(IC(icx::PhProbeThirdDeriv)), "0.0000"));
  // Response comes first here although the labels show the offset first; the order is that of
  // PhChanges.
  OldpHConstants = {IC(icx::PhProbeResponse), IC(icx::PhProbeOffset), IC(icx::PhProbeSecondDeriv),
                    IC(icx::PhProbeThirdDeriv)};
  // The live pH box shows the bare probe; IC keeps the calibration in force, so nothing that
  // writes "IC.dat" meanwhile can store neutral constants.
  SetNominalPhReadings(true);
  askBufferTemperature();
}

// Runs for every way of closing. After Save or Cancel, closeCalibration has already done the whole
// clean-up and set Closed, so only the harmless second switch back from nominal readings happens
// here.
void frmpHCalib::Form_Unload(bool&) {
  SetNominalPhReadings(false);
  // Closed otherwise than through Save or Cancel: as Cancel.
  if (Closed) return;
  measuredTemperatureBack();
  CloseCalibrationProcedure(kItem, CalibrationTag::Keep);
}

// Asks until the answer is empty or lies from 10 to 50 inclusive: 22 is taken, while 5 or 60
// brings the question back. OK on an emptied box counts as Cancel, because only the text is
// tested. An accepted answer is passed on as typed, not as the parsed number.
void frmpHCalib::askBufferTemperature() {
  QString answer;
  // Beside the wizard, at its top: over it, the box would hide the buffers it asks about. The
  // wizard is first where the screen lets it stand.
  ui::keepOnScreen(this);
  const QRect placed = ui::twipsGeometry(this);
  for (;;) {
    answer = prompts::InputBox(TemperaturePrompt(), "Buffer Temperature", "22", placed.x() + placed.width(), placed.y());
    if (answer.isEmpty()) break;
    const double t = rt::Val(answer);
    if (t >= 10 && t <= 50) break;
  }
  if (answer.isEmpty()) {
    measuredTemperatureBack();
    return;
  }
  run::EnterTemperatureByHand(answer);
}

// Called when the question is left empty and on every way of closing, so that a temperature
// entered by hand does not outlast the calibration.
void frmpHCalib::measuredTemperatureBack() { run::TemperatureFromProbe(); }

// Puts the chosen buffer into the current row and looks up its pH. A measured pH already in column
// 4 is left alone, so changing the buffer corrects a wrong choice without measuring again.
void frmpHCalib::cmbCalSample_Click() {
  ui::FlexGrid* g = grdpH();
  const int row = g->Row();
  g->setTextMatrix(row, 1, cmbCalSample()->currentText());
  // Only an empty cell gets the 25.0 default; a measured temperature survives a change of buffer.
  if (g->TextMatrix(row, 2).isEmpty()) g->setTextMatrix(row, 2, "25.0");
  const float pH = phcal::BufferpH(g->TextMatrix(row, 1), float(rt::Val(g->TextMatrix(row, 2))));
  // The fit later reads this text, so the tabulated pH enters the calibration with two decimals.
  g->setTextMatrix(row, 3, rt::Format(double(pH), "#0.00"));
}

// Copies the temperature and pH the main window shows into the current row, then looks the
// tabulated pH up again, since it depends on the temperature.
void frmpHCalib::cmdMeasure_Click() {
  ui::FlexGrid* g = grdpH();
  const int row = g->Row();
  // Has to be written before BufferpH is called, which takes the temperature from this cell. In
  // the other order the pH would belong to the previous temperature.
  g->setTextMatrix(row, 2, run::TemperatureText());
  g->setTextMatrix(row, 4, run::PHText());
  const float pH = phcal::BufferpH(g->TextMatrix(row, 1), float(rt::Val(g->TextMatrix(row, 2))));
  g->setTextMatrix(row, 3, rt::Format(double(pH), "#0.00"));
  cmdCompute()->show();
}

void frmpHCalib::cmdDelete_Click() {
  ui::FlexGrid* g = grdpH();
  const int row = g->Row();
  // Names the point by the number in column 0: row 4 is asked about as item 3.
  const int answer = prompts::MsgBox(" Are you sure you want to delete data for item " + rt::StrInt(row - 1),
                                     prompts::YesNo | prompts::Question);
  if (answer != prompts::Yes) return;
  // Column 0 keeps its point number, and the row is emptied, not removed, so the later points do
  // not move up. With its temperature gone, the next buffer chosen here starts at 25.0 again.
  for (int c = 1; c <= 4; ++c) g->setTextMatrix(row, c, QString());
}

void frmpHCalib::CmdCompute_Click() { ComputeCalibration(); }

// Hands the texts of all five points to the fit, then shows the result, draws the errors and
// decides whether Save is offered. It can be repeated after more measurements or deletions; each
// run replaces NewpHConstants.
void frmpHCalib::ComputeCalibration() {
  ui::FlexGrid* g = grdpH();
  std::vector<phcal::PhRow> rows;
  // Column 3 is the tabulated pH and column 4 the measured one. Unused points go along as empty
  // texts, so the vector has five entries whatever was measured.
  for (int r = kFirstPoint; r <= kLastPoint; ++r) rows.push_back({g->TextMatrix(r, 3), g->TextMatrix(r, 4)});
  // Only a cell the operator clicked is given back: before any click the remembered cell is
  // the header's corner, where a later Measure would write over the headers.
  if (EditRow >= g->FixedRows() && EditCol >= g->FixedCols()) {
    g->setRow(EditRow);
    g->setCol(EditCol);
  }
  const phcal::PhCalibration c = phcal::ComputeCalibration(rows);
  // Keeps the order PhChanges expects; swapping two values here would store them under each
  // other's constants.
  NewpHConstants = {c.response, c.offset, c.second, c.third};
  label("lblNewpHOffset")->setText(c.offsetText);
  label("lblNewpHResponse")->setText(c.responseText);
  label("lblNewC2")->setText(c.secondText);
  label("lblNewC3")->setText(c.thirdText);
  // With no usable point the chart keeps its previous drawing.
  if (c.points > 0) {
    ui::Chart* chart = grapHError();
    chart->setNumSets(1);
    chart->setNumPoints(c.points);
    // With automatic stepping off, the loop itself has to choose each point before giving its
    // values.
    chart->setAutoInc(0);
    chart->setThisSet(1);
    // The chart counts points from 1 and the errors are counted from 0: point 1 takes errors[0].
    for (int i = 1; i <= c.points; ++i) {
      chart->setThisPoint(i);
      chart->setXPosData(c.errors[size_t(i - 1)].x());
      chart->setGraphData(c.errors[size_t(i - 1)].y());
    }
    chart->setDrawMode(3);
  }
  // Buffers read alike fit a probe no instrument has: such constants are not offered.
  cmdSave()->setVisible(icgate::Check(PhChanges(NewpHConstants), caption()));
}

// Remembers the clicked cell so that ComputeCalibration can put the grid's cursor back on it.
void frmpHCalib::grdpH_Click() {
  ui::FlexGrid* g = grdpH();
  EditRow = g->Row();
  EditCol = g->Col();
  txtEdit()->setText(g->Text());
}

// Leaves the window in one of three ways: saved, it closes; refused by the gate, it stays with
// Save hidden until another Calibrate gives acceptable constants; failed otherwise, it stays with
// Save still there to try again.
void frmpHCalib::cmdSave_Click() {
  SetMainStatusText(" Modified Instrument Constants being saved");
  // A file that cannot be written keeps the calibration in force, in IC as in the file; the
  // window stays for another Save or a Cancel.
  const icgate::Outcome saved = icgate::Save(PhChanges(NewpHConstants), objectName(), "cmdSave_Click", caption());
  if (saved == icgate::Outcome::Refused) cmdSave()->hide();
  if (saved != icgate::Outcome::Saved) return;
  closeCalibration();
}

void frmpHCalib::cmdCancel_Click() { closeCalibration(); }

// The common end of Save and Cancel. It stores nothing itself: on the Save path the constants have
// already been written.
void frmpHCalib::closeCalibration() {
  // Set before unload(), which leads to Form_Unload; without it the calibration procedure would be
  // closed a second time there.
  Closed = true;
  measuredTemperatureBack();
  SetNominalPhReadings(false);
  CloseCalibrationProcedure(kItem, CalibrationTag::Keep);
  unload();
}
