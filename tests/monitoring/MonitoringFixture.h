#pragma once
// A measurement database of two experiments of one morning, dated from the test clock:
//   experiment 1 (10:00): three records at 10:00:00, 10:00:30, 10:01:00, zeta 10, 30 and none,
//                         the sample "Acme, "fine" grade" (a comma and quotes in its name);
//   experiment 2 (10:05): two records at 10:05:00 and 10:06:00, the second without pH and
//                         PSM, with "~Last Experiment" selecting it.
// Rel 1 and 2 in experiment 1 (a sample with a dispersed phase), 4 in experiment 2.
#include <QDateTime>
#include <QString>

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Clock.h"

namespace monfixture {

inline QDateTime Morning() { return QDateTime(QDate(2026, 3, 14), QTime(10, 0)); }
inline QDateTime Experiment1() { return Morning().addSecs(-600); }
inline QDateTime Experiment2() { return Morning().addSecs(240); }
inline const QString kChemical = QStringLiteral("Acme, \"fine\" grade");

inline void AddMeasurement(db::Connection& c, const QDateTime& experiment, int seconds, const QString& rel,
                           const QVariant& zp, const QVariant& pH, const QVariant& psm, double temp) {
  db::InsertRow(c, "Measurements",
                {"System ID", "Experiment Date", "Measurement Date", "Rel", "zp", "pH", "PSM", "Temp", "E12", "A3",
                 "A10", "A17", "A18", "K1", "V1", "V4", "V5", "V19", "C1", "E1", "E7", "Cont_2", "ERR_LOG", "ERR_BI",
                 "Weight_Fraction"},
                {1, db::DateText(experiment), db::DateText(Morning().addSecs(seconds)), rel, zp, pH, psm, temp, 2.5,
                 1.25, 2.5, 3.75, 4.5, 0.125, 1490.5, 1491.0, 1492.0, 1489.25, 0.75, 45.5, 1.5, 12.5, 0.5, 0.25,
                 33.5});
}

// Writes the database to `path` (which must not exist).
inline void Create(const QString& path) {
  db::Connection c(path, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  const QDateTime sample = Morning().addSecs(-3600);
  db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Chemical name", "Dispersed Phase", "Medium", "wtf"},
                {1, db::DateText(sample), kChemical, "Silica", "Water", 3.0});
  for (const QDateTime& e : {Experiment1(), Experiment2()})
    db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date"},
                  {1, db::DateText(sample), db::DateText(e)});
  const QVariant none;
  AddMeasurement(c, Experiment1(), 0, "001", 10.0, 7.25, 1.2345, 25.0);
  AddMeasurement(c, Experiment1(), 30, "002", 30.0, 7.5, 1.2347, 25.5);
  AddMeasurement(c, Experiment1(), 60, "001", none, 7.75, 1.2349, 26.0);
  AddMeasurement(c, Experiment2(), 300, "004", -20.0, 8.0, 0.5, 24.0);
  AddMeasurement(c, Experiment2(), 360, "004", -22.0, none, none, 24.5);
  dbschema::ReplaceLastExperimentQuery(c, Experiment2());
}

}  // namespace monfixture
