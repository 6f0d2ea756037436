#include "main/frmExpProt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include "core/ErrorReport.h"
#include "core/MainWindow.h"
#include "devices/motion/frmMotor.h"
#include "devices/temperature/FrmTempContr.h"
#include "main/ControlAvailability.h"
#include "main/HelpMenu.h"
#include "main/Startup.h"
#include "main/frmAbout.h"
#include "main/frmInstrumentStatus.h"
#include "main/frmLogin.h"
#include "main/frmOptions.h"
#include "platform/Events.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/AprioriSize.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/MeasurementProtocol.h"
#include "gridview/frmGrid.h"
#include "protocol/frmSet.h"
#include "records/MeasurementRecord.h"
#include "records/PorousBody.h"
#include "run/AfterMeasurement.h"
#include "run/control/RunControl.h"
#include "records/ProcedureFiles.h"
#include "sample/SampleDefinition.h"

namespace {

using ui::Kind;

// The sample frame's material rows, content boxes, mixture values and name lists, the
// a'priori boxes and the porous-body frame.
std::vector<ui::ControlSpec> SampleDefinitionControls() {
  const QString sample = "fraSampleComposition";
  const QString content = "fraContent";
  std::vector<ui::ControlSpec> c = {
      {Kind::ComboBox, "Manufacturer", " ", 1080, 600, 1350, 315, -1, sample},
      {Kind::ComboBox, "Trade_Name", " ", 2490, 600, 1350, 315, -1, sample},
      {Kind::TextBox, "Temperature", "25", 780, 1680, 780, 315, -1, sample},
      {Kind::TextBox, "txtGivenSoundSpeed", " given ss", 1590, 1680, 720, 315, -1, sample},
      {Kind::Label, "lblDielectricC", "dc", 2340, 1710, 450, 255, -1, sample},
      {Kind::TextBox, "txtDensityDispersion", "", 2820, 1680, 540, 315, -1, sample},
      {Kind::Label, "lblWoodSpeed", "", 3390, 1710, 480, 255, -1, sample},
      {Kind::Label, "Label24", "Dispersed system Total", 735, 1890, 1950, 255, -1, content},
      {Kind::TextBox, "txtWeightFractionTotal", "", 60, 1830, 615, 315, -1, content},
      {Kind::CommandButton, "cmdCalculateSampleContent", "Calculate", 0, 1440, 735, 315, -1, content},
      {Kind::Frame, "fraPorousBodyReport", "", 120, 3700, 4560, 1500, -1, sample},
      {Kind::TextBox, "txtVoid", "40", 120, 1260, 720, 315, -1, "fraPorousBodyReport"},
      {Kind::TextBox, "txtAprioriMeanSize", "0.1", 120, 300, 720, 315, -1, "FraApriori"},
      {Kind::TextBox, "txtAprioriStDev", "0.2", 960, 300, 720, 315, -1, "FraApriori"},
      {Kind::TextBox, "txtAprioriExtraSize", "0.2", 1800, 300, 720, 315, -1, "FraApriori"},
      {Kind::CheckBox, "chkAprioriSize", "Yes", 2640, 330, 900, 255, -1, "FraApriori"},
      // The size range the analysis after each repetition starts from.
      {Kind::TextBox, "txtDmin", "", 120, 660, 720, 315, -1, "FraApriori"},
      {Kind::TextBox, "txtDmax", "", 960, 660, 720, 315, -1, "FraApriori"},
  };
  // One row a phase: state, material, density (g/cm3) and sound speed (m/s); the extra
  // phase's row lies below the frame's usual height.
  const struct {
    const char* suffix;
    const char* material;
    int top;
  } phases[] = {{"M", "Medium", 960}, {"2", "phase_2", 1320}, {"3", "phase_3", 2400}};
  for (const auto& ph : phases) {
    c.push_back({Kind::DropDownList, QString("PH_%1_C").arg(ph.suffix), "", 780, ph.top, 780, 315, -1, sample});
    c.push_back({Kind::DropDownList, ph.material, "", 1590, ph.top, 1200, 315, -1, sample});
    c.push_back({Kind::Label, QString("Density_") + ph.suffix, "", 2820, ph.top + 30, 540, 255, -1, sample});
    c.push_back({Kind::Label, QString("Sound_") + ph.suffix, "", 3390, ph.top + 30, 480, 255, -1, sample});
  }
  // Content columns, the weight percentages first: the narrow frame shows that column alone.
  const char* headings[] = {"%wt ", " %vl", "ml", "gm"};
  for (int i = 0; i < 4; ++i)
    c.push_back({Kind::Label, "lblContentHeading", headings[i], 60 + 675 * i, 180, 615, 225, i, content});
  const struct {
    const char* suffix;
    int top;
  } rows[] = {{"M", 720}, {"2", 1080}, {"3", 2160}};
  for (const auto& r : rows) {
    c.push_back({Kind::TextBox, QString("Weight_P_") + r.suffix, "", 60, r.top, 615, 315, -1, content});
    c.push_back({Kind::TextBox, QString("Volume_P_") + r.suffix, "", 735, r.top, 615, 315, -1, content});
    c.push_back({Kind::TextBox, QString("VOLUME_M_") + r.suffix, "", 1410, r.top, 615, 315, -1, content});
    c.push_back({Kind::TextBox, QString("WEIGHT_G_") + r.suffix, "", 2085, r.top, 615, 315, -1, content});
  }
  c.push_back({Kind::TextBox, "Total_Volume", "", 1410, 1440, 615, 315, -1, content});
  c.push_back({Kind::TextBox, "Total_Weight", "", 2085, 1440, 615, 315, -1, content});
  for (int i = 0; i < 3; ++i)
    c.push_back({Kind::Label, "lblPorousA", " ", 120 + 1140 * i, 960, 1080, 255, i, "fraPorousBodyReport"});
  return c;
}

// The run's records: the hidden button the experiment loop presses once a measurement,
// the labels bound to the sample and measurement rows, and the displays the writer sets.
std::vector<ui::ControlSpec> RecordControls() {
  return {
      {Kind::CommandButton, "cmdWritedb", "Write db", 6270, 5520, 1215, 315},
      {Kind::Label, "Sample_Date", "", 60, 4380, 1800, 255},
      {Kind::Label, "measurement_date", "", 60, 4680, 1800, 255},
      {Kind::Label, "experiment_date", "", 1920, 4680, 1800, 255},
      {Kind::Label, "lblMeasNumber", "", 1920, 4380, 900, 255},
      {Kind::Label, "lblK8", "KPhase", 3195, 4380, 1200, 255},
      {Kind::Label, "lblK9", "KImag", 3195, 4680, 1200, 255},
      {Kind::TextBox, "TxtDC", "", 1980, 3870, 1095, 315},
      {Kind::Label, "lblTimeExperimentStarted", "", 4455, 4380, 1800, 255},
  };
}

std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::Frame, "fraExperiment", "Experiment design", 60, 630, 3075, 2460},
      {Kind::Frame, "fraSOP", "Standard Operating Procedure", 60, 630, 3075, 2460},
      {Kind::Frame, "fraSampleComposition", "Sample definition", 3195, 630, 4800, 2460},
      {Kind::Frame, "fraContent", "Content", 3960, 240, 735, 1770, -1, "fraSampleComposition"},
      {Kind::Frame, "FraApriori", "A'priori size", 3195, 3120, 4800, 1200},
      {Kind::CommandButton, "cmdRun", "Run", 1740, 1740, 1215, 620, -1, "fraExperiment"},
      {Kind::Label, "lblStir", "Stir", 120, 1740, 600, 255, -1, "fraExperiment"},
      {Kind::CheckBox, "ChkAttenuation", "Attenuation - for size", 120, 300, 2800, 255, -1, "fraExperiment"},
      {Kind::CheckBox, "ChkConductivity", "Conductivity ", 120, 555, 2800, 255, -1, "fraExperiment"},
      {Kind::CheckBox, "ChkCVp", "CVI - for zeta potential", 120, 810, 2800, 255, -1, "fraExperiment"},
      {Kind::CheckBox, "chkImpedance", "Acoustic Impedance - for wt%", 120, 1065, 2800, 255, -1, "fraExperiment"},
      {Kind::Label, "lblNoMeas", "# Meas at same conditions", 120, 1380, 2260, 255, -1, "fraExperiment"},
      {Kind::ComboBox, "cmbNumMeas", "", 2400, 1350, 600, 315, -1, "fraExperiment"},
      // Below the usual height of the window: it shows only in the tall layout.
      {Kind::Frame, "Frame1", "Definition", 6270, 5895, 3375, 2040},
      {Kind::ComboBox, "CmbProtoName", "", 1320, 240, 1935, 315, 0, "Frame1"},
      {Kind::Label, "lblSampleName", "Sample", 120, 300, 900, 255, -1, "fraSampleComposition"},
      {Kind::ComboBox, "Chemical_Name", "", 1080, 270, 2760, 315, -1, "fraSampleComposition"},
      {Kind::Label, "lblMedium", "Medium", 120, 990, 660, 255, -1, "fraSampleComposition"},
      {Kind::Label, "lblPhase2", "Phase", 120, 1350, 660, 255, -1, "fraSampleComposition"},
      {Kind::Label, "System_ID", "System ID", 120, 2040, 960, 255, -1, "fraSampleComposition"},
      {Kind::Label, "lblSystemSN", "", 1140, 2040, 1200, 255, -1, "fraSampleComposition"},
      {Kind::TextBox, "txtPresentUser", "", 2880, 2010, 1800, 315, -1, "fraSampleComposition"},
      // Below the experiment frame's usual height: the porous-body mode brings them up.
      {Kind::OptionButton, "optPorosityZetaSize", "Porosity", 120, 3600, 1800, 255, 0, "fraExperiment"},
      {Kind::OptionButton, "optPorosityZetaSize", "Pore size", 120, 3870, 1800, 255, 1, "fraExperiment"},
      {Kind::OptionButton, "optPorosityZetaSize", "Zeta potential", 120, 4140, 1800, 255, 2, "fraExperiment"},
      {Kind::StatusBar, "StatusBar", "", 0, 0, 0, 0},
  };
  const char* pbrCaptions[8] = {"porosity %", "pore size [nm]", "", "SEI", "", "", "", ""};
  for (int i = 0; i < 8; ++i)
    c.push_back({Kind::Label, "lblPBR", pbrCaptions[i], 120 + 1140 * (i / 2), 300 + 300 * (i % 2), 1080, 255, i,
                 "fraPorousBodyReport"});
  // The live readings of the probes, and the hidden button the readings press every tick.
  c.insert(c.end(), {
      {Kind::Label, "lblTemperature", "Temp", 60, 3180, 540, 255},
      {Kind::TextBox, "txtTemperature", "22.0", 660, 3150, 900, 315},
      {Kind::Label, "lblChem2", "pH", 60, 3540, 540, 255},
      {Kind::TextBox, "txtChem2", "7.0", 660, 3510, 900, 315},
      {Kind::Label, "lblConductivityx", QString(QChar(0x03BB)), 1680, 3180, 300, 255},
      {Kind::TextBox, "txtConductivity", "", 1980, 3150, 1095, 315},
      {Kind::CommandButton, "cmdNewInfo", "New Info", 1680, 3510, 1095, 315},
  });
  // The experiment design: what is measured, how often, and along which dimension. The
  // dimensions 4 and 5 lie below the frame's usual height; the model's layout brings them up.
  c.insert(c.end(), {
      {Kind::CheckBox, "chkUseCvp", "meas cvp", 1920, 810, 1095, 255, -1, "fraExperiment"},
      {Kind::Label, "Label6", " ", 2940, 1065, 120, 255, -1, "fraExperiment"},
      {Kind::CheckBox, "chkNumberMeasurements", "# measurements ", 120, 2100, 1800, 255, -1, "fraExperiment"},
      {Kind::OptionButton, "OptProtocol", "Protocol", 120, 2520, 1020, 255, 4, "fraExperiment"},
      {Kind::ComboBox, "CmbProtoName", "", 1200, 2490, 1815, 315, 4, "fraExperiment"},
      {Kind::OptionButton, "OptProtocol", "Temp.", 120, 2880, 1020, 255, 5, "fraExperiment"},
      {Kind::ComboBox, "CmbProtoName", "", 1200, 2850, 1815, 315, 5, "fraExperiment"},
  });
  const struct {
    int dimension;
    const char* caption;
  } definitionRows[] = {{0, "Measurement"}, {1, "Time"}, {2, "Shear rate"}, {3, "Chemistry I"}, {6, "Sample"}};
  for (int k = 0; k < 5; ++k) {
    const int d = definitionRows[k].dimension;
    c.push_back({Kind::OptionButton, "OptProtocol", definitionRows[k].caption, 15, 270 + 280 * k, 1305, 255, d,
                 "Frame1"});
    if (d != 0) c.push_back({Kind::ComboBox, "CmbProtoName", "", 1320, 240 + 280 * k, 1935, 315, d, "Frame1"});
  }
  for (int i = 0; i <= 6; ++i)
    c.push_back({Kind::TextBox, "txtOrder", QString::number(i), 60 + 255 * i, 1680, 225, 285, i, "Frame1"});
  c.insert(c.end(), {
      {Kind::CommandButton, "CmdEdit", "Edit ", 1860, 1680, 690, 285, -1, "Frame1"},
      {Kind::CommandButton, "CmdOK", "Save ", 2580, 1680, 690, 285, -1, "Frame1"},
  });
  for (const ui::ControlSpec& row : SampleDefinitionControls()) c.push_back(row);
  for (const ui::ControlSpec& row : RecordControls()) c.push_back(row);
  for (const ui::ControlSpec& row : records::PorousBodyControls()) c.push_back(row);
  return c;
}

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

