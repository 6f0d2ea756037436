// The Analysis window's outputs of a size analysis: the report file, the results shown and
// stored in the record, the spreadsheet copy, the weight fraction of "Save", and the two
// graphs. Every statement is quiet: one that fails is skipped and the next one runs.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "analysis/deconvolution.h"
#include "analysis/results/ReportFile.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"

namespace {

QString ReportPath() { return QDir(gDataFolder).filePath("report.csv"); }
QString ExcelFolderPath() { return QDir(gDataFolder).filePath("Excel"); }

// A value that is no number would be stored as a text the field refuses, and then nothing
// of the update would reach the record: its statement fails instead.
double Checked(double v) {
  // Catches both NaN and infinity. The throw must happen inside a QuietStep, so that only the one
  // statement is lost.
  if (!std::isfinite(v)) throw std::domain_error("no number");
  return v;
}

}  // namespace

// The arguments are worked out before this method's own QuietStep begins. A caller whose text
// comes through Checked therefore needs a QuietStep around the whole call, as write_report has for
// SHELL and the percentiles.
void deconvolution::storeField(const QString& name, const QString& text) {
  QuietStep([&] {
    (void)field(name);  // a field the record set lacks stays out of the update
    setField(name, text);
  });
}

// ---- write_report ----

void deconvolution::write_report() {
  // Between runs the widgets hold the current entries and are read into the panel first; during a
  // run the panel is already the working copy and the widgets are left alone.
  const bool between = !engine_->running();
  if (between) panelFromControls();
  analysis::AnalysisState& s = state_;
  analysis::AnalysisPanel& p = panel_;

  // The report is written from the controls as the searches left them, before the refresh.
  bool written = false;
  // written stays false if building the text throws, so noteReportWritten treats that like a
  // failed write.
  QuietStep([&] { written = analysis::WriteWholeFile(ReportPath(), analysis::SizeReportText(analysis::SizeReportOf(s, p))); });
  noteReportWritten(written);

  // Opens the change of the record that Update completes near the end; the field stores in between
  // belong to that one change.
  QuietStep([&] { Edit(); });
  // Checked and Format run inside the quiet statement, so a value that is no number leaves the
  // control with its former text.
  const auto put = [&](const char* name, double value, const char* format, int index = -1) {
    QuietStep([&] { p.setText(name, rt::Format(Checked(value), format), index); });
  };
  const auto text = [&](const char* name, const char* shown) { QuietStep([&] { p.setText(name, shown); }); };

  // Three cases follow: no monodisperse result, only that result, or at least one of the two
  // distribution fits. Fewer than two frequencies count as no result, so freq_count 1 shows zeros
  // even with mono_fit_error 0.05. The first two cases do not touch SHELL or SHELLbi.
  if (s.mono_fit_error == 0 || s.freq_count < 2) {
    for (const auto& [name, shown] : std::initializer_list<std::pair<const char*, const char*>>{
             {"txtSizeMono", "0.0000"}, {"lblMonoErr", "0.0"},    {"lblLogErr", "0.0"},    {"txtLogSize", "0.0000"},
             {"txtLogDev", "0.000"},    {"lblMean", "0.000"},     {"txtMode1Size", "0.000"}, {"txtMode2Size", "0.000"},
             {"txtMode1Dev", "0.00"},   {"txtMode2Dev", "0.00"},  {"txtMode2Fr", "0.00"},  {"lblBiErr", "0.0"},
             {"lblSSpeedLog", "0.0"},   {"lblSSpeedBi", "0.0"},   {"lblVTphase", "0.0"}})
      text(name, shown);
  } else if (s.lognormal_fit_error == 0 && s.bimodal_fit_error == 0) {
    put("txtSizeMono", s.mono_size, "0.0000");
    // Fit errors are kept as fractions and shown in percent: 0.034 appears as 3.4.
    put("lblMonoErr", s.mono_fit_error * 100.0, "0.0");
    for (const auto& [name, shown] : std::initializer_list<std::pair<const char*, const char*>>{
             {"lblLogErr", "0.0"},     {"txtLogSize", "0.0000"},  {"txtLogDev", "0.000"},    {"lblMean", "0.000"},
             {"txtMode1Size", "0.000"}, {"txtMode2Size", "0.000"}, {"txtMode1Dev", "0.00"},  {"txtMode2Dev", "0.00"},
             {"txtMode2Fr", "0.0"},    {"lblBiErr", "0.0"},       {"lblSSpeedLog", "0.0"},   {"lblSSpeedBi", "0.0"},
             {"lblVTphase", "0.0"}})
      text(name, shown);
  } else {
    // One nonzero distribution error is enough to get here, so the other fit's error may still be
    // 0 and is then shown as 0.0.
    const PsdModel& m = s.psd;
    put("txtSizeMono", s.mono_size, "0.0000");
    put("lblMonoErr", s.mono_fit_error * 100.0, "0.0");
    put("lblLogErr", s.lognormal_fit_error * 100.0, "0.0");
    put("txtLogSize", s.lognormal_median, "0.0000");
    put("txtLogDev", s.lognormal_st_dev, "0.000");
    // Both start false, so a menu mark that cannot be read counts as unticked. With neither
    // ticked, lblMean keeps its text; with both, the unimodal mean is shown.
    bool unimodal = false, bimodal = false;
    QuietStep([&] { unimodal = p.ticked("mnulognormalonly"); });
    QuietStep([&] { bimodal = p.ticked("mnubimodalonly"); });
    if (unimodal)
      put("lblMean", s.mean_log, "0.0000");
    else if (bimodal)
      put("lblMean", s.mean_bi, "0.0000");
    QuietStep([&] { storeField("SHELL", rt::Format(Checked(s.reported_shell), "0.0")); });
    put("txtMode1Size", m.bimodal_size1, "0.000");
    put("txtMode2Size", m.bimodal_size2, "0.000");
    put("txtMode1Dev", m.bimodal_dev, "0.00");
    // Starts true, so a failed read of the box leaves txtMode2Dev as it is. When it is written, it
    // shows the same bimodal_dev as mode 1.
    bool prediction = true;
    QuietStep([&] { prediction = p.ticked("chkPrediction"); });
    if (!prediction && s.mixture_kind == 0) put("txtMode2Dev", m.bimodal_dev, "0.00");
    put("txtMode2Fr", m.bimodal_fraction2, "0.00");
    put("lblBiErr", s.bimodal_fit_error * 100.0, "0.0");
    // The same reported_shell goes to SHELL and SHELLbi, whichever fit is ticked.
    QuietStep([&] { storeField("SHELLbi", rt::Format(Checked(s.reported_shell), "0.0")); });
    put("lblSSpeedLog", s.sound_speed_log, "0.0");
    put("lblSSpeedBi", s.sound_speed_bi, "0.0");
    put("lblVTphase", s.sspeed_measured_corrected, "0.0");
  }

  // The percentiles in every case, as single-precision numbers.
  for (int n = 5; n <= 14; ++n)
    QuietStep([&] { storeField(QStringLiteral("E%1").arg(n), rt::CStrSng(float(Checked(s.percentile[size_t(n)])))); });

  // The setup values the analysis used.
  put("txtFmax", s.freq_max, "0.0");
  put("txtFmin", s.freq_min, "0.0");
  put("lblSSpeedFrequency", s.sound_speed_freq, "0.0");
  put("lblVfrReport", s.volume_fraction, "0.000");
  // Shown divided by 100: 150000 appears as 1500.0.
  put("lblSSReport", s.wood_sound_speed / 100.0, "0.0");
  QuietStep([&] { p.setText("txtScatterAdjust", rt::StrSng(float(Checked(s.scatter_coefficient)))); });
  // This box and the two virial boxes below are rewritten from their own values, which evens out
  // what was typed: a virial of 1.5 becomes 1.50.
  QuietStep([&] { p.setText("txtErrorSelect", rt::StrSng(rt::CSng(Checked(p.value("txtErrorSelect"))))); });
  QuietStep([&] { p.setText("txtVirial", rt::Format(Checked(p.value("txtVirial", 0)), "0.00"), 0); });
  QuietStep([&] { p.setText("txtVirial", rt::Format(Checked(p.value("txtVirial", 3)), "0.00"), 3); });

  // Comes after the three cases on purpose of order: it replaces the size and error they wrote,
  // even the zeros of the first case, and gives the error three decimals.
  if (s.fractal_particles == 1) {
    put("txtSizeMono", s.mono_size, "0.0000");
    put("lblMonoErr", s.mono_fit_error * 100.0, "0.000");
    put("txtVirial", s.primary_size, "0.0000", 2);
    put("txtDensityFractal", s.primary_size, "0.0000", 2);
    put("txtDensityFractal", s.aggregate_density, "0.0000", 0);
    put("txtDensityFractal", s.aggregate_volume_fraction, "0.0000", 1);
  }

  if (s.ProtocolFieldPresent == 1) {
    // Runs before CurrentAnalysisString is read below, so the stored string is the one that stands
    // after the save.
    QuietStep([&] { AnalysisProtocolSave(); });
    QuietStep([&] { setField(QStringLiteral("AnalysisProtocol"), s.CurrentAnalysisString); });
  }
  // Between runs the widgets are what Update reads.
  if (between) controlsFromPanel();
  // Must follow all the field stores and the filling of the widgets above; a value set later would
  // miss this update.
  QuietStep([&] { Update(); });
  QuietStep([&] { DoEvents(); });
  if (between) controlsFromPanel();
}

