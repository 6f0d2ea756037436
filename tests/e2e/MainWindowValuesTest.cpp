// The main window and its small windows filled as an operator finds them after a run: every
// value stands whole in its box, and the sample-mode tool bar shows the current mode alone.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "platform/Clock.h"
#include "protocol/frmSet.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleFrameLayout.h"
#include "support/LayoutCheck.h"
#include "support/MainWindowFixture.h"
#include "support/SimulatedInstrument.h"
#include "support/SimulatedRunTest.h"

namespace {

class MainWindowValuesTest : public MainWindowTest {
 protected:
  frmExpProt& filledMain() {
    frmExpProt& w = startMain();
    for (int c : {ComponentIndex::CVISensor, ComponentIndex::AqConductivity, ComponentIndex::PorousBody,
                  ComponentIndex::RheologyOption})
      gComponentStatus[size_t(c)] = ComponentStatusCode::Installed;
    w.ExpProtToolbar_ButtonClick(1);
    // A dispersed phase chosen, its mixture worked out as the content check leaves it.
    w.ctl<QComboBox>("phase_2")->setCurrentIndex(1);
    w.ctl<QLabel>("lblWoodSpeed")->setText("1490.6");
    w.ctl<QLineEdit>("txtGivenSoundSpeed")->setText("1490.6");
    w.ctl<QLineEdit>("txtDensityDispersion")->setText("1.150");
    // The protocols of the start and of a loaded procedure.
    for (int slot : {3, 4, 5}) {
      QComboBox* names = w.ctl<QComboBox>("CmbProtoName", slot);
      names->clear();
      names->addItem(ProtocolStrings(slot));
      names->setCurrentIndex(0);
    }
    return w;
  }
  static QStringList faultsOf(ui::Form& w, const QString& shot) {
    w.show();
    layoutcheck::shoot(w, shot);
    return layoutcheck::faults(w);
  }
  static QList<int> pressedButtons(frmExpProt& w) {
    QList<int> pressed;
    for (int k = 1; k <= 5; ++k)
      if (w.toolbarButton(k)->isChecked()) pressed << k;
    return pressed;
  }
};

// The main window as a real run on the simulated instrument leaves it.
class MainWindowAfterRunTest : public SimulatedRunTest {};

}  // namespace

TEST_F(MainWindowValuesTest, FilledSampleAndExperimentReadWholeInEveryMode) {
  frmExpProt& w = filledMain();
  // The sound speed is shown whole, not its last digits; so is the box's own hint.
  EXPECT_EQ(w.ctl<QLineEdit>("txtGivenSoundSpeed")->text(), "1490.6");
  for (int button = 1; button <= 5; ++button) {
    SCOPED_TRACE(button);
    w.ExpProtToolbar_ButtonClick(button);
    const QStringList f = faultsOf(w, QString("values-main-%1").arg(button));
    EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
  }
  w.ctl<QLineEdit>("txtGivenSoundSpeed")->setText(" given ss");
  w.ExpProtToolbar_ButtonClick(1);
  const QStringList f = faultsOf(w, "values-main-hint");
  EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
}

