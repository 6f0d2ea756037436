// The test data file "SpTest.csv" on the simulated instrument: the repeat switches' header
// blocks, one line a pass of "Collect pulses" or a point of "Collect point", and a line that
// cannot be written.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "acquisition/PointRecord.h"
#include "state/reduction/GridData.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "state/protocol/GridRecord.h"
#include "sp/ApplyPoint.h"
#include "sp/BringUpTestSupport.h"
#include "sp/RefQuickCheck.h"
#include "sp/frmSignalProcessor.h"
#include "support/SimulatedInstrument.h"

namespace {

// The main window as a point measurement reads it: the status panel and the Calibration
// item it looks at after each point.
class StandInMain : public bringup::StandInMain {
 public:
  StandInMain() {
    buildMenus({{"mnuCalibration", "&Calibration"}, {"mnuCAcousticAlign", "&Acoustic alignment", "mnuCalibration"}});
    menu("mnuCAcousticAlign")->setCheckable(true);
  }
};

const char* const kRepeatPulses = "mnuTDRepeatCollectNoPulses";
const char* const kRepeatPoint = "mnuTDRepeatCollectPoint";
const QString kHeader = "Date,Time,Elapsed,Freq,MUX,Atten#,CGDelay,Level,Magn,Phase,S/N,AGC,AttenErr,NumPulses";

class TestDataFileTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gUserPriviledges |= UserRight::Service;
    // A fixed start, so the file's dates and times are the same at every run.
    clk::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 0)));
    ui::Forms::get<StandInMain>();
    instrument.install();
    VoltsPerCount = float(kPciVoltsPerCount);  // as the card's bring-up sets it
    w().setPanelText(3, "13");                 // the reference channel within the converter
    w().setPanelText(4, "400");
  }
  void TearDown() override {
    if (hook >= 0) clk::RemovePollHook(hook);
    ui::Forms::unloadAll();
    instrument.remove();
    AppTest::TearDown();
  }
  static frmSignalProcessor& w() { return ui::Forms::get<frmSignalProcessor>(); }
  sim::SimSignalProcessor& board() { return *instrument.sp; }
  QString file() const { return QString::fromLatin1(readProgramFile("SpTest.csv")); }
  // The operator unticks `item` once `done` holds, looking at every turn of the event loop.
  void untickWhen(const char* item, std::function<bool()> done) {
    hook = clk::AddPollHook([item, done = std::move(done)] {
      frmSignalProcessor* f = ui::Forms::loaded<frmSignalProcessor>();
      if (f && f->ticked(item) && done()) f->setTicked(item, false);
    });
  }
  int dataLines() const {
    int n = 0;
    for (const QString& line : file().split("\r\n"))
      if (line.count(',') == 14) ++n;
    return n;
  }

  SimulatedInstrument instrument;
  int hook = -1;
};

TEST_F(TestDataFileTest, RepeatedCollectionsLogOneLineAPass) {
  // Ticking writes the header block; unticking writes nothing.
  w().menu(kRepeatPulses)->trigger();
  EXPECT_EQ(file(), "\r\n\r\n\r\n" + kHeader + "\r\n");
  w().menu(kRepeatPulses)->trigger();
  EXPECT_FALSE(w().ticked(kRepeatPulses));
  EXPECT_EQ(file(), "\r\n\r\n\r\n" + kHeader + "\r\n");
  // A press with every switch unticked writes nothing either.
  ui::press(w().button("CmdCollectNoPulses"));
  EXPECT_EQ(dataLines(), 0);

  // Ticked again: another header block, then a line a pass until the operator unticks;
  // passes of 1.28 s (25,600 pulses of 50 us), so Elapsed counts the seconds.
  w().setPanelText(4, "25,600");
  w().menu(kRepeatPulses)->trigger();
  const size_t before = board().averagesTaken().size();
  untickWhen(kRepeatPulses, [this, before] { return board().averagesTaken().size() > before + 5; });
  ui::press(w().button("CmdCollectNoPulses"));
  EXPECT_FALSE(w().ticked(kRepeatPulses));
  EXPECT_EQ(board().averagesTaken().size(), before + 6) << "the pass unticked in logs nothing";

  QFile golden(QStringLiteral(OSTREL_TEST_SOURCE_FOLDER "/tests/sp/window/golden/SpTestRepeatedPulses.csv"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(file(), QString::fromLatin1(golden.readAll()));
}

TEST_F(TestDataFileTest, RepeatedPointsLogOneLineAPoint) {
  IC(19) = 105;
  IC(23) = 1;
  refcheck::PointSetUp();
  w().menu(kRepeatPoint)->trigger();
  untickWhen(kRepeatPoint, [this] { return dataLines() >= 3; });
  ui::press(w().button("cmdCollectPoint"));
  EXPECT_FALSE(w().ticked(kRepeatPoint));
  const QStringList lines = file().split("\r\n");
  ASSERT_EQ(lines.size(), 3 + 1 + 3 + 1) << file().toStdString();
  EXPECT_EQ(lines[3], kHeader);
  for (int i = 4; i < 7; ++i) {
    const QStringList fields = lines[i].split(',');
    ASSERT_EQ(fields.size(), 15) << i;
    EXPECT_EQ(fields[0], "26-03-14");
    EXPECT_EQ(fields[3], "10.5") << "Lo1 150.5";
    EXPECT_EQ(fields[4], "&H2000 - Reference");
    EXPECT_GE(rt::Val(fields[2]), 0);
    EXPECT_TRUE(fields[2].startsWith(' ')) << "Elapsed in the plain form";
  }
  EXPECT_LE(rt::Val(lines[4].split(',')[2]), rt::Val(lines[6].split(',')[2]));
  EXPECT_EQ(lines[7], "");
}

// A line that cannot be written is reported and the passes go on.
TEST_F(TestDataFileTest, AFailingLineIsReportedAndThePassesGoOn) {
  w().menu(kRepeatPulses)->trigger();
  ASSERT_TRUE(QFile::remove(programFolder() + "SpTest.csv"));
  ASSERT_TRUE(QDir(programFolder()).mkdir("SpTest.csv"));
  const size_t before = board().averagesTaken().size();
  untickWhen(kRepeatPulses, [this, before] { return board().averagesTaken().size() > before + 3; });
  expectReports(3);
  ui::press(w().button("CmdCollectNoPulses"));
  EXPECT_EQ(board().averagesTaken().size(), before + 4);
  ASSERT_EQ(reports().size(), 3u);
  for (const auto& r : reports()) EXPECT_EQ(r.procedureText, ".CmdCollectNoPulses_Click");
}

}  // namespace
