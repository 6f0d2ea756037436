// A CVI run of the simulator's default sample (silica in water, 10 wt%, 0.3 micron, 0.2
// decades) on the constants the installation ships, analysed as it is stored: the analysis
// gives the zeta potential the cell's particles carry, with its sign.
#include <QFile>
#include <QTextStream>

#include "analysis/deconvolution.h"
#include "db/StandardDatabase.h"
#include "e2e/CalibrationRunFixture.h"
#include "platform/Paths.h"
#include "protocol/SetupPresets.h"
#include "records/ProcedureFiles.h"
#include "sample/DispersionChecks.h"
#include "state/calibration/ConstantIndex.h"
#include "state/protocol/GridRecord.h"
#include "state/run/RecordOutcome.h"

namespace {

struct ZetaCase {
  const char* name;
  double cellZetaMv;
  // Conductivity measured too: the analysis then has the double layer.
  bool conductivity;
};

void PrintTo(const ZetaCase& c, std::ostream* os) { *os << c.name; }

// The default sample as a set-up file: CVI, conductivity or not, real-time analysis.
const char* const kSampleFile = "SimSampleCvi.DAT";

class ZetaEndToEndTest : public CalibrationRunTest, public testing::WithParamInterface<ZetaCase> {
 protected:
  void SetUp() override {
    CalibrationRunTest::SetUp();
    InstallAnalysisWindow();
    dbseed::InsertStandardMaterials(database(), "Materials");
    cell().temperatureC = 25;
    QFile f(paths::ProgramFolder() + kSampleFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream(&f) << "\"water\",\"Solid\",\"Silica\",\"Liquid\",\" none\",\"10\",\"0\",\"0.3\",\"0\",\"0.2\",0\r\n"
                    << "0," << (GetParam().conductivity ? 1 : 0) << ",1,0,\"None\",1,0\r\n";
  }
  static QString analysed(const char* label) {
    deconvolution* d = ui::Forms::loaded<deconvolution>();
    return d ? d->ctl<QLabel>(label)->text() : QString();
  }
};

TEST_P(ZetaEndToEndTest, TheShippedConstantsGiveTheCellsZeta) {
  ASSERT_FLOAT_EQ(IC(icx::ElectroAcousticResponse), 1e10f) << "the shipped constants";
  cell().zetaMv = GetParam().cellZetaMv;
  gStartupDone = 0;
  records::LoadProtocol(kSampleFile);
  gStartupDone = -1;
  sample::Validate_WFR_BOX();
  ASSERT_TRUE(box("ChkCVp"));
  ASSERT_TRUE(box("chkRunTA"));
  ASSERT_EQ(box("ChkConductivity"), GetParam().conductivity);
  // The CVI grid of the set-up editor's default mode, and the conductivity grid.
  GridRecord g = GridDef(1);
  g.param = GridParam::CVI;
  ApplyBuiltInPreset(g, setupmode::Normal);
  GridDef(1) = g;
  m.Snum = 1;
  if (GetParam().conductivity) {
    GridDef(2) = ConductivityGridAt3Mhz();
    m.Snum = 2;
  }
  run::SetRecordStored(false);
  pressRun();
  ASSERT_TRUE(runUntilEnded(600));
  ASSERT_TRUE(run::RecordStored());
  EXPECT_EQ(analysed("lblDispersedPhase"), "Silica");
  if (GetParam().conductivity) {
    deconvolution* d = ui::Forms::loaded<deconvolution>();
    // Some conductivity: the fixture's probe is not the one its constants describe.
    EXPECT_GT(rt::Val(d->ctl<QLineEdit>("txtConductivity")->text()), 0.05);
  }
  EXPECT_NEAR(rt::Val(analysed("lblZeta")), GetParam().cellZetaMv, 2.0) << analysed("lblZeta").toStdString();
}

INSTANTIATE_TEST_SUITE_P(CellZeta, ZetaEndToEndTest,
                         testing::Values(ZetaCase{"Minus30", -30, false}, ZetaCase{"Plus20", 20, false},
                                         ZetaCase{"Minus30WithConductivity", -30, true}),
                         [](const testing::TestParamInfo<ZetaCase>& info) { return std::string(info.param.name); });

}  // namespace
