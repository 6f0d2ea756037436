// The report file's layouts compared with their exact text, the spreadsheet copy's name and
// the weight fraction of a volume fraction.
#include <QFile>
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"
#include "analysis/results/ReportFile.h"
#include "platform/Paths.h"

namespace {

using analysis::SizeReport;

// The expected bytes, compared exactly. The spelling of the labels is part of them, so a label can
// change only here and in the writer together. The weight fraction is held as 0.1234 and shown in
// percent.
const QByteArray kHeader =
    "\"silica\",\"in\",\"water\",\"measured at\",\"2001-05-03 09:05:00\",\" \",\"sample ID\",\"S1\"\r\n"
    "\"weight fraction in %\",\"12.34\",\" \",\"temprature C\",\"25\",\" \",\"pH\",\"7.5\",\" \",\"porosty/fractal\",\"3\"\r\n"
    "\"zeta potentia, mV\",\"-20.5\",\" \",\"size for zeta\",\"0.3000\",\" \",\"conductivity, S/m\",\"0.01\",\" \","
    "\"Debye length, micron\",\"0.003\",\" \",\"ka\",\"100\"\r\n";

// Begins with the empty line after the header and ends with the column names of the spectrum,
// whose lines follow directly.
const QByteArray kResults =
    "\r\n"
    "\"lognormal\",\"d50\",\"0.4000\",\" \",\"standard deviation\",\"0.250\",\" \",\"fitting error\",\"3.0\"\r\n"
    "\"bimodal\",\"size mode small\",\"0.100\",\" \",\"size mode large\",\"2.000\",\" \",\"standard deviation mode\","
    "\"0.20\",\" \",\"large size fraction\",\"0.30\",\" \",\"fitting error\",\"4.0\"\r\n"
    "\"best PSD\",\"d10\",\"0.1\",\" \",\"d16\",\"0.2\",\" \",\"d50\",\"0.4\",\" \",\"d84\",\"0.8\",\" \",\"d90\",\"0.9\","
    "\" \",\"mean\",\"0.450\"\r\n"
    "\r\n"
    "\"ft(i)\",\"At(i)\",\"atlog(i)\",\"atbi(i)\",\"intrinsic\"\r\n";

// The leading line end closes off the spectrum with an empty line; when there are no frequencies
// it comes right after the spectrum's column names.
const QByteArray kPsdHeader = "\r\n\"d-log\",\"psd-log\",\"cum-log\",\"d-bi\",\"psd-bi\",\"cum-bi\",\"psd-1\",\"psd-2\"\r\n";

analysis::ReportHeader Header() {
  analysis::ReportHeader h;
  h.dispersedPhase = "silica";
  h.medium = "water";
  h.measurementDate = "2001-05-03 09:05:00";
  h.sampleId = "S1";
  h.weightFraction = 0.1234;
  h.temperature = "25";
  h.pH = "7.5";
  h.porosity = "3";
  h.zeta = "-20.5";
  h.sizeForZeta = "0.3000";
  h.conductivity = "0.01";
  h.debyeLength = "0.003";
  h.ka = "100";
  return h;
}

// The arrays are filled from index 1, as the report reads them, and for all 21 points whatever
// nfreq is, so a writer that ignores nfreq gives too many lines. The factors are exact in binary,
// which keeps the printed decimals short. The negative atbi values show how a minus sign is
// printed.
SizeReport Report(int nfreq, float gridDev, int mixtureKind) {
  SizeReport r;
  r.header = Header();
  r.logSize = "0.4000";
  r.logDev = "0.250";
  r.logErr = "3.0";
  r.mode1Size = "0.100";
  r.mode2Size = "2.000";
  r.mode1Dev = "0.20";
  r.mode2Fr = "0.30";
  r.biErr = "4.0";
  r.cumDecades = {"0.1", "0.2", "0.4", "0.8", "0.9"};
  r.mean = "0.450";
  r.nfreq = nfreq;
  for (size_t i = 1; i <= 21; ++i) {
    r.ft[i] = float(i) * 2.5f;
    r.At[i] = float(i) * 0.5f;
    r.atlog[i] = float(i) * 0.25f;
    r.atbi[i] = -float(i);
    r.intrinsic[i] = float(i) * 0.125f;
  }
  r.gridDev = gridDev;
  r.mixtureKind = mixtureKind;
  for (size_t k = 1; k <= 21; ++k) {
    r.dlog[k] = float(k);
    r.psdlog[k] = 0.5f;
    r.cumlog[k] = float(k) * 4;
    r.dbi[k] = float(k) * 2;
    r.psdbi[k] = 0.25f;
    r.cumbi[k] = 100;
    r.psd1[k] = 0.75f;
    r.psd2[k] = 1.5f;
  }
  return r;
}

QByteArray Times(int n, const QByteArray& line) {
  QByteArray out;
  for (int k = 0; k < n; ++k) out += line;
  return out;
}

// gridDev above zero gives all eight columns whatever mixtureKind is. Only at zero does
// mixtureKind decide between the five bimodal columns after three blanks and a line of blanks
// alone. The 21 PSD lines are written in each case, even with no frequencies.
TEST(SizeReportText, EachLayoutOfTheSpectrumAndThePsdLines) {
  const QByteArray six = Times(21, "\" \",\" \",\" \",\" \",\" \",\" \"\r\n");
  QByteArray eight, five;
  for (int k = 1; k <= 21; ++k) {
    // For k = 1 the full line is 1,.5,4,2,.25,100,.75,1.5, without a zero before the decimal
    // point.
    const QByteArray d = QByteArray::number(k), d2 = QByteArray::number(2 * k), c = QByteArray::number(4 * k);
    eight += d + ",.5," + c + "," + d2 + ",.25,100,.75,1.5\r\n";
    five += "\" \",\" \",\" \"," + d2 + ",.25,100,.75,1.5\r\n";
  }
  const QByteArray spectrum3 = "2.5,.5,.25,-1,.125\r\n5,1,.5,-2,.25\r\n7.5,1.5,.75,-3,.375\r\n";
  const struct {
    int nfreq;
    float gridDev;
    int mixtureKind;
    QByteArray spectrum, psd;
  } cases[] = {
      {0, 0.3f, 0, "", eight},       // the frequency header runs straight into the empty line
      {3, 0.3f, 1, spectrum3, eight},  // a unimodal on the grid: all eight columns
      {3, 0, 1, spectrum3, five},      // an extra phase and no unimodal: three blanks, five numbers
      {3, 0, 0, spectrum3, six},       // neither: six blanks, two fewer than the header
  };
  for (const auto& c : cases)
    EXPECT_EQ(analysis::SizeReportText(Report(c.nfreq, c.gridDev, c.mixtureKind)),
              kHeader + kResults + c.spectrum + kPsdHeader + c.psd)
        << c.nfreq << " " << c.gridDev << " " << c.mixtureKind;
}

// Fills the panel and the engine state with the values of the hand-made report and expects the
// same text from both. Header and fit results come from the controls, while the weight fraction,
// the spectrum and the distributions come from the state.
TEST(SizeReportText, ReadsTheControlsAsTheyShowAndTheEngineArrays) {
  analysis::AnalysisPanel p;
  analysis::AnalysisState s;
  p.setText("lblDispersedPhase", "silica");
  p.setText("Label52", "water");
  p.setText("txtMeasurementDate", "2001-05-03 09:05:00");
  p.setText("Label55", "S1");
  p.setText("lblTemp", "25");
  p.setText("lblPH", "7.5");
  // Index 1 of txtVirial is the box that supplies the report's porosity field.
  p.setText("txtVirial", "3", 1);
  p.setText("lblZeta", "-20.5");
  p.setText("txtSizeZeta", "0.3000");
  p.setText("txtConductivity", "0.01");
  p.setText("lblKAPA", "0.003");
  p.setText("lblKA", "100");
  const SizeReport want = Report(3, 0.3f, 0);
  p.setText("txtLogSize", want.logSize);
  p.setText("txtLogDev", want.logDev);
  p.setText("lblLogErr", want.logErr);
  p.setText("txtMode1Size", want.mode1Size);
  p.setText("txtMode2Size", want.mode2Size);
  p.setText("txtMode1Dev", want.mode1Dev);
  p.setText("txtMode2Fr", want.mode2Fr);
  p.setText("lblBiErr", want.biErr);
  for (int j = 0; j < 5; ++j) p.setText("txtCumDecades", want.cumDecades[size_t(j)], j);
  p.setText("lblMean", want.mean);
  s.weight_fraction = 0.1234f;
  s.freq_count = 3;
  s.frequency = want.ft;
  s.exp_attenuation = want.At;
  s.theory_unimodal = want.atlog;
  s.theory_bimodal = want.atbi;
  s.intrinsic_attenuation = want.intrinsic;
  // This deviation becomes the report's gridDev; a value above zero selects the eight columns that
  // the wanted report has.
  s.psd.trial_st_dev = 0.3f;
  s.dlog = want.dlog;
  s.psdlog = want.psdlog;
  s.cumlog = want.cumlog;
  s.dbi = want.dbi;
  s.psdbi = want.psdbi;
  s.cumbi = want.cumbi;
  s.psd1 = want.psd1;
  s.psd2 = want.psd2;
  // The texts are compared rather than the structs. The state holds the weight fraction as a float
  // and the wanted report as a double, and the two need to agree only in the printed digits.
  EXPECT_EQ(analysis::SizeReportText(analysis::SizeReportOf(s, p)), analysis::SizeReportText(want));
}

class ReportFiles : public AppTest {};

// The second write must leave the new text alone in the file, neither appended to the old nor
// refused because the file exists. A path in a folder that does not exist gives false, so callers
// have to check the result.
TEST_F(ReportFiles, AWholeFileReplacesTheOldOrNothingChanges) {
  const QString path = paths::DataFile("report.csv");
  ASSERT_TRUE(analysis::WriteWholeFile(path, "old\r\n"));
  ASSERT_TRUE(analysis::WriteWholeFile(path, "new\r\n"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "new\r\n");
  EXPECT_FALSE(analysis::WriteWholeFile(paths::DataFile("no folder/report.csv"), "x"));
}

// Year, month, day, hour and minute in that order. The seconds are cut off, not rounded: 9:05:59
// stays 0905. An invalid date gives an empty name, which a caller can test for.
TEST(ExcelCopyName, TwoDigitsForEachPartOfTheMeasurementMinute) {
  EXPECT_EQ(analysis::ExcelCopyName(QDateTime(QDate(2001, 5, 3), QTime(9, 5, 59))), "0105030905.csv");
  EXPECT_EQ(analysis::ExcelCopyName(QDateTime(QDate(2026, 12, 15), QTime(23, 41))), "2612152341.csv");
  EXPECT_EQ(analysis::ExcelCopyName(QDateTime()), "");
}

// The volume fraction is weighted by density: 0.1 * 2.2 = 0.22 of particles and 0.9 * 1.0 = 0.9 of
// medium give 0.22 / 1.12. Both ends, 0 and 1, are accepted, and so are blanks around the number.
// A density of zero counts as unknown and is refused.
TEST(WeightFractionOf, AVolumeFractionFromZeroToOneWithKnownDensities) {
  const struct {
    const char* text;
    double rhoP, rhoM;
    std::optional<double> wf;
  } cases[] = {
      {"0.1", 2.2, 1.0, 0.22 / 1.12}, {"0", 2.2, 1.0, 0.0}, {"1", 2.2, 1.0, 1.0}, {" 0.5 ", 3.0, 1.0, 0.75},
      {"1.2", 2.2, 1.0, {}},          {"-0.1", 2.2, 1.0, {}}, {"abc", 2.2, 1.0, {}}, {"", 2.2, 1.0, {}},
      {"0.1", 0, 1.0, {}},            {"0.1", 2.2, 0, {}},    {"0.1", 0, 0, {}},
  };
  for (const auto& c : cases) {
    const analysis::WeightFractionResult r = analysis::WeightFractionOf(c.text, c.rhoP, c.rhoM);
    ASSERT_EQ(r.wf.has_value(), c.wf.has_value()) << c.text;
    if (c.wf) {
      EXPECT_NEAR(*r.wf, *c.wf, 1e-12) << c.text;
      // A result holds either a value or a refusal text, never both and never neither.
      EXPECT_TRUE(r.refusal.isEmpty());
    } else {
      EXPECT_FALSE(r.refusal.isEmpty()) << c.text;
    }
  }
  EXPECT_TRUE(analysis::WeightFractionOf("abc", 2.2, 1).refusal.contains("\"abc\" is not a volume fraction"));
  EXPECT_TRUE(analysis::WeightFractionOf("1.2", 2.2, 1).refusal.contains("outside 0 to 1"));
  EXPECT_TRUE(analysis::WeightFractionOf("0.1", 0, 0).refusal.contains("densities"));
}

// The zeta search's own report of a record without a spectrum (type 4): the same three
// lines as the size report, then blanks where the spectrum and the PSD would stand.
class ElectricReport : public analysis_test::EngineTest {
 protected:
  // The using lines make the two steps callable from the test, so the state can be set between
  // reading the record and searching.
  class Engine : public analysis::AnalysisEngine {
   public:
    using AnalysisEngine::AnalysisEngine;
    using AnalysisEngine::read_cvi_experiment;
    using AnalysisEngine::zeta_search;
  };
};

TEST_F(ElectricReport, HeaderLinesThenBlankSpectrumAndPsd) {
  host.setRecords({analysis_test::Record({{"C1", 1e6}, {"E1", 20.0}})});
  analysis::AnalysisState& s = host.state();
  analysis::AnalysisPanel& p = host.panel();
  s.particle_density = 2.2f;
  s.medium_density = 0.997f;
  s.medium_viscosity = 0.0089f;
  s.medium_kinematic_viscosity = 0.00893f;
  s.medium_permittivity = 78.5f;
  s.particle_permittivity = 4.5f;
  s.volume_fraction = 0.05f;
  s.dispersion_density = 1.057f;
  s.mixture_sound_speed = 150000;
  s.medium_sound_speed = 149700;
  p.setText("txtDmin", "0.01");
  p.setText("txtDmax", "1000");
  Engine engine(host);
  engine.read_cvi_experiment();
  // Set after the record is read, so that the search starts from these values. The two frequencies
  // decide how many blank spectrum lines the report gets.
  s.cvi_frequency_low = 3;
  s.analysis_type = 4;
  s.freq_count = 2;
  s.weight_fraction = 0.1234f;
  const analysis::ReportHeader h = Header();
  p.setText("lblDispersedPhase", h.dispersedPhase);
  p.setText("Label52", h.medium);
  p.setText("txtMeasurementDate", h.measurementDate);
  p.setText("Label55", h.sampleId);
  p.setText("lblTemp", h.temperature);
  p.setText("lblPH", h.pH);
  p.setText("txtVirial", h.porosity, 1);
  p.setText("lblZeta", h.zeta);
  p.setText("txtSizeZeta", h.sizeForZeta);
  p.setText("txtConductivity", h.conductivity);
  p.setText("lblKAPA", h.debyeLength);
  p.setText("lblKA", h.ka);
  engine.zeta_search();
  // The conductivity step runs first and leaves its three values; the zeta labels are
  // reported as they stood before this pass.
  analysis::ReportHeader shown = h;
  // These three are read back after the run because the search recalculates them before it writes
  // the report. The other fields keep the texts set above.
  shown.conductivity = p.text("txtConductivity");
  shown.debyeLength = p.text("lblKAPA");
  shown.ka = p.text("lblKA");
  // Shows that the search did change the label. Without this, finding the old zeta in the file
  // would not prove that the report kept the earlier value.
  EXPECT_NE(p.text("lblZeta"), h.zeta);
  QFile f(paths::DataFile("report.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Six blanks serve both blocks, although the spectrum header here names four columns, without
  // the intrinsic one, and the PSD header eight.
  const QByteArray blanks = "\" \",\" \",\" \",\" \",\" \",\" \"\r\n";
  EXPECT_EQ(QString::fromLatin1(f.readAll()).toStdString(),
            QString::fromLatin1(analysis::ReportHeaderLines(shown) + "\r\n\r\n\"ft(i)\",\"At(i)\",\"atlog(i)\",\"atbi(i)\"\r\n" +
                                Times(2, blanks) + "\r\n" + kPsdHeader + Times(21, blanks))
                .toStdString());
  // The comparison above builds its header with ReportHeaderLines itself; this check ties that
  // function to the exact bytes.
  EXPECT_EQ(analysis::ReportHeaderLines(h), kHeader);
}

}  // namespace
