/*
 * Builds the size report as bytes, puts a file on disk whole, and turns a volume fraction into a
 * weight fraction. SizeReportOf copies the panel's texts and the engine's numbers into a
 * SizeReport, and SizeReportText lays that out without touching panel or state again.
 * WriteWholeFile knows nothing of the layout and takes any bytes. WeightFractionOf stands apart
 * from the report and answers with either two numbers or a refusal text.
 */
#include "analysis/results/ReportFile.h"

#include <QFile>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/size/RunAbort.h"
#include "platform/NumberForms.h"
#include "platform/SeqFile.h"

namespace analysis {

namespace {

using rt::Item;

// A field holding one space: it sets label and value pairs apart and fills the columns of values
// that are left out, so that later columns keep their place.
const QString kBlank = QStringLiteral(" ");

// The write form's bytes: Latin-1, as every sequential file of the program.
void Line(QByteArray& out, const std::vector<Item>& items) {
  out += rt::WriteLine(items).toLatin1();
  out += "\r\n";
}

// A control the panel lacks reads as an empty text, as the quiet statement leaves it.
QString TextOf(const AnalysisPanel& p, const char* name, int index = -1) {
  QString text;
  // The index picks one member of a control array; -1 is passed for a control that stands alone.
  EngineStep([&] { text = p.text(name, index); });
  return text;
}

}  // namespace

QByteArray ReportHeaderLines(const ReportHeader& h) {
  QByteArray out;
  Line(out, {h.dispersedPhase, "in", h.medium, "measured at", h.measurementDate, kBlank, "sample ID", h.sampleId});
  // The fraction is stored as 0..1 and shown in percent: 0.1234 is written as 12.34.
  Line(out, {"weight fraction in %", rt::Format(h.weightFraction * 100.0, "0.00"), kBlank, "temprature C", h.temperature,
             kBlank, "pH", h.pH, kBlank, "porosty/fractal", h.porosity});
  Line(out, {"zeta potentia, mV", h.zeta, kBlank, "size for zeta", h.sizeForZeta, kBlank, "conductivity, S/m",
             h.conductivity, kBlank, "Debye length, micron", h.debyeLength, kBlank, "ka", h.ka});
  return out;
}

QByteArray SizeReportText(const SizeReport& r) {
  QByteArray out = ReportHeaderLines(r.header);
  Line(out, {});
  Line(out, {"lognormal", "d50", r.logSize, kBlank, "standard deviation", r.logDev, kBlank, "fitting error", r.logErr});
  Line(out, {"bimodal", "size mode small", r.mode1Size, kBlank, "size mode large", r.mode2Size, kBlank,
             "standard deviation mode", r.mode1Dev, kBlank, "large size fraction", r.mode2Fr, kBlank, "fitting error",
             r.biErr});
  Line(out, {"best PSD", "d10", r.cumDecades[0], kBlank, "d16", r.cumDecades[1], kBlank, "d50", r.cumDecades[2], kBlank,
             "d84", r.cumDecades[3], kBlank, "d90", r.cumDecades[4], kBlank, "mean", r.mean});
  Line(out, {});
  Line(out, {"ft(i)", "At(i)", "atlog(i)", "atbi(i)", "intrinsic"});
  // The arrays hold 22 values with points counted from 1, so 21 is the last valid point; a count
  // of zero or less writes no rows.
  const int n = std::clamp(r.nfreq, 0, 21);
  for (size_t i = 1; i <= size_t(n); ++i) Line(out, {r.ft[i], r.At[i], r.atlog[i], r.atbi[i], r.intrinsic[i]});
  Line(out, {});
  Line(out, {"d-log", "psd-log", "cum-log", "d-bi", "psd-bi", "cum-bi", "psd-1", "psd-2"});
  for (size_t k = 1; k <= 21; ++k) {
    // The table has 21 rows in every case. A positive gridDev fills all columns, mixture kind 1
    // without it blanks the three unimodal ones, and otherwise the row holds blanks only.
    if (r.gridDev > 0)
      Line(out, {r.dlog[k], r.psdlog[k], r.cumlog[k], r.dbi[k], r.psdbi[k], r.cumbi[k], r.psd1[k], r.psd2[k]});
    else if (r.mixtureKind == 1)
      Line(out, {kBlank, kBlank, kBlank, r.dbi[k], r.psdbi[k], r.cumbi[k], r.psd1[k], r.psd2[k]});
    else
      Line(out, std::vector<Item>(6, Item(kBlank)));
  }
  return out;
}

ReportHeader ReportHeaderOf(const AnalysisState& s, const AnalysisPanel& p) {
  ReportHeader h;
  h.dispersedPhase = TextOf(p, "lblDispersedPhase");
  h.medium = TextOf(p, "Label52");
  h.measurementDate = TextOf(p, "txtMeasurementDate");
  h.sampleId = TextOf(p, "Label55");
  // The one header value taken from the engine's state rather than from a control, so it has the
  // full precision and not a displayed rounding.
  h.weightFraction = s.weight_fraction;
  h.temperature = TextOf(p, "lblTemp");
  h.pH = TextOf(p, "lblPH");
  h.porosity = TextOf(p, "txtVirial", 1);
  h.zeta = TextOf(p, "lblZeta");
  h.sizeForZeta = TextOf(p, "txtSizeZeta");
  h.conductivity = TextOf(p, "txtConductivity");
  h.debyeLength = TextOf(p, "lblKAPA");
  h.ka = TextOf(p, "lblKA");
  return h;
}

SizeReport SizeReportOf(const AnalysisState& s, const AnalysisPanel& p) {
  SizeReport r;
  r.header = ReportHeaderOf(s, p);
  r.logSize = TextOf(p, "txtLogSize");
  r.logDev = TextOf(p, "txtLogDev");
  r.logErr = TextOf(p, "lblLogErr");
  r.mode1Size = TextOf(p, "txtMode1Size");
  r.mode2Size = TextOf(p, "txtMode2Size");
  r.mode1Dev = TextOf(p, "txtMode1Dev");
  r.mode2Fr = TextOf(p, "txtMode2Fr");
  r.biErr = TextOf(p, "lblBiErr");
  for (int j = 0; j < 5; ++j) r.cumDecades[size_t(j)] = TextOf(p, "txtCumDecades", j);
  r.mean = TextOf(p, "lblMean");
  r.nfreq = s.freq_count;
  // The arrays are copied by value, so a later calculation on the state does not change a report
  // already taken.
  r.ft = s.frequency;
  r.At = s.exp_attenuation;
  r.atlog = s.theory_unimodal;
  r.atbi = s.theory_bimodal;
  r.intrinsic = s.intrinsic_attenuation;
  r.gridDev = s.psd.trial_st_dev;
  r.mixtureKind = s.mixture_kind;
  r.dlog = s.dlog;
  r.psdlog = s.psdlog;
  r.cumlog = s.cumlog;
  r.dbi = s.dbi;
  r.psdbi = s.psdbi;
  r.cumbi = s.cumbi;
  r.psd1 = s.psd1;
  r.psd2 = s.psd2;
  return r;
}

bool WriteWholeFile(const QString& path, const QByteArray& text) {
  // Written beside the target and renamed over it: a reader sees the old file or the new
  // one, and a write that fails midway leaves the old one.
  const QString partial = path + QStringLiteral(".partial");
  QFile f(partial);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write counts as a failure, and the flush brings out errors that buffering would hold
  // back until later.
  const bool written = f.write(text) == text.size() && f.flush();
  f.close();
  // The error is asked for after close, so a failure in closing also keeps the old file. The
  // partial file has to be closed before it is renamed, and encodeName gives the C call the file
  // system's form of the names.
  if (!written || f.error() != QFileDevice::NoError || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(partial);
    return false;
  }
  return true;
}

QString ExcelCopyName(const QDateTime& when) {
  // An empty name means there is none; the caller has to test for it before joining it to a
  // folder.
  if (!when.isValid()) return {};
  return rt::FormatDate(when, "yymmddHhmm") + ".csv";
}

WeightFractionResult WeightFractionOf(const QString& vfrText, double rhoParticle, double rhoMedium) {
  WeightFractionResult r;
  if (!rt::IsNumeric(vfrText)) {
    r.refusal = "\"" + vfrText.trimmed() + "\" is not a volume fraction. Enter a number from 0 to 1.";
    return r;
  }
  const double vfr = rt::CDblText(vfrText);
  // Both ends are allowed: 0 gives a weight fraction of 0, and 1 gives 1.
  if (!std::isfinite(vfr) || vfr < 0 || vfr > 1) {
    r.refusal = "The volume fraction " + vfrText.trimmed() + " is outside 0 to 1. Enter a number from 0 to 1.";
    return r;
  }
  // Written as a negated comparison so that a density that is not a number is refused along with
  // zero and negative ones.
  if (!(rhoParticle > 0) || !(rhoMedium > 0)) {
    r.refusal =
        "The densities of the dispersed phase and of the medium are not known yet. Analyse the record first, then "
        "save the volume fraction.";
    return r;
  }
  // Mass of medium plus mass of particles per unit volume, above zero after the checks. For 0.1 at
  // densities 2.2 and 1.0 it is 0.9 + 0.22 = 1.12, and the weight fraction is 0.22 / 1.12 = 0.196.
  const double denominator = (1 - vfr) * rhoMedium + vfr * rhoParticle;
  r.vfr = vfr;
  r.wf = vfr * rhoParticle / denominator;
  return r;
}

}  // namespace analysis
