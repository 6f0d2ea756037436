/*
 * Builds the main window from tables of controls and menus, then connects its menu items, tool
 * bar, status bar and data controls to the parts of the program that act on them. The constructor
 * must run in order: the tables are built first, the Prepare calls and handler tables then work on
 * the finished controls, and a last pass disables the menu items that got no handler. Menu
 * handlers go through wire, whose record of names hasAction reads in that pass. Form_Load hands
 * the built window to RunStartup, and later callers reach controls by name through setItemVisible,
 * itemVisible and dataControl.
 */
#include "main/frmExpProt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "devices/motion/frmMotor.h"
#include "devices/temperature/FrmTempContr.h"
#include "main/CalibrationMenu.h"
#include "main/frmExpProtControlAvailability.h"
#include "main/HelpMenu.h"
#include "main/NonAqProbeWiring.h"
#include "main/frmExpProtShutdown.h"
#include "main/Startup.h"
#include "main/frmAbout.h"
#include "main/frmInstrumentStatus.h"
#include "main/frmLogin.h"
#include "main/frmOptions.h"
#include "platform/Events.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/AprioriSize.h"
#include "protocol/FrmMeasProt.h"
#include "state/protocol/MeasurementProtocol.h"
#include "protocol/frmSet.h"
#include "records/MeasurementRecord.h"
#include "records/PorousBody.h"
#include "records/RecordsState.h"
#include "run/frmSetAfterMeasurement.h"
#include "run/control/RunControl.h"
#include "records/ProcedureFiles.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleFrameLayout.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

using ui::Kind;

// A caption shown and hidden with the box it names, whoever shows or hides the box.
class CaptionFollowsBox : public QObject {
 public:
  // The filter is a child of the box and is deleted with it, so callers create it with new and
  // keep no pointer. The caption takes the box's present state here, because the filter hears only
  // later changes. isHidden is used since isVisible would be false for any box in a window not yet
  // shown.
  CaptionFollowsBox(QWidget* box, QWidget* caption) : QObject(box), caption_(caption) {
    box->installEventFilter(this);
    caption_->setVisible(!box->isHidden());
  }
  bool eventFilter(QObject*, QEvent* e) override {
    // The ToParent events report a change of the box's own show state. Plain Show and Hide events
    // also arrive when a parent frame or the window changes, which should leave the caption's own
    // state alone.
    if (e->type() == QEvent::ShowToParent) caption_->show();
    if (e->type() == QEvent::HideToParent) caption_->hide();
    // False lets the event go on to the box; the filter only watches.
    return false;
  }

 private:
  // Not owned. The caption has to live as long as the box can still send show and hide events.
  QWidget* caption_;
};

// A live box takes typing only in manual entry (Tag other than "0"): a probe reading would
// overwrite what was typed at the next tick.
class ReadOnlyWhileProbeFed : public QObject {
 public:
  // Like the caption filter, it belongs to its box. Calling follow at once applies a Tag that was
  // set before the filter was installed.
  explicit ReadOnlyWhileProbeFed(QLineEdit* box) : QObject(box), box_(box) {
    box->installEventFilter(this);
    follow();
  }
  bool eventFilter(QObject*, QEvent* e) override {
    // Qt sends this event whenever setProperty changes a dynamic property, so code that switches
    // the mode only has to set Tag. Other properties, which may change for their own reasons, are
    // passed over.
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "Tag")
      follow();
    return false;
  }

 private:
  // Only the exact text "0" locks the box. Tag "1" opens it, and so does a Tag that was never set,
  // since that reads as empty text.
  void follow() { box_->setReadOnly(box_->property("Tag").toString() == QLatin1String("0")); }
  QLineEdit* box_;
};

// The position in this list is the index of the matching lblAprioriCaption: txtAprioriExtraSize is
// entry 2 and goes with lblAprioriCaption(2). SampleDefinitionControls makes the rows from it and
// the constructor pairs boxes with captions by it, so a new order here needs the same order in
// aprioriRows.
const char* const kAprioriBoxes[] = {"txtAprioriMeanSize", "txtAprioriStDev", "txtAprioriExtraSize",
                                     "chkAprioriSize",     "txtDmin",         "txtDmax"};

