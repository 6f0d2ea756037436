// A "time" protocol stored through the program's own titration protocol editor, as the main
// window's Edit opens it, and run from the Run button on the simulated boards: the run
// measures it point by point, one record a point, and ends itself after the last.
#include "run/control/RunTestSupport.h"

#include "core/MainFace.h"
#include "platform/Clock.h"
#include "protocol/ExperimentDesign.h"
#include "state/protocol/MeasurementProtocol.h"
#include "protocol/TitrationEditor.h"
#include "state/run/RunState.h"
#include "support/SimulatedInstrument.h"
#include "support/SimulatedRunTest.h"
#include "titration/protocol/FrmTitProt.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

class TimeProtocolRunTest : public SimulatedRunTest {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    SetTitrationEditorMaker(MakeTitProtEditor);
    // One small attenuation grid a point.
    tick("ChkAttenuation");
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
  }
  void TearDown() override {
    SetTitrationEditorMaker(nullptr);
    SimulatedRunTest::TearDown();
  }
};

TEST_F(TimeProtocolRunTest, EachPointOfTheEditorsTimeProtocolIsMeasuredOnce) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  const struct {
    int pointsEntry;
    int points;
  } cases[] = {{2, 3}, {1, 2}};
  int recordsBefore = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    // Edit on the "Protocol" dimension, then the type and the point count as the operator
    // would choose them, and OK.
    SelectedDimension = 4;
    ui::press(button("CmdEdit"));
    ASSERT_NE(TitProtExp(), nullptr);
    TitProtExp()->chooseType(5);
    TitProtExp()->choosePoints(c.pointsEntry);
    TitProtExp()->pressOK();
    const titration::ProtocolFields f = titration::SplitProtocol(ProtocolStrings(4));
    ASSERT_EQ(f(1), "time") << qPrintable(ProtocolStrings(4));
    ASSERT_EQ(f(51), QString::number(c.points));
    ASSERT_TRUE(op->asked().empty()) << qPrintable(askedTexts().join(" | "));
    ASSERT_TRUE(button("cmdRun")->isEnabled());

    const size_t averagesBefore = instrument.sp->averagesTaken().size();
    QStringList status;
    SetMainStatusObserver([&](const QString& t) { status << t; });
    quietStart();
    ASSERT_EQ(tag(), "Run") << qPrintable(askedTexts().join(" | "));
    EXPECT_TRUE(runUntilEnded(600));
    EXPECT_EQ(tag(), "Stopped");
    EXPECT_EQ(count("Measurements") - recordsBefore, c.points);
    // Every point measured the grid's 3 frequencies at its gaps on the board.
    EXPECT_GE(instrument.sp->averagesTaken().size() - averagesBefore, size_t(c.points) * 3u * 2u);
    // It ended itself at the last point.
    EXPECT_EQ(status.count(" Experiment Protocol is complete"), 1);
    EXPECT_EQ(status.count(" Experiment was stopped before it was complete"), 0);
    SetMainStatusObserver(nullptr);
    recordsBefore = count("Measurements");
    op->clear();
  }
  EXPECT_TRUE(reports().empty());
}

}  // namespace
