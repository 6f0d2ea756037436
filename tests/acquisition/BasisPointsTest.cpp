#include "acquisition/AcquisitionTestSupport.h"
#include "acquisition/BasisPoints.h"
#include "sp/SpState.h"
#include "support/Fixture.h"

namespace {

constexpr int16_t kBasis = GridStatus::Basis;

class BasisPoints : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    acqtest::ResetAcquisition();
    ResetSpState();
    grid(1, 3, 4);
  }
  void TearDown() override {
    acqtest::ResetAcquisition();
    AppTest::TearDown();
  }

  // A grid of `fnum` frequencies and `gnum` gaps whose points carry distinct low flag bits
  // and no basis yet.
  void grid(int32_t param, int16_t fnum, int16_t gnum) {
    ThisGrid.param = param;
    ThisGrid.fnum = fnum;
    ThisGrid.gnum = gnum;
    SensorLevel.redim(1, fnum, 0, gnum);
    for (int f = 1; f <= fnum; ++f)
      for (int g = 0; g <= gnum; ++g) {
        SensorLevel(f, g).flags = int16_t(0x0100 * f + g);
        SensorLevel(f, g).status = 0x0006;
      }
  }
  static int attNo(int f, int g) { return (uint16_t(SensorLevel(f, g).flags) >> 12) & 0xF; }
  static bool basis(int f, int g) { return SensorLevel(f, g).status & kBasis; }

  // The points as a picture, one row per frequency: 'B' basis with `n`, 'a' attenuator `n`
  // only, '.' untouched.
  std::vector<std::string> picture(int n) const {
    std::vector<std::string> rows;
    for (int f = 1; f <= ThisGrid.fnum; ++f) {
      std::string row;
      for (int g = 0; g <= ThisGrid.gnum; ++g) {
        const bool lowKept = (SensorLevel(f, g).flags & 0x0FFF) == 0x0100 * f + g;
        EXPECT_TRUE(lowKept) << f << "," << g;
        EXPECT_EQ(SensorLevel(f, g).status & 0x0FFF, 0x0006) << f << "," << g;
        row += basis(f, g) ? (attNo(f, g) == n ? 'B' : '?') : attNo(f, g) == n ? 'a' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
};

struct CreateCase {
  const char* name;
  int32_t param;
  int16_t fn, gn;
  float ic6;
  std::vector<std::string> expected;  // frequencies 1..3 by gaps 0..4
};

void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

const CreateCase kCreateCases[] = {
    {"ReferenceChannelMarksTheRestOfItsRow", 1, 2, 0, 0, {".....", "B....", "B...."}},
    {"AttenuationDownTheColumnAcrossTheRow", 1, 1, 2, 0, {"..BBB", "..a..", "..a.."}},
    {"ConductivityEveryLaterPoint", 2, 2, 3, 0, {".....", "...BB", "...BB"}},
    {"ImpedanceEveryLaterPoint", 4, 1, 1, 0, {".BBBB", ".BBBB", ".BBBB"}},
    {"CviWithoutGapBothReflections", 3, 1, 1, 0, {".BB..", ".aa..", ".aa.."}},
    {"CviWithoutGapSecondReflectionMarksNothing", 3, 1, 2, 0, {".....", ".....", "....."}},
    {"CviWithoutGapLaterGap", 3, 2, 3, 0, {".....", "...BB", "...a."}},
    {"CviWithGap", 3, 1, 2, 0.0005f, {"..BBB", "..a..", "..a.."}},
    {"LegacyReferenceGridMarksNothing", 0, 1, 1, 0, {".....", ".....", "....."}},
};

class CreateBasis : public BasisPoints, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateBasis, SpreadsAsTheMeasurementTypeWants) {
  const CreateCase& c = GetParam();
  grid(c.param, 3, 4);
  IC(6) = c.ic6;
  ThisGrid.fn = c.fn;
  ThisGrid.gn = c.gn;
  QString report;
  CreateBasisPoint(12, report);
  EXPECT_EQ(picture(12), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateBasis, ::testing::ValuesIn(kCreateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasisPoints, AttenuationRowKeepsExistingBasesAndTheirAttenuators) {
  SensorLevel(3, 2).status |= kBasis;
  SensorLevel(3, 2).flags = int16_t((SensorLevel(3, 2).flags & 0x0FFF) | 0x7000);
  ThisGrid.fn = 1;
  ThisGrid.gn = 2;
  QString report;
  CreateBasisPoint(9, report);
  EXPECT_EQ(attNo(2, 2), 9);
  EXPECT_FALSE(basis(2, 2));
  EXPECT_EQ(attNo(3, 2), 7);
  EXPECT_TRUE(basis(3, 2));
  EXPECT_EQ(report, "Created new basis point and copying this attno down gap column\n");
  EXPECT_EQ(SpStatusLine, "Copying attno & basis down column, Attno across row if no existing basis");
}

TEST_F(BasisPoints, ReferenceReportNamesTheCode) {
  ThisGrid.fn = 1;
  ThisGrid.gn = 0;
  QString report = "Pass 3\n";
  CreateBasisPoint(12, report);
  EXPECT_EQ(report, "Pass 3\nCreating new basis point for reference channel using attno &HC000");
  EXPECT_EQ(SpStatusLine, "Creating new basis point for reference channel using attno &HC000");
}

TEST_F(BasisPoints, ResetClearsOnlyTheBitAndTestReadsIt) {
  ThisGrid.fn = 2;
  ThisGrid.gn = 3;
  QString report;
  CreateBasisPoint(12, report);
  EXPECT_EQ(TestBasisPoint(), 4096);
  ResetBasisPoint();
  EXPECT_EQ(TestBasisPoint(), 0);
  EXPECT_EQ(attNo(2, 3), 12);
  EXPECT_EQ(SensorLevel(2, 3).flags & 0x0FFF, 0x0203);
}

TEST_F(BasisPoints, CodesFitFourBits) {
  EXPECT_EQ(BasisCode(0), 0);
  EXPECT_EQ(BasisCode(1), 0x1000);
  EXPECT_EQ(BasisCode(12), int16_t(0xC000));
  EXPECT_EQ(BasisCode(15), int16_t(0xF000));
  EXPECT_THROW(BasisCode(16), rt::RuntimeError);
  EXPECT_THROW(BasisCode(-1), rt::RuntimeError);
}

TEST_F(BasisPoints, StoresThatDoNotFitAreReportedAndSkipped) {
  // An attenuator number beyond four bits: each of the point's stores fails alone.
  ThisGrid.fn = 3;
  ThisGrid.gn = 4;
  expectReports(2);
  QString report;
  CreateBasisPoint(16, report);
  EXPECT_EQ(picture(16), (std::vector<std::string>{".....", ".....", "....."}));
  for (const auto& r : reports()) {
    EXPECT_EQ(r.errorNumber, rt::ErrOverflow);
    EXPECT_EQ(r.procedureText, ".cmdCollectPoint_Click");
  }
}

TEST_F(BasisPoints, PositionsOutsideTheGridAreReportedAndSkipped) {
  // The electroacoustic probe's second reflection in a grid of one gap.
  grid(3, 2, 1);
  ThisGrid.fn = 1;
  ThisGrid.gn = 1;
  expectReports(3);  // (1, 2) as basis, then (1, 2) and (2, 2) across the row
  QString report;
  CreateBasisPoint(5, report);
  EXPECT_TRUE(basis(1, 1));
  EXPECT_EQ(attNo(2, 1), 5);
  for (const auto& r : reports()) {
    EXPECT_EQ(r.errorNumber, rt::ErrSubscript);
    EXPECT_EQ(r.subtask, "Cvi calculations");
  }
}

}  // namespace