// The sample frame, in rows: the sample's name and extra fields; the headings; the medium;
// the dispersed phase; the captions of the sample's values and the values themselves (its
// temperature, given sound speed, permittivity and the mixture's density and sound speed,
// these two in the phases' density and speed columns); the system's identity. The extra
// phase's row lies below the frame's usual height and shows once the frame grows for it.
// The a'priori frame, each box with its caption, and the content frame stand at the right,
// the content rows level with the phase rows; the sample's name reaches to the Calculate
// button above the a'priori frame.
std::vector<ui::ControlSpec> SampleDefinitionControls() {
  // These names are the parents of the rows below, and a row's position counts from its parent's
  // corner. Controls() lists the three frames before it appends these rows.
  const QString sample = "fraSampleComposition";
  const QString content = "fraContent";
  const QString apriori = "FraApriori";
  // Added to the top of whatever lies below the line of value captions, so that the captions get a
  // row of their own. The Temperature box stands at 1815 + rise, under its caption at 1815.
  const int rise = sample::layout::kCaptionRow;
  // After the name and text come left, top, width and height, then the index, -1 for a control
  // that is not one of a numbered set, and last the parent's name.
  std::vector<ui::ControlSpec> c = {
      {Kind::Label, "lblSampleName", "Sample", 75, 270, 600, 210, -1, sample},
      {Kind::ComboBox, "Chemical_Name", "", 705, 240, 2850, 255, -1, sample},
      {Kind::ComboBox, "Manufacturer", " ", 75, 540, 1680, 255, -1, sample},
      {Kind::ComboBox, "Trade_Name", " ", 1785, 540, 1770, 255, -1, sample},
      {Kind::Label, "lblTemperatureCaption", QString::fromUtf8("Temp, \u00B0C"), 75, 1815, 705, 210, -1, sample},
      {Kind::Label, "lblGivenSoundSpeedCaption", "Given SS, m/s", 780, 1815, 1110, 210, -1, sample},
      {Kind::Label, "lblDielectricCCaption", QStringLiteral("\u03B5/\u03B5o"), 1920, 1815, 405, 210, -1, sample},
      {Kind::Label, "lblMixtureCaption", "Mixture", 2355, 1815, 1200, 210, -1, sample},
      {Kind::TextBox, "Temperature", "25", 75, 1815 + rise, 600, 255, -1, sample},
      {Kind::TextBox, "txtGivenSoundSpeed", " given ss", 780, 1815 + rise, 780, 255, -1, sample},
      {Kind::Label, "lblDielectricC", "dc", 1920, 1845 + rise, 405, 210, -1, sample},
      {Kind::TextBox, "txtDensityDispersion", "", 2355, 1815 + rise, 570, 255, -1, sample},
      {Kind::Label, "lblWoodSpeed", "", 2955, 1845 + rise, 600, 210, -1, sample},
      {Kind::Label, "System_ID", "System ID", 75, 2130 + rise, 780, 210, -1, sample},
      {Kind::Label, "lblSystemSN", "", 885, 2130 + rise, 900, 210, -1, sample},
      {Kind::TextBox, "txtPresentUser", "", 2175, 2100 + rise, 1380, 255, -1, sample},
      {Kind::Frame, "fraPorousBodyReport", "", 120, 3700, 4560, 1500, -1, sample},
      {Kind::TextBox, "txtVoid", "40", 120, 570, 600, 255, -1, "fraPorousBodyReport"},
      {Kind::Label, "Label24", "Dispersed system Total", 735, 1830 + rise, 1950, 210, -1, content},
      {Kind::TextBox, "txtWeightFractionTotal", "", 60, 1800 + rise, 615, 255, -1, content},
      {Kind::CommandButton, "cmdCalculateSampleContent", "Calculate", 3585, 240, 960, 255, -1, sample},
  };
  // The a'priori sizes and, below them, the size range the analysis after each repetition
  // starts from; each row its caption, then its box.
  const struct {
    Kind kind;
    const char* name;
    const char* text;
    const char* caption;
  } aprioriRows[] = {{Kind::TextBox, kAprioriBoxes[0], "0.1", "Mean size, \u00B5m"},
                     {Kind::TextBox, kAprioriBoxes[1], "0.2", "St dev"},
                     {Kind::TextBox, kAprioriBoxes[2], "0.2", "Extra size, \u00B5m"},
                     {Kind::CheckBox, kAprioriBoxes[3], "Yes", "In use"},
                     {Kind::TextBox, kAprioriBoxes[4], "", "Min size, \u00B5m"},
                     {Kind::TextBox, kAprioriBoxes[5], "", "Max size, \u00B5m"}};
  for (int i = 0; i < 6; ++i) {
    const auto& r = aprioriRows[i];
    // Rows are 255 apart: the first box stands at 225 and the sixth at 1500. The caption is set 15
    // lower to line up with the text in the box.
    const int top = 225 + 255 * i;
    c.push_back({Kind::Label, "lblAprioriCaption", QString::fromUtf8(r.caption), 60, top + 15, 1140, 210, i, apriori});
    // The "In use" row is a check box, which is made a little wider and lower than the text boxes,
    // 645 by 225 against 570 by 240.
    const bool check = r.kind == Kind::CheckBox;
    c.push_back({r.kind, r.name, r.text, 1230, top, check ? 645 : 570, check ? 225 : 240, -1, apriori});
  }
  // One row a phase: material, state, density (g/cm3) and sound speed (m/s).
  const struct {
    // The suffix builds the names of a row's controls: "M" gives PH_M_C, Density_M and Sound_M,
    // and "2" gives PH_2_C, Density_2 and Sound_2. The material list alone has a name of its own,
    // Medium for the first row and phase_2 for the second.
    const char* suffix;
    const char* material;
    int top;
  } phases[] = {{"M", "Medium", 1050}, {"2", "phase_2", 1530}, {"3", "phase_3", 2685 + rise}};
  for (const auto& ph : phases) {
    c.push_back({Kind::DropDownList, ph.material, "", 75, ph.top, 1350, 255, -1, sample});
    // The state list as wide as "Liquid" draws, the material list taking the rest.
    c.push_back({Kind::DropDownList, QString("PH_%1_C").arg(ph.suffix), "", 1455, ph.top, 870, 255, -1, sample});
    // The two labels stand 30 lower than the lists so that their text lines up with the text
    // inside them.
    c.push_back({Kind::Label, QString("Density_") + ph.suffix, "", 2355, ph.top + 30, 570, 210, -1, sample});
    c.push_back({Kind::Label, QString("Sound_") + ph.suffix, "", 2955, ph.top + 30, 600, 210, -1, sample});
  }
  // Content columns, the weight percentages first (headed by the configuration's own
  // heading): the narrow frame shows that column alone.
  const char* headings[] = {" %vl", "ml", "gm"};
  // Headings are numbered from 1 because column 0, the weight percentage at left 60, has none
  // here. Heading i stands at 60 + 675 * i, that is 735, 1410 and 2085, the same left edges as the
  // boxes below.
  for (int i = 1; i < 4; ++i)
    c.push_back({Kind::Label, "lblContentHeading", headings[i - 1], 60 + 675 * i, 390, 615, 210, i, content});
  const struct {
    // These suffixes match those of the phase rows. The content frame sits 450 down inside the
    // sample frame, so tops of 600, 1080 and 2235 + rise fall at 1050, 1530 and 2685 + rise there,
    // level with the phase rows. A phase row that is moved has to be moved in both tables.
    const char* suffix;
    int top;
  } rows[] = {{"M", 600}, {"2", 1080}, {"3", 2235 + rise}};
  for (const auto& r : rows) {
    // The extra phase's boxes are 240 high, the other two rows' 255.
    const int h = r.suffix[0] == '3' ? 240 : 255;
    c.push_back({Kind::TextBox, QString("Weight_P_") + r.suffix, "", 60, r.top, 615, h, -1, content});
    c.push_back({Kind::TextBox, QString("Volume_P_") + r.suffix, "", 735, r.top, 615, h, -1, content});
    c.push_back({Kind::TextBox, QString("VOLUME_M_") + r.suffix, "", 1410, r.top, 615, h, -1, content});
    c.push_back({Kind::TextBox, QString("WEIGHT_G_") + r.suffix, "", 2085, r.top, 615, h, -1, content});
  }
  // The totals share the left edges of the ml and gm columns, 1410 and 2085, and lie between the
  // second phase's row and the place of the third.
  c.push_back({Kind::TextBox, "Total_Volume", "", 1410, 1380, 615, 255, -1, content});
  c.push_back({Kind::TextBox, "Total_Weight", "", 2085, 1380, 615, 255, -1, content});
  for (int i = 0; i < 3; ++i)
    c.push_back({Kind::Label, "lblPorousA", " ", 120 + 660 * i, 315, 630, 225, i, "fraPorousBodyReport"});
  return c;
}

