#pragma once
// A small database of runs for the run-plot window: two samples of one name, three
// experiments, measurements on two days with Null fields, and one stored query beside the
// shipped ones. The virtual clock stands on the second day, so "~Today" holds its runs.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/CoreState.h"
#include "db/Database.h"
#include "db/DatabaseTestSupport.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "plots/FrmRunPlot.h"
#include "support/Fixture.h"

inline const QDate kRunDay(2026, 12, 16);

class RunPlotTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    clk::SetNow(QDateTime(kRunDay, QTime(12, 0)));
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    auto c = NewSchemaDatabase(gDatabasePath);
    db::InsertRow(*c, "Samples", {"System ID", "Sample Date", "Sample id", "Dispersed Phase", "Medium", "wtf"},
                  {1, "2026-12-10 09:00:00", "Latex", "Silica", "Water", 10.1});
    db::InsertRow(*c, "Samples", {"System ID", "Sample Date", "Sample id", "Dispersed Phase", "Medium", "wtf"},
                  {1, "2026-12-11 09:00:00", "Latex", " none", "Water", QVariant()});
    db::InsertRow(*c, "Experiments", {"System ID", "Experiment Date", "Sample Date"},
                  {1, "2026-12-15 10:00:00", "2026-12-10 09:00:00"});
    db::InsertRow(*c, "Experiments", {"System ID", "Experiment Date", "Sample Date"},
                  {1, "2026-12-16 09:00:00", "2026-12-11 09:00:00"});
    addMeasurement(*c, "2026-12-15 10:00:00", "2026-12-15 10:05:00", 25.5, "001");
    addMeasurement(*c, "2026-12-15 10:00:00", "2026-12-15 10:10:00", 25.25, "002");
    addMeasurement(*c, "2026-12-16 09:00:00", "2026-12-16 09:05:00", 0.1, "001");
    addMeasurement(*c, "2026-12-16 09:00:00", "2026-12-16 09:10:00", QVariant(), QVariant());
    addMeasurement(*c, "2026-12-16 09:00:00", "2026-12-16 09:15:00", 24.75, "004");
    c->exec("CREATE VIEW \"Latex runs\" AS SELECT \"Measurement Date\", \"Sample id\", \"Temp\" FROM \"Data\" "
            "WHERE \"Sample id\" = 'Latex' ORDER BY \"Measurement Date\"");
    c->close();
  }
  void TearDown() override {
    plots::SetPlotCommand(nullptr);
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  static void addMeasurement(db::Connection& c, const char* experiment, const QString& when, const QVariant& temp,
                             const QVariant& rel) {
    db::InsertRow(c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Temp", "Rel"},
                  {1, experiment, when, temp, rel});
  }
  int measurementCount() const {
    db::Connection c(gDatabasePath, db::Connection::ReadOnly);
    return c.scalar("SELECT count(*) FROM \"Measurements\"").toInt();
  }
  static FrmRunPlot& window() { return ui::Forms::get<FrmRunPlot>(); }
  static QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // Shown as the classic toolkit's Visible: the control's own flag.
  static bool shown(const FrmRunPlot& w, const char* name, int index = -1) {
    return !w.ctl<QWidget>(name, index)->isHidden();
  }
  static bool enabled(const QWidget* c) { return c->isEnabledTo(c->parentWidget()); }
  // The field of the label list, a label for every record, a graph type: the window ready to plot.
  static FrmRunPlot& readyToPlot(int graph) {
    FrmRunPlot& w = window();
    w.selectEntry(FrmRunPlot::List::Field, w.lstFieldSelect()->count() > 2 ? 2 : 0);
    w.selectEntry(FrmRunPlot::List::Record, 0);
    w.selectEntry(FrmRunPlot::List::Graph, graph);
    return w;
  }
};
