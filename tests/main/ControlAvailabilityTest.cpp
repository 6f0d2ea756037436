// The main window fitted to the instrument's components: a table of component sets and
// what each leaves the operator.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <map>

#include "calibration/CalibrationWindows.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "main/CalibrationMenu.h"
#include "main/frmExpProtControlAvailability.h"
#include "main/frmExpProt.h"
#include "platform/NumberForms.h"
#include "support/MainWindowFixture.h"
#include "state/run/ProtocolStrings.h"
#include "support/Fixture.h"

namespace {

namespace C = ComponentIndex;
// StateName uses the value as an index into its list of words, so the order here and there must
// agree.
enum class Is { Shown, Hidden, Enabled, Disabled, Ticked, Unticked };

struct Expect {
  const char* name;  // a control, an element "OptProtocol(5)", or a menu item "mnu..."
  Is state;
};

// One row of the table: the statuses that differ from "not installed", the states expected
// afterwards, and in boxes the number of prompts the operator gets.
struct AvailabilityCase {
  const char* name;
  std::map<int, int> present;  // every other component "not installed"
  std::vector<Expect> expect;
  int boxes;
};

// Tells whether one control or menu item is in the given state. Names with "mnu" go to the
// actions, all others to the widgets. The name must exist, and the two tick states apply to check
// boxes.
bool Holds(frmExpProt& w, const QString& name, Is state) {
  if (name.startsWith("mnu")) {
    QAction* a = w.menu(name);
    switch (state) {
      case Is::Shown: return a->isVisible();
      case Is::Hidden: return !a->isVisible();
      case Is::Enabled: return a->isEnabled();
      case Is::Disabled: return !a->isEnabled();
      // Menu items have no tick state in this table; a row that asks for one fails instead of
      // passing unnoticed.
      default: return false;
    }
  }
  QWidget* c = nullptr;
  if (name.endsWith(')')) {
    // Splits an element's name: in "OptProtocol(5)" the bracket is at 11, so left gives
    // "OptProtocol", mid(12) gives "5)", and chopped(1) leaves the index 5.
    const int open = int(name.indexOf('('));
    c = w.ctl<QWidget>(name.left(open), name.mid(open + 1).chopped(1).toInt());
  } else {
    c = w.ctl<QWidget>(name);
  }
  switch (state) {
    case Is::Shown: return !c->isHidden();
    case Is::Hidden: return c->isHidden();
    // The control's own flag is asked for, so a disabled frame around it does not count.
    case Is::Enabled: return c->isEnabledTo(c->parentWidget());
    case Is::Disabled: return !c->isEnabledTo(c->parentWidget());
    case Is::Ticked: return qobject_cast<QCheckBox*>(c)->isChecked();
    case Is::Unticked: return !qobject_cast<QCheckBox*>(c)->isChecked();
  }
  return false;
}

const char* StateName(Is s) {
  const char* names[] = {"shown", "hidden", "enabled", "disabled", "ticked", "unticked"};
  return names[int(s)];
}

}  // namespace

// The window is not made in SetUp but by apply, since the component statuses must be in place
// before the availability is set. Until the first apply, w is null.
class ControlAvailabilityTest : public AppTest {
 protected:
  // The calibration items whose windows exist follow the components; stand-ins for them.
  void SetUp() override {
    AppTest::SetUp();
    // Empty functions are enough here: they are installed so that the items count as having a
    // window, not to be run.
    for (MainMenu item : CalibrationProcedureItems()) InstallCalibrationWindow(NameOf(item), [] {});
  }
  // Sets the statuses, builds a new window and fits it, in that order. As the old window is
  // unloaded each time, a test can call this repeatedly without one set of components leaving
  // traces in the next; w then points to the new window.
  void apply(const std::map<int, int>& present) {
    gComponentStatus.fill(ComponentStatusCode::NotInstalled);
    for (const auto& [component, code] : present) gComponentStatus[size_t(component)] = int16_t(code);
    ui::Forms::unloadAll();
    w = &ui::Forms::get<BareMainWindow>();
    SetControlAvailability(*w);
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    // Taken out again because the registrations are not part of the window and would outlast this
    // test.
    for (MainMenu item : CalibrationProcedureItems()) InstallCalibrationWindow(NameOf(item), nullptr);
    AppTest::TearDown();
  }
  frmExpProt* w = nullptr;
};