// Each value of the sample frame stands with a caption that names it: above it in the row
// of values, to its left in the a'priori frame; none lies over another's value.
TEST_F(MainWindowValuesTest, SampleValuesAndAprioriBoxesStandWithTheirCaptions) {
  frmExpProt& w = filledMain();
  w.show();
  w.mnuVAprioriSize_Click();
  ASSERT_FALSE(w.ctl<QWidget>("FraApriori")->isHidden());
  const struct {
    const char* value;
    const char* caption;
    int index;
    bool above;
  } rows[] = {{"Temperature", "lblTemperatureCaption", -1, true},
              {"txtGivenSoundSpeed", "lblGivenSoundSpeedCaption", -1, true},
              {"lblDielectricC", "lblDielectricCCaption", -1, true},
              {"txtDensityDispersion", "lblMixtureCaption", -1, true},
              {"lblWoodSpeed", "lblMixtureCaption", -1, true},
              {"txtAprioriMeanSize", "lblAprioriCaption", 0, false},
              {"txtAprioriStDev", "lblAprioriCaption", 1, false},
              {"txtAprioriExtraSize", "lblAprioriCaption", 2, false},
              {"chkAprioriSize", "lblAprioriCaption", 3, false},
              {"txtDmin", "lblAprioriCaption", 4, false},
              {"txtDmax", "lblAprioriCaption", 5, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    const QWidget* value = w.ctl<QWidget>(r.value);
    const auto* caption = w.ctl<QLabel>(r.caption, r.index);
    ASSERT_TRUE(value->isVisible());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_FALSE(caption->text().trimmed().isEmpty());
    EXPECT_EQ(caption->parentWidget(), value->parentWidget());
    const QRect v = value->geometry(), c = caption->geometry();
    if (r.above) {
      EXPECT_LE(c.bottom(), v.top());
      EXPECT_LE(c.left(), v.left());
      EXPECT_GT(c.right(), v.left());
    } else {
      EXPECT_LE(c.right(), v.left());
      EXPECT_LT(std::abs(c.center().y() - v.center().y()), v.height() / 2);
    }
  }
  // A value a mode hides takes its caption along.
  for (int button = 1; button <= 5; ++button) {
    SCOPED_TRACE(button);
    w.ExpProtToolbar_ButtonClick(button);
    for (const auto& r : rows)
      EXPECT_EQ(w.ctl<QWidget>(r.caption, r.index)->isVisible(), w.ctl<QWidget>(r.value)->isVisible()) << r.value;
  }
  w.ExpProtToolbar_ButtonClick(1);
  // A box hidden by the sample definition takes its caption along, and brings it back.
  sample::ShowExtraDispersePhase();
  EXPECT_TRUE(w.ctl<QWidget>("txtAprioriExtraSize")->isHidden());
  EXPECT_TRUE(w.ctl<QWidget>("lblAprioriCaption", 2)->isHidden());
  w.ctl<QWidget>("txtAprioriExtraSize")->show();
  EXPECT_FALSE(w.ctl<QWidget>("lblAprioriCaption", 2)->isHidden());
  const QStringList f = faultsOf(w, "values-main-apriori");
  EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
}

// "Meas Index" heads no column of the particles' density and sound speed, in any mode.
TEST_F(MainWindowValuesTest, MeasIndexLiesOverNeitherParticleDensityNorSpeed) {
  frmExpProt& w = filledMain();
  w.show();
  const auto columnOf = [&w](const char* name) {
    const QRect g = w.ctl<QWidget>(name)->geometry();
    return std::pair{g.left(), g.right()};
  };
  for (int button = 1; button <= 5; ++button) {
    SCOPED_TRACE(button);
    w.ExpProtToolbar_ButtonClick(button);
    const QWidget* label = w.ctl<QWidget>("Label2");
    if (!label->isVisible()) continue;
    EXPECT_EQ(w.ctl<QLabel>("Label2")->text(), "Meas Index");
    const QRect l = label->geometry();
    for (const char* value : {"Density_2", "Sound_2", "txtDensityDispersion", "lblWoodSpeed"}) {
      const auto [left, right] = columnOf(value);
      EXPECT_TRUE(l.right() < left || l.left() > right) << value;
    }
  }
}

TEST_F(MainWindowValuesTest, PorousPanelShowsCaptionsNotControlNames) {
  frmExpProt& w = filledMain();
  w.ExpProtToolbar_ButtonClick(4);
  const QString supernate = w.ctl<QCheckBox>("chkConductivitySupernate")->text();
  EXPECT_FALSE(supernate.contains("chk")) << supernate.toStdString();
  const QStringList f = faultsOf(w, "values-main-porous");
  EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
}

// The first row of the experiment frame stands inside the frame, below the border under its
// title, in the usual modes and in the porous body's.
TEST_F(MainWindowValuesTest, ExperimentFramesFirstRowClearsItsBorder) {
  frmExpProt& w = filledMain();
  auto* frame = w.ctl<QGroupBox>("fraExperiment");
  // Where the toolkit starts a frame's contents: the border under the title lies just above.
  const auto insideTop = [frame] { return frame->contentsRect().top(); };
  w.show();
  w.ExpProtToolbar_ButtonClick(1);
  EXPECT_GE(w.ctl<QWidget>("ChkAttenuation")->y(), insideTop());
  w.ExpProtToolbar_ButtonClick(4);
  EXPECT_GE(w.ctl<QWidget>("optPorosityZetaSize", 0)->y(), insideTop());
}

// Each column of the set window as wide as its head and its widest value.
TEST_F(MainWindowValuesTest, SetWindowWithGridsReadsWhole) {
  startMain();
  const struct {
    int16_t param;
    float flo, fhi;
    int16_t fnum;
    float glo, ghi;
    int16_t gnum;
  } grids[] = {{1, 1.0f, 99.99999f, 18, 0.15f, 9.999999f, 11},
               {2, 2.0f, 60.0f, 11, 0.1f, 10.0f, 5},
               {3, 3.3f, 10.0f, 4, 0.3333333f, 0.75f, 1},
               {4, 0.1234567f, 100.0f, 200, 1.0f, 20.0f, 21}};
  m.Snum = 4;
  for (int k = 1; k <= 4; ++k) {
    GridRecord& g = m.GridDef(k);
    const auto& s = grids[k - 1];
    g.param = s.param, g.flo = s.flo, g.fhi = s.fhi, g.fnum = s.fnum;
    g.glo = s.glo, g.ghi = s.ghi, g.gnum = s.gnum, g.fscale = 1, g.fdir = 1, g.gscale = 0, g.gdir = 1;
  }
  frmSet& set = ui::Forms::get<frmSet>();
  auto* table = set.findChild<QTableWidget*>("GrdMeasurement");
  EXPECT_EQ(table->item(0, 4)->text(), "Grid4");
  EXPECT_EQ(set.ctl<QComboBox>("cboGrids")->currentText().trimmed(), "4");
  const QStringList f = faultsOf(set, "values-frmSet");
  EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
}

// The set window opened on the protocol already in place shows its count, not a design text.
TEST_F(MainWindowValuesTest, SetWindowOpensOnTheProtocolsGridCount) {
  startMain();
  frmSet& set = ui::Forms::get<frmSet>();
  EXPECT_EQ(set.ctl<QComboBox>("cboGrids")->currentText().trimmed(), QString::number(m.Snum));
}

TEST_F(MainWindowValuesTest, OnlyTheCurrentSampleModeLooksPressed) {
  gModelCode = "Q0";
  frmExpProt& w = startMain();
  for (int c : {ComponentIndex::PorousBody, ComponentIndex::RheologyOption})
    gComponentStatus[size_t(c)] = ComponentStatusCode::Installed;
  w.configureForm();
  EXPECT_EQ(pressedButtons(w), QList<int>{gSampleMode + 1});
  // A press of another button, then of the one already pressed: it stays the one.
  for (int k : {2, 3, 1, 5, 4, 4, 2, 2}) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(w.toolbarButton(k)->isEnabled());
    w.toolbarButton(k)->trigger();
    EXPECT_EQ(gSampleMode, k - 1);
    EXPECT_EQ(pressedButtons(w), QList<int>{k});
  }
}

