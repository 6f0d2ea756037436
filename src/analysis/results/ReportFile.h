#pragma once
// The size report "report.csv" of one analysis, its spreadsheet copy's name, and the weight
// fraction that "Save" of the volume-fraction search stores. Plain values in, bytes or
// numbers out: the window reads its controls and the engine's variables into these. The
// other two layouts of "report.csv" are written below the engine by the steps that own
// them: the electric-only one by the zeta search, the rheology one by the rheology fit.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

#include "analysis/engine/AnalysisHost.h"

namespace analysis {

// The first three lines: the sample as the controls show it.
struct ReportHeader {
  QString dispersedPhase, medium, measurementDate, sampleId;  // lblDispersedPhase, Label52, txtMeasurementDate, Label55
  double weightFraction = 0;                                  // 0..1, written in % as "0.00"
  QString temperature, pH, porosity;                          // lblTemp, lblPH, txtVirial(1)
  QString zeta, sizeForZeta, conductivity, debyeLength, ka;   // lblZeta, txtSizeZeta, txtConductivity, lblKAPA, lblKA
};

struct SizeReport {
  ReportHeader header;
  // The texts the searches and the cumulatives left in their controls.
  QString logSize, logDev, logErr;                          // txtLogSize, txtLogDev, lblLogErr
  QString mode1Size, mode2Size, mode1Dev, mode2Fr, biErr;   // txtMode1Size .. lblBiErr
  std::array<QString, 5> cumDecades;                        // txtCumDecades(0..4): d10 d16 d50 d84 d90
  QString mean;                                             // lblMean
  // The spectrum, points 1..nfreq, in the units the component step leaves.
  int nfreq = 0;
  std::array<float, 22> ft{}, At{}, atlog{}, atbi{}, intrinsic{};
  // The 21 classes; the unimodal columns only when a unimodal lies on the grid.
  float gridDev = 0;
  int mixtureKind = 0;
  std::array<float, 122> dlog{}, psdlog{}, cumlog{}, dbi{}, psdbi{}, cumbi{}, psd1{}, psd2{};
};

// The three header lines as write statements (without line ends between them).
QByteArray ReportHeaderLines(const ReportHeader& h);
// The whole size report, CR LF line ends.
QByteArray SizeReportText(const SizeReport& r);

// Reads the report's texts from the panel and its numbers from the engine's variables.
ReportHeader ReportHeaderOf(const AnalysisState& s, const AnalysisPanel& p);
SizeReport SizeReportOf(const AnalysisState& s, const AnalysisPanel& p);

// Replaces the file with `text` whole, or leaves it as it was: false when it cannot.
bool WriteWholeFile(const QString& path, const QByteArray& text);

// The spreadsheet copy's file name of a record measured at `when` ("yymmddHhmm.csv"); empty
// for a date that is not one.
QString ExcelCopyName(const QDateTime& when);

// The weight fraction of a volume fraction `vfrText` of particles of density rho_p in a
// medium of density rho_m (g/cc), or the operator's reason why there is none.
struct WeightFractionResult {
  std::optional<double> vfr, wf;
  QString refusal;
};
WeightFractionResult WeightFractionOf(const QString& vfrText, double rhoParticle, double rhoMedium);

}  // namespace analysis
