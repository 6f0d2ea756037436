#pragma once
// A main database of three samples, three experiments and four measurements beside a
// standard database made from the schema; experiments 1 and 2 (of samples 1 and 2) marked.
//   sample 1: Silica in Water, extra " none"; two measurements
//   sample 2: Silica in Ethan'ol, extra Null; one measurement
//   sample 3 (System ID 2): Rust in Water, not marked
// Materials: Silica, Water, Ethan'ol, Rust and Unused.
#include <QDateTime>
#include <QFile>
#include <QString>

#include "db/Database.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "database/exchange/DatabaseExchange.h"
#include "support/Fixture.h"

class ExchangeFixture : public AppTest {
 protected:
  static QDateTime At(int minutes) { return QDateTime(QDate(2012, 8, 1), QTime(14, 30, 5)).addSecs(60 * minutes); }

  void SetUp() override {
    AppTest::SetUp();
    dbseed::CreateStandardDatabase(standard());
    createMain(main());
  }

  QString main() const { return dataFolder() + "ZQ_aco.mdb"; }
  QString standard() const { return dataFolder() + "ZQ_Std.mdb"; }

  static void createMain(const QString& path) {
    db::Connection c(path, db::Connection::CreateNew);
    dbschema::CreateSchema(c, false);
    const QVariant null;
    const struct {
      double id;
      int at;
      QVariant phase, medium, extra;
    } samples[] = {{1, 0, "Silica", "Water", " none"}, {1, 10, "Silica", "Ethan'ol", null}, {2, 20, "Rust", "Water", null}};
    for (const auto& s : samples)
      db::InsertRow(c, "Samples", {"System ID", "Sample Date", "Dispersed Phase", "Medium", "Extra Dispersed Phase", "wtf"},
                    {s.id, db::DateText(At(s.at)), s.phase, s.medium, s.extra, 5.0});
    for (const auto& s : samples)
      db::InsertRow(c, "Experiments", {"System ID", "Sample Date", "Experiment Date", "Notes"},
                    {s.id, db::DateText(At(s.at)), db::DateText(At(s.at + 1)), "notes"});
    const struct {
      double id;
      int experiment, at;
    } measurements[] = {{1, 1, 2}, {1, 1, 3}, {1, 11, 12}, {2, 21, 22}};
    for (const auto& m : measurements)
      db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Rel", "Temp"},
                    {m.id, db::DateText(At(m.experiment)), db::DateText(At(m.at)), "001", 25.0});
    for (const char* name : {"Silica", "Water", "Ethan'ol", "Rust", "Unused"})
      db::InsertRow(c, "Materials", {"Name", "Rank", "Standard"}, {name, 1, 0});
  }

  // The marked experiments 1 and 2, in the Data View's form of keyed conditions.
  static exchange::ExportSelection Marked() {
    const auto where = [](const QString& table, const QString& date, const QList<int>& minutes) {
      exchange::Where w;
      QStringList terms;
      for (int m : minutes) {
        terms << "(?, ?)";
        w.values << 1.0 << db::DateText(At(m));
      }
      w.sql = " WHERE (" + db::Quote(table) + "." + db::Quote("System ID") + ", " + db::Quote(table) + "." +
              db::Quote(date) + ") IN (VALUES " + terms.join(", ") + ")";
      return w;
    };
    return {where("Samples", "Sample Date", {0, 10}), where("Experiments", "Experiment Date", {1, 11}),
            where("Measurements", "Experiment Date", {1, 11})};
  }

  static int Count(const QString& path, const QString& table) {
    db::Connection c(path, db::Connection::ReadOnly);
    return c.scalar("SELECT count(*) FROM " + db::Quote(table)).toInt();
  }
  static QStringList Names(const QString& path) {
    db::Connection c(path, db::Connection::ReadOnly);
    QStringList out;
    for (const QSqlRecord& r : c.rows("SELECT \"Name\" FROM \"Materials\" ORDER BY \"Name\"")) out << r.value(0).toString();
    return out;
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A fresh database with the schema and no rows.
  QString emptyDatabase(const QString& name) const {
    const QString path = dataFolder() + name;
    db::Connection c(path, db::Connection::CreateNew);
    dbschema::CreateSchema(c, false);
    return path;
  }
};
