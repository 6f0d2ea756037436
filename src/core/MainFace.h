#pragma once
// The main window as the subsystems reach it. It sits above them, so they see it through
// this face, installed by the layer that owns it: controls and menu items by typed names (a
// misspelt one fails to compile; the main window's test checks each is on the window), the
// status panels, and its frame for placing windows beside it. Nothing is there when no face
// is installed or the window is not loaded.
#include <QString>
#include <functional>
#include <optional>


class QAction;
class QObject;
class QWidget;

// The main window's controls, frame by frame, each under the folder that owns its frame. Only
// the owner names a control; another folder asks the owner's interface of values for what the
// frame shows. (A check reads these lists: keep one list an owner, named after its folder.)
// run/: the run console (Run, Pause, the stirrer, the run's status boxes).
#define OSTREL_RUN_CONTROLS(X) \
  X(cmdRun) X(cmdPauseRestart) X(cmdStir) X(lstStirSpeed) X(lblStir) X(chkCollectingData) X(chkDataReady) \
  X(chkGridPointSet) X(chkLastGridPoint) X(chkProtocolDone) X(chkRunTA) X(lblTimeExperimentStarted) X(Spin1)
// devices/: the live readings the probes fill (temperature, pH, conductivity, permittivity).
#define OSTREL_DEVICES_CONTROLS(X) \
  X(cmdNewInfo) X(txtTemperature) X(lblTemperature) X(txtChem2) X(lblChem2) X(txtConductivity) \
  X(lblConductivityx) X(TxtDC) X(lblDC)
// protocol/: the experiment design (what is measured, the dimensions, the repetitions) and the a'priori sizes.
#define OSTREL_PROTOCOL_CONTROLS(X) \
  X(fraExperiment) X(ChkAttenuation) X(ChkCVp) X(ChkConductivity) X(chkImpedance) X(chkUseCvp) X(OptProtocol) \
  X(CmbProtoName) X(cmbNumMeas) X(CmdEdit) X(CmdOK) X(txtOrder) X(FraApriori) X(txtAprioriMeanSize) \
  X(txtAprioriStDev) X(txtAprioriExtraSize) X(chkAprioriSize) X(txtDmin) X(txtDmax) X(chkNumberMeasurements) X(Label6)
// sample/: the sample definition: the phases, their content, the sample's name and values.
#define OSTREL_SAMPLE_CONTROLS(X) \
  X(fraSampleComposition) X(fraContent) X(Chemical_Name) X(Manufacturer) X(Trade_Name) X(Medium) X(phase_2) \
  X(phase_3) X(PH_M_C) X(PH_2_C) X(PH_3_C) X(Density_M) X(Density_2) X(Density_3) X(Sound_M) X(Sound_2) \
  X(Sound_3) X(Weight_P_M) X(Weight_P_2) X(Weight_P_3) X(Volume_P_M) X(Volume_P_2) X(Volume_P_3) X(VOLUME_M_M) \
  X(VOLUME_M_2) X(VOLUME_M_3) X(WEIGHT_G_M) X(WEIGHT_G_2) X(WEIGHT_G_3) X(Total_Volume) X(Total_Weight) \
  X(Temperature) X(txtGivenSoundSpeed) X(lblDielectricC) X(txtDensityDispersion) X(lblWoodSpeed) X(Label24) \
  X(Label12) X(txtWeightFractionTotal) X(cmdCalculateSampleContent)
// records/: the records' labels, the procedure files and the porous-body panel.
#define OSTREL_RECORDS_CONTROLS(X) \
  X(fraSOP) X(filListSOP) X(Sample_Date) X(lblMeasNumber) X(lblK8) X(lblK9) X(measurement_date) \
  X(experiment_date) X(cmdWritedb) X(System_ID) X(lblSystemSN) X(cmbFilePorous) \
  X(txtPorosity) X(txtVoid) X(lblPBR) X(lblPorousA) X(chkConductivitySupernate) X(OptParticleMonolith) \
  X(optPorosityZetaSize) X(Label7) X(fraPorousBodyReport) X(cmdUpdatePorosity) X(Command1) \
  X(cmdSaveReport)
#define OSTREL_MAIN_CONTROLS(X) \
  OSTREL_RUN_CONTROLS(X) OSTREL_DEVICES_CONTROLS(X) OSTREL_PROTOCOL_CONTROLS(X) OSTREL_SAMPLE_CONTROLS(X) OSTREL_RECORDS_CONTROLS(X)
