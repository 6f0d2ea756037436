/*
 * Builds the comma-separated table behind the attenuation graph in memory, then writes it in one
 * go. write_att_graph walks DataTitle and fills seven columns for each selected record: measured
 * frequencies, attenuation and error first, then theory frequencies and up to three computed
 * spectra. The theory's inputs and state live outside the record loop and carry frequencies, unit
 * factors and spectra between the routines, so each result has to be copied into the table before
 * the next calculation replaces it. Database reads and table writes run inside proc.step, which
 * takes their faults.
 */
#include "plots/AttenuationFile.h"

#include <cmath>
#include <vector>

#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "plots/overlay/OverlayChecks.h"

namespace plots {

using namespace checked;

namespace {

constexpr int kRows = 25;  // the table's rows; only the first 21 reach the file
constexpr int kFileRows = 21;
constexpr int kMeasured = 18;  // attenuation fields A1..A18, N1..N18
constexpr int kBlock = 7;

// Empty and Missing both print as nothing before the comma, but they differ on the way: the unit
// conversion turns Empty into the number 0, while Missing is set after it and so survives to the
// file.
struct Cell {
  enum Kind { Empty, Number, Missing } kind = Empty;
  double value = 0;
};

class Table {
 public:
  explicit Table(int columns) : columns_(columns), cells_(size_t(columns) * kRows) {}
  Cell& at(int column, int row) {
    // Columns and rows count from 1 and are stored column by column: column 2, row 3 is element 25
    // + 2 = 27. Anything outside raises the subscript error instead of touching another column's
    // cells.
    if (column < 1 || column > columns_ || row < 1 || row > kRows) rt::Raise(rt::ErrSubscript);
    return cells_[size_t(column - 1) * kRows + size_t(row - 1)];
  }
  void set(int column, int row, double v) { at(column, row) = Cell{Cell::Number, v}; }

