#pragma once
// The monitoring report for the spreadsheet program: one line a record of the selection in
// the write form, under a line of column names; the full layout of 18 columns, or for the
// query "~Last Experiment" the short one of 16 (no date, no elapsed time). The file is
// written whole beside the old one and then takes its place, so a failed write keeps the
// earlier report.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "monitoring/MonitoringStatistics.h"

namespace monitoring {

inline const QString kReportFile = QStringLiteral("report_continuous.csv");
inline const QString kExcelFolder = QStringLiteral("Excel");

// The layout the combo's text chooses.
bool ShortReport(const QString& queryText);
// The column names of a layout.
QStringList ReportColumns(bool shortLayout);
// The lines of the report, without line ends: the names, then one line a record. Elapsed
// time runs from the last record's "Measurement Date". `turn` runs after every 100 records.
QStringList ReportLines(const RecordRows& rows, bool shortLayout, const std::function<void()>& turn = {});
QStringList ReportLines(const std::vector<QSqlRecord>& rows, bool shortLayout, const std::function<void()>& turn = {});
// Writes the lines to `path` (CR LF after each); raises with the reason when it cannot, the
// earlier file then being left whole.
void WriteReportFile(const QString& path, const QStringList& lines);

// A name for the named copy: no folder, no "..", no control character, none of <>:"|?*.
bool IsPlainCopyName(const QString& name);

}  // namespace monitoring