// The main window's menu items the subsystems tick, read or enable.
#define OSTREL_MAIN_MENUS(X) \
  X(mnuCAcousticAlign) X(mnuCAcousticGeom) X(mnuCNullIonVibration) X(mnuCQuadMixer) X(mnuCalibration) \
  X(mnuSetupParameters) X(mnuTContent) X(mnuTMonitorNonaq) X(mnuTRS232) X(mnuVAnalysis) X(mnuVOnline) X(mnuVAprioriSize) X(mnuVBuretteControl) \
  X(mnuVChem1Control) X(mnuVExtraDispersedPhase) X(mnuVExtraSampleDef) X(mnuVGrid) X(mnuVMotorControl) \
  X(mnuVSignalProcessor) X(mnuVTemperatureControl) X(mnu_Main_Cal_Cond) X(mnu_Main_Cal_Cond_NonAqueous) \
  X(mnu_Main_Cal_pH) X(mnu_main_cal_temperature) X(mnu_main_cal_zetapotential)

enum class MainCtl {
#define OSTREL_MAIN_ENUM(n) n,
  OSTREL_MAIN_CONTROLS(OSTREL_MAIN_ENUM)
#undef OSTREL_MAIN_ENUM
};
enum class MainMenu {
#define OSTREL_MAIN_ENUM(n) n,
  OSTREL_MAIN_MENUS(OSTREL_MAIN_ENUM)
#undef OSTREL_MAIN_ENUM
};

// The control's and the item's names on the window, for messages and for the window's side.
const QString& NameOf(MainCtl c);
const QString& NameOf(MainMenu m);
// How many controls MainCtl names.
int MainCtlCount();
// The control of that name, for test scripts that name controls as an operator reads them.
std::optional<MainCtl> MainCtlNamed(const QString& name);
std::optional<MainMenu> MainMenuNamed(const QString& name);

namespace mainface {

class Window {
 public:
  virtual ~Window() = default;
  // The control, or element `index` of a control array; nullptr when the window is not loaded
  // or lacks it.
  virtual QObject* control(MainCtl c, int index) const = 0;
  virtual QAction* menu(MainMenu m) const = 0;
  // The window itself, for placement and showing; nullptr when not loaded.
  virtual QWidget* frame() const = 0;
  // Status bar panel 1 or 2; nothing when not loaded.
  virtual void setPanel(int panel, const QString& text) = 0;
};

// The face the subsystems see; nullptr takes it away. Returns the one it replaces.
Window* Install(Window* face);
Window* Installed();

}  // namespace mainface

// The main window, loaded, or nullptr.
QWidget* MainFrame();
QObject* MainObject(MainCtl c, int index = -1);
template <class T>
T* MainWidget(MainCtl c, int index = -1) {
  return qobject_cast<T*>(MainObject(c, index));
}
// The text of a box, the caption of a label or button, the text of a list; empty when the
// window is not loaded or lacks the control.
QString MainText(MainCtl c, int index = -1);
void SetMainText(MainCtl c, const QString& text, int index = -1);
// The same for any control: none for a control that holds no text (or none at all).
std::optional<QString> ControlText(QObject* o);
// False for a control that holds no text; a list that cannot be typed in takes only one of
// its entries, and raises naming `name` otherwise.
bool SetControlText(QObject* o, const QString& name, const QString& text);
// A check box or option button ticked; false when the window is not loaded or lacks it.
bool MainTicked(MainCtl c, int index = -1);
void SetMainTicked(MainCtl c, bool on, int index = -1);
// nullptr when the window is not loaded.
QAction* MainMenuItem(MainMenu m);
bool MainMenuChecked(MainMenu m);
void SetMainMenuChecked(MainMenu item, bool checked);
void SetMainMenuEnabled(MainMenu item, bool enabled);
// The text of the status bar's first panel.
void SetMainStatusText(const QString& text);
void SetMainPanel2Text(const QString& text);
// Sees every text SetMainStatusText is given, loaded main window or not (tests read the
// succession of texts a procedure shows); empty: none.
void SetMainStatusObserver(std::function<void(const QString&)> observer);

// The instrument status window as the subsystems reach it; it sits above them and its layer
// installs it.
class InstrumentStatusWindow {
 public:
  virtual ~InstrumentStatusWindow() = default;
  // Its hidden "Update": it shows gComponentStatus and stores every status in the settings store.
  virtual void pressUpdate() = 0;
};

// No status window: a press does nothing.
class NullInstrumentStatusWindow final : public InstrumentStatusWindow {
 public:
  void pressUpdate() override {}
};

// nullptr puts the stand-in back; returns the window replaced (nullptr for the stand-in).
InstrumentStatusWindow* InstallInstrumentStatusWindow(InstrumentStatusWindow* window);
// The installed window's Update pressed.
void PressInstrumentStatusUpdate();


