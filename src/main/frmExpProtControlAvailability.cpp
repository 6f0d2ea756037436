/*
 * Supplies the main window's extra controls and sets what can be seen, used and ticked according
 * to the status of each hardware component. Rows describing controls go through a filter that
 * builds only those the window lacks. The availability pass then runs a chain of stages over one
 * window: a base state first, then one stage per component or group, each reading gComponentStatus
 * and overwriting what earlier stages left, and finally the start texts and lists. The results
 * live in the widgets, in LastControllerSlot and in the shared protocol and analysis strings. The
 * two double-click handlers at the end serve the operator and also the probe stage.
 */
#include "main/frmExpProtControlAvailability.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <cmath>

#include "analysis/AnalysisState.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "main/StartLog.h"
#include "main/frmExpProt.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "protocol/DesignProtocols.h"
#include "state/run/ProtocolStrings.h"
#include "sample/SampleFrameLayout.h"

namespace {

using ui::Kind;

// The availability stages wrap their work in this, so all of them run under the same form and
// procedure name.
void step(const std::function<void()>& f) { Step("frmExpProt", ".load", f); }

// A threshold, not an equality: every status code from Installed upwards counts, while
// configureForm compares with one exact code. The index is not checked, so the component must be a
// valid ComponentIndex.
bool present(int component) { return gComponentStatus[size_t(component)] >= ComponentStatusCode::Installed; }
bool absent(int component) { return !present(component); }

}  // namespace

// The four numbers of a row are left, top, width and height: the stir button starts at 450 and is
// 540 wide, so it ends at 990, just before the speed list at 1020. Rows that add the caption-row
// offset must move together with the sample frame's layout.
std::vector<ui::ControlSpec> ConfigurationControls() {
  const QString experiment = "fraExperiment";
  const QString sample = "fraSampleComposition";
  const int rise = sample::layout::kCaptionRow;
  return {
      // The experiment design: the run-time analysis box and the stirrer.
      {Kind::CheckBox, "chkRunTA", "RTA", 1530, 705, 690, 225, -1, experiment},
      {Kind::CommandButton, "cmdStir", "stir", 450, 2205, 540, 240, -1, experiment},
      {Kind::ListBox, "lstStirSpeed", "", 1020, 2205, 600, 240, -1, experiment},
      // The porous-body mode's procedure list.
      {Kind::ListBox, "filListSOP", "", 120, 240, 2835, 2100, -1, "fraSOP"},
      // The run's status box (in the tall layout's part of the window) and the dielectric
      // constant's label beside the live readings.
      {Kind::CheckBox, "chkProtocolDone", "Protocol Done", 2160, 4260 + rise, 1500, 225},
      // "e/eo" in a symbol font: the relative permittivity.
      {Kind::Label, "lblDC", QStringLiteral("\u03B5/\u03B5o"), 4005, sample::layout::kLiveTop + 30, 420, 210},
      // The sample definition's headings.
      {Kind::Label, "Label7", "%wt", 60, 390, 615, 210, -1, "fraContent"},
      {Kind::Label, "Label11", "Liquid media", 75, 840, 1140, 210, -1, sample},
      // The particles' heading and "Meas Index" over the material and state lists, clear of
      // the particles' density and speed.
      {Kind::Label, "Label12", "Particles", 75, 1320, 1350, 195, -1, sample},
      {Kind::Label, "Label2", "Meas Index", 1455, 1320, 870, 195, -1, sample},
      {Kind::Label, "Label13", "Extra Particles", 75, 2475 + rise, 1140, 195, -1, sample},
      {Kind::Label, "Label3", "Density", 2355, 840, 570, 210, -1, sample},
      {Kind::Label, "Label1", "SSpeed", 2955, 840, 600, 210, -1, sample},
  };
}

// Controls that already exist under the same name and index are left untouched. The check runs
// before anything is built, so a name and index must not occur twice within the rows themselves.
void BuildMissingControls(ui::Form& w, const std::vector<ui::ControlSpec>& rows) {
  std::vector<ui::ControlSpec> missing;
  for (const ui::ControlSpec& row : rows)
    if (!w.has(row.name, row.index)) missing.push_back(row);
  w.build(missing);
}

