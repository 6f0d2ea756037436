#pragma once
// A host without a window, for tests and benchmarks: records and materials are fixture
// rows in memory, nothing waits, read_point_flags reads N1..N21, write_report only stores
// the record, and every other window call does nothing but is counted.
#include <QStringList>
#include <functional>
#include <map>

#include "analysis/engine/AnalysisHost.h"

namespace analysis {

class NullAnalysisHost : public AnalysisHost {
 public:
  NullAnalysisHost();

  // Fixture rows: records in navigator order (the first is current), materials by table order.
  void setRecords(std::vector<QVariantMap> records);
  void addMaterial(const QVariantMap& fields);
  const std::vector<QVariantMap>& records() const { return records_; }
  int position() const { return current_; }
  QVariant recordField(int record, const QString& name) const;

  // Called at every event-loop turn, with the panel as it stands.
  std::function<void(AnalysisPanel&)> onDoEvents;
  // The window calls made, in order ("setup_form", "SleepMs 1000", ...).
  const QStringList& calls() const { return calls_; }
  // The sets each chart was given last, and its axis title.
  std::map<QString, std::vector<ChartSet>> charts;
  std::map<QString, QString> axisTitles;

  AnalysisState& state() override { return state_; }
  AnalysisPanel& panel() override { return panel_; }
  QVariant field(const QString& name) override;
  void setField(const QString& name, const QString& text) override;
  void Edit() override;
  void Update() override;
  void MoveNext() override;
  void MoveFirst() override;
  bool AtEnd() override;
  std::optional<QSqlRecord> material(const QString& name) override;
  void writeMaterial(const QString& name, const QVariantMap& fields) override;
  void DoEvents() override;
  void SleepMs(qint64 programMs) override;
  void setMousePointer(int pointer) override;
  void setWindowNormal() override;
  void setChartData(const QString& chart, const std::vector<ChartSet>& sets) override;
  void setChartAxisTitle(const QString& chart, const QString& title) override { axisTitles[chart] = title; }
  void PrintForm() override;
  void setup_form() override;
  void setup_Report() override;
  void draw_attenuation_graph() override;
  void draw_psd_graph() override;
  void read_point_flags() override;
  void write_components_files() override;
  void calculation_cumulatives() override;
  void write_report() override;
  bool WriteExcelFiles() override;
  void AnalysisProtocolSave() override;
  void DataViewSearch() override;

 private:
  void store();
  void refresh();
  QVariantMap& currentRecord();

  AnalysisState state_;
  AnalysisPanel panel_;
  std::vector<QVariantMap> records_;
  std::vector<QSqlRecord> materials_;
  int current_ = 0;
  QStringList calls_;
};

}  // namespace analysis
