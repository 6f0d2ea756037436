/*
 * Writes the data file and the percentile file of the size-distribution plot. write_psd_graph
 * walks the record set once; for each selected record it computes four curves through
 * calculation_psd and copies them from the shared arrays into twelve columns of an in-memory
 * table. Each curve overwrites the arrays, so it has to be copied before the next is computed. The
 * files are written only after the last record, so a run ended earlier by Ignore or Abort leaves
 * both untouched.
 */
#include "plots/PsdFiles.h"

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "core/CoreState.h"
#include "db/Database.h"
#include "plots/FieldFiles.h"
#include "plots/RunPlotState.h"
#include "plots/overlay/ModelParameters.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"
#include "sample/SampleNumbers.h"

namespace plots {

namespace {

inline constexpr int kRows = 301;

// The curve boxes of the PSD graph.
inline constexpr int kUnimodal = 0, kUnimodalCumulative = 1, kPsd = 8, kCumulative = 9;

// The table of the data file: 301 rows, 12 columns a selected record, each cell a number or
// nothing (an empty text is written as nothing too).
class PsdTable {
 public:
  void create(int columns) {
    // Cells start empty, not zero, and a table of 0 columns raises on any access.
    columns_ = columns;
    cells_.assign(size_t(columns) * kRows, std::nullopt);
  }
  std::optional<double>& operator()(int column, int row) {
    if (column < 1 || column > columns_ || row < 1 || row > kRows) rt::Raise(rt::ErrSubscript);
    // Stored row by row, with column and row both counted from 1.
    return cells_[size_t(row - 1) * size_t(columns_) + size_t(column - 1)];
  }
  // Rows 1..301 of columns 1..last, each cell and a comma, CR LF.
  QByteArray text(int last) const {
    QByteArray out;
    out.reserve(kRows * (last * 15 + 2));
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= last && c <= columns_; ++c) {
        // An empty cell still gets its comma, so the columns of shorter curves stay in place.
        if (const std::optional<double>& v = cells_[size_t(r - 1) * size_t(columns_) + size_t(c - 1)])
          out += rt::Format(*v, "##0.00000000000").toLatin1();
        out += ',';
      }
      out += "\r\n";
    }
    return out;
  }
  // The smallest and largest diameter above 0 in the diameter columns 1, 4, 7, 10, ... up to `last`.
  std::pair<std::optional<float>, std::optional<float>> diameters(int last) const {
    std::optional<float> lo, hi;
    // Steps of 3 visit the first column of each trio, the diameter. The test for above 0 passes
    // over the zeros that stand for a missing curve; with nothing left both results are empty.
    for (int c = 1; c <= last && c <= columns_; c += 3)
      for (int r = 1; r <= kRows; ++r)
        if (const std::optional<double>& v = cells_[size_t(r - 1) * size_t(columns_) + size_t(c - 1)]; v && *v > 0) {
          const float d = float(*v);
          if (!lo || d < *lo) lo = d;
          if (!hi || d > *hi) hi = d;
        }
    return {lo, hi};
  }

 private:
  int columns_ = 0;
  std::vector<std::optional<double>> cells_;
};

bool Present(const QVariant& v) { return !v.isNull(); }

// Present and above 0.
bool Positive(const db::RecordSet& rs, const char* field) {
  const QVariant v = rs.field(QString::fromLatin1(field));
  // The presence test has to come first, as Number raises on Null.
  return Present(v) && Number(v) > 0;
}

float Single(const db::RecordSet& rs, const char* field) {
  return sample::Sng(Number(rs.field(QString::fromLatin1(field))));
}

QByteArray PercentileText(const std::array<double, 11>& sizes) {
  const char* const labels[] = {"10%", "16%", "50%", "84%", "90%"};
  QByteArray out = rt::PrintLine().item("percent").zone().item("diameter").text().toLatin1() + "\r\n";
  // Uses elements 1 to 5; element 0 is not written.
  for (int k = 1; k <= 5; ++k)
    out += rt::PrintLine().item(labels[k - 1]).zone().item(rt::Format(sizes[size_t(k)], "0.0000")).text().toLatin1() +
           "\r\n";
  return out;
}

void WriteWhole(const QString& path, const QByteArray& text) {
  DataFileWriter f;
  f.open(path);
  f.write(text);
  // Reached only if the write did not throw.
  f.commit();
}

}  // namespace