// The run's records: the hidden button the experiment loop presses once a measurement,
// the labels bound to the sample and measurement rows, and the displays the writer sets.
// They lie in the lower part of the window that only its tall layout shows.
std::vector<ui::ControlSpec> RecordControls() {
  // The rows below name no parent, so their positions count from the window itself. They take the
  // same added caption row as the sample frame, which keeps them clear of it when that row's
  // height changes.
  const int rise = sample::layout::kCaptionRow;
  return {
      {Kind::Label, "Sample_Date", "", 60, 5280 + rise, 1800, 210},
      {Kind::Label, "lblMeasNumber", "", 1920, 5280 + rise, 900, 210},
      {Kind::Label, "lblK8", "KPhase", 2880, 5280 + rise, 1200, 210},
      {Kind::Label, "measurement_date", "", 60, 5520 + rise, 1800, 210},
      {Kind::Label, "experiment_date", "", 1920, 5520 + rise, 1800, 210},
      {Kind::Label, "lblK9", "KImag", 3780, 5520 + rise, 800, 210},
      {Kind::Label, "lblTimeExperimentStarted", "", 60, 5760 + rise, 1800, 210},
      {Kind::CommandButton, "cmdWritedb", "Write db", 1920, 5730 + rise, 1215, 285},
      {Kind::TextBox, "TxtDC", "", 4455, sample::layout::kLiveTop, 900, 255},
  };
}

