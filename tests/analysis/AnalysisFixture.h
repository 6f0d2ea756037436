#pragma once
// Records and materials for the engine on the null host.
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <initializer_list>
#include <utility>

#include "analysis/AnalysisState.h"
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/engine/NullAnalysisHost.h"
#include "support/Fixture.h"

namespace analysis_test {

// A material whose every property is a constant (Co), unless `fields` says otherwise.
inline QVariantMap Material(const QString& name, int rank, double soundSpeed, double density,
                            const QVariantMap& fields = {}) {
  QVariantMap m{{"Name", name}, {"Rank", rank}, {"Standard", false}};
  for (const char* stem : {"S_Speed", "Density", "Thermal Conductivity", "Heat Capacity", "ThermoExpansion",
                           "Diel_Per", "Viscosity", "Attenuation"})
    for (const char* c : {"Co", "C1", "C2", "C3"}) m.insert(QString(stem) + "  " + c, 0.0);
  m["S_Speed  Co"] = soundSpeed;
  m["Density  Co"] = density;
  m["Viscosity  Co"] = 1.0;
  m["Diel_Per  Co"] = 78.0;
  m["Attenuation  Co"] = 1.0;
  for (const char* a : {"Attenuation  Ao", "Attenuation  A1", "Attenuation  A2", "Attenuation  A3"}) m[a] = 0.0;
  m["Cation Z"] = QVariant();
  m["Anion Z"] = QVariant();
  for (const char* e : {"Attenuation Err", "Attenuation Frequency Err", "ThermoExpansion Err"}) m[e] = QVariant();
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) m[it.key()] = it.value();
  return m;
}

// A measurement record of particles in water at 25 C, no attenuation, no current.
inline QVariantMap Record(const QVariantMap& fields = {}) {
  QVariantMap r{{"Measurement Date", "2026-01-05 10:00:00"},
                {"Dispersed Phase", "silica"},
                {"Medium", "water"},
                {"Extra Dispersed Phase", QVariant()},
                {"wtf extra", QVariant()},
                {"Weight_Fraction", 0.1},
                {"Temp", 25.0},
                {"C1", 0.0},
                {"K1", 0.0},
                {"F_min", 1.0},
                {"F_max", 100.0},
                {"min_size", 0.01},
                {"max_size", 100.0}};
  for (int i = 1; i <= 18; ++i) r.insert(QStringLiteral("A%1").arg(i), 0.0);
  for (int i = 1; i <= 21; ++i) r.insert(QStringLiteral("N%1").arg(i), QVariant());
  for (const char* v : {"V15", "V16", "V17"}) r.insert(v, QVariant());
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) r[it.key()] = it.value();
  return r;
}

class EngineTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    host.addMaterial(Material("water", 4, 1497, 1.0));
    host.addMaterial(Material("silica", 1, 5000, 2.2));
  }
  analysis::NullAnalysisHost host;
};

// The built-in analysis protocol with items replaced (1-based).
inline QString Protocol(std::initializer_list<std::pair<int, QString>> items) {
  QStringList all = kBuiltInAnalysisString.split(',');
  for (const auto& [number, item] : items) all[number - 1] = item;
  return all.join(',') + ",";
}

// The measurement time of the k-th fixture record.
inline QDateTime When(int k) { return QDateTime(QDate(2001, 5, 3), QTime(10, k, 0)); }

// What a record holds for each analysis type: attenuation, weight fraction, current.
struct Content {
  double attenuation, weightFraction, cvi;
};
inline Content ContentOf(int type) {
  switch (type) {
    case 1: return {1.0, 0.1, 1.0};
    case 2: return {1.0, 0.1, 0.0};
    case 3: return {1.0, 0.0, 0.0};
    case 4: return {0.0, 0.1, 1.0};
    case 6: return {1.0, 0.0, 1.0};
    default: return {0.0, 0.0, 0.0};
  }
}

}  // namespace analysis_test
