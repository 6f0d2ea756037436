#include "plots/FieldFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "plots/FieldText.h"
#include "plots/RunPlotState.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"

namespace plots {

DataFileWriter::DataFileWriter() = default;
DataFileWriter::~DataFileWriter() = default;

void DataFileWriter::open(const QString& path) {
  const QFileInfo info(path);
  if (!info.absoluteDir().exists()) rt::Raise(rt::ErrPathNotFound);
  if (info.isDir()) rt::Raise(rt::ErrPathFileAccess);
  auto f = std::make_unique<QSaveFile>(path);
  if (!f->open(QIODevice::WriteOnly))
    rt::Raise(f->error() == QFileDevice::PermissionsError ? rt::ErrPermissionDenied : rt::ErrPathFileAccess,
              f->errorString());
  file_ = std::move(f);
  failed_ = false;
}

bool DataFileWriter::isOpen() const { return file_ != nullptr; }

void DataFileWriter::write(const QByteArray& bytes) {
  if (!file_) rt::Raise(rt::ErrBadFileNameOrNumber);
  if (file_->write(bytes) != bytes.size()) failed_ = true;
}

void DataFileWriter::print(const QString& line) { write(line.toLatin1() + "\r\n"); }

void DataFileWriter::commit() {
  if (!file_) rt::Raise(rt::ErrBadFileNameOrNumber);
  std::unique_ptr<QSaveFile> f = std::move(file_);
  // The buffer's own write fails only here, and commit would not see it.
  if (!f->flush()) failed_ = true;
  if (failed_) f->cancelWriting();
  if (!f->commit() || failed_) rt::Raise(rt::ErrDeviceIO, f->errorString());
}

bool RecordSelected(const RunPlotPanel& p, int index) {
  if (index < 0 || index >= int(p.recordSelected.size())) rt::Raise(rt::ErrSubscript);
  return p.recordSelected[size_t(index)];
}

namespace {

// The field named exactly `name`, searched from the second field on; else the first.
int FieldNamed(const db::RecordSet& rs, const QString& name) {
  for (int i = 1; i < rs.fieldCount(); ++i)
    if (rs.fieldName(i) == name) return i;
  return 0;
}

// A field's number as the plot reads it: its ordinary text, then the leading number.
double FieldNumber(const db::RecordSet& rs, int index) { return rt::Val(FieldText(rs, index)); }

enum class FieldGraph { YVersusX, Line };

void WriteFieldGraph(RunPlotState& s, const RunPlotPanel& p, FieldGraph graph) {
  const bool xy = graph == FieldGraph::YVersusX;
  const QString name = xy ? QStringLiteral("write_xy_graph") : QStringLiteral("write_line_graph");
  PlotProcedure run(s.abort, name, QStringLiteral("Graph Error"),
                    {{db::ErrNoCurrentRecord, QStringLiteral("There is no record in the query")}});
  const auto step = [&](const std::function<void()>& statement) { return run.step(statement); };
  db::RecordSet& rs = s.DataTitle;
  DataFileWriter out;
  step([&] { out.open(paths::DataFile(xy ? QStringLiteral("qxy.dat") : QStringLiteral("QLINE.DAT"))); });
  step([&] { s.plot_type = xy ? 4 : 5; });
  step([&] { rs.moveLast(); });
  step([&] { s.record_count = rt::CInt(rs.recordCount()); });
  const bool records = !run.ended() && s.record_count >= 1;
  if (records) {
    int x = 0, y = 0;
    step([&] { x = FieldNamed(rs, p.xAxisText); });
    if (xy) step([&] { y = FieldNamed(rs, p.yAxisText); });
    step([&] { rs.moveFirst(); });
    // Position in the record list (from 0) and, for the line graph, the running number.
    int16_t position = 0, number = 0;
    while (!run.ended() && !rs.eof()) {
      if (xy) {
        step([&] {
          if (!RecordSelected(p, position) || rs.field(x).isNull() || rs.field(y).isNull()) return;
          out.print(rt::PrintLine().item(FieldNumber(rs, x)).zone().item(FieldNumber(rs, y)).text());
        });
      } else {
        bool selected = false;
        step([&] { selected = RecordSelected(p, position); });
        if (selected) step([&] { number = rt::CInt(double(number) + 1); });
        if (selected)
          step([&] {
            if (rs.field(x).isNull()) return;
            out.print(rt::PrintLine().item(number).zone().item(FieldNumber(rs, x)).text());
          });
      }
      step([&] { position = rt::CInt(double(position) + 1); });
      step([&] { rs.moveNext(); });
    }
    step([&] { s.record_count = 1; });
  }
  // The file, opened before anything could fail, is closed on every way out but Abort: an
  // empty query leaves it empty, an Ignore with the lines written so far.
  if (s.abort.requested || !out.isOpen()) return;
  if (run.ended()) {
    PlotProcedure close(s.abort, name, QStringLiteral("Graph Error"));
    close.step([&] { out.commit(); });
    return;
  }
  step([&] { out.commit(); });
  if (records) step([&] { rs.moveFirst(); });
}

}  // namespace

void write_xy_graph(RunPlotState& s, const RunPlotPanel& p) { WriteFieldGraph(s, p, FieldGraph::YVersusX); }
void write_line_graph(RunPlotState& s, const RunPlotPanel& p) { WriteFieldGraph(s, p, FieldGraph::Line); }

}  // namespace plots