// Collects the whole control table in one list: frames and experiment rows first, then the rows of
// the sample, the records and the porous body. fraExperiment and fraSOP have the same position and
// size on purpose, and the constructor hides the second. Rows with the same name are told apart by
// index, as with OptProtocol, CmbProtoName and lblPBR.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::Frame, "fraExperiment", "Experiment design", 60, 630, 3075, 2460},
      {Kind::Frame, "fraSOP", "Standard Operating Procedure", 60, 630, 3075, 2460},
      {Kind::Frame, "fraSampleComposition", "Sample definition", 3195, 630, sample::layout::kFrameWidth,
       sample::layout::kFrameHeight},
      {Kind::Frame, "fraContent", "Content", 5490, 450, 735, sample::layout::kSideFrameHeight, -1,
       "fraSampleComposition"},
      {Kind::Frame, "FraApriori", "A'priori", 3585, 525, 1890, sample::layout::kSideFrameHeight, -1,
       "fraSampleComposition"},
      // What is measured, with Run beside it; then the dimensions, the counts and the stirrer.
      // The first rows stand below the border under the frame's title (the toolkit draws it
      // lower than the design assumed), each row moved down by as much as it needs.
      {Kind::CheckBox, "ChkAttenuation", "Attenuation - for size", 120, 270, 1950, 210, -1, "fraExperiment"},
      {Kind::CheckBox, "ChkCVp", "CVI - for zeta potential", 150, 480, 2025, 225, -1, "fraExperiment"},
      {Kind::CheckBox, "ChkConductivity", "Conductivity ", 120, 705, 1260, 225, -1, "fraExperiment"},
      {Kind::CommandButton, "cmdRun", "Run", 2280, 270, 720, 620, -1, "fraExperiment"},
      {Kind::CheckBox, "chkImpedance", "Acoustic Impedance - for wt%", 120, 1740, 2550, 225, -1, "fraExperiment"},
      {Kind::Label, "lblNoMeas", "# Meas at same conditions", 120, 1995, 1995, 210, -1, "fraExperiment"},
      {Kind::ComboBox, "cmbNumMeas", "", 2160, 1965, 840, 225, -1, "fraExperiment"},
      {Kind::Label, "lblStir", "Stir", 120, 2220, 300, 210, -1, "fraExperiment"},
      // Below the usual height of the window: it shows only in the tall layout.
      // As wide as the protocol texts its lists show.
      {Kind::Frame, "Frame1", "Definition", 4590, 5895 + sample::layout::kCaptionRow, 3420, 1995},
      // Below the experiment frame's usual height: the porous-body mode brings them up.
      {Kind::OptionButton, "optPorosityZetaSize", "Porosity", 120, 3100, 1380, 225, 0, "fraExperiment"},
      {Kind::OptionButton, "optPorosityZetaSize", "Pore size", 120, 3350, 1380, 225, 1, "fraExperiment"},
      {Kind::OptionButton, "optPorosityZetaSize", "Zeta potential", 120, 3600, 1380, 225, 2, "fraExperiment"},
      {Kind::StatusBar, "StatusBar", "", 0, 0, 0, 0},
  };
  // The porous body's captions and results; the model table hides the pore-size ones.
  const struct {
    // The indexes have gaps and are not positions in this table: other code asks for lblPBR by
    // these numbers, so a row keeps its index when it is moved. Number 11 is the one narrower
    // label, 540 wide against 1050.
    int index;
    const char* caption;
    int left, top;
  } pbr[] = {{0, "porosity %", 120, 30},   {1, "pore size [nm]", 2250, 30}, {5, "", 3360, 30},
             {3, "SEI", 2250, 315},        {7, "", 3360, 315},               {11, "", 3960, 885}};
  for (const auto& l : pbr)
    c.push_back({Kind::Label, "lblPBR", l.caption, l.left, l.top, l.index == 11 ? 540 : 1050, 225, l.index,
                 "fraPorousBodyReport"});
  // The live readings of the probes below the frames, and the hidden button the readings
  // press every tick.
  const int live = sample::layout::kLiveTop;
  // Captions stand 30 below the tops of their boxes to line up with the text. The row takes its
  // place from kLiveTop, as TxtDC in the record rows does, so the whole line moves together.
  c.insert(c.end(), {
      {Kind::Label, "lblTemperature", "Temp", 60, live + 30, 480, 210},
      {Kind::TextBox, "txtTemperature", "22.0", 570, live, 780, 255},
      {Kind::Label, "lblChem2", "pH", 1410, live + 30, 300, 210},
      {Kind::TextBox, "txtChem2", "7.0", 1740, live, 780, 255},
      {Kind::Label, "lblConductivityx", QString(QChar(0x03BB)), 2580, live + 30, 240, 210},
      {Kind::TextBox, "txtConductivity", "", 2850, live, 1095, 255},
      {Kind::CommandButton, "cmdNewInfo", "New Info", 5415, live, 1095, 255},
  });
  // The experiment design's switches and the dimensions 4 and 5 with their protocol names.
  c.insert(c.end(), {
      {Kind::CheckBox, "chkUseCvp", "meas cvp", 1740, 1500, 1050, 225, -1, "fraExperiment"},
      {Kind::Label, "Label6", " ", 2175, 480, 90, 225, -1, "fraExperiment"},
      {Kind::CheckBox, "chkNumberMeasurements", "# measurements ", 45, 1500, 1650, 225, -1, "fraExperiment"},
      {Kind::OptionButton, "OptProtocol", "Protocol", 120, 945, 990, 225, 4, "fraExperiment"},
      {Kind::ComboBox, "CmbProtoName", "", 1110, 945, 1935, 240, 4, "fraExperiment"},
      {Kind::OptionButton, "OptProtocol", "Temp.", 120, 1200, 1080, 225, 5, "fraExperiment"},
      {Kind::ComboBox, "CmbProtoName", "", 1200, 1200, 1800, 240, 5, "fraExperiment"},
  });
  const struct {
    // Dimensions 4 and 5 are missing here because their button and list stand in the experiment
    // frame above. The two places together give OptProtocol and CmbProtoName the indexes 0 to 6.
    int dimension;
    const char* caption;
  } definitionRows[] = {{0, "Measurement"}, {1, "Time"}, {2, "Shear rate"}, {3, "Chemistry I"}, {6, "Sample"}};
  for (int k = 0; k < 5; ++k) {
    // The index is the dimension and not the row number: the last row, k = 4, is dimension 6 and
    // stands at 270 + 300 * 4 = 1470.
    const int d = definitionRows[k].dimension;
    c.push_back({Kind::OptionButton, "OptProtocol", definitionRows[k].caption, 45, 270 + 300 * k, 1395, 225, d,
                 "Frame1"});
    c.push_back({Kind::ComboBox, "CmbProtoName", "", 1455, 255 + 300 * k, 1935, 255, d, "Frame1"});
  }
  // One small box for each of the seven dimensions, 255 apart from left 60 to 1590. Each starts
  // with its own index as text, so the order first reads 0 to 6.
  for (int i = 0; i <= 6; ++i)
    c.push_back({Kind::TextBox, "txtOrder", QString::number(i), 60 + 255 * i, 1740, 225, 240, i, "Frame1"});
  c.insert(c.end(), {
      {Kind::CommandButton, "CmdEdit", "Edit ", 1860, 1740, 690, 240, -1, "Frame1"},
      {Kind::CommandButton, "CmdOK", "Save ", 2580, 1740, 690, 240, -1, "Frame1"},
  });
  // Appended last, so that the frames these rows name as parents stand earlier in the list.
  for (const ui::ControlSpec& row : SampleDefinitionControls()) c.push_back(row);
  for (const ui::ControlSpec& row : RecordControls()) c.push_back(row);
  for (const ui::ControlSpec& row : records::PorousBodyControls()) c.push_back(row);
  return c;
}