TEST_F(ControlAvailabilityTest, EachComponentSetLeavesItsControls) {
  // Fills the component indexes 0 to 18 with the same status.
  const std::map<int, int> everything = [] {
    std::map<int, int> all;
    for (int i = 0; i < 19; ++i) all[i] = ComponentStatusCode::Functioning;
    return all;
  }();
  // Two neighbouring rows show the rule for a single measurement. With CVI as the one possible
  // measurement its box is ticked, and chkRunTA with it; add aqueous conductivity and there is a
  // choice, so both stay unticked. A missing sensor hides its box, while a sensor that is there
  // without the board or controller it needs leaves the box shown but disabled.
  const AvailabilityCase cases[] = {
      {"every component present",
       everything,
       {{"ChkAttenuation", Is::Shown},     {"ChkAttenuation", Is::Enabled},  {"ChkAttenuation", Is::Unticked},
        {"ChkCVp", Is::Shown},             {"ChkCVp", Is::Enabled},          {"ChkCVp", Is::Unticked},
        {"ChkConductivity", Is::Shown},    {"ChkConductivity", Is::Enabled}, {"ChkConductivity", Is::Unticked},
        {"chkImpedance", Is::Shown},       {"chkImpedance", Is::Ticked},     {"chkRunTA", Is::Ticked},
        {"chkRunTA", Is::Hidden},          {"mnuVRunTimeAnal", Is::Shown},   {"FraApriori", Is::Hidden},
        {"mnu_Main_Cal_Cond_NonAqueous", Is::Shown}, {"mnu_Main_Cal_Cond", Is::Hidden},
        {"OptProtocol(5)", Is::Shown},     {"mnuVTemperatureControl", Is::Shown}, {"mnuTRS232", Is::Shown},
        {"TxtDC", Is::Hidden},             {"lblDC", Is::Hidden},            {"cmdStir", Is::Enabled}},
       0},
      {"acoustic sensor of unknown status",
       {{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::MotorControl, 2}, {C::TemperatureProbe, 1}, {C::pHProbe, 1},
        {C::AcousticSensor, 0}, {C::CVISensor, 1}},
       {{"ChkAttenuation", Is::Hidden}, {"mnuCAcousticGeom", Is::Hidden}, {"mnuCQuadMixer", Is::Hidden}},
       0},
      {"no signal processor, aqueous conductivity",
       {{C::DAQ, 2}, {C::MotorControl, 2}, {C::TemperatureProbe, 1}, {C::pHProbe, 1}, {C::AqConductivity, 1}},
       {{"ChkConductivity", Is::Shown}, {"ChkConductivity", Is::Disabled}, {"mnu_Main_Cal_Cond", Is::Enabled},
        {"mnu_Main_Cal_Cond", Is::Shown}, {"mnu_Main_Cal_Cond_NonAqueous", Is::Hidden},
        {"mnu_main_cal_zetapotential", Is::Disabled}, {"ChkCVp", Is::Hidden}, {"mnuVNonAqConductivity", Is::Hidden}},
       0},
      {"acoustic only",
       {{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::MotorControl, 2}, {C::TemperatureProbe, 1}, {C::pHProbe, 1},
        {C::AcousticSensor, 1}},
       {{"ChkAttenuation", Is::Ticked}, {"chkRunTA", Is::Ticked}, {"mnuVRunTimeAnal", Is::Shown},
        {"ChkConductivity", Is::Hidden}, {"txtConductivity", Is::Hidden}, {"chkImpedance", Is::Hidden},
        {"OptProtocol(5)", Is::Hidden}, {"mnuVTemperatureControl", Is::Hidden}, {"mnuTRS232", Is::Hidden}},
       0},
      {"no motion controller",
       {{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::TemperatureProbe, 1}, {C::pHProbe, 1}, {C::AcousticSensor, 1},
        {C::CVISensor, 1}},
       {{"ChkAttenuation", Is::Disabled}, {"ChkCVp", Is::Enabled}, {"cmdStir", Is::Disabled},
        {"mnuCAcousticGeom", Is::Disabled}},
       0},
      {"CVI only",
       {{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::MotorControl, 2}, {C::TemperatureProbe, 1}, {C::pHProbe, 1},
        {C::CVISensor, 1}},
       {{"ChkCVp", Is::Ticked}, {"chkRunTA", Is::Ticked}, {"chkRunTA", Is::Hidden}, {"mnuVRunTimeAnal", Is::Shown},
        {"chkAprioriSize", Is::Enabled}, {"FraApriori", Is::Hidden}},
       0},
      {"CVI and aqueous conductivity without acoustics",
       {{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::MotorControl, 2}, {C::TemperatureProbe, 1}, {C::pHProbe, 1},
        {C::CVISensor, 1}, {C::AqConductivity, 1}},
       {{"ChkCVp", Is::Shown}, {"ChkCVp", Is::Unticked}, {"chkRunTA", Is::Unticked}, {"chkRunTA", Is::Hidden},
        {"mnuVRunTimeAnal", Is::Hidden}},
       0},
      {"only the sample cooler",
       {{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::TemperatureProbe, 1}, {C::pHProbe, 1}, {C::SampleCooler, 1}},
       {{"OptProtocol(5)", Is::Shown}, {"CmbProtoName(5)", Is::Shown}, {"mnuVTemperatureControl", Is::Shown},
        {"mnuVTemperatureControl", Is::Enabled}, {"chkRunTA", Is::Unticked}},
       0},
      {"DAQ with neither probe",
       {{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::MotorControl, 2}},
       {{"lblTemperature", Is::Disabled}, {"lblChem2", Is::Disabled}, {"mnu_main_cal_temperature", Is::Disabled},
        {"mnu_Main_Cal_pH", Is::Disabled}},
       2},
  };
  for (const AvailabilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The prompts are cleared before apply because the notices counted below are raised while the
    // window is fitted.
    op->clear();
    apply(c.present);
    for (const Expect& e : c.expect) EXPECT_TRUE(Holds(*w, e.name, e.state)) << e.name << " " << StateName(e.state);
    EXPECT_EQ(int(op->asked().size()), c.boxes);
    // Either a heater or a cooler is enough for the fifth protocol slot. With neither, slot 4 is
    // the last one, in line with OptProtocol(5) being shown or hidden in the table.
    const bool controller = c.present.count(C::SampleHeater) || c.present.count(C::SampleCooler);
    EXPECT_EQ(w->LastControllerSlot, controller ? 5 : 4);
  }
}

