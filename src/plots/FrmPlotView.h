#pragma once
// The program's own plot window: what a plot script and its data files would show in the
// outside plotter, drawn with the chart control. PLOT shows it when no plotter takes the
// script; each plot replaces the one before.
#include <QString>
#include <vector>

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
  // As above, titled `graphName`; `fitX` lets the X axis fit the data alone, where the
  // script's fixed range is meant for the outside plotter. The window comes up restored,
  // in front and active, beside `beside` when there is room on its screen. `curveKinds`
  // names what each curve statement of the script draws (the script writer's list); the
  // legends then tell them apart.
  bool showPlot(const QString& scriptPath, const QString& graphName, bool fitX, const QWidget* beside,
                const std::vector<QString>& curveKinds = {});

  ui::Chart* chtPlot() const;
  QLabel* lblTitle() const;
  QLabel* lblSubtitle() const;
  QTableWidget* grdPercentiles() const;
  // What the last plot read.
  const plots::PlotDescription& plot() const { return plot_; }

 private:
  void draw(bool fitX);
  // The titles, the chart and the table across the window's width as it is now.
  void layoutToSize();
  void resizeEvent(QResizeEvent* event) override;
  void bringToFront(const QWidget* beside);
  void clearPlot();

  plots::PlotDescription plot_;
  std::vector<QString> kinds_;
};