// Each row is a name, a caption and the parent's name; an empty parent puts the entry on the menu
// bar and the caption "-" makes a separator. Parents stand before their children. Names have to
// begin with "mnu", because setItemVisible and itemVisible recognise a menu item by that. An item
// added here without a handler is disabled at the end of the constructor.
std::vector<ui::MenuSpec> Menus() {
  return {
      {"mnu_File", "&File", ""},
      {"mnu_F_DATABASE", "&Database", "mnu_File"},
      {"mnu_File_Exit", "&Exit", "mnu_File"},
      {"mnuView", "&View", ""},
      {"mnuVData", "&Data", "mnuView"},
      {"mnuVAnalysis", "&Analysis", "mnuView"},
      {"mnuVGraph", "&Overlay graph data", "mnuView"},
      {"mnuVOnline", "On-line/Continuous data", "mnuView"},
      {"mnuVGrid", "&Grid Raw Data", "mnuView"},
      {"mnuVSet", "Set", "mnuView"},
      {"mnuVTemperatureControl", "&Temperature Control", "mnuView"},
      {"mnuVChem1Control", "&Titration Control", "mnuView"},
      {"mnuVBuretteControl", "&Burette Control", "mnuView"},
      {"mnuVMotorControl", "&Motor Control", "mnuView"},
      {"mnuVSignalProcessor", "&Signal Processor Control", "mnuView"},
      {"mnuVDAQ", "&Temperature/ pH monitor", "mnuView"},
      {"mnuVNonAqConductivity", "NonAq Conductivity Control", "mnuView"},
      {"mnuVAprioriSize", "&A'priori Size", "mnuView"},
      {"mnuVRunTimeAnal", "Show RunTime Analysis checkbox", "mnuView"},
      {"mnuVExtraDispersedPhase", "&Extra Dispersed Phase", "mnuView"},
      {"mnuVExtraSampleDef", "Extra Sample definition", "mnuView"},
      {"mnuVDatabase", "Access Database", "mnuView"},
      {"mnuCalibration", "&Calibration", ""},
      {"mnu_main_cal_temperature", "&Temperature", "mnuCalibration"},
      {"mnu_Main_Cal_pH", "&pH", "mnuCalibration"},
      {"mnu_main_cal_zetapotential", "&Zeta Potential", "mnuCalibration"},
      {"mnuCNullIonVibration", "Save last CVI as Ion Vibration ", "mnuCalibration"},
      {"mnuCNullBackground", "Save last CVI as background", "mnuCalibration"},
      {"mnuConductivitySupernate", "Save Conductivity of Supernate", "mnuCalibration"},
      {"mnu_Main_Cal_Cond", "Conductivity Aqueous", "mnuCalibration"},
      {"mnu_Main_Cal_Cond_NonAqueous", "Conductivity Non Aqueous", "mnuCalibration"},
      {"mnuCAcousticGeom", "Acoustic Geometry", "mnuCalibration"},
      {"mnuCImpedance", "Acoustic Impedance", "mnuCalibration"},
      {"mnuPorousBody", "Porosity", "mnuCalibration"},
      {"mnuCseparator1", "-", "mnuCalibration"},
      {"mnuCalibrationConstants", "&Constants", "mnuCalibration"},
      {"mnuCStatus", "&Instrument Status", "mnuCalibration"},
      {"mnuCSeparator2", "-", "mnuCalibration"},
      {"mnuCQuadMixer", "&Quad Mixer", "mnuCalibration"},
      {"mnuCAcousticAlign", "&Acoustic alignment", "mnuCalibration"},
      {"mnuCSeparator3", "-", "mnuCalibration"},
      {"mnuCOnlinePSD", "On-line PSD", "mnuCalibration"},
      {"mnuSetupParameters", "Setup Parameters", ""},
      {"mnuTools", "Tools", ""},
      {"mnuTContent", "Content Wizard", "mnuTools"},
      {"mnuTDefineMaterial", "Define material", "mnuTools"},
      {"mnuTLoadSOP", "Load SOP", "mnuTools"},
      {"mnuTSaveSOP", "Save SOP as ...", "mnuTools"},
      {"mnuTSearch", "Search", "mnuTools"},
      {"mnuTRS232", "RS232 Communication", "mnuTools"},
      {"mnuTDatabase", "DataBase Utilities", "mnuTools"},
      {"mnuTDViewZQ_aco", "View standard database on this instrument", "mnuTDatabase"},
      {"mnuTDMinibase", "View Extracted database from another instrument", "mnuTDatabase"},
      {"mnuTDSeparator", "-", "mnuTDatabase"},
      {"mnuTDupdate", "Update selected database", "mnuTDatabase"},
      {"mnuTDConvert43", "Convert from two files to one  ZQ_aco43.mdb", "mnuTDatabase"},
      {"mnuTDC20", "Convert from Access43 to Access 2000 - ZQ_aco.mdb", "mnuTDatabase"},
      {"mnuTDCompact", "Compact and Repair", "mnuTDatabase"},
      {"mnuTOptions", "Options", "mnuTools"},
      {"mnuTMonitorNonaq", "Monitor NonAq Conductivity", "mnuTools"},
      {"mnuLogin", "Log In/Out", ""},
      {"mnuHelp", "Help", ""},
      {"mnuHQuickStart", "Quick Start Manual (Powerpoint)", "mnuHelp"},
      {"mnuHOpManualOstrel", "Operating Manual", "mnuHelp"},
      {"mnuHSeparator1", "-", "mnuHelp"},
      {"mnuHOpManualPdf", "Operating Manual (PDF format)", "mnuHelp"},
      {"mnuHOpManualDoc", "Operating Manual (.doc format)", "mnuHelp"},
      {"mnuHIndex", "Index", "mnuHelp"},
      {"mnuHelpFind", "Find help", "mnuHelp"},
      {"mnuHSeparator3", "-", "mnuHelp"},
      {"mnuAbout", "About Corvath Ostrel", "mnuHelp"},
      {"mnuMinimize", "Minimize", ""},
  };
}

}  // namespace

