// The run's rheology step for a liquid without particles, and the saves of fitted
// properties that the window's four buttons ask for.
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/materials/MaterialLaw.h"
#include "analysis/size/RunAbort.h"
#include "analysis/zeta/MaterialSaves.h"
#include "analysis/zeta/Rheology.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace analysis {

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

QString TextOf(const QVariant& v) { return materials::IsNull(v) ? QString() : v.toString(); }

}  // namespace

void AnalysisEngine::attenuation_intrinsic_fit() {
  rheology::Input in;
  in.freq_count = s_.freq_count;
  in.frequency = s_.frequency;
  in.exp_attenuation = s_.exp_attenuation;
  Step([&] { in.newtonianTest = p_.ticked("chkNewtonianTest"); });
  Step([&] { in.rheologyUnits = p_.ticked("chkRheologyUnits"); });

  // The liquid's row by the record's medium, the name a bound value.
  QString liquid;
  Step([&] { liquid = TextOf(host_.field("medium")); });
  Step([&] { s_.material_row = host_.material(liquid); });
  in.liquid = s_.material_row ? &*s_.material_row : nullptr;

  Step([&] { in.soundSpeedCaption = p_.text("lblSSpeedExp"); });
  Step([&] { in.temperatureCaption = p_.text("lblTemp"); });
  in.rheologyOption = gComponentStatus[size_t(ComponentIndex::RheologyOption)];

  rheology::Captions shown;
  Step([&] { shown.frame = p_.text("frmRheology"); });
  for (int j = 0; j < 4; ++j) Step([&] { shown.intrinsicFit[size_t(j)] = p_.text("lblIntrinsicFit", j); });
  for (int j = 0; j < 8; ++j) Step([&] { shown.gprime[size_t(j)] = p_.text("lblGprime", j); });
  for (int j = 0; j < 3; ++j) Step([&] { shown.attFitError[size_t(j)] = p_.text("lblAttFitError", j); });

  rheology::Curves curves;
  rheology::Fit(in, s_, s_, shown, curves);

  Step([&] { p_.setText("frmRheology", shown.frame); });
  for (int j = 0; j < 4; ++j) Step([&] { p_.setText("lblIntrinsicFit", shown.intrinsicFit[size_t(j)], j); });
  for (int j = 0; j < 8; ++j) Step([&] { p_.setText("lblGprime", shown.gprime[size_t(j)], j); });
  for (int j = 0; j < 3; ++j) Step([&] { p_.setText("lblAttFitError", shown.attFitError[size_t(j)], j); });

  // The graph.
  Step([&] { host_.setChartAxisTitle("grpAttenuation", curves.axisTitle); });
  Step([&] {
    const char* const legends[] = {"experiment", "newtonian", "non_newtonian"};
    std::vector<ChartSet> sets(3);
    for (int set = 1; set <= 3; ++set) {
      ChartSet& cs = sets[size_t(set - 1)];
      cs.y = curves.series(set, s_.rheology_plot_mode, s_, in);
      for (int i = curves.plotStart; i <= in.freq_count; ++i) cs.x.push_back(in.frequency.at(size_t(i)));
      cs.legend = legends[set - 1];
    }
    host_.setChartData("grpAttenuation", sets);
  });

  // The record keeps the values shown.
  Step([&] { host_.Edit(); });
  if (s_.ProtocolFieldPresent == 1) {
    Step([&] { host_.AnalysisProtocolSave(); });
    Step([&] { host_.setField(QStringLiteral("AnalysisProtocol"), s_.CurrentAnalysisString); });
  }
  Step([&] { host_.Update(); });

  // The report, once the labels carry this analysis's values.
  Step([&] {
    rheology::Report r;
    r.frameCaption = shown.frame;
    r.dispersedPhase = p_.text("lblDispersedPhase");
    r.medium = p_.text("Label52");
    r.measurementDate = p_.text("txtMeasurementDate");
    r.sampleId = p_.text("Label55");
    // The record's own weight fraction: the analysis variable still holds the last particle record's.
    r.weightFraction = p_.value("lblWeightFraction");
    r.temperature = p_.text("lblTemp");
    r.pH = p_.text("lblPH");
    r.porosity = p_.text("txtVirial", 1);
    r.eta_s = curves.eta_s;
    r.bulkViscosity = p_.text("lblGprime", 3);
    r.highViscosity = p_.text("lblGprime", 5);
    r.soundSpeed = p_.text("lblSSpeedExp");
    r.modulus = p_.text("lblGprime", 0);
    r.compressibility = p_.text("lblGprime", 2);
    r.zeta = p_.text("lblZeta");
    r.sizeZeta = p_.text("txtSizeZeta");
    r.conductivity = p_.text("txtConductivity");
    r.debye = p_.text("lblKAPA");
    r.ka = p_.text("lblKA");
    rheology::FillReportColumns(in, s_, curves, r);
    paths::EnsureFolder(paths::DataFolder());
    rheology::WriteReport(paths::DataFile("report.csv"), r);
  });
}

void AnalysisEngine::cmbSaveIntrinsicAttenuation_Click(int index) {
  // Half an analysis is nothing to save.
  if (running_) return;
  s_.save_kind = int16_t(index);
  save_material_properties();
}

void AnalysisEngine::save_material_properties() {
  saves::SaveInput in;
  in.save_kind = s_.save_kind;
  in.liquid = s_.liquid_row;
  in.rheology = &s_;
  Step([&] { in.dispersedPhase = TextOf(host_.field("Dispersed Phase")); });
  Step([&] { in.scatterText = p_.text("txtScatterAdjust"); });
  Step([&] { in.thexpText = p_.text("lblThExp"); });
  in.now = clk::Now();
  const saves::MaterialAccess table{[&](const QString& name) { return host_.material(name); },
                                    [&](const QString& name, const QVariantMap& fields) {
                                      host_.writeMaterial(name, fields);
                                    }};
  const saves::SaveOutcome out = saves::save_material_properties(in, table);
  s_.medium_standard = out.medium_standard;
  if (out.estimateCaption) Step([&] { p_.setText("lblGprime", *out.estimateCaption, 1); });
  if (in.save_kind == 2 || in.save_kind == 3) s_.material_row = out.selected;
}

}  // namespace analysis
