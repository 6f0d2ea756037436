#include "plots/overlay/ModelParameters.h"

#include <cmath>
#include <memory>

#include "core/CoreState.h"
#include "db/DataAccess.h"
#include "db/Database.h"
#include "plots/FieldText.h"
#include "plots/RunPlotState.h"
#include "platform/RuntimeError.h"
#include "sample/MaterialFormulas.h"
#include "sample/SampleNumbers.h"

namespace plots {

std::optional<float> LawValue(LawProperty property, float code, float t, float tr, float co, float c1, float c2,
                              float c3) {
  if (code == 0) return co;
  if (code == 1) {
    const double x = double(t) - double(tr);
    return sample::Sng(double(co) + double(c1) * x + (double(c2) / 2) * x * x + (double(c3) / 6) * x * x * x);
  }
  if (code == 2) return sample::WaterDensity(t);
  if (code == 3 && property == LawProperty::Viscosity) return sample::WaterViscosity(t);
  return std::nullopt;
}

void formula(ModelParameters& m, LawProperty property, PlotAbort& abort) {
  PlotProcedure p(abort, QStringLiteral("formula"), QStringLiteral("Graph Error"));
  const bool ran = p.step([&] {
    const std::optional<float> v =
        LawValue(property, m.law_code, m.sample_temp, m.law_tr, m.law_co, m.law_c1, m.law_c2, m.law_c3);
    if (v)
      m.law_value = *v;
    else
      m.theory_computable = false;
  });
  if (!ran) m.theory_computable = false;
}

namespace {

const char* const kLawStem[] = {"Density", "Viscosity", "S_Speed"};

// One procedure's statements: a statement that does not run through leaves the record's
// theory not computable.
class Steps {
 public:
  Steps(RunPlotState& s, ModelParameters& m, db::Connection* materials)
      : s_(s),
        m_(m),
        materials_(materials),
        p_(s.abort, QStringLiteral("calculation_parameters"), QStringLiteral("Graph Error"),
           {{db::ErrNoCurrentRecord, QStringLiteral("This eperiment record is not complete")}}) {}
  bool ended() const { return p_.ended(); }
  // A Null temperature, density, sound speed or weight fraction was read.
  bool nullSample() const { return nullSample_; }
  void operator()(const std::function<void()>& statement) {
    if (!p_.step(statement)) m_.theory_computable = false;
  }
  // The record's field: stored in `target` through `convert`, or `whenNull`.
  void record(const char* field, float& target, double factor, std::optional<float> whenNull, bool nullSpoils) {
    (*this)([&] {
      const QVariant v = s_.DataTitle.field(QString::fromLatin1(field));
      if (v.isNull()) {
        if (whenNull) target = *whenNull;
        if (nullSpoils) nullSample_ = true;
        return;
      }
      target = sample::Sng(Number(v) * factor);
    });
  }
  // A field of the material row DataMaterials stands on; Null reads 0. A phase whose
  // material is missing reads nothing: its record has no theory, and was told once.
  void material(const QString& field, float& target) {
    if (missing_) return;
    (*this)([&] {
      const QVariant v = s_.DataMaterials.field(field);
      target = v.isNull() ? 0.0f : sample::Sng(Number(v));
    });
  }
  // Points DataMaterials at the material the record names in `field`. A name the table
  // lacks is one message for the plot, naming the record and the material, in place of a
  // box for every constant the phase would read.
  void lookUp(const char* field) {
    missing_ = false;
    QString name;
    const bool found = p_.step([&] {
      const QVariant v = s_.DataTitle.field(QString::fromLatin1(field));
      name = v.isNull() ? QString() : v.toString();
      const dbaccess::MaterialQuery q = dbaccess::MaterialByNameQuery(name);
      s_.DataMaterials.setQuery(q.sql, q.params);
      if (!materials_) {
        own_ = std::make_unique<db::Connection>(gDatabasePath, db::Connection::ReadOnly);
        materials_ = own_.get();
      }
      s_.DataMaterials.refresh(*materials_);
    });
    if (!found) {
      m_.theory_computable = false;
      return;
    }
    if (s_.DataMaterials.recordCount() > 0) return;
    missing_ = true;
    m_.theory_computable = false;
    const QString key = QString::fromLatin1(field) + QLatin1Char('\n') + name;
    if (s_.missing_materials.contains(key)) return;
    s_.missing_materials << key;
    p_.fail(MissingMaterialText(field, name));
  }
  void constants(float& tc, float& cp, float& te, float& a0, float& a1) {
    material(QStringLiteral("Thermal Conductivity  Co"), tc);
    material(QStringLiteral("Heat Capacity  Co"), cp);
    material(QStringLiteral("ThermoExpansion  Co"), te);
    material(QStringLiteral("Attenuation  Ao"), a0);
    material(QStringLiteral("Attenuation  A1"), a1);
  }
  // Loads the property's law from the row and evaluates it; each law starts from zeros, so
  // a Null coefficient never takes another law's.
  void law(LawProperty property) {
    if (missing_) return;
    const QString stem = QString::fromLatin1(kLawStem[int(property)]);
    m_.law_tr = m_.law_co = m_.law_c1 = m_.law_c2 = m_.law_c3 = m_.law_code = 0;
    material(stem + "  Tr", m_.law_tr);
    material(stem + "  Co", m_.law_co);
    material(stem + "  C1", m_.law_c1);
    material(stem + "  C2", m_.law_c2);
    material(stem + "  C3", m_.law_c3);
    material(stem + " Formula", m_.law_code);
    if (ended()) return;
    formula(m_, property, s_.abort);
  }

