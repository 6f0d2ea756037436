/*
 * Walks the plot's records to count the selected ones, list label texts and build comparison keys;
 * the first two move the set's current record, the last reads rows by index.
 */
#include "plots/RunPlotState.h"

#include "plots/FieldText.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace plots {

void count_selected_records(RunPlotState& s, const std::vector<bool>& selected) {
  db::RecordSet& rs = s.DataTitle;
  s.selected_count = 0;
  rs.moveFirst();
  for (int i = 0;;) {
    if (i < 0 || i >= int(selected.size())) rt::Raise(381, QStringLiteral("Invalid property array index"));
    if (selected[size_t(i)]) s.selected_count = rt::CInt(double(s.selected_count) + 1);
    ++i;
    // Tested before moving on: with three records, i reaches 3 after entry 2 and the walk returns,
    // still on the last record.
    if (i > rs.recordCount() - 1) return;
    rs.moveNext();
  }
}

void AddRecordLabels(db::RecordSet& rs, const QString& field, const std::function<void(const QString&)>& add) {
  rs.moveFirst();
  while (!rs.eof()) {
    add(FieldText(rs, field));
    rs.moveNext();
  }
}

QStringList RecordKeys(const db::RecordSet& rs) {
  std::vector<int> keys;
  for (const char* name : {"System ID", "Experiment Date", "Measurement Date"})
    if (const int i = rs.fieldIndex(name); i >= 0) keys.push_back(i);
  if (keys.empty())
    for (int i = 0; i < rs.fieldCount(); ++i) keys.push_back(i);
  QStringList out;
  for (int r = 0; r < rs.recordCount(); ++r) {
    QStringList row;
    for (const int i : keys) row << rs.rowAt(r).value(i).toString();
    // The separator keeps neighbouring values apart, so "1","23" and "12","3" give different keys.
    out << row.join(QChar(0x1f));
  }
  return out;
}

}  // namespace plots
