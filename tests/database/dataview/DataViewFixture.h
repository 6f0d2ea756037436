#pragma once
// A small database of samples, experiments and measurements dated from the test clock's day:
//   "zeta"   System ID 1, about two years ago, no experiments
//   "old"    System ID 2, just over 7300 days before today's midnight (no period keeps it)
//   "yest"   System ID 2, yesterday noon, wtf extra 5; one experiment, one measurement (Rel 4)
//   "mid"    System ID 1, today's midnight exactly (not "today", but within two days)
//   "today"  System ID 1, just after midnight; an experiment with two measurements (Rel 1 and
//            2) and one without; its trade name has an apostrophe
// The list fields hold a Null, a blank, a leading-blank and an all-blank value.
#include <QDateTime>
#include <QString>

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Clock.h"

namespace dvfixture {

inline QDateTime Midnight() { return QDateTime(clk::Now().date(), QTime(0, 0)); }
inline QDateTime TwoYearsAgo() { return Midnight().addDays(-700).addSecs(3600); }
inline QDateTime TooOld() { return Midnight().addDays(-7300).addSecs(-60); }
inline QDateTime Yesterday() { return Midnight().addDays(-1).addSecs(12 * 3600); }
inline QDateTime Today() { return Midnight().addSecs(1); }
inline QDateTime TodayExperiment1() { return Midnight().addSecs(600); }
inline QDateTime TodayExperiment2() { return Midnight().addSecs(1200); }
inline const QString kApostrophe = QStringLiteral("O'Brien's");

inline void AddSample(db::Connection& c, double id, const QDateTime& date, const QVariantList& values) {
  db::InsertRow(c, "Samples",
                {"System ID", "Sample Date", "Manufacturer", "Trade Name", "Chemical name", "Dispersed Phase", "Medium",
                 "Initials", "Project", "wtf", "wtf extra", "Extra Dispersed Phase"},
                QVariantList{id, db::DateText(date)} + values);
}

inline void AddExperiment(db::Connection& c, double id, const QDateTime& sample, const QDateTime& date, const QString& notes) {
  db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date", "Notes", "Titration Protocol"},
                {id, db::DateText(sample), db::DateText(date), notes, "0,1,2"});
}

inline void AddMeasurement(db::Connection& c, double id, const QDateTime& experiment, const QDateTime& date,
                           const QString& rel, double temp, double psm, double cvi) {
  db::InsertRow(c, "Measurements",
                {"System ID", "Experiment Date", "Measurement Date", "Rel", "Temp", "PSM", "C1", "K1", "RawData"},
                {id, db::DateText(experiment), db::DateText(date), rel, temp, psm, cvi, 0.000123,
                 QString(2000, 'x')});
}

// Writes the database to `path` (which must not exist).
inline void Create(const QString& path) {
  db::Connection c(path, db::Connection::CreateNew);
  dbschema::CreateSchema(c, false);
  const QVariant null;
  AddSample(c, 1, TwoYearsAgo(), {"Zeta", "Z", "Alumina", "Alumina", "Water", "CD", "P2", 3.0, null, null});
  AddSample(c, 2, TooOld(), {"Ancient", "A", "Rust", "Rust", "Water", "EF", "P3", 1.0, null, null});
  AddSample(c, 2, Yesterday(), {" Acme", null, "", " none", "Ethanol", "AB", "P1", 5.0, 5.0, "Silica"});
  AddSample(c, 1, Midnight(), {null, "   ", "   ", "Silica", "Water", "AB", "P2", 2.0, 0.0, null});
  AddSample(c, 1, Today(), {"Acme", kApostrophe, "Silica A", "Silica", "Water", "AB", "P1", 10.0, null, null});
  AddExperiment(c, 2, Yesterday(), Yesterday().addSecs(60), "yesterday's");
  AddMeasurement(c, 2, Yesterday().addSecs(60), Yesterday().addSecs(120), "004", 24.5, 0.5, 12);
  AddExperiment(c, 1, Today(), TodayExperiment1(), "!two records");
  AddMeasurement(c, 1, TodayExperiment1(), TodayExperiment1().addSecs(60), "001", 12.345, 1.23456, 2500000);
  AddMeasurement(c, 1, TodayExperiment1(), TodayExperiment1().addSecs(120), "002", 25.0, 2.0, 12);
  AddExperiment(c, 1, Today(), TodayExperiment2(), "");
}

}  // namespace dvfixture
