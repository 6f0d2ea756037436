// The main window's configuration from the rights, the options, the components, the model
// family and the sample mode.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "main/frmExpProtControlAvailability.h"
#include "main/frmExpProt.h"
#include "platform/NumberForms.h"
#include "support/MainWindowFixture.h"
#include "support/Fixture.h"

namespace {
namespace C = ComponentIndex;
namespace U = OptionBits::User;
}  // namespace

// Each test starts from the same state: all components installed, model Q0, mode 0, no options and
// rights 4. The globals are set before the window is fetched, and unloadAll makes sure that it is
// a new one. A test then changes some globals and calls configureForm itself.
class ConfigureFormTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gComponentStatus.fill(ComponentStatusCode::Installed);
    gModelCode = "Q0";
    gSampleMode = 0;
    gOptionsUser = 0;
    gUserPriviledges = 4;
    ui::Forms::unloadAll();
    w = &ui::Forms::get<BareMainWindow>();
  }
  // Menu items are actions and are asked with isVisible. Widgets are asked with isHidden, their
  // own show or hide flag, because isVisible is also false while the window around them is not on
  // screen.
  bool shown(const char* name) const {
    return QString(name).startsWith("mnu") ? w->menu(name)->isVisible() : !w->ctl<QWidget>(name)->isHidden();
  }
  // Positions are in twips, 1440 to the inch. At 96 dots per inch one pixel is 15 twips, so the
  // tolerance of 15 in the tests allows for rounding to a whole pixel.
  QRect at(const char* name, int index = -1) const { return ui::twipsGeometry(w->ctl<QWidget>(name, index)); }
  // The window goes before the base fixture is taken down; w dangles from here on.
  void TearDown() override {
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  frmExpProt* w = nullptr;
};

TEST_F(ConfigureFormTest, RightsAndProcedureModeDecideTheMenus) {
  struct Case {
    int32_t rights;
    int32_t options;
    bool setup, defineMaterial, service;
  };
  // Rights are a sum of bits: 16 | 32 = 48 still shows the service items, as 16 alone does. The
  // two rows with rights 4 and EnableDefineMaterial differ in the procedure mode alone, which
  // takes away both the set-up and the material item.
  const Case cases[] = {
      {1, 0, true, false, false},                            // a reader still has the set-up
      {16, U::SopMode, false, false, true},                  // procedure mode hides it whatever the rights
      {4, U::SopMode | U::EnableDefineMaterial, false, false, false},
      {4, U::EnableDefineMaterial, true, true, false},
      {16 | 32, 0, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rights << " " << c.options);
    gUserPriviledges = c.rights;
    gOptionsUser = c.options;
    // The window is shared by all rows, and configureForm does not hide this item. Without the
    // reset, the second row (rights 16) would leave it visible and the third (rights 4) would
    // fail.
    w->menu("mnuTOptions")->setVisible(false);
    w->configureForm();
    EXPECT_EQ(shown("mnuSetupParameters"), c.setup);
    EXPECT_EQ(shown("mnuTDefineMaterial"), c.defineMaterial);
    for (const char* item : {"mnuCQuadMixer", "mnuCAcousticAlign", "mnuTDatabase", "mnuVDAQ"})
      EXPECT_EQ(shown(item), c.service) << item;
    EXPECT_EQ(shown("mnuTOptions"), c.service);  // never hidden here; only the Service right shows it
    // The two frames exclude each other: procedure mode shows fraSOP in place of fraExperiment.
    const bool sop = c.options & U::SopMode;
    EXPECT_EQ(shown("fraSOP"), sop);
    EXPECT_EQ(shown("fraExperiment"), !sop);
  }
}

TEST_F(ConfigureFormTest, ComponentsDecideTheToolBarBurettesAndStirrer) {
  struct Case {
    const char* model;
    int porous, burette1, burette2, stirrer;
    int porousAfter;
    bool porousButton, protocolShownBeforeMode;
    int nameLeft, nameWidth, countTop;
  };
  // With model U1 a porous body status of 1 becomes -2, while 2 stays 2; the button is off in both
  // cases. The count box stands at 1500 when the first burette has status 1 and at 950 in the
  // other rows, where the burette's protocol is hidden as well.
  const Case cases[] = {
      {"Q0", 1, 1, -2, 2, 1, true, true, 1110, 1935, 1500},
      {"U1", 1, -2, -2, 1, -2, false, false, 1110, 1935, 950},
      {"U1", 2, 3, 3, 2, 2, false, false, 1110, 1935, 950},  // only "installed" counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    gModelCode = c.model;
    // The statuses are set anew for each row because configureForm may write to them, as the next
    // check of the porous body shows.
    gComponentStatus[size_t(C::PorousBody)] = int16_t(c.porous);
    gComponentStatus[size_t(C::Burette1)] = int16_t(c.burette1);
    gComponentStatus[size_t(C::Burette2)] = int16_t(c.burette2);
    gComponentStatus[size_t(C::DigitalStirrer)] = int16_t(c.stirrer);
    gSampleMode = 7;  // no sample-mode rows, so the burette step shows alone
    w->configureForm();
    EXPECT_EQ(gComponentStatus[size_t(C::PorousBody)], c.porousAfter);
    EXPECT_EQ(w->toolbarButton(4)->isEnabled(), c.porousButton);
    EXPECT_EQ(!w->ctl<QWidget>("OptProtocol", 4)->isHidden(), c.protocolShownBeforeMode);
    EXPECT_NEAR(at("CmbProtoName", 4).left(), c.nameLeft, 15);
    EXPECT_NEAR(at("CmbProtoName", 4).width(), c.nameWidth, 15);
    EXPECT_NEAR(at("chkNumberMeasurements").top(), c.countTop, 15);
    // The stirrer's button and speed list need status 2, so the row with status 1 hides them. The
    // label stays in every row.
    EXPECT_EQ(shown("cmdStir"), c.stirrer == 2);
    EXPECT_EQ(shown("lstStirSpeed"), c.stirrer == 2);
    EXPECT_TRUE(shown("lblStir"));
  }
}

