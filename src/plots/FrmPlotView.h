#pragma once
// The program's own plot window: what a plot script and its data files would show in the
// outside plotter, drawn with the chart control. PLOT shows it when no plotter takes the
// script; each plot replaces the one before.
#include <QString>

#include "platform/Form.h"
#include "plots/FrmPlotViewData.h"

class QLabel;
class QTableWidget;

namespace ui {
class Chart;
}

class FrmPlotView : public ui::Form {
  Q_OBJECT
 public:
  FrmPlotView();
  ~FrmPlotView() override;

  // Reads the script and the files it names and draws them, the script's name as caption.
  // A file that is missing or a column beyond its file: the message, and nothing is drawn
  // (false).
  bool showPlot(const QString& scriptPath);

  ui::Chart* chtPlot() const;
  QLabel* lblTitle() const;
  QLabel* lblSubtitle() const;
  QTableWidget* grdPercentiles() const;
  // What the last plot read.
  const plots::PlotDescription& plot() const { return plot_; }

 private:
  void draw();
  void clearPlot();

  plots::PlotDescription plot_;
};
