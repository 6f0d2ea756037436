// The main window brought into line with the user's rights and options, the components,
// the model family and the sample mode; and the sample-mode tool bar that changes the mode.
// No step traps its errors: a failure ends the configuration at that step.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cstdlib>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "devices/motion/frmMotor.h"
#include "main/frmExpProt.h"
#include "platform/NumberForms.h"
#include "protocol/ExperimentDesign.h"
#include "records/PorousBody.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

// The experiment frame's first rows, clear of the border under the frame's title.
constexpr int kFirstRowTop = 270;
constexpr int kCviTop = 480;
constexpr int kConductivityTop = 705;

void SetOptionTops(frmExpProt& w, const int (&tops)[3]) {
  for (int i = 0; i < 3; ++i) ui::setTwipsTop(w.ctl<QWidget>("optPorosityZetaSize", i), tops[i]);
}

// An option button cleared from code; the porous-body choices run nothing when cleared.
void ClearOption(QRadioButton* option) {
  const QSignalBlocker quiet(option);
  const bool exclusive = option->autoExclusive();
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(exclusive);
}

void SelectByText(QComboBox* box, const QString& text) {
  const int at = box->findText(text);
  if (at >= 0) box->setCurrentIndex(at);
}

void ApplySampleMode(frmExpProt& w, int mode) {
  const bool suspension = mode == SampleMode::Suspension, emulsion = mode == SampleMode::Emulsion,
             porous = mode == SampleMode::Porous;
  const bool dispersion = suspension || emulsion;
  auto show = [&w](const char* name, bool visible) { w.ctl<QWidget>(name)->setVisible(visible); };
  auto caption = [&w](const char* name, const QString& text) { w.ctl<QLabel>(name)->setText(text); };

  if (dispersion) caption("Label7", "%wt");
  show("Label11", !porous);
  show("Medium", !porous);
  show("Label12", dispersion);
  if (suspension) caption("Label12", "Solid particles");
  if (emulsion) caption("Label12", "Emulsion droplets");
  show("Label2", dispersion);
  show("phase_2", dispersion || porous);
  if (!dispersion && !porous) SelectByText(w.ctl<QComboBox>("phase_2"), " none");
  for (const char* name : {"Label24", "Label13", "phase_3"}) show(name, dispersion);
  show("Label3", !porous);
  show("Density_M", !porous);
  for (const char* name : {"Density_2", "txtDensityDispersion", "Density_3", "fraContent"}) show(name, dispersion);
  show("Label1", !porous);
  show("Sound_M", !porous);
  for (const char* name : {"Sound_2", "lblWoodSpeed", "Sound_3", "FraApriori"}) show(name, dispersion);
  if (dispersion)
    for (const char* name : {"PH_2_C", "PH_3_C"}) w.ctl<QComboBox>(name)->setCurrentIndex(suspension ? 1 : 0);
  if (porous)
    for (const char* name : {"cmdStir", "lblStir", "lstStirSpeed"}) show(name, false);

  auto* attenuation = w.ctl<QCheckBox>("ChkAttenuation");
  auto* cvi = w.ctl<QCheckBox>("ChkCVp");
  auto* conductivity = w.ctl<QCheckBox>("ChkConductivity");
  if (!porous) {
    ui::setTwipsTop(attenuation, kFirstRowTop);
    ui::setTwipsTop(cvi, kCviTop);
    ui::setTwipsLeft(cvi, 150);
    ui::setTwipsWidth(cvi, 2025);
    cvi->setText("CVI - for zeta potential");
    cvi->setEnabled(true);
    ui::setTwipsTop(conductivity, kConductivityTop);
    if (!emulsion) conductivity->setEnabled(true);
  } else {
    ui::setTwipsTop(attenuation, 2500);
    attenuation->setChecked(false);
    ui::setTwipsTop(cvi, 1000);
    ui::setTwipsLeft(cvi, 1450);
    ui::setTwipsWidth(cvi, 1590);  // beside "Conductivity ", inside the frame
    cvi->setText("Electroacoustics");
    cvi->setChecked(false);
    ui::setTwipsTop(conductivity, 1000);
    conductivity->setEnabled(true);
    conductivity->setChecked(false);
  }

  QWidget* protocol = w.ctl<QWidget>("OptProtocol", 4);
  QWidget* protocolName = w.ctl<QWidget>("CmbProtoName", 4);
  if (!porous) {
    ui::setTwipsTop(protocol, 945);
    protocol->show();
    ui::setTwipsTop(protocolName, 945);
    protocolName->show();
  } else {
    protocol->hide();
    protocolName->show();
    design::PlacePorousProtocolName(protocolName);
  }
  for (QWidget* temperature : {w.ctl<QWidget>("OptProtocol", 5), w.ctl<QWidget>("CmbProtoName", 5)})
    ui::setTwipsTop(temperature, porous ? 3200 : 1200);
  QWidget* count = w.ctl<QWidget>("chkNumberMeasurements");
  show("chkNumberMeasurements", true);
  if (porous) ui::setTwipsTop(count, 1350);
  // Without burettes the count takes the row of the "Protocol" dimension, which every
  // mode but the porous body shows all the same: it goes to the row below instead.
  if (!porous && std::abs(ui::twipsGeometry(count).top() - 950) < 15) ui::setTwipsTop(count, 1500);
  if (!porous) {
    SetOptionTops(w, {3100, 3350, 3600});
  } else {
    SetOptionTops(w, {kFirstRowTop, 500, 740});
    for (int i = 0; i < 3; ++i) ClearOption(w.ctl<QRadioButton>("optPorosityZetaSize", i));
  }
  ui::setTwipsTop(w.ctl<QWidget>("fraPorousBodyReport"), porous ? 800 : 3700);
  // The porous-body frame takes the lower part of the sample frame; what it covers there
  // is hidden while it shows and comes back as it was when the mode changes again.
  for (const char* name : {"PH_M_C", "PH_2_C", "Temperature", "txtGivenSoundSpeed", "lblDielectricC", "System_ID",
                           "lblSystemSN", "txtPresentUser"}) {
    QWidget* covered = w.ctl<QWidget>(name);
    const char* mark = "hiddenUnderPorousFrame";
    if (porous && !covered->isHidden()) {
      covered->setProperty(mark, true);
      covered->hide();
    } else if (!porous && covered->property(mark).toBool()) {
      covered->setProperty(mark, QVariant());
      covered->show();
    }
  }
  show("cmdCalculateSampleContent", dispersion);
  QWidget* phase2 = w.ctl<QWidget>("phase_2");
  // In the porous body's layout the phase list stands beside the sample's name, in the
  // Calculate button's place.
  ui::setTwipsTop(phase2, porous ? 195 : 1530);
  ui::setTwipsLeft(phase2, porous ? 3585 : 75);
  w.menu("mnuTSaveSOP")->setVisible(!porous);
}