TEST_F(ConfigureFormTest, SampleModesArrangeTheSampleAndExperimentFrames) {
  struct Case {
    int mode;
    const char* particles;  // Label12's caption when shown, else null
    bool medium, content;
    int attenuationTop, cviTop;
    const char* cviCaption;
    bool protocolShown;
    int phase2Left;
    bool saveSop;
  };
  // Mode 3 is the odd one: it moves both measurement boxes, renames CVI, shifts phase_2 to 3585
  // and hides the save item. Mode 4 follows on the same window, so its row also proves that all of
  // this is put back.
  const Case cases[] = {
      {0, "Solid particles", true, true, 270, 480, "CVI - for zeta potential", true, 75, true},
      {1, "Emulsion droplets", true, true, 270, 480, "CVI - for zeta potential", true, 75, true},
      {2, nullptr, true, false, 270, 480, "CVI - for zeta potential", true, 75, true},
      {3, nullptr, false, false, 2500, 1000, "Electroacoustics", false, 3585, false},
      {4, nullptr, true, false, 270, 480, "CVI - for zeta potential", true, 75, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gSampleMode = int16_t(c.mode);
    // Ticked before each call so that the untick of mode 3 can be seen; the other modes must leave
    // the tick alone.
    w->ctl<QCheckBox>("ChkAttenuation")->setChecked(true);
    w->configureForm();
    EXPECT_EQ(shown("Label12"), c.particles != nullptr);
    if (c.particles) EXPECT_EQ(w->ctl<QLabel>("Label12")->text(), c.particles);
    EXPECT_EQ(shown("Medium"), c.medium);
    EXPECT_EQ(shown("fraContent"), c.content);
    EXPECT_EQ(shown("FraApriori"), c.content);
    EXPECT_NEAR(at("ChkAttenuation").top(), c.attenuationTop, 15);
    EXPECT_EQ(w->ctl<QCheckBox>("ChkAttenuation")->isChecked(), c.mode != 3);
    EXPECT_NEAR(at("ChkCVp").top(), c.cviTop, 15);
    EXPECT_EQ(w->ctl<QCheckBox>("ChkCVp")->text(), c.cviCaption);
    EXPECT_EQ(!w->ctl<QWidget>("OptProtocol", 4)->isHidden(), c.protocolShown);
    EXPECT_NEAR(at("phase_2").left(), c.phase2Left, 15);
    EXPECT_EQ(shown("mnuTSaveSOP"), c.saveSop);
    if (c.mode == 3) EXPECT_FALSE(shown("lstStirSpeed"));
  }
  // Another mode applies no row: phase_2 keeps its place.
  gSampleMode = 3;
  // Mode 3 is applied first to move phase_2 away from 75. If mode 5 applied any of the other rows,
  // 75 would come back instead of 3585.
  w->configureForm();
  gSampleMode = 5;
  w->configureForm();
  EXPECT_NEAR(at("phase_2").left(), 3585, 15);
  EXPECT_FALSE(shown("mnuTSaveSOP"));
}

TEST_F(ConfigureFormTest, ToolBarButtonSetsTheModeAndConfigures) {
  // No call of configureForm here: the button must set the mode and configure the window by
  // itself. Button 5 stands for mode 4, so the two numbers differ by one.
  w->toolbarButton(5)->trigger();
  EXPECT_EQ(gSampleMode, 4);
  EXPECT_FALSE(shown("Label12"));  // configured as the liquid mode
}

// Without a signal processor the availability stage disables the four measurement boxes;
// the configuration that runs after it enables CVI and conductivity again in the
// suspension mode. The operator ends up with those two usable, attenuation and impedance not.
TEST_F(ConfigureFormTest, AfterTheAvailabilityStageWithoutSignalProcessorTwoMeasurementsComeBack) {
  gComponentStatus.fill(ComponentStatusCode::Installed);
  gComponentStatus[size_t(C::SignalProcessor)] = ComponentStatusCode::NotInstalled;
  gComponentStatus[size_t(C::ImpedanceProbe)] = ComponentStatusCode::Installed;
  SetControlAvailability(*w);
  // Asks for the box's own enabled flag. Plain isEnabled would also be false when a frame around
  // the box is disabled.
  auto enabled = [this](const char* name) {
    QWidget* c = w->ctl<QWidget>(name);
    return c->isEnabledTo(c->parentWidget());
  };
  for (const char* box : {"ChkAttenuation", "ChkCVp", "ChkConductivity", "chkImpedance"}) EXPECT_FALSE(enabled(box));
  w->configureForm();
  EXPECT_TRUE(enabled("ChkCVp"));
  EXPECT_TRUE(enabled("ChkConductivity"));
  EXPECT_FALSE(enabled("ChkAttenuation"));
  EXPECT_FALSE(enabled("chkImpedance"));
}