// Call it after the menu handlers are wired: hasAction is asked once, here, and an item without a
// handler at that moment is held disabled from then on.
void KeepUnbuiltViewItemsDisabled(frmExpProt& w) {
  // The View items that open a window of their own (the panel toggles act on this window).
  const char* windowItems[] = {"mnuVData",          "mnuVAnalysis",       "mnuVGraph",        "mnuVOnline",
                               "mnuVGrid",          "mnuVTemperatureControl", "mnuVChem1Control", "mnuVBuretteControl",
                               "mnuVMotorControl",  "mnuVSignalProcessor", "mnuVDAQ",          "mnuVNonAqConductivity"};
  for (const char* name : windowItems) {
    if (w.hasAction(name)) continue;
    QAction* item = w.menu(name);
    item->setEnabled(false);
    // Other code enables these items too, for instance the temperature controller's stage, so each
    // such change is undone at once. Disabling emits the signal again, but the item is then found
    // disabled and the recursion ends.
    QObject::connect(item, &QAction::changed, item, [item] {
      if (item->isEnabled()) item->setEnabled(false);
    });
  }
}

// Ten speeds in geometric steps, rounded to whole numbers: 2, 3, 3, 4, 6, 7, 10, 13, 16, 21. The
// values 2.6 and 3.38 both read "3", so a text does not identify its row.
QStringList StirSpeedItems() {
  QStringList items;
  const float factor = 1.3f;
  for (int i = 0; i <= 9; ++i) items << rt::Format(2.0 * std::pow(double(factor), i), "##0");
  return items;
}

namespace {

namespace C = ComponentIndex;

const char* const kMeasurements[] = {"ChkAttenuation", "ChkCVp", "ChkConductivity", "chkImpedance"};

// The main window's controls as the installed components allow them, a stage a component.
struct Availability {
  // Borrowed from the caller for one pass; the struct holds no state of its own.
  frmExpProt& w;

  QWidget* widget(const char* name, int index = -1) { return w.ctl<QWidget>(name, index); }
  QCheckBox* box(const char* name) { return w.ctl<QCheckBox>(name); }
  QAction* item(const char* name) { return w.menu(name); }
  // Changes only the enabled state; whether an item is visible is set separately by the sensor
  // stages.
  void calibration(std::initializer_list<const char*> items, bool enabled) {
    for (const char* name : items) item(name)->setEnabled(enabled);
  }

