#pragma once
// The data files of the "Y versus X" and "Line Graph" graphs: one print-form line a selected
// record, its fields chosen by the axis lists. Each file lies in the data folder and is
// written whole when its writer ends.
#include <QString>
#include <memory>

class QSaveFile;

namespace plots {

struct RunPlotState;
struct RunPlotPanel;

// "qxy.dat": the X and Y values of every selected record that has both; plot_type 4.
void write_xy_graph(RunPlotState& s, const RunPlotPanel& p);
// "QLINE.DAT": the running number among the selected records and the X value; plot_type 5.
void write_line_graph(RunPlotState& s, const RunPlotPanel& p);
// Both leave record_count at 1 after a whole write and DataTitle on its first record.
// Faults go to the runners "write_xy_graph" / "write_line_graph" under "Graph Error"; 3021
// shows "There is no record in the query".

// A data file of the plots, written whole: its lines collect beside the target and replace
// it at commit; a file never committed leaves the earlier one as it was.
class DataFileWriter {
 public:
  DataFileWriter();
  ~DataFileWriter();
  // Raises 76 for a missing folder, 70 or 75 when the file cannot be made there.
  void open(const QString& path);
  bool isOpen() const;
  // One line and CR LF; raises 52 when the file is not open.
  void print(const QString& line);
  void write(const QByteArray& bytes);
  // Replaces the file; raises 57 when it could not be written whole.
  void commit();

 private:
  std::unique_ptr<QSaveFile> file_;
  bool failed_ = false;
};

// Entry `index` of the record list; raises 9 past its end.
bool RecordSelected(const RunPlotPanel& p, int index);

}  // namespace plots
