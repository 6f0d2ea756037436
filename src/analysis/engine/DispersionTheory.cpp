/*
 * Computes a dispersion's attenuation and sound speed by running the analysis engine on a single
 * made-up record, with no window behind it. A point first needs the state for its temperature,
 * which is worked out once per tenth of a degree and kept, failures included. The frequency then
 * goes into slot 1 of a copy of that state, and the results are read from the same slot.
 */
#include "analysis/engine/DispersionTheory.h"

#include <QFileInfo>
#include <QSqlField>
#include <cmath>

#include "analysis/engine/AnalysisEngine.h"
#include "analysis/engine/NullAnalysisHost.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/ShellCoefficient.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/SoundSpeed.h"
#include "analysis/size/ViscousDrag.h"
#include "db/Database.h"
#include "platform/NumberForms.h"

namespace analysis {

namespace {

QVariantMap Fields(const QSqlRecord& row) {
  QVariantMap m;
  for (int i = 0; i < row.count(); ++i) m.insert(row.fieldName(i), row.value(i));
  return m;
}

}  // namespace

DispersionTheory::DispersionTheory(const QSqlRecord& medium, const QSqlRecord& dispersed, double weightFraction,
                                   double medianUm, double widthDecades)
    : medium_(medium),
      dispersed_(dispersed),
      weightFraction_(weightFraction),
      medianUm_(medianUm),
      widthDecades_(widthDecades) {}

// The pointer leads into states_, whose map nodes do not move, so it stays valid through later
// calls while this object lives.
const AnalysisState* DispersionTheory::stateAt(double temperatureC) {
  // 25.04 and 24.96 both give key 250 and share one state computed at 25.0.
  const int tenths = int(std::lround(temperatureC * 10));
  auto it = states_.find(tenths);
  if (it == states_.end()) {
    std::optional<AnalysisState> state;
    NullAnalysisHost host;
    host.addMaterial(Fields(medium_));
    host.addMaterial(Fields(dispersed_));
    const QString mediumName = medium_.value("Name").toString(), dispersedName = dispersed_.value("Name").toString();
    host.setRecords({QVariantMap{{"Dispersed Phase", dispersedName},
                                 {"Medium", mediumName},
                                 {"Extra Dispersed Phase", QVariant()},
                                 {"wtf extra", QVariant()},
                                 {"Weight_Fraction", weightFraction_},
                                 {"Temp", tenths / 10.0}}});
    AnalysisEngine engine(host);
    if (engine.read_material_properties()) {
      AnalysisState& s = host.state();
      s.psd.class_count = 21;
      s.psd.trial_median = float(medianUm_);
      s.psd.trial_st_dev = float(widthDecades_);
      // The trial median and width must be set first, and the shell coefficient comes after
      // because it works on the filled distribution.
      PsdLognormal(s.psd, s.volume_fraction, 0, 1000);
      s.shell_coefficient = ShellCoefficient(s.psd, s.shell_exponent, s.volume_fraction, 0);
      // Zero or negative values are refused here; at() later divides by the medium's sound speed.
      if (s.volume_fraction > 0 && s.mixture_sound_speed > 0 && s.medium_sound_speed > 0) state = s;
    }
    // An empty state is stored too, so a temperature that failed is not tried again.
    it = states_.emplace(tenths, std::move(state)).first;
  }
  return it->second ? &*it->second : nullptr;
}

std::optional<DispersionTheory::Point> DispersionTheory::at(double freqMhz, double temperatureC) {
  const AnalysisState* kept = stateAt(temperatureC);
  // Written as a negation so that a NaN frequency is refused as well.
  if (!kept || !(freqMhz > 0)) return std::nullopt;
  // Working on a copy keeps the stored state free of this frequency and its results.
  AnalysisState s = *kept;
  s.frequency[1] = float(freqMhz);
  s.freq_index = 1;
  Theory th{s, s.psd, s, s.frequency, {}};
  FillClassDrag(th, s.frequency[1], 21);
  AttenuationPolydisperse(th);
  CalculationSoundSpeedPoint(th);
  // From the reduced unit: alpha (dB/cm) = R f 2 3.14159e6 phi / c_m.
  const double alpha = s.theory_attenuation[1] * freqMhz * 2 * 3.14159 * 1e6 * s.volume_fraction / s.medium_sound_speed;
  const double speed = s.theory_sound_speed[1];
  if (!std::isfinite(alpha) || !(speed > 0)) return std::nullopt;
  return Point{alpha, speed};
}

std::optional<QSqlRecord> MaterialRow(const QString& path, const QString& name) {
  if (!QFileInfo::exists(path)) return std::nullopt;
  // A database error gives none, just like a missing row.
  try {
    db::Connection c(path, db::Connection::ReadOnly);
    const auto rows = c.rows(QStringLiteral("SELECT * FROM Materials WHERE Name = ?"), {name});
    if (rows.empty()) return std::nullopt;
    return rows.front();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace analysis