// Holds the eight menu-bar entries of Menus() and one item, mnuVChem1Control. It is a separate
// list, so a new menu-bar entry does not join it until its name is added here.
const QStringList& frmExpProt::heldDisabledMenus() {
  static const QStringList names = {"mnu_File", "mnuView",  "mnuCalibration", "mnuSetupParameters", "mnuTools",
                                    "mnuLogin", "mnuVChem1Control", "mnuHelp", "mnuMinimize"};
  return names;
}

// The order matters: build the tables, set first states, connect handlers, let the subsystems
// prepare their controls, and only then look for items without a handler.
frmExpProt::frmExpProt() : Form("frmExpProt") {
  setCaption("Standard Operating Procedure");
  buildMenus(Menus());
  build(Controls());
  // Items laid out hidden (or disabled) until a part of the program shows them.
  for (const char* hidden : {"mnuConductivitySupernate", "mnuCImpedance", "mnuPorousBody", "mnuCSeparator3",
                             "mnuCOnlinePSD", "mnuHQuickStart", "mnuHOpManualOstrel", "mnuHOpManualDoc", "mnuHIndex",
                             "mnuHelpFind", "mnuTRS232", "mnuTSearch", "mnuMinimize"})
    menu(hidden)->setVisible(false);
  // mnuPorousBody, mnuHIndex and mnuHelpFind are also in the hidden list above, so showing one of
  // them is not enough to make it usable; it has to be enabled as well.
  for (const char* disabled : {"mnuPorousBody", "mnuHIndex", "mnuHelpFind"}) menu(disabled)->setEnabled(false);
  // The procedure frame shares the experiment frame's place and shows only in procedure mode.
  ctl<QWidget>("fraSOP")->hide();
  // Box i is paired with caption i. The filters are not leaked, because each is a child of its
  // box.
  for (int i = 0; i < 6; ++i) new CaptionFollowsBox(ctl<QWidget>(kAprioriBoxes[i]), ctl<QWidget>("lblAprioriCaption", i));
  // The mixture's density and sound speed show and hide together.
  for (const auto& [box, caption] : {std::pair{"Temperature", "lblTemperatureCaption"},
                                     {"txtGivenSoundSpeed", "lblGivenSoundSpeedCaption"},
                                     {"lblDielectricC", "lblDielectricCCaption"},
                                     {"txtDensityDispersion", "lblMixtureCaption"}})
    new CaptionFollowsBox(ctl<QWidget>(box), ctl<QWidget>(caption));
  // The live boxes show probe readings (Tag "0") until the operator types a value (Tag "1").
  for (const char* box : {"txtTemperature", "txtChem2", "txtConductivity"}) {
    // Tag is set before the filter is made, so the filter's first look finds "0" and the box
    // starts read-only.
    ctl<QWidget>(box)->setProperty("Tag", "0");
    new ReadOnlyWhileProbeFed(ctl<QLineEdit>(box));
  }
  ctl<QWidget>("txtTemperature")->setToolTip("Current temperature of the sample. Double click to set value manually.");
  ctl<QWidget>("lblTemperature")->setToolTip("Current temperature of the sample. Double click to set value manually.");
  ctl<QWidget>("txtChem2")->setToolTip("Current pH of the sample. Double click to set manually.");
  ctl<QWidget>("lblChem2")->setToolTip("The current pH of the sample. Double click to set manually.");
  ctl<QWidget>("lblConductivityx")->setToolTip("Conductivity of  the sample, S/m. Double click to set  manually");
  ctl<QWidget>("txtConductivity")->setToolTip("Click to measure nonaq conductivity");
  ctl<QWidget>("cmdNewInfo")->hide();
  // Context-help topics of the operating manual.
  const std::pair<const char*, int> helpTopics[] = {
      {"mnuCalibration", 121},           {"mnu_main_cal_temperature", 255},    {"mnu_Main_Cal_pH", 213},
      {"mnu_main_cal_zetapotential", 282}, {"mnuCNullIonVibration", 299},      {"mnuCNullBackground", 298},
      {"mnu_Main_Cal_Cond", 110},        {"mnu_Main_Cal_Cond_NonAqueous", 211}, {"mnuCAcousticGeom", 296},
      {"mnuCalibrationConstants", 275},  {"mnuCStatus", 307}};
  // Kept as a dynamic property under this name, since a QAction has no field for a help topic.
  for (const auto& [item, topic] : helpTopics) menu(item)->setProperty("HelpContextID", topic);
  menu("mnuVExtraSampleDef")->setCheckable(true);
  // This one starts ticked; the toggles listed below become checkable but start without a mark.
  menu("mnuVExtraSampleDef")->setChecked(true);
  for (const char* toggle : {"mnuVOnline", "mnuVGrid", "mnuVTemperatureControl", "mnuVChem1Control",
                             "mnuVBuretteControl", "mnuVMotorControl", "mnuVSignalProcessor", "mnuVDAQ",
                             "mnuVAprioriSize", "mnuVRunTimeAnal", "mnuVExtraDispersedPhase", "mnuTContent",
                             "mnuTRS232", "mnuTDViewZQ_aco", "mnuTDMinibase"})
    menu(toggle)->setCheckable(true);

  // The sample-mode tool bar sits above the frames.
  toolbar_ = new QToolBar(client());
  // The tool bar is made by hand and not from the control table, so its buttons are found by
  // object name through toolbarButton and not through ctl.
  toolbar_->setObjectName("ExpProtToolbar");
  const char* modes[] = {"Suspension", "Emulsion", "Liquid", "Porous material", "Rheology"};
  // Buttons count from 1 while the captions count from 0: button 4 is named "ExpProtToolbar(4)"
  // and shows modes[3], "Porous material".
  for (int k = 1; k <= 5; ++k) {
    QAction* a = toolbar_->addAction(modes[k - 1]);
    a->setObjectName(QString("ExpProtToolbar(%1)").arg(k));
    a->setCheckable(true);
  }
  // Ends at 570, above the frames, which start at 630.
  ui::setTwipsGeometry(toolbar_, 0, 0, 8000, 570);

  auto* bar = ctl<QStatusBar>("StatusBar");
  panel1_ = new QLabel(bar);
  panel1_->setObjectName("StatusBar.Panel1");
  panel1_->setFixedWidth(ui::toPixels(5000));
  panel2_ = new QLabel(bar);
  panel2_->setObjectName("StatusBar.Panel2");
  panel2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addWidget(panel1_);
  // The stretch of 1 gives the second panel all the width the fixed first panel leaves.
  bar->addWidget(panel2_, 1);

  // The last field is the table's name. Data2 and Data3 both name Samples but are separate
  // entries. The connection and database are the same for all four and come later, through
  // bindDataControls.
  data_["Data1"] = {{}, {}, "Materials"};
  data_["Data2"] = {{}, {}, "Samples"};
  data_["Data3"] = {{}, {}, "Samples"};
  data_["DataMeas"] = {{}, {}, "measurements"};

  // These go through wire and not straight to ui::onClick, because only wire records the name that
  // keeps an item enabled in the closing pass.
  wire("mnuAbout", [this] { mnuAbout_Click(); });
  wire("mnuHOpManualPdf", [this] { mnuHOpManualPdf_Click(); });
  wire("mnuHOpManualDoc", [this] { mnuHOpManualDoc_Click(); });
  wire("mnuHQuickStart", [this] { mnuHQuickStart_Click(); });
  wire("mnuHOpManualOstrel", [this] { mnuHOpManualOstrel_Click(); });
  // An empty handler still counts for hasAction, so the closing pass leaves this item and the next
  // to the hidden and disabled state set above.
  wire("mnuHIndex", [] {});
  wire("mnuHelpFind", [] {});
  wire("mnuCStatus", [this] { mnuCStatus_Click(); });
  wire("mnu_File_Exit", [this] { mnu_File_Exit_Click(); });
  wire("mnuVSet", [this] { mnuVSet_Click(); });
  wireMainMenus();
  PrepareShutdown(*this);
  wire("mnuVNonAqConductivity", [] { mnuVNonAqConductivity_Click(); });
  menu("mnuTMonitorNonaq")->setCheckable(true);
  wire("mnuTMonitorNonaq", [this] {
    // The toolkit flips the mark before the handler, which decides on the mark as it stood.
    menu("mnuTMonitorNonaq")->setChecked(!menu("mnuTMonitorNonaq")->isChecked());
    // A click on an unticked item ticks it, the line above takes the tick off again, and the
    // handler sees it unticked. The mark afterwards is whatever the handler leaves.
    run::mnuTMonitorNonaq_Click();
  });
  // The Prepare calls take the window itself and look for controls in it, so they have to stay
  // below build.
  sample::PrepareSampleDefinition(*this);
  design::PrepareExperimentDesign(*this);
  WireAprioriSizeBoxes(*this);
  records::PrepareRecords(*this);
  records::PreparePorousBody(*this);
  wire("mnuConductivitySupernate", [] { records::SaveConductivitySupernate(); });
  // The calibration and sample folders each return pairs of item name and handler. Passing them
  // through wire makes them count as connected, just like the handlers written out above.
  for (const auto& [item, handler] : CalibrationMenuHandlers(*this)) wire(item, handler);
  for (const auto& [item, handler] : sample::SampleMenuHandlers(*this)) wire(item, handler);

  // The controls the configuration and the start-up's availability stage act on.
  BuildMissingControls(*this, ConfigurationControls());
  records::PrepareProcedureFiles(*this);
  // Loading a procedure may change the mode of the window, so these handlers are given
  // configureForm as a callback. The lambda holds this window's pointer and must not be called
  // after the window is gone.
  for (const auto& [item, handler] : records::ProcedureMenuHandlers([this] { configureForm(); })) wire(item, handler);
  ctl<QWidget>("chkImpedance")->hide();
  // No row written out in this file makes chkRunTA or cmdStir, so these lines have to stay below
  // the calls that bring in controls from other tables.
  ctl<QCheckBox>("chkRunTA")->setChecked(true);
  ctl<QWidget>("cmdStir")->setProperty("Tag", "");
  run::PrepareRunControls(*this);
  const char* tips[] = {"Sets samles definition for dispersions", "Sets sample definition for emulsion",
                        "Measurement intrinsic properties", "Seta sample definition for porous body analysis", ""};
  for (int k = 1; k <= 5; ++k) {
    QAction* button = toolbarButton(k);
    button->setToolTip(tips[k - 1]);
    // Key is what identifies the button to other code. It equals the caption except for button 4,
    // whose key is "Porous_material" with an underscore while the caption has a space.
    button->setProperty("Key", k == 4 ? QString("Porous_material") : button->text());
    // k is captured by value; a reference would point to the loop's counter after the loop has
    // ended.
    ui::onClick(button, [this, k] { ExpProtToolbar_ButtonClick(k); });
  }
  ui::onDblClick(ctl<QWidget>("lblTemperature"), [this] { lblTemperature_DblClick(); });
  ui::onDblClick(ctl<QWidget>("lblChem2"), [this] { lblChem2_DblClick(); });

  // Items whose windows are not part of the program yet stay disabled.
  for (const auto& spec : Menus())
    if (!spec.parent.isEmpty() && spec.caption != "-" && !hasAction(spec.name)) menu(spec.name)->setEnabled(false);
  KeepUnbuiltViewItemsDisabled(*this);
}