 private:
  RunPlotState& s_;
  ModelParameters& m_;
  db::Connection* materials_;
  std::unique_ptr<db::Connection> own_;
  // The text of a missing material, the record named by its measurement date.
  QString MissingMaterialText(const char* field, const QString& name) const {
    QString record;
    try {
      record = "the record of " + FieldText(s_.DataTitle, QStringLiteral("Measurement Date"));
    } catch (const std::exception&) {
      record = QStringLiteral("a record without a measurement date");
    }
    const QString phase = QString::fromLatin1(field).toLower();
    if (name.trimmed().isEmpty())
      return "The " + phase + " of " + record + " names no material: the theory of the records without one is left out.";
    return "The " + phase + " \"" + name + "\" of " + record +
           " is not in the materials table: the theory of the records that name it is left out.";
  }

  PlotProcedure p_;
  bool nullSample_ = false;
  bool missing_ = false;
};

// |ρ / (ρ − ρm)| in single precision against the weight fraction: the volume fraction of
// particles of density ρ, or none where they make up no volume of their own.
std::optional<float> VolumeFraction(float wt, float rho, float rho_m) {
  const float ratio = sample::Sng(sample::Div(rho, double(rho) - double(rho_m)));
  if (!(std::fabs(ratio) > wt)) return std::nullopt;
  return sample::Sng(sample::Div(double(wt) * rho_m, double(wt) * rho_m + (1 - double(wt)) * rho));
}

// Wood's equation from the mixture's compressibility: K is 0 without particles, c_s only
// over a positive density.
void Wood(ModelParameters& m, double compressibility) {
  const double K = m.vol_fraction > 0 ? sample::Div(1, compressibility) : 0;
  if (!(m.rho_s > 0)) return;
  const double square = K / m.rho_s;
  if (square < 0) rt::Raise(rt::ErrInvalidCall);
  m.c_s = sample::Sng(std::sqrt(square));
}

// Steps 4 to 11: the medium's constants and laws, the volume fraction, the density and
// Wood's sound speed of the dispersion. False once the procedure has ended.
bool MediumAndDispersion(Steps& step, ModelParameters& m) {
  step.lookUp("Medium");
  step.constants(m.tc_m, m.cp_m, m.te_m, m.att_a0_m, m.att_a1_m);
  float viscosity = 0;  // poise, for nu_m alone
  step.law(LawProperty::Viscosity);
  step([&] { viscosity = sample::Sng(double(m.law_value) * 0.01); });
  step.law(LawProperty::Density);
  step([&] { m.rho_m = m.law_value; });
  step([&] { m.nu_m = m.rho_m > 0 ? sample::Sng(double(viscosity) / m.rho_m) : 0.0f; });
  step([&] { m.vol_fraction = VolumeFraction(m.wt_total, m.rho_p, m.rho_m).value_or(0.0f); });
  step([&] {
    m.rho_s = sample::Sng(double(m.vol_fraction) * m.rho_p + (1 - double(m.vol_fraction)) * m.rho_m);
  });
  step.law(LawProperty::SoundSpeed);
  step([&] { m.c_m = sample::Sng(double(m.law_value) * 100); });
  step([&] {
    const double phi = m.vol_fraction;
    Wood(m, phi > 0 ? sample::Div(phi, double(m.rho_p) * m.c_p * m.c_p) +
                          sample::Div(1 - phi, double(m.rho_m) * m.c_m * m.c_m)
                    : 1);
  });
  return !step.ended();
}

}  // namespace

ModelParameters calculation_parameters(RunPlotState& s, db::Connection* materials) {
  ModelParameters m;
  Steps step(s, m, materials);
  const auto end = [&] {
    if (step.ended()) m.theory_computable = false;
    return step.ended();
  };

  // 1. The record's limits.
  step([&] {
    const QVariant v = s.DataTitle.field(QStringLiteral("F_min"));
    if (!v.isNull()) m.f_min = sample::Sng(Number(v));
  });
  step([&] {
    const QVariant v = s.DataTitle.field(QStringLiteral("F_max"));
    if (!v.isNull()) m.f_max = sample::Sng(Number(v));
  });
  step.record("min_size", m.size_lo, 1, 0.0001f, false);
  step.record("max_size", m.size_hi, 1, 1000.0f, false);
  step([&] {
    const QVariant v = s.DataTitle.field(QStringLiteral("min_size_mix"));
    m.mix_size_lo = sample::Sng(v.isNull() ? double(m.size_lo) / 1.01 : Number(v));
  });
  step([&] {
    const QVariant v = s.DataTitle.field(QStringLiteral("max_size_mix"));
    m.mix_size_hi = sample::Sng(v.isNull() ? double(m.size_hi) * 1.01 : Number(v));
  });
  // 2. The sample.
  step.record("Temp", m.sample_temp, 1, std::nullopt, true);
  step.record("Density", m.rho_p, 0.001, std::nullopt, true);
  step.record("Part_S_Speed", m.c_p, 100, std::nullopt, true);
  step.record("Weight_Fraction", m.wt_total, 1, std::nullopt, true);
  step.record("Cont_2", m.conc_factor, 1, 1.0f, false);
  step([&] {
    if (m.conc_factor < 1) m.conc_factor = 1;
  });
  if (end()) return m;
  // Without the sample's numbers there is no theory, and its arithmetic would only fail
  // on the Nulls: the phases and laws are left out, the mixture flag is still set.
  const bool withSample = !step.nullSample();
  if (!withSample) m.theory_computable = false;

  // 3. The dispersed phase, only where it has a share.
  if (withSample && m.wt_total > 0) {
    step.lookUp("Dispersed Phase");
    step.constants(m.tc_p, m.cp_p, m.te_p, m.att_a0_p, m.att_a1_p);
  }
  if (withSample && !MediumAndDispersion(step, m)) {
    end();
    return m;
  }
  // 12. and 13. The extra dispersed phase.
  step.record("wtf extra", m.wt_extra, 0.01, 0.0f, false);
  if (end()) return m;
  if (!(m.wt_extra > 0)) {
    m.mixture_flag = 0;
    return m;
  }
  m.mixture_flag = 1;
  if (!withSample) return m;
  step([&] { m.wt_main = sample::Sng(double(m.wt_total) - m.wt_extra); });
  step.lookUp("Extra Dispersed Phase");
  if (end()) return m;
  step.law(LawProperty::Density);
  step([&] { m.rho_extra = m.law_value; });
  step([&] { m.rho_main = m.rho_p; });
  step([&] {
    const double a = double(m.wt_extra) * m.rho_main;
    m.mode2_share = sample::Sng(sample::Div(a, a + double(m.wt_main) * m.rho_extra));
  });
  float rho_a = 0;
  step([&] { rho_a = sample::Sng((1 - double(m.mode2_share)) * m.rho_main + double(m.mode2_share) * m.rho_extra); });
  step([&] {
    if (const std::optional<float> v = VolumeFraction(m.wt_total, rho_a, m.rho_m)) m.vol_fraction = *v;
  });
  step([&] { m.vol_fraction = sample::Sng(double(m.vol_fraction) * m.conc_factor); });
  step([&] {
    const double sh = m.mode2_share, phi = m.vol_fraction;
    m.rho_s = sample::Sng((1 - sh) * phi * m.rho_main + sh * phi * m.rho_extra + (1 - phi) * m.rho_m);
  });
  step([&] {
    // The extra phase takes the main phase's sound speed.
    const double sh = m.mode2_share, phi = m.vol_fraction;
    Wood(m, phi > 0 ? sample::Div((1 - sh) * phi, double(m.rho_main) * m.c_p * m.c_p) +
                          sample::Div(sh * phi, double(m.rho_extra) * m.c_p * m.c_p) +
                          sample::Div(1 - phi, double(m.rho_m) * m.c_m * m.c_m)
                    : 1);
  });
  end();
  return m;
}

}  // namespace plots
