// The one way a calibration saves its constants: the editor's limits for the rows it
// changes, finite numbers only, "IC.dat" written whole before IC takes the new rows.
#include <QDir>
#include <QFile>
#include <cmath>

#include "calibration/ConstantsGate.h"
#include "state/calibration/InstrumentConstants.h"
#include "support/Fixture.h"

namespace {

class ConstantsGateTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    IC = DefaultConstants();
    WriteICFile();
    before_ = readProgramFile("IC.dat");
  }
  // IC and "IC.dat" just as SetUp left them.
  void expectUnchanged() {
    EXPECT_EQ(readProgramFile("IC.dat"), before_);
    const rt::Array<float> defaults = DefaultConstants();
    for (int k = 1; k <= kICUpper; ++k) EXPECT_EQ(IC(k), defaults(k)) << "IC(" << k << ")";
  }
  QByteArray before_;
};

// Each refusal names the constant, the value and its limits; the first refused row speaks.
TEST_F(ConstantsGateTest, RefusalsNameTheConstantTheValueAndTheLimits) {
  const struct {
    std::vector<icgate::Change> changes;
    const char* says;  // nullptr: passes
  } cases[] = {
      {{{43, 1.0}, {44, 0.2}}, nullptr},
      {{{43, 0.8}, {44, 1}}, nullptr},  // both limits are inside
      {{{43, 0.003}}, "The calibration gives pH probe Response = 0.003.\nIt must be greater than or equal to 0.8 and "
                      "less than or equal to 1.2."},
      {{{41, 1.0}, {171, 1000}},
       "The calibration gives Conductivity probe, Nonaq, LogAmp offset, A = 1000.\nIt must be greater than or equal "
       "to 5E-07 and less than or equal to 1.5E-06."},
      {{{34, icgate::kFailed}}, "The calibration could not compute Conductivity probe, Aqueous, Linearity: the step "
                                "that gives it failed."},
      {{{30, INFINITY}}, "could not compute Conductivity probe, Aqueous, Response"},
      {{{48, 1e40}}, "The calibration gives ElectroAcoustic  Response = 1E+40."},
      {{{28, -1e37}}, nullptr},  // the open range
      {{{32, 1e30}}, nullptr},   // hidden: no limits
      {{{32, icgate::kFailed}}, "could not compute IC(32)"},
  };
  for (const auto& c : cases) {
    const QString refusal = icgate::Refusal(c.changes);
    if (!c.says) {
      EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
      continue;
    }
    EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.says))) << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith("Nothing was saved: the instrument constants stay as they were."));
  }
}

TEST_F(ConstantsGateTest, ARefusedSaveShowsOneMessageAndTouchesNeitherMemoryNorFile) {
  EXPECT_EQ(icgate::Save({{43, 1.0}, {44, 0.1}, {45, 0}, {46, 0.003}, {43, 0.003}}, "frmpHCalib", "cmdSave_Click",
                         "pH Calibration"),
            icgate::Outcome::Refused);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "pH Calibration");
  EXPECT_TRUE(op->asked()[0].text.contains("pH probe Response = 0.003"));
  expectUnchanged();
}

// The new file goes beside the old one first: when it cannot be written, the old file and
// memory stay, and the writer's report says so.
TEST_F(ConstantsGateTest, AFailedWriteLeavesMemoryAndFileAsTheyWere) {
  ASSERT_TRUE(QDir().mkpath(ICFilePath() + ".new"));
  expectReports(1);
  EXPECT_EQ(icgate::Save({{41, 1.1}, {42, -0.5}}, "frmCalTemp", "cmdSave_Click"), icgate::Outcome::NotWritten);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].objectName, "frmCalTemp");
  EXPECT_EQ(reports()[0].subtask, "IC.dat");
  expectUnchanged();
  ASSERT_TRUE(QDir(ICFilePath() + ".new").removeRecursively());
}

TEST_F(ConstantsGateTest, AGoodSaveWritesTheFileThenMemory) {
  IC(12) = 1e-7f;  // another row, changed in memory before: the file takes IC as it stands
  EXPECT_EQ(icgate::Save({{41, 1.1}, {42, -0.5}}, "frmCalTemp", "cmdSave_Click"), icgate::Outcome::Saved);
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(IC(41), 1.1f);
  EXPECT_EQ(IC(42), -0.5f);
  const ConstantsFileContent file = ReadConstantsFile(ICFilePath());
  ASSERT_EQ(file.values.size(), 180u);
  EXPECT_EQ(file.values[40], 1.1f);
  EXPECT_EQ(file.values[41], -0.5f);
  EXPECT_EQ(file.values[11], 1e-7f);
  EXPECT_FALSE(QFile::exists(ICFilePath() + ".new"));
}

}  // namespace
