/*
 * Builds the shipped database from its seed data in the test's own folder and reads it back
 * through a read-only connection. One test goes through the tables, views and rows, a second holds
 * the water row against tabulated points, and the last makes the build fail and looks for
 * leftovers. The first two evaluate the stored coefficients with Law1, so they check the values a
 * temperature law gives and not just the numbers in the columns. No test relies on another's file,
 * since the ones that read call the build first.
 */
#include <QFile>
#include <QSqlRecord>
#include <cmath>

#include "db/Database.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "support/Fixture.h"

class StandardDatabaseTest : public AppTest {
 protected:
  QString path() const { return dataFolder() + "ZQ_Std.mdb"; }
};

namespace {

// Evaluates a property's law from its three coefficient columns as a quadratic in the distance
// from 25 degrees. At t = 25 only the Co term is left; at t = 10, x is -15 and x * x is 225. The
// two spaces before each suffix belong to the column name. A NULL coefficient counts as 0 here, so
// missing values have to be tested for separately.
double Law1(const QSqlRecord& r, const QString& p, double t) {
  const double x = t - 25;
  return r.value(p + "  Co").toDouble() + r.value(p + "  C1").toDouble() * x + r.value(p + "  C2").toDouble() * x * x;
}

// The material editor's plausibility bounds by type; a shipped row that an operator opens
// and saves unchanged must pass them.
struct Bound {
  // Values of the Rank column the bound applies to; rows of other types skip it.
  QList<int> types;
  const char* property;
  double lo, hi;
  // When true the bound must hold at 10, 25 and 50 degrees, otherwise at 25 only.
  bool overTemperatureRange;
};
const Bound kBounds[] = {
    {{4, 5}, "Viscosity", 0.3, 1000, true},
    {{4, 5}, "Diel_Per", 2, 10000, true},
    {{3, 5, 6}, "Heat Capacity", 0.1, 5, true},
    {{3, 5, 6}, "Thermal Conductivity", 0.1, 10, true},
    {{3, 5, 6}, "ThermoExpansion", 1, 20, true},
    {{4, 5, 6}, "S_Speed", 1000, 6000, true},
    {{4, 5, 6}, "Attenuation", 0, 50, false},
};

}  // namespace