 private:
  int columns_;
  std::vector<Cell> cells_;
};

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

void write_att_graph(RunPlotState& s, const RunPlotPanel& panel, const AttParameters& calculation_parameters) {
  PlotProcedure proc(s.abort, "write_att_graph", "Graph Error", {{3021, "There is no record in the query"}});
  db::RecordSet& rs = s.DataTitle;
  // The theory's variables, shared by the records of one file.
  OverlayInputs p;
  OverlayState th;
  Overlay o{p, th, s.abort};

  // The records.
  int16_t record_count = 0;
  s.plot_type = 1;
  if (!proc.step([&] { rs.moveLast(); }) && proc.ended()) return;
  record_count = int16_t(rs.recordCount());
  s.record_count = record_count;
  if (record_count < 1) return;

  // A block of seven columns per selected record.
  proc.step([&] { count_selected_records(s, panel.recordSelected); });
  if (proc.ended()) return;
  // The table is sized from the count just made; with no record selected it has no columns, b
  // stays 1 and the file becomes 21 empty lines.
  Table cells(kBlock * s.selected_count);
  int b = 1;
  proc.step([&] { rs.moveFirst(); });

  const auto field = [&](const QString& name) { return rs.field(name); };
  // A field's value, or none when it is Null (or when reading it failed).
  const auto value = [&](const QString& name, double& out) {
    bool there = false;
    proc.step([&] {
      const QVariant v = field(name);
      there = !IsNull(v);
      if (there) out = Number(v);
    });
    return there;
  };

  for (int i = 0; i < record_count && !proc.ended(); ++i) {
    const bool selected = i < int(panel.recordSelected.size()) && panel.recordSelected[size_t(i)];
    if (selected) {
      // The record's model parameters.
      bool computable = false;
      if (calculation_parameters) proc.step([&] { computable = calculation_parameters(s, p); });
      if (proc.ended()) return;

      // Measured frequencies, evenly spaced in the logarithm.
      int measured = 0;
      double fHigh = 0, fLow = 0, nExp = 0;
      const bool hasHigh = value("F_High", fHigh), hasLow = value("F_Low", fLow), hasN = value("N_exp", nExp);
      // The logarithms need positive limits and the division needs N_exp above 1. With F_Low 1,
      // F_High 100 and N_exp 3 the step is ln(100) / 2, about 2.303, which gives 1, 10 and 100.
      if (hasHigh && hasLow && hasN && fHigh > 0 && fLow > 0 && nExp > 1) {
        float step = 0;
        int n = 0;
        proc.step([&] {
          step = Sng((Log(fHigh) - Log(fLow)) / (nExp - 1));
          n = rt::CInt(nExp);
        });
        for (int k = 1; k <= n && !proc.ended(); ++k) {
          proc.step([&] {
            // Past the theory's arrays there is no frequency to keep.
            if (k > kTheoryPoints) rt::Raise(rt::ErrSubscript);
            const double f = Exp(Log(fLow) + (k - 1) * double(step));
            // The table write comes first: past row 25 it raises, so measured counts only
            // frequencies that reached both the table and freq_list.
            cells.set(b, k, f);
            th.freq_list[size_t(k)] = Sng(f);
            measured = k;
          });
        }
      }

      // Factors at the measured frequencies.
      calculation_units(o, panel.option);

      // The measured attenuation and its error, converted.
      for (int column = 1; column <= 2; ++column) {
        const QString stem = column == 1 ? "A" : "N";
        for (int k = 1; k <= kMeasured; ++k) {
          double v = 0;
          if (value(stem + QString::number(k), v)) proc.step([&] { cells.set(b + column, k, v); });
        }
        for (int k = 1; k <= kMeasured; ++k) {
          proc.step([&] {
            Cell& c = cells.at(b + column, k);
            // An absent field becomes 0 here. For an attenuation the check below then blanks it as
            // under 0.001; an absent error stays and prints as 000.000.
            c = Cell{Cell::Number, (c.kind == Cell::Number ? c.value : 0) * th.units_factor[size_t(k)]};
          });
        }
      }

      // Validity of the converted attenuation.
      for (int k = 1; k <= kMeasured; ++k) {
        proc.step([&] {
          Cell& a = cells.at(b + 1, k);
          const Cell& e = cells.at(b + 2, k);
          // The limits apply to converted values, so this has to follow the conversion. A negative
          // error rules out the attenuation beside it, though the error itself is still printed.
          if (e.kind == Cell::Number && e.value < 0) a.kind = Cell::Missing;
          if (a.kind == Cell::Number && a.value < 0.001) a.kind = Cell::Missing;
          if (a.kind == Cell::Number && a.value > 10000) a.kind = Cell::Missing;
        });
      }
      if (proc.ended()) return;

      // The theory's frequencies: its own grid over the analysed range, else the
      // measured ones alone.
      p.plot_type = 1;
      if (p.f_max > p.f_min) {
        // The grid replaces the measured frequencies in freq_list, so the measured columns must be
        // converted before this point; with a volume fraction above 0 the factors are then
        // computed again for the theory columns.
        calculation_frequencies(o);
        th.freq_count = kTheoryPoints;
      } else {
        th.freq_count = int16_t(measured);
      }
      if (s.abort.requested) return;
      for (int k = 1; k <= th.freq_count; ++k) proc.step([&] { cells.set(b + 3, k, th.freq_list[size_t(k)]); });
      if (p.vol_fraction > 0) calculation_units(o, panel.option);

      // The three theoretical spectra.
      const auto copy = [&](int column) {
        for (int k = 1; k <= th.freq_count; ++k)
          proc.step([&] { cells.set(b + column, k, double(th.theory_att[size_t(k)]) * th.units_factor[size_t(k)]); });
      };
      const bool dispersed = computable && th.freq_count > 0 && p.vol_fraction > 0.001f;
      double psmm = 0, psm = 0, psw = 0;
      if (dispersed && value("PSMM", psmm) && psmm > 0) {
        p.mono_size = float(psmm);
        calculation_att_spe_mono(o);
        if (s.abort.requested) return;
        copy(4);
      }
      if (dispersed && value("PSM", psm) && value("PSW", psw) && psm > 0 && psw > 0) {
        p.size_median = float(psm);
        p.size_width = float(psw);
        proc.step([&] { p.shell_coefficient = Sng(Number(field("Shell"))); });
        p.psd_type = 1;
        calculation_att_spe(o);
        if (s.abort.requested) return;
        copy(5);
      }
      double m1 = 0, m2 = 0, w2 = 0, c2 = 0, shellBi = 0;
      if (dispersed && value("PSM_1", m1) && value("PSM_2", m2) && value("PSW_2", w2) && value("Cont_2", c2) &&
          m1 > 0 && m2 > 0 && w2 > 0 && c2 > 0 && value("SHELLBi", shellBi)) {
        p.mode1_size = float(m1);
        p.mode2_size = float(m2);
        p.mode1_width = float(w2);
        // PSW_2 serves as the width of both modes. Cont_2 gives the share of the second mode only
        // while mixture_flag is 0; otherwise mode2_share keeps the value it already had.
        if (p.mixture_flag == 0) p.mode2_share = float(c2);
        p.mode2_width = p.mode1_width;
        p.shell_coefficient = float(shellBi);
        p.psd_type = 2;
        calculation_att_spe(o);
        if (s.abort.requested) return;
        copy(6);
      }
      b += kBlock;
    }
    proc.step([&] { rs.moveNext(); });
  }
  if (s.abort.requested) return;

  // The file: 21 lines, every cell followed by a comma.
  proc.step([&] {
    rt::SeqWriter out(paths::DataFile(QStringLiteral("Qatt.dat")));
    for (int r = 1; r <= kFileRows; ++r) {
      QString line;
      // b now stands one past the last filled block: two selected records leave it at 15, so
      // columns 1 to 14 are printed.
      for (int c = 1; c < b; ++c) {
        const Cell& cell = cells.at(c, r);
        if (cell.kind == Cell::Number) line += rt::Format(cell.value, "000.000");
        line += ',';
      }
      out.print(line);
    }
    out.close();
  });
  proc.step([&] { rs.moveFirst(); });
}

}  // namespace plots
