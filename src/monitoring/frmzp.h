#pragma once
// The monitoring window: the records of a chosen selection as up to ten stacked charts, each
// with the average and mean absolute deviation of its fields beside it, the record count and
// the start, and the report file for the spreadsheet program. The charts are bound to the
// data control Data1: every re-query fills the shown ones again from its records (one point
// a record, x its number), and a hidden chart is filled when it is shown.
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "db/DataAccess.h"
#include "db/RecordSet.h"
#include "monitoring/MonitoringLayout.h"
#include "platform/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
namespace ui {
class Chart;
}

class frmzp : public ui::Form {
  Q_OBJECT
 public:
  frmzp();

  // The data control: its connect text and database are bound at load.
  db::RecordSet Data1;
  const QString& database() const { return database_; }

  // The public operations.
  void ReformatGraphs();
  void configureForm();
  void statistics();
  // When no View item is ticked: ticks the operator's last View choice, or else the charts
  // of what the records hold ("Rel": bit 1 attenuation, and size with a dispersed phase; 2
  // conductivity; 4 zeta), so that the window never opens blank on records.
  void tickDefaultCharts();
  // Writes the report whole or raises with the reason; the earlier report then stays.
  void WriteExcelFiles();

  // Data1's record source: a saved query's name or an SQL text, with its bound values.
  void setRecordSource(const dbaccess::RecordSource& source);
  const dbaccess::RecordSource& recordSource() const { return source_; }
  // Data1's re-query: the records read anew and the shown charts filled; a failure raises,
  // and Data1 is then empty.
  void Requery();
  // The records of the last re-query, in order.
  std::vector<QSqlRecord> records() const;

  // The query box's text, set without its handler.
  QComboBox* cmbQueryName() const;
  void setQueryText(const QString& text);
  // The View items' ticks, set without their handlers.
  bool viewTicked(int chart) const;
  void setViewTicked(int chart, bool on);
  ui::Chart* chart(int index) const;
  QLineEdit* box(const QString& name) const;

  // The run's roll-over of graAtten: at 300 points or more every point's value, flag and x
  // position move one place towards the first, in every set.
  void RollOverAttenuation();

  // Event handlers.
  void Form_Resize();
  void cmbQueryName_Click();
  void cmdStatistics_Click() { statistics(); }
  void cmdClose_Click();
  void mnuVZeta_Click() { viewClick(monitoring::kZeta); }
  void mnuVSize_Click() { viewClick(monitoring::kPsd); }
  void mnuVPorosity_Click() { viewClick(monitoring::kPorosity); }
  void mnuVPoreSize_Click() { viewClick(monitoring::kPoreSize); }
  void mnuVAtten_Click() { viewClick(monitoring::kAtten); }
  void mnuVTemp_Click() { viewClick(monitoring::kSoundSpeed); }
  void mnuVConductivity_Click() { viewClick(monitoring::kConductivity); }
  void mnuVVelocity_Click() { viewClick(monitoring::kVelocity); }
  void mnuVWtPercent_Click() { viewClick(monitoring::kWtPercent); }
  void mnuVFitError_Click() { viewClick(monitoring::kFitError); }
  void mnuMinimize_Click();
  void graPSD_PointSelected(int set, int point);
  void mnuSaveExcelFile_Click();
  void mnuSaveAsExcel_Click();
  void mnuOpenLastSelection_Click();
  void mnuExploreExcelFiles_Click();

  // The report and the folder of its named copies.
  static QString ReportPath();
  static QString ExcelFolder();

 protected:
  void Form_Load() override;
  // The layout follows the client area, which a window too large for the screen keeps at
  // its designed size while the window around it scrolls.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildCharts();
  void buildDataStrip();
  void placeFrame();
  void viewClick(int chart);
  void fillChart(int index);
  const std::vector<std::optional<float>>& column(int at);
  // Refills only the charts not filled with them when the records read are the same (the
  // statistics' and the report's own reads).
  void requery(bool refillSame);
  void statistics(bool requery);
  void showStatistics(const db::RecordSet& rows);
  QString database_;
  dbaccess::RecordSource source_;
  std::array<bool, monitoring::kCharts> bound_{};
  std::array<int, monitoring::kCharts> filledWith_{};  // the re-query each chart shows
  int requeries_ = 0;
  // The fields' values and the records' dates of the re-query columnsOf_, by field position.
  std::map<int, std::vector<std::optional<float>>> columns_;
  std::vector<QString> labels_;
  int columnsOf_ = -1;
  int dataRow_ = 0;  // the strip's record
  // A pass over the records runs once at a time: a second call during its event-loop turns
  // does nothing.
  bool statisticsRunning_ = false;
  bool reportRunning_ = false;
  // The View items the operator ticked last, kept in the settings for the window's next load.
  static std::optional<std::array<bool, monitoring::kCharts>> lastChoice();
  static void keepChoice(const std::array<bool, monitoring::kCharts>& ticked);
};