TEST_F(StandardDatabaseTest, HoldsTheSchemaTheQueriesAndEveryShippedMaterialInFull) {
  dbseed::CreateStandardDatabase(path());
  EXPECT_FALSE(QFile::exists(path() + ".building"));
  db::Connection c(path(), db::Connection::ReadOnly);
  // The lists are compared in order, so a table created at another place in the sequence fails
  // too.
  EXPECT_EQ(c.tables(), QStringList({"Samples", "Experiments", "Measurements", "Materials", "Users", "Standard Materials"}));
  EXPECT_EQ(c.views(), QStringList({"Data", "~Today", "~DemoQuery"}));
  EXPECT_EQ(c.fieldNames("Standard Materials"), dbschema::MaterialsTable().fieldNames());
  for (const char* empty : {"Samples", "Experiments", "Measurements", "Materials", "Users"})
    EXPECT_EQ(c.scalar(QString("SELECT count(*) FROM \"%1\"").arg(empty)).toInt(), 0) << empty;

  const std::vector<QSqlRecord> rows = c.rows("SELECT * FROM \"Standard Materials\" ORDER BY rowid");
  ASSERT_EQ(rows.size(), dbseed::StandardMaterials().size());
  QStringList names;
  QList<int> prototypeTypes;
  for (const QSqlRecord& r : rows) {
    const QString name = r.value("Name").toString();
    const int type = r.value("Rank").toInt();
    names << name;
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(type >= 1 && type <= 7);
    EXPECT_TRUE(r.value("Standard").toBool());
    EXPECT_EQ(r.value("RevDate").toString(), dbseed::StandardRevisionDate());
    EXPECT_LT(r.value("Freezing Tr").toDouble(), r.value("Boiling  Tr").toDouble());
    // Every property but the viscosity of a solid is given, with its law.
    for (const char* p : {"Density", "Diel_Per", "Heat Capacity", "Thermal Conductivity", "ThermoExpansion", "S_Speed",
                          "Attenuation"}) {
      for (const char* suffix : {"  Co", "  C1", "  C2"}) EXPECT_FALSE(r.value(QString(p) + suffix).isNull()) << p << suffix;
      EXPECT_GT(r.value(QString(p) + "  Co").toDouble(), 0) << p;
    }
    const bool liquidType = type >= 4 && type <= 6;
    // Works in both directions: types 4 to 6 must have a viscosity, and the other types must hold
    // NULL. Type 6 needs a value although the viscosity bound covers only 4 and 5.
    EXPECT_EQ(r.value("Viscosity  Co").isNull(), !liquidType);
    for (const char* f : {"Density  Tr", "Viscosity  Tr", "S_Speed  Tr", "Attenuation Tr"})
      EXPECT_DOUBLE_EQ(r.value(f).toDouble(), 25.0) << f;
    for (const char* f : {"Attenuation  Ao", "Attenuation  A1", "Cation Z", "Anion Z", "Density Formula"})
      EXPECT_FALSE(r.value(f).isNull()) << f;
    if (name.startsWith('~')) {
      // Each type is noted once however many names starting with a tilde it has, so the list can
      // be compared with 1 to 7 at the end.
      if (!prototypeTypes.contains(type)) prototypeTypes << type;
      EXPECT_EQ(r.value("ThermoExpansion Err").toInt(), 0);
      EXPECT_EQ(r.value("Attenuation Err").toInt(), 0);
    }
    if (type == 1) EXPECT_TRUE(r.value("Anion Z").toDouble() >= 1 && r.value("Anion Z").toDouble() <= 3);
    if (type == 7) EXPECT_TRUE(r.value("Anion Z").toDouble() >= 0.01 && r.value("Anion Z").toDouble() <= 0.99);
    for (const Bound& b : kBounds) {
      if (!b.types.contains(type)) continue;
      for (double t : b.overTemperatureRange ? QList<double>{10, 25, 50} : QList<double>{25}) {
        const double v = Law1(r, b.property, t);
        EXPECT_TRUE(v >= b.lo && v <= b.hi) << b.property << " at " << t << " C is " << v;
      }
    }
  }
  for (const char* shipped :
       {"water", "Ethanol", "Toluene", "Hexadecane", "Silica", "Alumina", "Rutile", "Zirconia", "Polystyrene"})
    EXPECT_TRUE(names.contains(shipped)) << shipped;
  std::sort(prototypeTypes.begin(), prototypeTypes.end());
  EXPECT_EQ(prototypeTypes, QList<int>({1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(StandardDatabaseTest, WaterFollowsItsTabulatedValuesAcrossTheWorkingRange) {
  dbseed::CreateStandardDatabase(path());
  db::Connection c(path(), db::Connection::ReadOnly);
  // at(0) throws when no row has this name, which fails the test before a value is read.
  const QSqlRecord w = c.rows("SELECT * FROM \"Standard Materials\" WHERE Name = 'water'").at(0);
  EXPECT_EQ(w.value("Density Formula").toInt(), 2);  // the built-in water density law
  EXPECT_EQ(w.value("Attenuation Err").toInt(), 1);
  // Handbook points the laws were fitted to, with the tolerance the fit allows.
  const struct {
    const char* property;
    double t, value, tolerance;
  } points[] = {{"Density", 10, 0.99970, 5e-5},   {"Density", 40, 0.99222, 5e-5},  {"Viscosity", 10, 1.3059, 0.01},
                {"Viscosity", 40, 0.6527, 0.01}, {"S_Speed", 10, 1447.3, 0.3},    {"S_Speed", 40, 1528.9, 0.3},
                {"Diel_Per", 40, 73.15, 0.02},   {"Heat Capacity", 20, 4.1818, 0.001}};
  // Points on both sides of 25 make x negative and positive, -15 and 15 for 10 and 40 degrees, so
  // a wrong sign in C1 cannot go unnoticed.
  for (const auto& p : points) EXPECT_NEAR(Law1(w, p.property, p.t), p.value, p.tolerance) << p.property << " " << p.t;
  // About 0.19 dB/cm/MHz at 100 MHz.
  EXPECT_NEAR(w.value("Attenuation  A1").toDouble() * 100, 0.19, 0.01);
}

TEST_F(StandardDatabaseTest, AFailedBuildLeavesNoFileUnderTheName) {
  // The folder does not exist and cannot be made by the build.
  const QString path = dataFolder() + "no such folder/ZQ_Std.mdb";
  // The error has to reach the caller, and neither the final name nor the one ending in .building
  // may exist afterwards.
  EXPECT_THROW(dbseed::CreateStandardDatabase(path), rt::RuntimeError);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(path + ".building"));
}
