#pragma once
// The run-plot fixture with the materials the model parameters read (laws of every code,
// one unknown code, a name with an apostrophe) and records of our own, days before the
// fixture's runs, plotted through a state and a panel of their own.
#include <QFile>
#include <QVariantMap>

#include "db/Database.h"
#include "plots/RunPlotFixture.h"
#include "plots/RunPlotState.h"

class PlotFilesTest : public RunPlotTest {
 protected:
  void SetUp() override {
    RunPlotTest::SetUp();
    auto c = std::make_unique<db::Connection>(gDatabasePath);
    // Water by the built-in laws: Kell's density, the water viscosity, a sound-speed series.
    addMaterial(*c, {{"Name", "Water"},
                     {"Density Formula", 2},
                     {"Viscosity Formula", 3},
                     {"S_Speed  Co", 1497},
                     {"S_Speed  C1", 2.4},
                     {"S_Speed  C2", -0.05},
                     {"S_Speed  Tr", 25},
                     {"S_Speed Formula", 1},
                     {"Thermal Conductivity  Co", 6.07},
                     {"Heat Capacity  Co", 4.18},
                     {"ThermoExpansion  Co", 2.57},
                     {"Attenuation  A1", 0.0019}});
    // An oil by series about 20 degrees and a constant sound speed.
    addMaterial(*c, {{"Name", "Oil"},
                     {"Density  Co", 0.9},
                     {"Density  C1", -0.0007},
                     {"Density  C2", 0.00002},
                     {"Density  Tr", 20},
                     {"Density Formula", 1},
                     {"Viscosity  Co", 20},
                     {"Viscosity  C1", -0.5},
                     {"Viscosity  Tr", 20},
                     {"Viscosity Formula", 1},
                     {"S_Speed  Co", 1450},
                     {"S_Speed Formula", 0}});
    addMaterial(*c, {{"Name", "Silica"},
                     {"Density  Co", 2.2},
                     {"Density Formula", 0},
                     {"S_Speed  Co", 5900},
                     {"Thermal Conductivity  Co", 14},
                     {"Heat Capacity  Co", 0.74},
                     {"ThermoExpansion  Co", 0.005},
                     {"Attenuation  Ao", 0.1},
                     {"Attenuation  A1", 0.2}});
    addMaterial(*c, {{"Name", "Latex"}, {"Density  Co", 1.05}, {"Density Formula", 0}});
    // A medium of density 1 whatever the temperature, with Null thermal constants.
    addMaterial(*c, {{"Name", "Unit"},
                     {"Density  Co", 1},
                     {"Density Formula", 0},
                     {"Viscosity  Co", 1},
                     {"Viscosity Formula", 0},
                     {"S_Speed  Co", 1500},
                     {"S_Speed Formula", 0}});
    addMaterial(*c, {{"Name", "O'Brien"},
                     {"Density  Co", 1.5},
                     {"Density Formula", 0},
                     {"Viscosity  Co", 2},
                     {"Viscosity Formula", 0},
                     {"S_Speed  Co", 1600},
                     {"S_Speed Formula", 0}});
    addMaterial(*c, {{"Name", "Strange"},
                     {"Density  Co", 1.2},
                     {"Density Formula", 7},
                     {"Viscosity Formula", 3},
                     {"S_Speed  Co", 1500},
                     {"S_Speed Formula", 0}});
  }

  static void addMaterial(db::Connection& c, const QVariantMap& row) {
    db::InsertRow(c, "Materials", row.keys(), row.values());
  }

  // One sample, its experiment and one measurement on 2026-12-01, `minute` minutes past
  // nine; the sample's and the measurement's fields as given.
  void addRecord(int minute, QVariantMap sample, QVariantMap measurement) {
    db::Connection c(gDatabasePath);
    const QString when = QStringLiteral("2026-12-01 09:%1:00").arg(minute, 2, 10, QChar('0'));
    sample["System ID"] = 1;
    sample["Sample Date"] = when;
    if (!sample.contains("Sample id")) sample["Sample id"] = "Run " + QString::number(minute);
    db::InsertRow(c, "Samples", sample.keys(), sample.values());
    db::InsertRow(c, "Experiments", {"System ID", "Experiment Date", "Sample Date"}, {1, when, when});
    measurement["System ID"] = 1;
    measurement["Experiment Date"] = when;
    measurement["Measurement Date"] = when;
    db::InsertRow(c, "Measurements", measurement.keys(), measurement.values());
  }

  // The records of addRecord in their order, every entry selected.
  void query(const QString& columns = "*") {
    s.DataTitle.setQuery("SELECT " + columns +
                         " FROM \"Data\" WHERE \"Measurement Date\" < '2026-12-02' ORDER BY \"Measurement Date\"");
    s.DataTitle.refresh(gDatabasePath);
    p.recordSelected.assign(size_t(s.DataTitle.recordCount()), true);
  }
  void select(std::initializer_list<int> entries) {
    p.recordSelected.assign(p.recordSelected.size(), false);
    for (const int i : entries) p.recordSelected[size_t(i)] = true;
  }

  QByteArray file(const QString& name) const {
    QFile f(dataFolder() + name);
    if (!f.open(QIODevice::ReadOnly)) return "(no file)";
    return f.readAll();
  }
  bool exists(const QString& name) const { return QFile::exists(dataFolder() + name); }
  void writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(dataFolder() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QStringList asked() const {
    QStringList out;
    for (const prompts::Prompt& q : op->asked()) out << q.text;
    return out;
  }

  plots::RunPlotState s;
  plots::RunPlotPanel p;
};