// An unknown name raises an error and does not add an empty entry, as indexing the map would. The
// reference returned is to the window's own entry, so changes made through it stay.
DataControl& frmExpProt::dataControl(const QString& name) {
  auto it = data_.find(name);
  if (it == data_.end()) rt::Raise(rt::ErrObjectVariable, name + " is not a data control of " + objectName());
  return it->second;
}

// Writes the same connection and database into all the entries, replacing earlier values. The loop
// binds by reference; a copy would lose the change.
void frmExpProt::bindDataControls(const QString& connect, const QString& databaseName) {
  for (auto& [name, control] : data_) {
    control.connect = connect;
    control.databaseName = databaseName;
  }
}

// Connects the handler and remembers the name. Call it before the constructor's closing pass, as
// an item wired later would already have been disabled there.
void frmExpProt::wire(const QString& name, std::function<void()> handler) {
  ui::onClick(menu(name), std::move(handler));
  wired_.insert(name);
}

// True for an item that was wired and for one that opens a menu with items. mnuTDatabase passes
// without a handler because it holds the database items, while a plain item such as mnuTSearch
// passes only once it is wired.
bool frmExpProt::hasAction(const QString& name) const {
  if (wired_.count(name)) return true;
  // A menu that holds items; a menu-bar entry without items acts only through a handler.
  QAction* a = menu(name);
  // A submenu that exists but is empty does not count, since choosing it would do nothing.
  return a->menu() != nullptr && !a->menu()->actions().isEmpty();
}