TEST_F(ControlAvailabilityTest, ProbesThatCannotReadGoToManualEntryWithTheirNotices) {
  // Without the board: one combined notice, whatever the probes say.
  apply({{C::SignalProcessor, 2}, {C::TemperatureProbe, 2}, {C::pHProbe, 2}});
  // Both probes are given as working here, yet there is one notice for the two: without the board
  // neither can be read.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Start-up Tests, Temperature and pH");
  EXPECT_EQ(op->asked()[0].text,
            "Temperature and pH are not measured.\n\nYou may enter temperature or pH in edit box and it will be "
            "recorded in database with other information.");
  // Manual entry starts from 22 degrees and pH 7, and the Tag "1" marks a box as being in that
  // mode.
  for (const auto& [box, text] : {std::pair{"txtTemperature", "22"}, std::pair{"txtChem2", "7"}}) {
    EXPECT_EQ(w->ctl<QLineEdit>(box)->text(), text);
    EXPECT_EQ(w->ctl<QWidget>(box)->property("Tag").toString(), "1") << box;
  }

  // With the board and both probes missing: two notices, the temperature's first.
  op->clear();
  apply({{C::SignalProcessor, 2}, {C::DAQ, 2}});
  // The size is asserted before the texts because the elements are then read by index.
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, "Temperature probe is not operating. You may enter data manually.");
  EXPECT_EQ(op->asked()[1].text, "pH probe is not operating. You may enter data manually.");
}

