// The run's electroacoustic step: the CVI experiment of the record, the double layer from
// the conductivity and the zeta search, on the run's variables and the window's boxes.
#include <cmath>

#include "analysis/engine/AnalysisEngine.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/SoundSpeed.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"
#include "analysis/zeta/CviInput.h"
#include "analysis/zeta/DoubleLayer.h"
#include "analysis/zeta/Kernels.h"
#include "analysis/zeta/ZetaSearch.h"
#include "core/CoreState.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"

namespace analysis {

namespace {

// A failed statement is skipped; with "Messages" ticked it first shows the procedure's box.
struct Statements {
  AnalysisPanel& p;
  const char* procedure;
  bool operator()(const std::function<void()>& statement) const {
    const bool ok = EngineStep(statement);
    if (!ok) {
      bool messages = false;
      EngineStep([&] { messages = p.ticked("mnuMessages"); });
      if (messages) EngineStep([&] { theory::ShowFailure(procedure); });
    }
    return ok;
  }
};

double Finite(double v, double previous) { return std::isfinite(v) ? v : previous; }

// A conductivity as the main window shows it, when that form keeps every digit the box held;
// a value with more digits keeps them (the box is written back to the record).
QString ConductivityText(double k) {
  const QString shown = rt::Format(k, "0.000E+00");
  if (float(rt::Val(shown)) == float(k)) return shown;
  return rt::CStr(k);
}

}  // namespace

void AnalysisEngine::read_cvi_experiment() {
  const Statements Step{p_, "cvp experiment"};
  const auto fieldValue = [&](const char* name) { return host_.field(name); };
  const auto isNull = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
  Step([&] {
    const QVariant k17 = fieldValue("K17");
    s_.cvi_k17_x100 = isNull(k17) ? 0 : rt::CSng(100 * k17.toDouble());
  });
  // The labels show their new fields at once; the second phase of the two-phase layout is
  // read from its field, so that the label keeps the field of the result (K21).
  const auto rebind = [&](const char* label, const char* field) {
    p_.bind(label, -1, field);
    p_.ctl(label).text = AnalysisPanel::FieldText(fieldValue(field));
  };
  bool twoPhase = false;
  Step([&] {
    if (s_.cvi_k17_x100 == 0) {
      rebind("lblCVI", "C1");
      rebind("lblCVPPhase", "E1");
      s_.cvi_phase_count = 1;
    } else {
      rebind("lblCVI", "C2");
      rebind("lblCVPPhase", "C6");
      s_.cvi_phase_count = 2;
      twoPhase = true;
    }
  });
  Step([&] { s_.cvi_magnitude = rt::CSng(p_.value("lblCVI")); });
  Step([&] { s_.cvi_phase = rt::CSng(p_.value("lblCVPPhase")); });
  Step([&] {
    s_.cvi_phase2 = twoPhase ? rt::CSng(rt::Val(AnalysisPanel::FieldText(fieldValue("C7"))))
                             : rt::CSng(p_.value("lblCVPPhase2"));
  });
  float* const given[] = {&s_.record_v15_abs, &s_.record_v16_abs, &s_.record_v17_abs};
  const char* const givenFields[] = {"V15", "V16", "V17"};
  for (int i = 0; i < 3; ++i)
    Step([&] {
      const QVariant v = fieldValue(givenFields[i]);
      *given[i] = isNull(v) ? 0.0f : rt::CSng(std::fabs(v.toDouble()));
    });
  Step([&] {
    const QVariant v = fieldValue("F_c_low");
    if (!isNull(v)) s_.cvi_frequency_low = rt::CSng(v.toDouble());
  });
  Step([&] {
    const QVariant v = fieldValue("F_c_high");
    if (!isNull(v)) s_.cvi_frequency_high = rt::CSng(v.toDouble());
  });
  Step([&] {
    const QVariant v = fieldValue("numfreq_c");
    if (!isNull(v)) s_.cvi_frequency_count = rt::CInt(v.toDouble());
  });
  CheckCviRange(s_);
}

void AnalysisEngine::calculation_cvi_frequencies() { CalculationCviFrequencies(s_, s_.freq_index); }

void AnalysisEngine::zeta_calculation_conductivity() {
  DoubleLayerInput in;
  EngineStep([&] { in.conductivity = p_.value("txtConductivity"); });
  in.medium_permittivity = s_.medium_permittivity;
  EngineStep([&] { in.size = p_.value("txtSizeZeta"); });
  EngineStep([&] { in.dispersed_phase = p_.text("lblDispersedPhase"); });
  in.weight_fraction = s_.weight_fraction;
  DoubleLayer(in, s_);

  EngineStep([&] { host_.Edit(); });
  // 1 / kappa of no kappa keeps the text the record had.
  if (s_.debye_kappa != 0 && std::isfinite(1 / s_.debye_kappa))
    EngineStep([&] { p_.setText("lblKAPA", rt::Format(1 / s_.debye_kappa, "0.00000")); });
  EngineStep([&] { p_.setText("lblKA", rt::Format(s_.kappa_a, "0.00000")); });
  EngineStep([&] { p_.setText("lblHenryOhshima", rt::Format(s_.henry_factor, "0.000")); });
  EngineStep([&] { p_.setText("txtConductivity", ConductivityText(s_.conductivity)); });
  EngineStep([&] { p_.setText("lblRDMobility", rt::Format(0, "0.000")); });
  EngineStep([&] { p_.setText("txtDiffusionCoefficient", rt::Format(s_.ion_diffusivity * 1e9, "0.000000")); });
  EngineStep([&] { host_.Update(); });
}

// One zeta search's working values: what the window's boxes gave, the zetas and phases each
// theory found, and the corrections the results share. The stages run in their order.
struct AnalysisEngine::ZetaPass {
  AnalysisEngine& e;
  AnalysisHost& host_;
  AnalysisState& s_;
  AnalysisPanel& p_;
  const Statements Step{p_, "zeta search"};
  PsdModel& m = s_.psd;
  float f = 0;  // the CVI frequency
  float dmin = 0, dmax = 0;
  double K = 0;  // the conductivity
  double rho_p = 0, rho_m = 0, phi = 0, eps_m = 0;
  CviMedium c{};
  bool messages = false;
  double zeta_S = 0, phase_S = 0;
  double zeta_c = 0, zeta_0 = 0, zeta_t = 0, sigma = 0, phase_0 = 0, phase_c = 0, phase_t = 0;
  bool layer = false;  // a double layer of the record's own
  double c_th = 0;
  double T_Z = 0, T_c = 0;
  std::array<double, 5> corrected{};  // zeta_S, zeta_c, zeta_0, zeta_t and sigma, corrected
  double d_phase = 0;
  double n_q = 0, mu_d = 0;
  double a_phase = 0;