// Every value the run wrote, in the usual height of the window and in its tall layout.
TEST_F(MainWindowAfterRunTest, AttenuationAndConductivityRunLeavesEveryValueWhole) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  ASSERT_FALSE(gOptionsStartup & OptionBits::Startup::DemoMode);
  setText("Chemical_Name", "Alumina slurry 5 wt% batch 12");
  tick("ChkAttenuation");
  tick("ChkConductivity");
  m.Snum = 2;
  m.CurrentGrid = 1;
  m.RepeatCount = 1;
  GridDef(1) = SmallAttenuationGrid();
  GridDef(2) = SmallAttenuationGrid();
  GridDef(2).param = GridParam::Conductivity;
  quietStart();
  ASSERT_EQ(tag(), "Run");
  ASSERT_TRUE(runUntilEnded(800));
  EXPECT_EQ(count("Measurements"), 1);
  EXPECT_FALSE(w().ctl<QLineEdit>("txtConductivity")->text().isEmpty());
  w().show();
  for (const bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "tall" : "usual");
    const QRect g = ui::twipsGeometry(&w());
    w().setTwipsGeometry(g.left(), g.top(), g.width(),
                         tall ? sample::layout::kTallWindowHeight : sample::layout::kWindowHeight);
    layoutcheck::shoot(w(), tall ? "values-main-after-run-tall" : "values-main-after-run");
    const QStringList f = layoutcheck::faults(w());
    EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
  }
}