const QStringList& frmExpProt::heldDisabledMenus() {
  static const QStringList names = {"mnu_File", "mnuView",  "mnuCalibration", "mnuSetupParameters", "mnuTools",
                                    "mnuLogin", "mnuVChem1Control", "mnuHelp", "mnuMinimize"};
  return names;
}

frmExpProt::frmExpProt() : Form("frmExpProt") {
  setCaption("Standard Operating Procedure");
  buildMenus(Menus());
  build(Controls());
  // Items the design keeps hidden (or disabled) until a part of the program shows them.
  for (const char* hidden : {"mnuConductivitySupernate", "mnuCImpedance", "mnuPorousBody", "mnuCSeparator3",
                             "mnuCOnlinePSD", "mnuHQuickStart", "mnuHOpManualOstrel", "mnuHOpManualDoc", "mnuHIndex",
                             "mnuHelpFind", "mnuTRS232", "mnuTSearch", "mnuMinimize"})
    menu(hidden)->setVisible(false);
  for (const char* disabled : {"mnuPorousBody", "mnuHIndex", "mnuHelpFind"}) menu(disabled)->setEnabled(false);
  // The procedure frame shares the experiment frame's place and shows only in procedure mode.
  ctl<QWidget>("fraSOP")->hide();
  // The live boxes show probe readings (Tag "0") until the operator types a value (Tag "1").
  for (const char* box : {"txtTemperature", "txtChem2", "txtConductivity"}) ctl<QWidget>(box)->setProperty("Tag", "0");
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
  for (const auto& [item, topic] : helpTopics) menu(item)->setProperty("HelpContextID", topic);
  menu("mnuVExtraSampleDef")->setCheckable(true);
  menu("mnuVExtraSampleDef")->setChecked(true);
  for (const char* toggle : {"mnuVOnline", "mnuVGrid", "mnuVTemperatureControl", "mnuVChem1Control",
                             "mnuVBuretteControl", "mnuVMotorControl", "mnuVSignalProcessor", "mnuVDAQ",
                             "mnuVAprioriSize", "mnuVRunTimeAnal", "mnuVExtraDispersedPhase", "mnuTContent",
                             "mnuTRS232", "mnuTDViewZQ_aco", "mnuTDMinibase"})
    menu(toggle)->setCheckable(true);

  // The sample-mode tool bar sits above the frames.
  toolbar_ = new QToolBar(client());
  toolbar_->setObjectName("ExpProtToolbar");
  const char* modes[] = {"Suspension", "Emulsion", "Liquid", "Porous material", "Rheology"};
  for (int k = 1; k <= 5; ++k) {
    QAction* a = toolbar_->addAction(modes[k - 1]);
    a->setObjectName(QString("ExpProtToolbar(%1)").arg(k));
    a->setCheckable(true);
  }
  ui::setTwipsGeometry(toolbar_, 0, 0, 8000, 570);

  auto* bar = ctl<QStatusBar>("StatusBar");
  panel1_ = new QLabel(bar);
  panel1_->setObjectName("StatusBar.Panel1");
  panel1_->setFixedWidth(ui::toPixels(5000));
  panel2_ = new QLabel(bar);
  panel2_->setObjectName("StatusBar.Panel2");
  panel2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addWidget(panel1_);
  bar->addWidget(panel2_, 1);

  data_["Data1"] = {{}, {}, "Materials"};
  data_["Data2"] = {{}, {}, "Samples"};
  data_["Data3"] = {{}, {}, "Samples"};
  data_["DataMeas"] = {{}, {}, "measurements"};

  wire("mnuAbout", [this] { mnuAbout_Click(); });
  wire("mnuHOpManualPdf", [this] { mnuHOpManualPdf_Click(); });
  wire("mnuHOpManualDoc", [this] { mnuHOpManualDoc_Click(); });
  wire("mnuHQuickStart", [this] { mnuHQuickStart_Click(); });
  wire("mnuHOpManualOstrel", [this] { mnuHOpManualOstrel_Click(); });
  wire("mnuHIndex", [] {});
  wire("mnuHelpFind", [] {});
  wire("mnuCStatus", [this] { mnuCStatus_Click(); });
  wire("mnuTOptions", [] { frmOptions::showFromMenu(); });
  wire("mnuLogin", [] { frmLogin::ShowLogin(); });
  wire("mnuSetupParameters", [this] { mnuSetupParameters_Click(); });
  wire("mnuVSet", [this] { mnuVSet_Click(); });
  wire("mnuVGrid", [this] { ToggleGridWindow(menu("mnuVGrid")->isChecked()); });
  wire("mnuVTemperatureControl",
       [this] { ShowTemperatureControllerFromMenu(menu("mnuVTemperatureControl")->isChecked()); });
  wire("mnuVMotorControl", [this] { mnuVMotorControl_Click(); });
  wire("mnuVSignalProcessor", [this] { mnuVSignalProcessor_Click(); });
  wire("mnuVDAQ", [this] { mnuVDAQ_Click(); });
  frmOptions::SetConfigureMainWindowHook(RunMainConfigureForm);
  SetConfigureMainWindowHook(RunMainConfigureForm);
  sample::PrepareSampleDefinition(*this);
  design::PrepareExperimentDesign(*this);
  InstallGridExperimentLoop();
  WireAprioriSizeBoxes(*this);
  records::PrepareRecords(*this);
  records::PreparePorousBody(*this, [this] { configureForm(); });
  wire("mnuConductivitySupernate", [] { records::SaveConductivitySupernate(); });
  run::SetRepetitionConditionsSource([] { return run::RepetitionConditions{m.MeasConditions.Temp, m.MeasConditions.pH}; });
  for (const auto& [item, handler] : sample::SampleMenuHandlers(*this)) wire(item, handler);

  // The controls the configuration and the start-up's availability stage act on.
  BuildMissingControls(*this, ConfigurationControls());
  records::PrepareProcedureFiles(*this);
  for (const auto& [item, handler] : records::ProcedureMenuHandlers([this] { configureForm(); })) wire(item, handler);
  ctl<QWidget>("chkImpedance")->hide();
  ctl<QCheckBox>("chkRunTA")->setChecked(true);
  ctl<QWidget>("cmdStir")->setProperty("Tag", "");
  run::PrepareRunControls(*this, [this] { return int(LastControllerSlot); });
  const char* tips[] = {"Sets samles definition for dispersions", "Sets sample definition for emulsion",
                        "Measurement intrinsic properties", "Seta sample definition for porous body analysis", ""};
  for (int k = 1; k <= 5; ++k) {
    QAction* button = toolbarButton(k);
    button->setToolTip(tips[k - 1]);
    button->setProperty("Key", k == 4 ? QString("Porous_material") : button->text());
    ui::onClick(button, [this, k] { ExpProtToolbar_ButtonClick(k); });
  }
  ui::onDblClick(ctl<QWidget>("lblTemperature"), [this] { lblTemperature_DblClick(); });
  ui::onDblClick(ctl<QWidget>("lblChem2"), [this] { lblChem2_DblClick(); });

  // Items whose windows are not part of the program yet stay disabled.
  for (const auto& spec : Menus())
    if (!spec.parent.isEmpty() && spec.caption != "-" && !hasAction(spec.name)) menu(spec.name)->setEnabled(false);
  KeepUnbuiltViewItemsDisabled(*this);
}

