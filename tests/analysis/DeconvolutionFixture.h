#pragma once
// The Analysis window over a small measurement database of silica in water: one record a
// call, of the analysis type asked for.
#include <QDateTime>
#include <QVariantMap>
#include <QWidget>
#include <memory>

#include "analysis/AnalysisFixture.h"
#include "analysis/AnalysisRecords.h"
#include "analysis/deconvolution.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "db/DatabaseTestSupport.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"

namespace analysis_test {

class DeconvolutionDatabaseTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    gDataFolder = dataFolder();
    c = NewSchemaDatabase(gDatabasePath);
    DefaultAnalysisString = kBuiltInAnalysisString;
    MyAnalysisString = DefaultAnalysisString;
    gComponentStatus[size_t(ComponentIndex::RheologyOption)] = 1;
    for (const QVariantMap& m : {Material("water", 4, 1497, 1.0), Material("silica", 1, 5000, 2.2)})
      db::InsertRow(*c, "Materials", m.keys(), m.values());
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    db::DropKeptConnection();
    c.reset();
    AppTest::TearDown();
  }
  // Measurement k (newer with k) of the given analysis type, sample "S<k>". The built-in
  // protocol with "Report" cleared, so that each analysis ends in the layout of its type.
  void addRecord(int k, int type, const QVariantMap& fields = {}, const QVariant& protocol = Protocol({{37, "False"}})) {
    const Content content = ContentOf(type);
    QVariantMap all{{"Weight_Fraction", content.weightFraction},
                    {"C1", content.cvi},
                    {"K1", 0.0},
                    {"F_min", 1.0},
                    {"F_max", 100.0},
                    {"AnalysisProtocol", protocol}};
    for (int i = 1; i <= 16; ++i) all.insert(QStringLiteral("A%1").arg(i), content.attenuation * i);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) all[it.key()] = it.value();
    InsertMeasurement(*c, When(k), {{"Chemical name", QStringLiteral("S%1").arg(k)}, {"Medium", "water"}, {"Dispersed Phase", "silica"}},
                      all);
  }
  deconvolution& window() { return ui::Forms::get<deconvolution>(); }
  QWidget* w(const QString& name, int index = -1) {
    if (window().has(name, index)) return window().ctl<QWidget>(name, index);
    return window().findChild<QWidget*>(name);
  }
  bool shown(const QString& name, int index = -1) { return !w(name, index)->isHidden(); }
  QRect place(const QString& name, int index = -1) { return ui::twipsGeometry(w(name, index)); }

  std::unique_ptr<db::Connection> c;
};

}  // namespace analysis_test