// Remembers whose report the file holds, with its time and size just after writing, so that a
// later change of the file can be noticed. After a failure only the record name is cleared; the
// old time and size remain, and the empty name is what marks them as void.
void deconvolution::noteReportWritten(bool written) {
  if (!written) {
    // Whatever the file holds now is no report of this analysis.
    reportRecord_.clear();
    return;
  }
  reportRecord_ = recordName();
  const QFileInfo f(ReportPath());
  reportStampBefore_ = f.lastModified().toMSecsSinceEpoch();
  reportSizeBefore_ = f.size();
}

// ---- The spreadsheet copy ----

bool deconvolution::WriteExcelFiles() {
  const bool between = !engine_->running();
  if (between) panelFromControls();
  // A copy under this record's name carries this record's report or none.
  if (!reportWritten()) return false;
  // Stays empty if the measurement date cannot be turned into a name, and then no copy is made.
  QString name;
  QuietStep([&] { name = analysis::ExcelCopyName(rt::ParseDate(panel_.text("txtMeasurementDate"))); });
  if (name.isEmpty()) return false;
  // The folder is the operator's to make.
  const QString folder = ExcelFolderPath();
  if (!QFileInfo(folder).isDir()) return false;
  QFile source(ReportPath());
  if (!source.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = source.readAll();
  // readAll itself cannot report a failure, so the error state is asked for afterwards. The target
  // has not been opened yet, and an incomplete read leaves an earlier copy untouched.
  if (source.error() != QFileDevice::NoError) return false;
  const QString target = QDir(folder).filePath(name);
  if (!analysis::WriteWholeFile(target, bytes)) return false;
  // Shown only once the copy is complete. If showing it fails, the result is still true, because
  // the file exists.
  QuietStep([&] { panel_.setText("lblFileName", QDir::toNativeSeparators(target)); });
  if (between) controlsFromPanel();
  return true;
}

// ---- "Save" of "Vfr search" ----

void deconvolution::cmdSaveVFR_Click() {
  if (engine_->running()) return;
  panelFromControls();
  // Either end mark means that no record is current; an empty record set has both.
  if (Data1.eof() || Data1.bof()) {
    prompts::MsgBox("There is no record on show to store the weight fraction in.");
    return;
  }
  const analysis::WeightFractionResult r =
      analysis::WeightFractionOf(panel_.text("txtVFRsearch"), state_.particle_density, state_.medium_density);
  // An empty wf is a refusal, with its reason in r.refusal. Nothing has been opened for editing or
  // changed at this point.
  if (!r.wf) {
    prompts::MsgBox(r.refusal);
    return;
  }
  const double wf = *r.wf;
  QuietStep([&] { Edit(); });
  // The same fraction is stored twice, in percent and as it is: 0.125 gives 12.50 in wtf and 0.125
  // in Weight_Fraction.
  storeField(QStringLiteral("wtf"), rt::Format(wf * 100.0, "0.00"));
  storeField(QStringLiteral("Weight_Fraction"), rt::Format(wf, "0.000"));
  QuietStep([&] { panel_.setText("lblWeightFraction", rt::Format(wf, "0.000")); });
  QuietStep([&] { panel_.setText("lblVfrReport", rt::Format(*r.vfr, "0.000")); });
  // Update reads the widgets, so the two labels set in the panel have to reach them first.
  controlsFromPanel();
  QuietStep([&] { Update(); });
  controlsFromPanel();
}

// ---- The graphs ----

void deconvolution::draw_psd_graph() {
  // Both graphs are looked up before anything changes; if one is missing, neither is touched.
  auto* psd = findChild<ui::Chart*>("grpPSD");
  auto* attenuation = findChild<ui::Chart*>("grpAttenuation");
  if (!psd || !attenuation) return;
  if (!engine_->running()) panelFromControls();
  const analysis::AnalysisState& s = state_;
  QuietStep([&] { psd->setLeftTitle(s.mixture_kind == 1 ? "PSD, volume basis" : "PSD,weight basis"); });
  QuietStep([&] { attenuation->setLeftTitle("Attenuation [dB/cm/MHz]"); });
  bool uni = false, bi = false, both = false;
  QuietStep([&] { uni = panel_.ticked("mnulognormalonly"); });
  QuietStep([&] { bi = panel_.ticked("mnubimodalonly"); });
  QuietStep([&] { both = panel_.ticked("mnulognormalbimodal"); });
  using Columns = std::pair<const std::array<float, 122>*, const std::array<float, 122>*>;
  // Filled only when exactly one of the three menu marks is ticked. Otherwise it stays empty, the
  // data calls are skipped, and the graph is redrawn with the data it already has.
  std::vector<Columns> sets;
  if (uni && !bi && !both)
    sets = {{&s.dlog, &s.psdlog}};
  else if (bi && !uni && !both)
    sets = {{&s.dbi, &s.psdbi}};
  else if (both && !uni && !bi)
    sets = {{&s.dlog, &s.psdlog}, {&s.dbi, &s.psdbi}};
  if (!sets.empty()) {
    QuietStep([&] { psd->setAutoInc(0); });
    QuietStep([&] { psd->setNumSets(int(sets.size())); });
    // Points 1 to 21 are taken from arrays of 122 elements; element 0 is not used.
    QuietStep([&] { psd->setNumPoints(21); });
    for (size_t k = 0; k < sets.size(); ++k)
      for (int i = 1; i <= 21; ++i) {
        // The set and the point are chosen anew before each pair of values, since the data calls
        // carry no position of their own. Sets count from 1, hence k + 1.
        QuietStep([&] { psd->setThisSet(int(k) + 1); });
        QuietStep([&] { psd->setThisPoint(i); });
        QuietStep([&] { psd->setXPosData((*sets[k].first)[size_t(i)]); });
        QuietStep([&] { psd->setGraphData((*sets[k].second)[size_t(i)]); });
      }
  }
  QuietStep([&] { psd->draw(); });
  // Only the title of the attenuation graph was set here; its curves come from
  // draw_attenuation_graph.
  QuietStep([&] { attenuation->draw(); });
}

void deconvolution::draw_attenuation_graph() {
  auto* c = findChild<ui::Chart*>("grpAttenuation");
  if (!c) return;
  const analysis::AnalysisState& s = state_;
  // The arrays hold 22 elements and are read from index 1, so 21 is the highest usable point: a
  // freq_count of 30 gives 21, a negative one 0, which draws no points.
  const int n = std::clamp<int>(s.freq_count, 0, 21);
  QuietStep([&] { c->DataReset(); });
  QuietStep([&] { c->setAutoInc(0); });
  QuietStep([&] { c->setNumSets(3); });
  QuietStep([&] { c->setNumPoints(n); });
  // The order here must match legends below and the set numbers: entry 0 is set 1, the measured
  // curve that setTopSet names.
  const std::array<float, 22>* values[] = {&s.exp_attenuation, &s.theory_unimodal, &s.theory_bimodal};
  const char* legends[] = {"experiment", "lognormal", "bimodal"};
  for (int set = 1; set <= 3; ++set) {
    for (int i = 1; i <= n; ++i) {
      QuietStep([&] { c->setThisSet(set); });
      QuietStep([&] { c->setThisPoint(i); });
      QuietStep([&] { c->setGraphData((*values[set - 1])[size_t(i)]); });
      // All three curves share the same frequencies as their horizontal positions.
      QuietStep([&] { c->setXPosData(s.frequency[size_t(i)]); });
    }
  }
  for (int set = 1; set <= 3; ++set) {
    QuietStep([&] { c->setThisSet(set); });
    QuietStep([&] { c->setLegendText(legends[set - 1]); });
  }
  // The measured points (set 1) above the theory curves, which would hide them.
  QuietStep([&] { c->setTopSet(1); });
  QuietStep([&] { c->draw(); });
}