void SetWhite(QWidget* box) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, Qt::white);
  box->setPalette(p);
}

}  // namespace

void frmExpProt::configureForm() {
  namespace C = ComponentIndex;
  namespace U = OptionBits::User;
  auto status = [](int component) { return gComponentStatus[size_t(component)]; };
  auto item = [this](const char* name) { return menu(name); };

  // User options.
  for (const char* name : {"Manufacturer", "Trade_Name"})
    ctl<QWidget>(name)->setVisible((gOptionsUser & U::ShowExtraSampleFields) != 0);
  item("mnuTDefineMaterial")->setVisible((gOptionsUser & U::EnableDefineMaterial) != 0);
  item("mnuCNullBackground")->setVisible((gOptionsUser & U::EnableCviBackgroundCalibration) != 0);

  // Reset, then each right shows its items.
  for (const char* name : {"mnuSetupParameters", "mnuCAcousticAlign", "mnuCQuadMixer", "mnuTDatabase", "mnuVDAQ"})
    item(name)->setVisible(false);
  for (int32_t right :
       {UserRight::Guest, UserRight::User, UserRight::Expert, UserRight::Service, UserRight::Administrator}) {
    if (!(gUserPriviledges & right)) continue;
    item("mnuSetupParameters")->setVisible(true);
    if (right == UserRight::Service)
      for (const char* name : {"mnuCQuadMixer", "mnuCAcousticAlign", "mnuTDatabase", "mnuVDAQ", "mnuTOptions"})
        item(name)->setVisible(true);
  }

  // Standard Operating Procedure mode.
  if (gOptionsUser & U::SopMode) {
    ctl<QWidget>("fraSOP")->show();
    ctl<QWidget>("fraExperiment")->hide();
    for (const char* name : {"mnuTLoadSOP", "mnuSetupParameters", "mnuTDefineMaterial"}) item(name)->setVisible(false);
    auto* list = ctl<QListWidget>("filListSOP");
    const QString folder = QDir(gDataFolder).filePath("Standard Operating Procedures");
    list->setProperty("Pattern", "*.SOP");
    list->setProperty("Path", folder);
    list->clear();
    list->addItems(QDir(folder).entryList({"*.SOP"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
  } else {
    ctl<QWidget>("fraSOP")->hide();
    ctl<QWidget>("fraExperiment")->show();
    item("mnuSetupParameters")->setVisible(true);
    SetWhite(ctl<QWidget>("Chemical_Name"));
    SetWhite(ctl<QWidget>("Weight_P_2"));
  }

  // The porous body is an option of three model families only.
  if (status(C::PorousBody) == ComponentStatusCode::Installed) {
    const QString family = gModelCode.left(1);
    if (family != "Q" && family != "W" && family != "R")
      gComponentStatus[size_t(C::PorousBody)] = ComponentStatusCode::NotInstalled;
  }
  toolbarButton(4)->setEnabled(status(C::PorousBody) == ComponentStatusCode::Installed);
  toolbarButton(5)->setEnabled(status(C::RheologyOption) == ComponentStatusCode::Installed);

  // Burettes: only "installed" counts.
  const bool burettes = status(C::Burette2) == ComponentStatusCode::Installed ||
                        status(C::Burette1) == ComponentStatusCode::Installed;
  ctl<QWidget>("OptProtocol", 4)->setVisible(burettes);
  ui::setTwipsTop(ctl<QWidget>("chkNumberMeasurements"), burettes ? 1500 : 950);
  // The protocol text stands whole beside "Protocol", which every mode but the porous body
  // shows, burettes or not.
  ui::setTwipsLeft(ctl<QWidget>("CmbProtoName", 4), 1110);
  ui::setTwipsWidth(ctl<QWidget>("CmbProtoName", 4), 1935);

  ctl<QWidget>("optPorosityZetaSize", 0)->setEnabled(status(C::AqConductivity) == ComponentStatusCode::Installed);
  for (int i : {1, 2})
    ctl<QWidget>("optPorosityZetaSize", i)->setEnabled(status(C::CVISensor) == ComponentStatusCode::Installed);

  const bool stirrer = status(C::DigitalStirrer) == ComponentStatusCode::Functioning;
  ctl<QWidget>("cmdStir")->setVisible(stirrer);
  ctl<QWidget>("lstStirSpeed")->setVisible(stirrer);
  ctl<QWidget>("lblStir")->show();

  if (gSampleMode >= SampleMode::Suspension && gSampleMode <= SampleMode::Rheology) ApplySampleMode(*this, gSampleMode);
  // A button looks pressed while its mode is the current one, and only then.
  for (int k = 1; k <= 5; ++k) toolbarButton(k)->setChecked(gSampleMode == k - 1);

  // The motor window's Test menu follows the rights of whoever is logged in now.
  if (frmMotor* motor = ui::Forms::loaded<frmMotor>()) motor->configureForm();
  // So does the burette window's: a user without the Service right loses its actions.
  ConfigureBuretteWindow();
}

void frmExpProt::ExpProtToolbar_ButtonClick(int button) {
  gSampleMode = int16_t(button - 1);
  configureForm();
}
