#pragma once
// The rows one measurement needs in the measurement database for the Analysis window to
// list it: its sample a day before it, its experiment ten minutes before, in system 1.
#include <QDateTime>
#include <QVariantMap>

#include "db/Database.h"

namespace analysis_test {

// `sample` adds to the sample's row (its chemical name, phases), `fields` to the measurement's.
inline void InsertMeasurement(db::Connection& c, const QDateTime& when, const QVariantMap& sample,
                              const QVariantMap& fields) {
  const QDateTime sampleDate = when.addDays(-1), experiment = when.addSecs(-600);
  QVariantMap s{{"System ID", 1.0}, {"Sample Date", db::DateText(sampleDate)}};
  for (auto it = sample.cbegin(); it != sample.cend(); ++it) s[it.key()] = it.value();
  db::InsertRow(c, "Samples", s.keys(), s.values());
  db::InsertRow(c, "Experiments", {"System ID", "Experiment Date", "Sample Date"},
                {1.0, db::DateText(experiment), db::DateText(sampleDate)});
  QVariantMap m{{"System ID", 1.0},
                {"Experiment Date", db::DateText(experiment)},
                {"Measurement Date", db::DateText(when)}};
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) m[it.key()] = it.value();
  db::InsertRow(c, "Measurements", m.keys(), m.values());
}

}  // namespace analysis_test