void write_psd_graph(RunPlotState& s, const RunPlotPanel& p) {
  PlotProcedure run(s.abort, QStringLiteral("write_psd_graph"), QStringLiteral("Graph Error"),
                    {{db::ErrNoCurrentRecord, QStringLiteral("there is no record in the query")}});
  const auto step = [&](const std::function<void()>& statement) { return run.step(statement); };
  db::RecordSet& rs = s.DataTitle;
  PsdArrays& a = s.psd;

  // 1. and 2.
  step([&] { s.plot_type = 3; });
  step([&] { rs.moveLast(); });
  step([&] { s.record_count = rt::CInt(rs.recordCount()); });
  // Without records the procedure ends here and writes no file.
  if (run.ended() || s.record_count < 1) return;

  // 3.
  PsdTable table;
  step([&] {
    try {
      count_selected_records(s, p.recordSelected);
    } catch (const rt::RuntimeError& e) {
      // A record list shorter than the records is read no further than its end.
      if (e.number() == 381) rt::Raise(rt::ErrSubscript);
      throw;
    }
  });
  // Four curves of three columns (diameter, density, cumulative) for each selected record: 2
  // records need 24.
  step([&] { table.create(rt::CInt(12.0 * s.selected_count)); });
  // b is the first table column of the current record and moves on by 12 only after a selected
  // one; i counts all records. After the loop b - 1 is therefore the last column filled: 24 after
  // two selected records.
  int16_t b = 1;
  int16_t i = 0;
  step([&] { rs.moveFirst(); });

  const PsdOptions options{p.option, p.cutTail, !p.logXAxis, p.histogram, p.binWidth, p.perBin};
  const bool weight = p.option == kBasisWeight;
  const auto ticked = [&](int k) { return p.curveTicked[size_t(k)]; };

  // The materials of every record are read on one connection.
  std::unique_ptr<db::Connection> materials;
  // Opened when the first selected record needs it. A failed open leaves the pointer empty, so the
  // next selected record tries again.
  const auto materialsDatabase = [&]() -> db::Connection* {
    if (!materials) {
      try {
        materials = std::make_unique<db::Connection>(gDatabasePath, db::Connection::ReadOnly);
      } catch (const rt::RuntimeError&) {
        return nullptr;  // each record's own look-up reports it
      }
    }
    return materials.get();
  };

  // 4.
  while (!run.ended() && i < s.record_count) {
    bool selected = false;
    step([&] { selected = RecordSelected(p, i); });
    if (selected) {
      // Read anew for each record but shared by its four curves, so a limit that calculation_psd
      // replaces for one curve also holds for the later ones.
      ModelParameters limits = calculation_parameters(s, materialsDatabase());
      if (run.ended()) break;
      PsdDistribution dist;
      // Zeros on the points of the last curve, whatever it was, stand for a missing curve.
      const auto zeros = [&] {
        // The count of the previous curve decides how many rows of zeros the missing one gets.
        for (int j = 1; j <= a.psd_points; ++j) {
          a.psd_size(j) = 0;
          a.psd_density(j) = 0;
          a.psd_cumulative(j) = 0;
        }
      };
      const auto copy = [&](int column) {
        // Rows beyond the curve's points are not touched and stay empty.
        for (int j = 1; j <= a.psd_points; ++j) {
          table(column, j) = double(a.psd_size(j));
          table(column + 1, j) = a.psd_density(j);
          table(column + 2, j) = a.psd_cumulative(j);
        }
      };
      // 4.1 to 4.3: the unimodal curve.
      bool unimodal = false;
      // If this fails and Retry is answered, unimodal is still false and the record gets zeros.
      step([&] { unimodal = Positive(rs, "PSM") && Positive(rs, "PSW"); });
      if (unimodal) {
        step([&] { dist.size_median = Single(rs, "PSM"); });
        step([&] { dist.size_width = Single(rs, "PSW"); });
        dist.psd_type = 1;
        // It reports through a runner of its own that shares only the abort flag: Ignore there
        // ends just that curve, while Abort ends this procedure too.
        calculation_psd(a, dist, limits, options, s.abort);
      } else {
        step(zeros);
      }
      // Kept now because the bimodal curves below change psd_points; the exchange of trios needs
      // both counts.
      const int pts1 = a.psd_points;
      step([&] { copy(b); });
      // 4.4 to 4.6: the bimodal curve and its modes.
      int pts2 = 0;
      for (int16_t type = 2; type <= 4 && !run.ended(); ++type) {
        bool bimodal = false;
        step([&] {
          // PSW_2 is the only width tested, as it serves both modes.
          bimodal = Positive(rs, "PSM_1") && Positive(rs, "PSM_2") && Positive(rs, "PSW_2") && Positive(rs, "Cont_2");
        });
        if (bimodal) {
          step([&] { dist.mode1_size = Single(rs, "PSM_1"); });
          step([&] { dist.mode2_size = Single(rs, "PSM_2"); });
          step([&] { dist.mode1_width = Single(rs, "PSW_2"); });
          step([&] { dist.mode2_share = Single(rs, "Cont_2"); });
          step([&] { dist.mode2_width = dist.mode1_width; });
          // On the weight basis the extra phase's share is the second mode's content.
          step([&] {
            const QVariant extra = rs.field(QStringLiteral("wtf extra"));
            // An extra content of 5 in a total of 50 gives a share of 0.1 in place of the stored
            // one. The test for above 0 keeps the stored share when there is no extra phase.
            if (Present(extra) && Number(extra) > 0 && weight)
              dist.mode2_share = sample::Sng(sample::Div(Number(extra), Number(rs.field(QStringLiteral("wtf")))));
          });
          dist.psd_type = type;
          calculation_psd(a, dist, limits, options, s.abort);
        } else {
          step(zeros);
        }
        if (type == 2) pts2 = a.psd_points;
        // Types 2, 3 and 4 go to columns b + 3, b + 6 and b + 9, behind the unimodal trio at b.
        step([&] { copy(b + 3 * (type - 1)); });
      }
      if (run.ended()) break;
      // 4.7: the analysis's choice shows the bimodal curve in the first trio.
      step([&] {
        const QVariant choice = rs.field(QStringLiteral("VN20"));
        if (!Present(choice) || Number(choice) != 1 || !(ticked(kPsd) || ticked(kCumulative))) return;
        // Clearing comes first because the curves may differ in length: with 250 unimodal and 200
        // bimodal points, rows 201 to 250 would otherwise keep unimodal values below the copied
        // ones.
        for (int j = 1; j <= pts1; ++j)
          for (int k = 0; k < 3; ++k) table(b + k, j).reset();
        for (int j = 1; j <= pts2; ++j)
          for (int k = 0; k < 3; ++k) table(b + k, j) = table(b + 3 + k, j);
      });
      // 4.8 and 4.9.
      step([&] { b = rt::CInt(double(b) + 12); });
      // The percentiles describe a single distribution, so they are read only when one record is
      // selected; otherwise the sizes already held in the state are what the file gets.
      if (s.selected_count == 1) {
        const bool first = ticked(kPsd) || ticked(kCumulative) || ticked(kUnimodal) || ticked(kUnimodalCumulative);
        for (int k = 1; k <= 5; ++k)
          step([&] {
            // Fields E5 to E9 if one of the four boxes for the whole distribution is ticked, else
            // E10 to E14.
            const QString field = QStringLiteral("E") + QString::number((first ? 4 : 9) + k);
            s.psd_files.percentile_sizes[size_t(k)] = Number(rs.field(field));
          });
      }
    }
    // The counter and the record set advance together for unselected records too; otherwise the
    // selection would be read for the wrong record.
    step([&] { i = rt::CInt(double(i) + 1); });
    step([&] { rs.moveNext(); });
  }
  if (run.ended()) return;

  // 5. to 7.
  step([&] { WriteWhole(paths::DataFile(QStringLiteral("qcum.dat")), PercentileText(s.psd_files.percentile_sizes)); });
  step([&] {
    // The cut at b - 1 keeps to the columns of the records gone through.
    WriteWhole(paths::DataFile(QStringLiteral("qpsd.dat")), table.text(b - 1));
    // The plot's X range: what this file holds, kept only once it is written.
    std::tie(s.psd_files.smallest_diameter, s.psd_files.largest_diameter) = table.diameters(b - 1);
  });
  // Leaves the record set on its first record for whoever reads it next.
  step([&] { rs.moveFirst(); });
}

}  // namespace plots