  void startValues();
  void signalProcessor();
  void probes();
  void motor();
  void acousticSensor();
  void cviSensor();
  void conductivity();
  void impedance();
  void temperatureController();
  void dielectricAndSerial();
  void experimentDesign();
  void lists();
};

// Must run first. The signal processor and motor stages only disable the measurement boxes and the
// stirrer button, so this is where those are enabled again on a further pass.
void Availability::startValues() {
  step([] { AppendStartLog("Setting visibility and enabling suitable controls"); });

  step([&] {
    widget("FraApriori")->hide();
    widget("chkRunTA")->hide();
    box("chkRunTA")->setChecked(false);
    item("mnuVRunTimeAnal")->setVisible(false);
    widget("cmdStir")->show();
    // Shown here whether or not burettes are installed; configureForm ties this option to the
    // burettes' status.
    widget("OptProtocol", 4)->show();
    widget("CmbProtoName", 4)->show();
    for (const char* name : kMeasurements) widget(name)->setEnabled(true);
    widget("cmdStir")->setEnabled(true);
  });
}

// Without the signal processor no measurement can be chosen. A calibration item disabled here
// stays disabled when the acoustic stage later makes it visible, as Qt keeps an explicit disable
// apart from visibility.
void Availability::signalProcessor() {
  if (absent(C::SignalProcessor)) step([&] {
      for (const char* name : kMeasurements) widget(name)->setEnabled(false);
      calibration({"mnu_Main_Cal_Cond", "mnu_main_cal_zetapotential", "mnuCAcousticGeom", "mnuCQuadMixer"}, false);
    });
}

// The data-acquisition board reads both probes.
void Availability::probes() {
  const QString LF = "\n";
  if (absent(C::DAQ)) {
    // The handler flips the mode rather than setting it, so this stage relies on the Tag being "0"
    // beforehand. Disabling the label afterwards keeps the operator from switching back to live
    // readings that do not exist.
    step([&] { w.lblTemperature_DblClick(); });
    step([&] { widget("lblTemperature")->setEnabled(false); });
    step([&] { w.lblChem2_DblClick(); });
    step([&] { widget("lblChem2")->setEnabled(false); });
    step([&] {
      // Start values for manual entry, pH 7 and temperature 22, which stay until the operator
      // types others.
      w.ctl<QLineEdit>("txtChem2")->setText("7");
      w.ctl<QLineEdit>("txtTemperature")->setText("22");
    });
    step([&] {
      prompts::MsgBox("Temperature and pH are not measured." + LF + LF +
                          "You may enter temperature or pH in edit box and it will be recorded in database with "
                          "other information.",
                      prompts::Information | prompts::OKOnly, "Start-up Tests, Temperature and pH");
    });
    step([&] { calibration({"mnu_main_cal_temperature", "mnu_Main_Cal_pH"}, false); });
  } else {
    // With the board present each probe is judged by itself, so none, one or both may be switched
    // to manual entry, each with its own message.
    if (absent(C::TemperatureProbe)) {
      step([&] { w.lblTemperature_DblClick(); });
      step([&] { widget("lblTemperature")->setEnabled(false); });
      step([&] { w.ctl<QLineEdit>("txtTemperature")->setText("22"); });
      step([] { prompts::MsgBox("Temperature probe is not operating. You may enter data manually.", prompts::OKOnly); });
      step([&] { calibration({"mnu_main_cal_temperature"}, false); });
    }
    if (absent(C::pHProbe)) {
      step([&] { w.lblChem2_DblClick(); });
      step([&] { widget("lblChem2")->setEnabled(false); });
      step([&] { w.ctl<QLineEdit>("txtChem2")->setText("7"); });
      step([] { prompts::MsgBox("pH probe is not operating. You may enter data manually.", prompts::OKOnly); });
      step([&] { calibration({"mnu_Main_Cal_pH"}, false); });
    }
  }
}

// The attenuation box stays disabled even if the acoustic stage then shows or ticks it, because
// that stage does not touch the box's own enabled state.
void Availability::motor() {
  if (absent(C::MotorControl)) step([&] {
      widget("ChkAttenuation")->setEnabled(false);
      calibration({"mnuCAcousticGeom", "mnuCQuadMixer"}, false);
      widget("cmdStir")->setEnabled(false);
    });
}

void Availability::acousticSensor() {
  if (absent(C::AcousticSensor)) {
    step([&] {
      widget("ChkAttenuation")->hide();
      box("ChkAttenuation")->setChecked(false);
      item("mnuCAcousticGeom")->setVisible(false);
      item("mnuCQuadMixer")->setVisible(false);
    });
  } else {
    step([&] {
      // Enabling the frame does not revive children that an earlier stage disabled explicitly.
      widget("fraExperiment")->setEnabled(true);
      widget("ChkAttenuation")->show();
      box("ChkAttenuation")->setChecked(false);
      item("mnuCAcousticGeom")->setVisible(true);
      item("mnuCQuadMixer")->setVisible(true);
      // The box itself was hidden in startValues and is not shown here; its tick and the menu item
      // change all the same.
      box("chkRunTA")->setChecked(true);
      item("mnuVRunTimeAnal")->setVisible(true);
    });
    // As the only one of the three sensors, attenuation is ticked in advance. With, say, aqueous
    // conductivity also installed, the box stays cleared and the choice is the operator's.
    if (absent(C::CVISensor) && absent(C::AqConductivity)) step([&] {
        box("ChkAttenuation")->setChecked(true);
        box("chkRunTA")->setChecked(true);
      });
  }
}

void Availability::cviSensor() {
  if (absent(C::CVISensor)) {
    step([&] {
      widget("ChkCVp")->hide();
      item("mnu_main_cal_zetapotential")->setEnabled(false);
      widget("FraApriori")->hide();
    });
  } else {
    step([&] { widget("ChkCVp")->show(); });
    // Three cases: CVI alone is ticked in advance; beside the acoustic sensor it is cleared; with
    // aqueous conductivity but no acoustic sensor neither branch runs, and the run-time analysis
    // box stays cleared as startValues left it.
    if (absent(C::AcousticSensor) && absent(C::AqConductivity)) {
      step([&] {
        box("ChkCVp")->setChecked(true);
        box("chkRunTA")->setChecked(true);
        widget("chkRunTA")->hide();
        item("mnuVRunTimeAnal")->setVisible(true);
        widget("chkAprioriSize")->setEnabled(true);
        widget("FraApriori")->hide();
      });
    } else if (present(C::AcousticSensor)) {
      step([&] {
        widget("FraApriori")->hide();
        box("ChkCVp")->setChecked(false);
        box("chkRunTA")->setChecked(true);
        item("mnuVRunTimeAnal")->setVisible(true);
        widget("chkAprioriSize")->setEnabled(true);
      });
    }
  }
}

// Either conductivity probe is enough to offer the measurement; only the calibration items tell
// the two apart.
void Availability::conductivity() {
  if (absent(C::AqConductivity) && absent(C::NonAqConductivity)) {
    step([&] {
      widget("ChkConductivity")->hide();
      box("ChkConductivity")->setChecked(false);
      widget("txtConductivity")->hide();
      item("mnu_Main_Cal_Cond")->setVisible(false);
      item("mnu_Main_Cal_Cond_NonAqueous")->setVisible(false);
    });
  } else {
    step([&] {
      widget("ChkConductivity")->show();
      box("ChkConductivity")->setChecked(false);
      widget("txtConductivity")->show();
    });
    // The non-aqueous probe takes precedence: with both installed, its calibration is offered and
    // the aqueous one is hidden.
    const bool nonAqueous = present(C::NonAqConductivity);
    step([&] {
      item("mnu_Main_Cal_Cond_NonAqueous")->setVisible(nonAqueous);
      item("mnu_Main_Cal_Cond_NonAqueous")->setEnabled(nonAqueous);
      item("mnu_Main_Cal_Cond")->setVisible(!nonAqueous);
      item("mnu_Main_Cal_Cond")->setEnabled(!nonAqueous);
      item("mnuVNonAqConductivity")->setVisible(nonAqueous);
    });
  }
}

// Unlike the other measurements, impedance is ticked whenever its probe is present, whatever else
// is installed.
void Availability::impedance() {
  step([&] {
    const bool impedance = present(C::ImpedanceProbe);
    widget("chkImpedance")->setVisible(impedance);
    box("chkImpedance")->setChecked(impedance);
    item("mnuCImpedance")->setVisible(impedance);
  });
}

// A heater or a cooler alone is enough. Besides the controls, this sets the highest slot a run
// fills: 5 with a controller, otherwise 4.
void Availability::temperatureController() {
  step([&] {
    const bool controller = present(C::SampleHeater) || present(C::SampleCooler);
    widget("OptProtocol", 5)->setVisible(controller);
    widget("CmbProtoName", 5)->setVisible(controller);
    item("mnuVTemperatureControl")->setVisible(controller);
    item("mnuVTemperatureControl")->setEnabled(controller);
    w.LastControllerSlot = controller ? 5 : 4;
  });
}

void Availability::dielectricAndSerial() {
  step([&] {
    widget("TxtDC")->hide();
    widget("lblDC")->hide();
  });
  step([&] { item("mnuTRS232")->setVisible(present(C::RS232Comm)); });
}

// The experiment design's start values.
void Availability::experimentDesign() {
  // The texts must be in place before the loop below copies them into the name lists, one step per
  // slot from 0 to 6.
  step([] {
    for (int i = 0; i <= 6; ++i) ProtocolStrings(i) = StartProtocolText(i);
  });
  for (int i = 0; i <= 6; ++i) step([&] {
      auto* names = w.ctl<QComboBox>("CmbProtoName", i);
      names->clear();
      names->addItem(ProtocolStrings(i));
      names->setCurrentIndex(0);
    });
  step([&] { w.ctl<QRadioButton>("OptProtocol", 0)->setChecked(true); });
  step([&] { box("chkProtocolDone")->setChecked(true); });
  step([] {
    // The default is set first because the working string is copied from it.
    DefaultAnalysisString = kBuiltInAnalysisString;
    MyAnalysisString = DefaultAnalysisString;
  });
}

void Availability::lists() {
  step([&] {
    auto* repeats = w.ctl<QComboBox>("cmbNumMeas");
    repeats->clear();
    repeats->addItems(kRepetitionEntries);
    repeats->setCurrentIndex(1);
  });
  step([&] {
    const char* states[] = {"PH_M_C", "PH_2_C", "PH_3_C"};
    // The order fixes the indices: Liquid 0, Solid 1, Gas 2. The sample mode selects by these
    // numbers, 1 for the particles of a suspension and 0 for the droplets of an emulsion. The
    // boxes are not cleared first, so they must be empty on entry.
    for (const char* name : states) w.ctl<QComboBox>(name)->addItem("Liquid");
    for (const char* name : states) w.ctl<QComboBox>(name)->addItem("Solid");
    for (const char* name : {"PH_2_C", "PH_3_C", "PH_M_C"}) w.ctl<QComboBox>(name)->addItem("Gas");
  });
  step([&] {
    auto* speeds = w.ctl<QListWidget>("lstStirSpeed");
    speeds->clear();
    speeds->addItems(StirSpeedItems());
    // Row 5 is 2 × 1.3^5 = 7.43, shown as "7"; a change to the factor or the number of entries
    // moves this preselection.
    speeds->setCurrentRow(5);
  });
}

}  // namespace

