// Each set-up mode run on the simulator, its cell holding the size engine's theory of the
// simulator's default sample (silica in water, 10 wt%, 0.3 micron, 0.2 decades): the record
// holds the cell's attenuation at every frequency, within the error stored with it, or marks
// the frequency as not reduced (error -1); the analysis leaves those out and finds the
// cell's size in the rest.
#include <QPushButton>
#include <cmath>

#include "e2e/CellTheory.h"
#include "main/DatabaseFiles.h"
#include "platform/Clock.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/SetupPresets.h"
#include "run/control/RunTestSupport.h"
#include "state/run/GridArrays.h"
#include "state/run/RunState.h"
#include "support/SimulatedInstrument.h"
#include "support/SimulatedRunTest.h"

namespace {

constexpr int kDefaultGrid = -1;  // the start-up protocol's grid rather than a mode

struct PresetCase {
  const char* name;
  int mode;
  // A "Normal" run first, whose reduction calibrates the sensor's piezo losses in memory.
  bool calibratedFirst;
  // The band (MHz) the mode reduces on this cell; it marks the frequencies outside.
  double reducedFromMhz, reducedToMhz;
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class PresetSpectraTest : public SimulatedRunTest, public testing::WithParamInterface<PresetCase> {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    shipped =
        FillCellWithShippedSample(instrument.sp->cell(), dataFolder() + "shipped.mdb", "water", "Silica", 0.1, 0.3, 0.2);
    ASSERT_TRUE(shipped.theory);
    twoPhase({.name = "water", .densityCo = 0.997, .speedCo = 1497},
             {.name = "Silica", .freezing = 1713, .rank = 1, .densityCo = 2.2, .speedCo = 5968});
    setText("Weight_P_2", "10");
    setText("Weight_P_M", "90");
    setText("Volume_P_2", "4.795");
    setText("Volume_P_M", "95.205");
    tick("ChkAttenuation");
  }
  // The mode chosen in the set-up editor and committed, as the operator does.
  void choose(int mode) {
    if (mode == kDefaultGrid) {
      SetDefaultProtocol();
      m.CurrentGrid = 1;
      m.Snum = 1;
      return;
    }
    CommitMeasurementSelection();
    FrmMeasProt& editor = ui::Forms::get<FrmMeasProt>();
    // A double click applies the mode's preset even to the option already selected.
    editor.OptSetupMode(mode)->setChecked(true);
    editor.OptSetupMode_DblClick(mode);
    ui::press(editor.ctl<QPushButton>("OK"));
    ASSERT_EQ(m.NomParamStatus, mode);
  }
  // One repetition to its record; the program time it took, in seconds.
  double measure() {
    const qint64 start = clk::ElapsedMs();
    quietStart();
    EXPECT_EQ(tag(), "Run");
    EXPECT_TRUE(runUntilEnded(4000));
    return double(clk::ElapsedMs() - start) / 1000;
  }

  ShippedSample shipped;
};

TEST_P(PresetSpectraTest, StoresTheCellsAttenuationOrMarksAFrequencyNotReduced) {
  const PresetCase& c = GetParam();
  ASSERT_TRUE(ExperimentLoopInstalled());
  if (c.calibratedFirst) {
    choose(setupmode::Normal);
    measure();
  }
  choose(c.mode);
  RecordProperty("ProgramSeconds", int(measure()));
  const auto records = rows("Measurements");
  ASSERT_EQ(records.size(), c.calibratedFirst ? 2u : 1u);
  QVariantMap record = RecordFields(records.back());

  const GridRecord& g = GridDef(1);
  ASSERT_EQ(record.value("N_exp").toInt(), g.fnum);
  int reduced = 0;
  for (int n = 1; n <= g.fnum; ++n) {
    const double f = Freq(n);
    SCOPED_TRACE(testing::Message() << "A" << n << " at " << f << " MHz");
    const double stored = record.value(QString("A%1").arg(n)).toDouble();
    const double error = record.value(QString("N%1").arg(n)).toDouble();
    if (f < c.reducedFromMhz || f > c.reducedToMhz) {
      EXPECT_EQ(error, -1);
      continue;
    }
    ++reduced;
    const auto cell = shipped.theory->at(f, 25);
    ASSERT_TRUE(cell);
    const double expected = cell->attenuationDbPerCm / f;
    EXPECT_GE(error, 0);
    EXPECT_NEAR(stored, expected, std::max(error, 0.01 * expected));
  }

  const SizeFound s = AnalyseRecord(shipped, record);
  EXPECT_EQ(s.frequencies, reduced);
  EXPECT_NEAR(s.median, 0.3, 0.015);
  EXPECT_NEAR(s.width, 0.2, 0.02);
}

// Frequencies of the 18 from 3 to 99.5 MHz: 10.32 and 12.69 MHz either side of Faster's
// band, 23.53 and 28.91 MHz of Fastest's.
INSTANTIATE_TEST_SUITE_P(
    Modes, PresetSpectraTest,
    testing::Values(
        PresetCase{"DefaultGrid", kDefaultGrid, false, 0, 100},
        PresetCase{"MorePrecise", setupmode::MorePrecise, false, 0, 100},
        PresetCase{"Normal", setupmode::Normal, false, 0, 100},
        PresetCase{"Fast", setupmode::Fast, false, 0, 100},
        // Below about 12 MHz the three gaps under 3 mm lose less than 3 dB to the sample, and
        // two gaps are one short of the mode's three.
        PresetCase{"Faster", setupmode::Faster, false, 12, 100},
        // Above about 25 MHz the 20 mm gap loses more than the 60 dB allowed and, by the
        // attenuation model, the shortest less than 3 dB, leaving one gap: without a
        // calibrated loss at zero gap there is no line.
        PresetCase{"Fastest", setupmode::Fastest, false, 0, 25},
        PresetCase{"FastestCalibrated", setupmode::Fastest, true, 0, 100}),
    [](const testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

}  // namespace
