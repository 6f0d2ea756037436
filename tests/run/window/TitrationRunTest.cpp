// Titrations under the run's heartbeat on the simulated burettes and cell: the
// test stands in for the data-acquisition tick (the probe's pH into the main window every
// 2 s of program time, then the new-information button), the controller doses, and the run
// measures each point and ends itself at the last.
#include <QComboBox>
#include <QLineEdit>

#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "platform/NumberForms.h"
#include "platform/SerialPort.h"
#include "run/control/RunTestSupport.h"
#include "sim/SimBurettes.h"
#include "sim/SimChemistry.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

struct TitrationCase {
  const char* name;
  std::vector<std::pair<int, const char*>> fields;
  std::vector<double> pH;  // the pH of each measured point (ml: none)
  double tolerance;
  std::vector<double> ml;  // the reagent added at each point (ml only)
};

class TitrationRunTest : public RunControlTest {
 protected:
  // Runs the protocol to its end; the probe's pH and the reagent added at each point.
  void titrate(const TitrationCase& k) {
    sim::SimBurettes peer;
    ASSERT_TRUE(peer.start());
    serial::MapPort(2, peer.slavePath());
    BuretteComPort = "2";
    IC(166) = 24000;
    gComponentStatus[ComponentIndex::Burette1] = ComponentStatusCode::Installed;
    gComponentStatus[ComponentIndex::Burette2] = ComponentStatusCode::Installed;
    auto chemistry = std::make_shared<sim::SimChemistry>(std::make_shared<sim::SimCell>());
    chemistry->reset();
    peer.chemistry = chemistry;
    peer.burette(1).reagent = sim::Reagent::StrongAcid(0.1);
    peer.burette(2).reagent = sim::Reagent::StrongBase(0.1);
    FrmBurettes& b = ui::Forms::get<FrmBurettes>();
    {
      ui::InitGuard quiet(b);
      b.CmbReagent(0)->setEditText("0.1 N HCl");
      b.CmbReagent(1)->setEditText("0.1 N KOH");
    }
    for (int i = 0; i < 2; ++i) {
      ui::press(b.ctl<QPushButton>("cmdTerminate", i));
      ui::press(b.ctl<QPushButton>("cmdFill", i));
    }
    clk::WaitMs(30000);

    titration::ProtocolFields f;
    for (const auto& [n, text] : k.fields) f(n) = text;
    ProtocolStrings(4) = titration::ComposeProtocol(f);
    quietStart();
    ASSERT_EQ(tag(), "Run");
    std::vector<double> pH, ml;
    int before = 0;
    for (int ticks = 0; ticks < 4000 && tag() != "Stopped"; ++ticks) {
      clk::WaitMs(2000);
      chemistry->advance(clk::ElapsedUs());
      w().ctl<QLineEdit>("txtChem2")->setText(rt::Format(chemistry->probePh(), "0.000"));
      tickHeartbeat();
      letLoopRun();
      if (count("Measurements") > before) {
        before = count("Measurements");
        pH.push_back(chemistry->probePh());
        ml.push_back(chemistry->addedMl());
      }
    }
    EXPECT_EQ(tag(), "Stopped");
    if (!k.pH.empty()) {
      ASSERT_EQ(pH.size(), k.pH.size());
      for (size_t i = 0; i < pH.size(); ++i) EXPECT_NEAR(pH[i], k.pH[i], k.tolerance) << i;
    }
    if (!k.ml.empty()) {
      ASSERT_EQ(ml.size(), k.ml.size());
      for (size_t i = 0; i < ml.size(); ++i) EXPECT_NEAR(ml[i], k.ml[i], 1e-4) << i;
    }
    ui::Forms::unload<FrmBurettes>();
    serial::UnmapPort(2);
  }
};

const std::vector<std::pair<int, const char*>> kCommon = {
    {5, "1"},    {6, "Lin"},  {12, "Acid"}, {13, "Base"}, {14, "-10"},      {15, "10"},
    {18, "5"},   {22, "10"},  {23, "60"},   {26, "0.1 N HCl"}, {27, "0.1 N KOH"}};

std::vector<std::pair<int, const char*>> With(std::vector<std::pair<int, const char*>> own) {
  own.insert(own.end(), kCommon.begin(), kCommon.end());
  return own;
}

TEST_F(TitrationRunTest, APhStatHoldsItsSetPoint) {
  titrate({"pH Stat",
           With({{1, "pH Stat"}, {2, "5"}, {3, "5"}, {4, "2"}, {7, "Incr"}, {8, "1"}, {9, "2"}, {10, "0.1"},
                 {11, "0.002"}, {21, "0.01"}, {25, "3"}, {51, "2"}}),
           {5, 5}, 0.15, {}});
}

TEST_F(TitrationRunTest, APhRampReachesEachPoint) {
  titrate({"pH ramp",
           With({{1, "pH ramp"}, {2, "4"}, {3, "6"}, {4, "3"}, {7, "Decr"}, {8, "3"}, {9, "1"}, {10, "0.15"},
                 {11, "0.002"}, {21, "0.01"}, {25, "3"}, {51, "3"}}),
           {6, 5, 4}, 0.2, {}});
}

TEST_F(TitrationRunTest, AnMlScheduleAddsItsVolumes) {
  titrate({"ml",
           With({{1, "ml"}, {2, "0.1"}, {3, "0.3"}, {4, "3"}, {7, "Incr"}, {8, "1"}, {9, "3"}, {10, "0.1"},
                 {11, "0.01"}, {21, "0.05"}, {25, "2"}, {51, "3"}}),
           {}, 0, {0.1, 0.2, 0.3}});
}

}  // namespace