// The order matters: the base state comes first, and the CVI stage follows the acoustic one
// because both write the run-time analysis box and its menu item. Messages about absent probes
// appear partway through, before the later stages have run.
void SetControlAvailability(frmExpProt& w) {
  Availability a{w};
  a.startValues();
  a.signalProcessor();
  a.probes();
  a.motor();
  a.acousticSensor();
  a.cviSensor();
  a.conductivity();
  a.impedance();
  a.temperatureController();
  a.dielectricAndSerial();
  a.experimentDesign();
  a.lists();
}

namespace {

void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  // A line edit draws its text with the Text role and a label with WindowText, so the role depends
  // on the widget's type.
  p.setColor(qobject_cast<QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText, colour);
  w->setPalette(p);
}

// "0" to "1" paints the pair red (manual entry); anything else back to "0", black.
void FlipEntryMode(frmExpProt& w, const char* box, const char* label, const char* procedure, bool clearSubtask = true) {
  Step(w.objectName(), procedure, [&] {
    if (clearSubtask) gSubtask.clear();
    QWidget* b = w.ctl<QWidget>(box);
    // Only "0" leads to manual entry. A Tag that was never set reads as an empty string, so the
    // first flip then gives "0" and black.
    const bool toManual = b->property("Tag").toString() == QLatin1String("0");
    b->setProperty("Tag", toManual ? "1" : "0");
    const QColor colour = toManual ? QColor(255, 0, 0) : QColor(0, 0, 0);
    SetTextColour(b, colour);
    SetTextColour(w.ctl<QWidget>(label), colour);
  });
}

}  // namespace

void frmExpProt::lblTemperature_DblClick() {
  FlipEntryMode(*this, "txtTemperature", "lblTemperature", "frmExpProt.lblTemperature_DblClick");
}
// The pH toggle reports the step it finds.
void frmExpProt::lblChem2_DblClick() {
  FlipEntryMode(*this, "txtChem2", "lblChem2", "frmExpProt.lblChem2_DblClick", false);
}
