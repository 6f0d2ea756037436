#pragma once
// The chart control of the program's graphs, over Qt Charts. It is a model first: data
// sets of points, each point with a value, an x position and a point flag (1: treated as
// missing and left out of the curve), per-set legends, colours and styles, titles and
// codes. Nothing is drawn until a draw is asked for; whatever a caller does not give stays
// as the chart holds it, and changing a count keeps the values whose indices remain.
//
// Codes (the chart's own): graph kind 6 shows the points alone, any other kind lines
// through them; overlay kind 2 draws the overlay values as a line on a right-hand axis of
// its own, any other leaves it out. Colour codes index the 16-colour table; style codes
// choose the pen (see penStyleOf in Chart.cpp).
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QValueAxis;
class QXYSeries;

namespace ui {

class Chart : public QWidget {
  Q_OBJECT
 public:
  explicit Chart(QWidget* parent = nullptr);
  ~Chart() override;

  // Counts of sets and of points per set; a negative count is refused (invalid property).
  int NumSets() const { return int(sets_.size()); }
  void setNumSets(int n);
  int NumPoints() const { return numPoints_; }
  void setNumPoints(int n);
  // The current set and point, 1-based; selecting outside the counts is refused.
  int ThisSet() const { return thisSet_; }
  void setThisSet(int set);
  int ThisPoint() const { return thisPoint_; }
  void setThisPoint(int point);
  // Automatic advance of the current point after each value: 0 off (as the grid graphs
  // use it), 1 on.
  void setAutoInc(int on) { autoInc_ = on != 0; }

  // The current point's value, x position and point flag.
  void setGraphData(double value);
  double GraphData() const;
  void setXPosData(double x);
  void setPointFlag(int flag);
  // The current point's overlay value and overlay flag (the overlay is one value a point).
  void setOverlayData(double value);
  void setOverlayFlag(int flag);

  // The current set's legend text, colour code (16-colour table) and style code.
  void setLegendText(const QString& text);
  QString LegendText(int set) const;
  void setColorData(int code);
  void setPatternData(int code);

  void setBottomTitle(const QString& text) { bottomTitle_ = text; }
  const QString& BottomTitle() const { return bottomTitle_; }
  void setLeftTitle(const QString& text) { leftTitle_ = text; }
  const QString& LeftTitle() const { return leftTitle_; }
  // Fixed limits of the x axis; without both the axis fits the points drawn.
  void setXAxisMin(double v) { xMin_ = v; }
  void setXAxisMax(double v) { xMax_ = v; }
  // Fixed limits of the y axis; without both the axis fits the points drawn.
  void setYAxisMin(double v) { yMin_ = v; }
  void setYAxisMax(double v) { yMax_ = v; }
  // The title of the overlay's right-hand axis.
  void setRightTitle(const QString& text) { rightTitle_ = text; }
  const QString& RightTitle() const { return rightTitle_; }
  void setGraphType(int kind) { graphType_ = kind; }
  int GraphType() const { return graphType_; }
  void setGraphStyle(int style) { graphStyle_ = style; }
  int GraphStyle() const { return graphStyle_; }
  // Two display codes, kept for the callers that give them.
  void setDisplayCode(int which, int code);
  int DisplayCode(int which) const;
  void setOverlayType(int kind) { overlayType_ = kind; }
  int OverlayType() const { return overlayType_; }
  // A chart-wide option the callers set; it has no visible effect here.
  void setChartOption(int v) { chartOption_ = v; }
  int ChartOption() const { return chartOption_; }
  // Base name of the image files (DrawMode 6), without extension.
  void setImageFile(const QString& baseName) { imageFile_ = baseName; }

  // The modal data editor: its caption, and opening it on the sets' values (the operator may
  // change values and both counts, which the chart takes over when the editor closes).
  void setDataEditorCaption(const QString& text) { editorCaption_ = text; }
  const QString& DataEditorCaption() const { return editorCaption_; }
  void openDataEditor();
  // Every how many points the point axis carries a label.
  void setLabelInterval(int every) { labelInterval_ = every; }
  void setXAxisLog(bool on) { xLog_ = on; }
  int LabelInterval() const { return labelInterval_; }

  // Every value, x position, flag, overlay and legend back to none; counts stay.
  void DataReset();
  // 2 and 3: draw now; 4: copy the drawing to the clipboard; 6: write the image files.
  void setDrawMode(int mode);
  void draw();
  int draws() const { return draws_; }
  // Writes <baseName>.png and <baseName>.svg at the chart's size; false when either fails.
  bool writeImageFiles(const QString& baseName);

  // By explicit index, for callers that re-flag drawn points; an index beyond the counts
  // grows them. Unset points read value 0 and flag 0.
  void setPointFlag(int set, int point, int flag);
  int pointFlag(int set, int point) const;
  double pointValue(int set, int point) const;
  double pointX(int set, int point) const;

  // What the last draw put on screen: the pieces of set `set`'s curve (one piece for
  // points alone), the overlay's pieces, and the axes' ranges.
  QList<QList<QPointF>> drawnPieces(int set) const;
  QList<QList<QPointF>> drawnOverlay() const;
  QPointF yRange() const;
  QPointF xRange() const;
  QChart* chart() const { return chart_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Point {
    double value = 0;
    std::optional<double> x;
    int flag = 0;
  };
  struct Set {
    std::vector<Point> points;
    QString legend;
    std::optional<int> colour;
    std::optional<int> style;
  };
  struct Overlay {
    double value = 0;
    int flag = 0;
  };
  Point& current();
  void afterValue();
  QXYSeries* takeSeries(bool scatter, size_t& lineUsed, size_t& scatterUsed);

  std::vector<Set> sets_;
  std::vector<Overlay> overlay_;
  int numPoints_ = 0;
  int thisSet_ = 1;
  int thisPoint_ = 1;
  bool autoInc_ = true;
  QString bottomTitle_, leftTitle_;
  std::optional<double> xMin_, xMax_, yMin_, yMax_;
  QString rightTitle_;
  int graphType_ = 16;
  int graphStyle_ = 0;
  int display_[2] = {0, 0};
  int overlayType_ = 0;
  int chartOption_ = 0;
  QString imageFile_;
  QString editorCaption_;
  int labelInterval_ = 1;
  bool xLog_ = false;
  int draws_ = 0;

  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QValueAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
  QValueAxis* axisY2_ = nullptr;
  // Series kept between draws and reused, so a redraw does not rebuild the scene.
  std::vector<QXYSeries*> lines_;
  std::vector<QXYSeries*> scatters_;
  std::vector<QXYSeries*> overlays_;
  std::vector<std::vector<QXYSeries*>> drawnSets_;
  std::vector<QXYSeries*> drawnOverlay_;
};

}  // namespace ui