DataControl& frmExpProt::dataControl(const QString& name) {
  auto it = data_.find(name);
  if (it == data_.end()) rt::Raise(rt::ErrObjectVariable, name + " is not a data control of " + objectName());
  return it->second;
}

void frmExpProt::bindDataControls(const QString& connect, const QString& databaseName) {
  for (auto& [name, control] : data_) {
    control.connect = connect;
    control.databaseName = databaseName;
  }
}

void frmExpProt::wire(const QString& name, std::function<void()> handler) {
  ui::onClick(menu(name), std::move(handler));
  wired_.insert(name);
}

bool frmExpProt::hasAction(const QString& name) const {
  if (wired_.count(name)) return true;
  // A menu that holds items; a menu-bar entry without items acts only through a handler.
  QAction* a = menu(name);
  return a->menu() != nullptr && !a->menu()->actions().isEmpty();
}

QLabel* frmExpProt::statusPanel(int panel) const { return panel == 2 ? panel2_ : panel1_; }

void frmExpProt::setStatusText(const QString& text) {
  SetMainStatusText(text);
  statusPanel(1)->setText(text);
}

QAction* frmExpProt::toolbarButton(int k) const {
  return toolbar_->findChild<QAction*>(QString("ExpProtToolbar(%1)").arg(k));
}