// Only 2 gives the right-hand panel; any other number gives the first.
QLabel* frmExpProt::statusPanel(int panel) const { return panel == 2 ? panel2_ : panel1_; }

// The text goes to SetMainStatusText as well as to the panel. Writing to the label alone would let
// the two differ.
void frmExpProt::setStatusText(const QString& text) {
  SetMainStatusText(text);
  statusPanel(1)->setText(text);
}

// Takes 1 to 5. Any other number finds no button and gives a null pointer, which the caller has to
// check.
QAction* frmExpProt::toolbarButton(int k) const {
  return toolbar_->findChild<QAction*>(QString("ExpProtToolbar(%1)").arg(k));
}

// Chooses the kind of item by the form of its name. The tool bar test has to come first, because
// those names also end in ")" and would otherwise be taken for indexed controls.
void frmExpProt::setItemVisible(const QString& name, bool visible) {
  if (name.startsWith("ExpProtToolbar(")) {
    toolbar_->findChild<QAction*>(name)->setVisible(visible);
  } else if (name.startsWith("mnu")) {
    menu(name)->setVisible(visible);
  } else if (name.endsWith(')')) {
    // For "lblPBR(11)" the bracket is at 6: the first six characters give the name "lblPBR", and
    // the rest without its closing bracket gives index 11.
    const int open = int(name.indexOf('('));
    ctl<QWidget>(name.left(open), name.mid(open + 1).chopped(1).toInt())->setVisible(visible);
  } else {
    ctl<QWidget>(name)->setVisible(visible);
  }
}

// Reads names in the same order as setItemVisible, so the two have to be changed together. For
// controls it tells whether the control itself was hidden: one that is shown inside a hidden
// frame, or in a window not yet on screen, still counts as visible.
bool frmExpProt::itemVisible(const QString& name) const {
  if (name.startsWith("ExpProtToolbar(")) return toolbar_->findChild<QAction*>(name)->isVisible();
  if (name.startsWith("mnu")) return menu(name)->isVisible();
  if (name.endsWith(')')) {
    const int open = int(name.indexOf('('));
    return !ctl<QWidget>(name.left(open), name.mid(open + 1).chopped(1).toInt())->isHidden();
  }
  return !ctl<QWidget>(name)->isHidden();
}

void frmExpProt::Form_Load() { RunStartup(*this); }

// Uses loaded and not get, so a call while the main window is closed does nothing and does not
// open it.
void RunMainConfigureForm() {
  if (frmExpProt* w = ui::Forms::loaded<frmExpProt>()) w->configureForm();
}

// The code matters only for HomeCaption::Started, the one case that leaves the switch by break.
// There "W0" gives " Home - " and the title alone, and any other code gives the same caption as
// LoggedIn. LoggedOut differs from LoggedIn by a dash before the title. All the captions begin
// with a space.
QString MainWindowCaption(const QString& code, const QString& title, HomeCaption when) {
  switch (when) {
    case HomeCaption::LoggedIn: return " Home - Corvath " + title;
    case HomeCaption::LoggedOut: return " Home - Corvath - " + title;
    case HomeCaption::Started: break;
  }
  if (code == QLatin1String("W0")) return " Home - " + title;
  return " Home - Corvath " + title;
}

void frmExpProt::mnuAbout_Click() {
  // get loads the box if needed, and showModal returns only after it is closed, so the step lasts
  // as long as the box is open.
  Step(objectName(), "frmExpProt.mnuAbout_Click", [this] { ui::Forms::get<frmAbout>().showModal(this); });
}
void frmExpProt::mnuHOpManualPdf_Click() { OpenManual(ManualItem::Pdf); }
void frmExpProt::mnuHOpManualDoc_Click() { OpenManual(ManualItem::Doc); }
void frmExpProt::mnuHQuickStart_Click() { OpenManual(ManualItem::QuickStart); }
void frmExpProt::mnuHOpManualOstrel_Click() { OpenManual(ManualItem::Compiled); }
void frmExpProt::mnuCStatus_Click() { frmInstrumentStatus::showFromMenu(); }

void frmExpProt::mnuVSet_Click() {
  // get creates the window on first use. A window that was never shown counts as hidden, so the
  // first choice of the item shows it and the next one hides it without unloading it.
  frmSet& set = ui::Forms::get<frmSet>();
  set.setVisible(set.isHidden());
}