  explicit ZetaPass(AnalysisEngine& engine) : e(engine), host_(engine.host_), s_(engine.s_), p_(engine.p_) {}

  void lognormal() { PsdLognormal(m, s_.volume_fraction, dmin, dmax); }
  double sizeBox() {
    double d = 0;
    Step([&] { d = p_.value("txtSizeZeta"); });
    return d;
  }
  // A failing kernel ends its call and G stays as the call before left it.
  double kernel() {
    if (!GPolySurface(s_, m, s_, s_, K) && messages) EngineStep([] { theory::ShowFailure("zeta search"); });
    return std::hypot(double(s_.g_poly_re), double(s_.g_poly_im));
  }
  double phase() { return PhaseOf(s_.g_poly_re, s_.g_poly_im); }

  void entry();
  void startSize();
  void distribution();
  void medium();
  void classicZeta();
  void porousParticles();
  void doubleLayer();
  void soundSpeedAtCvi();
  void corrections();
  void phaseDifference();
  void signs();
  void charges();
  void dynamicMobility();
  void sizeFromPhase();
  void electricReport();
  void results();
  void frames();
};

void AnalysisEngine::ZetaPass::entry() {
  s_.zeta_second_pass = 0;
  f = s_.cvi_frequency_low;
  Step([&] {
    if (s_.cvi_phase_count < 0 || s_.cvi_phase_count > 21) throw std::out_of_range("cvi_frequency_list");
    s_.cvi_frequency_list[size_t(s_.cvi_phase_count)] = f;
  });
}

// The size for zeta travels as text; a start outside the boxes' range takes a second pass.
void AnalysisEngine::ZetaPass::startSize() {
  if (s_.attenuation_sum > 0) {
    Step([&] { p_.setText("txtSizeZeta", p_.text("txtLogSize")); });
    Step([&] { p_.setText("txtStDevZeta", p_.text("txtLogDev")); });
  }
  Step([&] { host_.DoEvents(); });
  Step([&] { m.trial_median = rt::CSng(p_.value("txtSizeZeta")); });
  Step([&] { m.trial_st_dev = rt::CSng(p_.value("txtStDevZeta")); });
  const float low = 0.001f;
  if (!(low <= m.trial_median && m.trial_median <= 1000 && low <= m.trial_st_dev && m.trial_st_dev <= 3)) {
    m.trial_median = 0.1f;
    m.trial_st_dev = 0.2f;
    s_.zeta_second_pass = 1;
  }
}

// The distribution; the size boxes are read once for the whole search.
void AnalysisEngine::ZetaPass::distribution() {
  Step([&] { dmin = rt::CSng(p_.value("txtDmin")); });
  Step([&] { dmax = rt::CSng(p_.value("txtDmax")); });
  m.class_count = 21;
  lognormal();
  bool bimodal = false;
  Step([&] { bimodal = p_.ticked("chkZetaBimodal"); });
  if (bimodal) {
    Step([&] { m.bimodal_size1 = rt::CSng(p_.value("txtMode1Size")); });
    Step([&] { m.bimodal_size2 = rt::CSng(p_.value("txtMode2Size")); });
    Step([&] { m.bimodal_dev = rt::CSng(p_.value("txtMode1Dev")); });
    Step([&] { m.bimodal_fraction2 = rt::CSng(p_.value("txtMode2Fr")); });
    Step([&] { e.calculation_psd_bimodal(); });
  }
}

void AnalysisEngine::ZetaPass::medium() {
  Step([&] { K = p_.value("txtConductivity"); });
  rho_p = s_.particle_density, rho_m = s_.medium_density, phi = s_.volume_fraction;
  eps_m = s_.medium_permittivity;
  c = CviMedium{s_.cvi_magnitude, phi, rho_p, rho_m, s_.medium_viscosity, eps_m, 0};
  c.J = std::sqrt(double(s_.dispersion_density) * s_.mixture_sound_speed);
  EngineStep([&] { messages = p_.ticked("mnuMessages"); });
}

void AnalysisEngine::ZetaPass::classicZeta() {
  s_.mw_frequency = 1000;
  s_.surface_conduction_number = 0;
  const double g = kernel();
  zeta_S = Finite(ZetaOf(c, g), 0);
  phase_S = Finite(phase(), 0);
}

void AnalysisEngine::ZetaPass::porousParticles() {
  const float porosity = s_.porosity;
  if (!(0.01f < porosity && porosity < 0.99f)) return;
  zeta_S = (1 - phi) * zeta_S / (0.5 * phi + 1);
  zeta_S = Finite(zeta_S / ((porosity - 1.0) * phi + 1), zeta_S);
  zeta_S = (1 + (1 - porosity) * phi / 2) * zeta_S;
  const double rs = rho_p * phi + (1 - phi) * rho_m;
  if (rs > 0) zeta_S = (1 - phi) * zeta_S * rho_p / rs;
  Step([&] { p_.setEnabled("mnuAdvansedCVI", false); });
}

// The double layer: thin (ka of 3 or more) with its surface conduction, else thick.
void AnalysisEngine::ZetaPass::doubleLayer() {
  layer = K > 0 && eps_m > 0 && sizeBox() > 0;
  if (!layer) return;
  Step([&] { e.zeta_calculation_conductivity(); });
  if (s_.kappa_a >= 3) {
    s_.surface_conduction_number = 0;
    zeta_0 = Finite(ZetaOf(c, kernel()), 0);
    phase_0 = Finite(phase(), 0);
    const double mm = (eps_m / 80) * 0.15;
    const auto trial = [&](double z) {
      s_.zeta_conducting = float(z);
      float Du = 0;
      if (s_.particle_permittivity >= 1000)
        Du = 1;
      else
        theory::Store(Du, (2 / s_.kappa_a) * (3 * mm + 1) *
                              (0.5 * std::exp(z / 51.4) + 0.5 * std::exp(-z / 51.4) - 1));
      s_.surface_conduction_number = Du;
      return kernel();
    };
    // The first trial takes the formula whatever the permittivity.
    bool first = true;
    const double z = ConductingSearch(c, zeta_0, [&](double zt) {
      if (first) {
        first = false;
        s_.zeta_conducting = float(zt);
        theory::Store(s_.surface_conduction_number,
                      (2 / s_.kappa_a) * (3 * mm + 1) * (0.5 * std::exp(zt / 51.4) + 0.5 * std::exp(-zt / 51.4) - 1));
        return kernel();
      }
      return trial(zt);
    });
    s_.zeta_conducting = float(z);
    phase_c = Finite(phase(), 0);
    zeta_c = Finite(z / s_.henry_factor, 0);
    s_.surface_conduction_number = s_.surface_conduction_class8;
  } else {
    // The drag of the middle class at the CVI frequency, the spectrum's frequencies untouched.
    Step([&] { e.calculation_shell_coefficient(); });
    m.class_index = 10;
    LayerParameters(m.class_diameter[10], s_.shell_coefficient, s_.shell_exponent,
                    LayerScale(f, s_.medium_kinematic_viscosity), s_);
    ViscousDrag(s_.particle_layer_ratio, s_.shell_layer_ratio, s_.drag_re, s_.drag_im);
    const ThickLayer t =
        ThickLayerTheory(c, s_.kappa_a, m.trial_median, s_.particle_layer_ratio, s_.drag_re, s_.drag_im);
    s_.drag_re = s_.drag_re * 4 * double(s_.particle_layer_ratio) * s_.particle_layer_ratio / 9;
    s_.drag_im = s_.drag_im * 4 * double(s_.particle_layer_ratio) * s_.particle_layer_ratio / 9;
    sigma = Finite(t.sigma, 0);
    zeta_t = Finite(t.zeta, 0);
    phase_t = Finite(t.phase, 0);
  }
}

// The sound speed at the CVI frequency, on a copy of the theory's variables so that the
// spectrum's drag arrays and sound speeds stay as the size fit left them.
void AnalysisEngine::ZetaPass::soundSpeedAtCvi() {
  Step([&] { e.calculation_shell_coefficient(); });
  TheoryVariables t = s_;
  t.freq_index = 1;
  Theory th{s_, m, t, s_.frequency, e.theory_options()};
  FillClassDrag(th, f, m.class_count);
  t.theory_sound_speed[1] = 0;
  CalculationSoundSpeedPoint(th);
  c_th = t.theory_sound_speed[1];
}

// Impedance and sound-speed corrections.
void AnalysisEngine::ZetaPass::corrections() {
  const double rho_s = (1 - phi) * rho_m + rho_p * phi;
  const double Zs = rho_s * c_th, Zr = 1.05 * 2362.2;
  // A correction without a value stays 0, and a division by it leaves the result as it was.
  T_Z = Finite(Zs / (Zs + Zr), 0);
  T_c = Finite(s_.medium_sound_speed * 0.01 / c_th, 0);
  corrected = {zeta_S, zeta_c, zeta_0, zeta_t, sigma};
  for (double& r : corrected) {
    r = Finite(r / T_Z, r);
    r = Finite(r / T_c, r);
  }
}

void AnalysisEngine::ZetaPass::phaseDifference() {
  bool duMW = false, du0 = false;
  Step([&] { duMW = p_.ticked("chkPhaseDuMW"); });
  Step([&] { du0 = p_.ticked("chkPhaseDu0"); });
  double theoryPhase = phase_S;
  if (K > 0 && s_.kappa_a >= 3)
    theoryPhase = duMW ? phase_c : du0 ? phase_0 : phase_S;
  else if (K > 0 && s_.kappa_a < 3)
    theoryPhase = phase_t;
  d_phase = s_.cvi_phase - theoryPhase;
}

void AnalysisEngine::ZetaPass::signs() {
  ApplySigns(d_phase, rho_p < rho_m, corrected);
  zeta_S = corrected[0];
  zeta_c = corrected[1];
  zeta_0 = corrected[2];
  zeta_t = corrected[3];
  sigma = corrected[4];
  s_.zeta_classic = float(zeta_S);
  s_.phase_classic = float(phase_S);
}

// Charges per particle from the thick layer's charge, then the thin layer's charge.
void AnalysisEngine::ZetaPass::charges() {
  n_q =
      Finite(std::fabs(sigma) * 1e-6 * theory::kPi * double(m.trial_median) * m.trial_median * 1e-8 / (1e-19 * 1.6), 0);
  // Without a conductivity this record has no double layer of its own.
  if (K > 0 && s_.kappa_a >= 3) {
    const double z_q = layer ? zeta_c : zeta_S;
    sigma = Finite(ThinSurfaceCharge(s_.debye_kappa, s_.kappa_a, eps_m, z_q), sigma);
  }
}

void AnalysisEngine::ZetaPass::dynamicMobility() {
  mu_d = Finite(c.cvi * rho_m * 8.95 * 0.001 / (phi * 12.8 * 79 * c.J * T_Z * T_c), 0);
}

// The size from the phase, then the size for zeta after the pass.
void AnalysisEngine::ZetaPass::sizeFromPhase() {
  const float a_keep = m.trial_median, s_keep = m.trial_st_dev;
  const double theta = TargetPhase(s_.cvi_phase);
  a_phase = SizeFromPhase(theta, [&](float median) {
    m.trial_median = median;
    m.trial_st_dev = 0.3f;
    lognormal();
    kernel();
    return phase();
  });

  const NextSize next = SizeAfterPass(float(a_phase), s_.zeta_second_pass == 1, a_keep, s_keep);
  m.trial_median = next.median;
  m.trial_st_dev = next.dev;
  s_.zeta_second_pass = next.secondPass ? 1 : 0;
}

// The electric report, with the labels as they stand before this pass writes them.
void AnalysisEngine::ZetaPass::electricReport() {
  if (s_.analysis_type == 4) Step([&] {
      using rt::Item;
      const QString blank = QStringLiteral(" ");
      const auto caption = [&](const char* name, int index = -1) { return Item(p_.text(name, index)); };
      paths::EnsureFolder(paths::DataFolder());
      rt::SeqWriter out(paths::DataFile("report.csv"));
      out.write({caption("lblDispersedPhase"), "in", caption("Label52"), "measured at", caption("txtMeasurementDate"),
                 blank, "sample ID", caption("Label55")});
      out.write({"weight fraction in %", rt::Format(s_.weight_fraction * 100.0, "0.00"), blank, "temprature C",
                 caption("lblTemp"), blank, "pH", caption("lblPH"), blank, "porosty/fractal", caption("txtVirial", 1)});
      out.write({"zeta potentia, mV", caption("lblZeta"), blank, "size for zeta", caption("txtSizeZeta"), blank,
                 "conductivity, S/m", caption("txtConductivity"), blank, "Debye length, micron", caption("lblKAPA"),
                 blank, "ka", caption("lblKA")});
      out.write({});
      out.write({});
      out.write({"ft(i)", "At(i)", "atlog(i)", "atbi(i)"});
      const std::vector<Item> six(6, Item(blank));
      for (int i = 1; i <= s_.freq_count; ++i) out.write(six);
      out.write({});
      out.write({});
      out.write({"d-log", "psd-log", "cum-log", "d-bi", "psd-bi", "cum-bi", "psd-1", "psd-2"});
      for (int i = 1; i <= 21; ++i) out.write(six);
      out.close();
    });
}

void AnalysisEngine::ZetaPass::results() {
  Step([&] { p_.setVisible("frmElectric", true); });
  Step([&] { host_.Edit(); });
  bool report = false;
  Step([&] { report = p_.ticked("mnuReport"); });
  const bool thickShown = report && gSampleMode != SampleMode::Porous && s_.kappa_a < 3 && K > 0;
  const double shown = thickShown ? zeta_t : zeta_S;
  s_.ZetaValue = float(shown);
  const auto put = [&](const char* name, double value, const char* format, int index = -1) {
    Step([&] { p_.setText(name, rt::Format(value, format), index); });
  };
  put("lblZeta", shown, "0.00");
  Step([&] { p_.setText("lblVfrReport", (phi >= 1 || phi <= 0) ? QStringLiteral("1") : rt::Format(phi, "0.000")); });
  put("lblRDMobility", mu_d, "0.00000");
  put("lblZetaDuMW", zeta_c, "0.00");
  put("lblFreqMVliq", s_.mw_frequency, "0.0000000000");
  put("lblZetaNonAq", zeta_t, "0.0");
  put("lblSurfaceCharge", sigma, "0.00000", 0);
  put("lblSurfaceCharge", n_q, "0.0", 1);
  put("lblZetaDu0", zeta_0, "0.00");
  put("lblPhaseDu0", phase_0, "0.0");
  put("lblPhaseNonAqueous", phase_t, "0.0");
  put("lblCVPPhase", s_.cvi_phase, "0.000");
  put("lblPhaseCorr2", phase_S, "0.00");
  put("lblPhaseCorr", d_phase, "0.00");
  // The result has a field of its own; the measured second phase is never written.
  Step([&] { p_.bind("lblCVPPhase2", -1, "K21"); });
  put("lblCVPPhase2", phase_c, "0.0");
  put("txtSizeZeta", m.trial_median, "0.0000");
  put("txtStDevZeta", m.trial_st_dev, "0.000");
  put("lblDu", s_.surface_conduction_number, "0.000");
  put("lblSizeFromPhase", a_phase, "0.000");
  if (s_.ProtocolFieldPresent == 1) {
    Step([&] { host_.AnalysisProtocolSave(); });
    Step([&] { host_.setField(QStringLiteral("AnalysisProtocol"), s_.CurrentAnalysisString); });
  }
  Step([&] { host_.Update(); });
}

void AnalysisEngine::ZetaPass::frames() {
  const bool thin = K > 0 && s_.kappa_a >= 3, thick = K > 0 && s_.kappa_a < 3;
  Step([&] { p_.setVisible("frmCVIexperiment", true); });
  Step([&] { p_.setVisible("frmElectric", true); });
  Step([&] { p_.setVisible("frmConductivity", thin || thick); });
  Step([&] { p_.setVisible("frmAdvancedCVI", false); });
  Step([&] { p_.setVisible("frmNonAqueous", thick); });
}

void AnalysisEngine::zeta_search() {
  ZetaPass z{*this};
  z.entry();
  z.startSize();
  z.distribution();
  z.medium();
  z.classicZeta();
  z.porousParticles();
  z.doubleLayer();
  z.soundSpeedAtCvi();
  z.corrections();
  z.phaseDifference();
  z.signs();
  z.charges();
  z.dynamicMobility();
  z.sizeFromPhase();
  z.electricReport();
  z.results();
  z.frames();
}

}  // namespace analysis