void frmExpProt::setItemVisible(const QString& name, bool visible) {
  if (name.startsWith("ExpProtToolbar(")) {
    toolbar_->findChild<QAction*>(name)->setVisible(visible);
  } else if (name.startsWith("mnu")) {
    menu(name)->setVisible(visible);
  } else if (name.endsWith(')')) {
    const int open = int(name.indexOf('('));
    ctl<QWidget>(name.left(open), name.mid(open + 1).chopped(1).toInt())->setVisible(visible);
  } else {
    ctl<QWidget>(name)->setVisible(visible);
  }
}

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

void RunMainConfigureForm() {
  if (frmExpProt* w = ui::Forms::loaded<frmExpProt>()) w->configureForm();
}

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
  Step(objectName(), "frmExpProt.mnuAbout_Click", [this] { ui::Forms::get<frmAbout>().showModal(this); });
}
void frmExpProt::mnuHOpManualPdf_Click() { OpenManual(ManualItem::Pdf); }
void frmExpProt::mnuHOpManualDoc_Click() { OpenManual(ManualItem::Doc); }
void frmExpProt::mnuHQuickStart_Click() { OpenManual(ManualItem::QuickStart); }
void frmExpProt::mnuHOpManualOstrel_Click() { OpenManual(ManualItem::Compiled); }
void frmExpProt::mnuCStatus_Click() { frmInstrumentStatus::showFromMenu(); }

void frmExpProt::mnuVSet_Click() {
  frmSet& set = ui::Forms::get<frmSet>();
  set.setVisible(set.isHidden());
}

void frmExpProt::mnuSetupParameters_Click() {
  menu("mnuSetupParameters")->setEnabled(false);
  ShowSetupEditorModal();
  menu("mnuSetupParameters")->setEnabled(true);
}
