// The main road on the real clock, as the operator runs it: the simulated instrument answers
// in real time while the program waits for it, so a poll bounded by a count must cover the
// same time as on the virtual clock, quiet machine or loaded. A short grid that still holds
// a long collection (its largest gap at its highest frequency, 204,800 pulses) is measured on
// the real clock, stored and analysed back to the cell's sample. From its last point on the
// program waits only on itself (a second a reduction step, nine before the record), so that
// part runs on program time, as the gap motor's homing before the run does. The only test on
// the real clock: its time limit guards a hang, not a speed.
#include <QDeadlineTimer>
#include <algorithm>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "devices/motion/frmMotor.h"
#include "e2e/CellTheory.h"
#include "main/DatabaseFiles.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "protocol/MeasurementProtocol.h"
#include "state/protocol/MeasurementProtocol.h"
#include "sp/frmSignalProcessor.h"
#include "state/reduction/GridData.h"
#include "state/run/RunState.h"
#include "support/SimulatedRunTest.h"

namespace {

class RealClockRunTest : public SimulatedRunTest {
 protected:
  void TearDown() override {
    clk::UseVirtualTime(true);
    SimulatedRunTest::TearDown();
  }
};

TEST_F(RealClockRunTest, AShortGridWithALongCollectionGivesItsSampleBackWithoutABoardFault) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  // The simulator's default sample: silica in water, 10 %wt, 0.3 micron, 0.2 decades.
  const ShippedSample sample =
      FillCellWithShippedSample(instrument.sp->cell(), dataFolder() + "shipped.mdb", "water", "Silica", 0.10, 0.3, 0.2);
  ASSERT_TRUE(sample.theory);
  twoPhase({.name = "water", .densityCo = 0.997, .speedCo = 1497},
           {.name = "Silica", .freezing = 1713, .rank = 1, .densityCo = 2.2, .speedCo = 5968});
  const double v2 = 100.0 * (10 / 2.2) / (10 / 2.2 + 90 / 0.997);
  setText("Weight_P_2", "10");
  setText("Weight_P_M", "90");
  setText("Volume_P_2", QString::number(v2, 'f', 3));
  setText("Volume_P_M", QString::number(100 - v2, 'f', 3));

  // Four frequencies up to 31 MHz at three gaps up to the default grid's largest.
  tick("ChkAttenuation");
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  m.Snum = 1;
  m.RepeatCount = 1;
  GridRecord& grid = GridDef(1);
  ASSERT_FLOAT_EQ(grid.ghi, 20);
  grid.fhi = 31;
  grid.fnum = 4;
  grid.glo = 0.5f;
  grid.gnum = 3;
  // The synthesizer's settling wait a MHz, a setting of the signal processor's window, made
  // short: the simulated synthesizer settles at once.
  ui::Forms::get<frmSignalProcessor>().ctl<QLineEdit>("txtFreqDelay")->setText(".005");
  // The motor finds its stop once after the program starts (25 s of travel), here before
  // the run, on the program's clock.
  frmMotor& motor = ui::Forms::get<frmMotor>();
  motor.cmbGapDesired()->setEditText("0.5");
  ui::press(motor.ctl<QPushButton>("cmdGo"));
  ASSERT_TRUE(clk::WaitUntil([&] { return motor.chkGapMoveComplete()->isChecked(); }, 120'000));

  QTimer lastPoint;
  QObject::connect(&lastPoint, &QTimer::timeout, [&] {
    // The point's level is stored once its collection has ended.
    if (ThisGrid.gn != grid.gnum || ThisGrid.fn != grid.fnum || !SensorLevel.dimensioned() ||
        SensorLevel.ubound(1) != grid.fnum || SensorLevel(grid.fnum, grid.gnum).magnitude == 0)
      return;
    lastPoint.stop();
    clk::UseVirtualTime(true);
  });
  lastPoint.start(20);
  clk::UseVirtualTime(false);
  quietStart();
  ASSERT_EQ(tag(), "Run");
  QDeadlineTimer hang(15 * 60 * 1000);
  while (run::Phase() != run::RunPhase::Idle && !hang.hasExpired()) clk::WaitMs(500);
  ASSERT_EQ(run::Phase(), run::RunPhase::Idle) << "the run did not end within 15 minutes";
  EXPECT_FALSE(lastPoint.isActive()) << "the run ended before its last point was measured";
  clk::UseVirtualTime(true);

  const std::vector<int32_t>& hundreds = instrument.sp->averagesTaken();
  ASSERT_FALSE(hundreds.empty());
  EXPECT_GE(*std::max_element(hundreds.begin(), hundreds.end()), 2000) << "no collection of 200,000 pulses or more";
  for (const prompts::Prompt& p : op->asked()) {
    EXPECT_FALSE(p.text.contains("board fault") || p.text.contains("loopcount") ||
                 p.text.contains("Failed to collect pulses"))
        << p.text.toStdString();
  }
  EXPECT_FALSE(QFile::exists(programFolder() + "zqError.log"));

  const auto records = rows("Measurements");
  ASSERT_EQ(records.size(), 1u);
  QVariantMap record = RecordFields(records.front());
  EXPECT_NEAR(record.value("Weight_Fraction").toDouble(), 0.10, 1e-4);
  const SizeFound s = AnalyseRecord(sample, record);
  EXPECT_GE(s.frequencies, 3);
  EXPECT_NEAR(s.median, 0.3, 0.01);
  EXPECT_NEAR(s.width, 0.2, 0.02);
}

}  // namespace