TEST_F(ControlAvailabilityTest, FixedListsAndTheExperimentDesignStartValues) {
  apply({{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::TemperatureProbe, 1}, {C::pHProbe, 1}});
  // The speed 3 is listed twice, so a row and not its text identifies an entry. The start row 5,
  // counted from 0, is the speed 7.
  EXPECT_EQ(StirSpeedItems(), QStringList({"2", "3", "3", "4", "6", "7", "10", "13", "16", "21"}));
  auto* speeds = w->ctl<QListWidget>("lstStirSpeed");
  EXPECT_EQ(speeds->currentRow(), 5);
  auto* repeats = w->ctl<QComboBox>("cmbNumMeas");
  ASSERT_EQ(repeats->count(), 13);
  // Thirteen entries end in row 12 with "99"; the selection starts at "1".
  EXPECT_EQ(repeats->itemText(12), "99");
  EXPECT_EQ(repeats->currentText(), "1");
  for (const char* state : {"PH_M_C", "PH_2_C", "PH_3_C"}) {
    auto* box = w->ctl<QComboBox>(state);
    ASSERT_EQ(box->count(), 3) << state;
    EXPECT_EQ(box->itemText(2), "Gas");
  }
  // Slot 5 gets its start text although this set of components has neither heater nor cooler, so
  // the strings do not depend on the controller.
  EXPECT_EQ(ProtocolStrings(4), "None,,,1,,,,,,,, , ,,,,,,,,,");
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
  EXPECT_EQ(w->ctl<QComboBox>("CmbProtoName", 5)->currentText(), "None,,,1,,,,,,");
  EXPECT_TRUE(w->ctl<QRadioButton>("OptProtocol", 0)->isChecked());
  EXPECT_TRUE(w->ctl<QCheckBox>("chkProtocolDone")->isChecked());
}

namespace {

// A live box that shows probe readings takes no typing (the next reading would overwrite it);
// the label's double click to manual entry opens it, and back to readings closes it again,
// whoever sets the mode.
TEST_F(ControlAvailabilityTest, LiveBoxesTakeTypingOnlyInManualEntry) {
  apply({{C::SignalProcessor, 2}, {C::DAQ, 2}, {C::TemperatureProbe, 2}, {C::pHProbe, 2}});
  // A lambda and not a stored value, since the state is asked again after each change.
  const auto readOnly = [this](const char* box) { return w->ctl<QLineEdit>(box)->isReadOnly(); };
  for (const char* box : {"txtTemperature", "txtChem2", "txtConductivity"}) EXPECT_TRUE(readOnly(box)) << box;
  // The same double click switches to manual entry and back. The pH box must not follow the
  // temperature's, as each has its own mode.
  w->lblTemperature_DblClick();
  EXPECT_FALSE(readOnly("txtTemperature"));
  EXPECT_TRUE(readOnly("txtChem2"));
  w->lblTemperature_DblClick();
  EXPECT_TRUE(readOnly("txtTemperature"));
  w->lblChem2_DblClick();
  EXPECT_FALSE(readOnly("txtChem2"));
  // No handler is called here; the change of the property alone must open the box.
  w->ctl<QWidget>("txtConductivity")->setProperty("Tag", "1");
  EXPECT_FALSE(readOnly("txtConductivity"));
}

}  // namespace
