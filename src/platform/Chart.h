#pragma once
// The chart control of the program's graphs, over Qt Charts. It is a model first: data
// sets of points, each point with a value, an x position and a point flag (1: treated as
// missing and left out of the curve), per-set legends, colours and styles, titles and
// codes. Nothing is drawn until a draw is asked for; whatever a caller does not give stays
// as the chart holds it, and changing a count keeps the values whose indices remain.
//
// Codes (the chart's own): graph kind 6 shows the points alone, kind 2 each point as a bar
// standing on zero (the x axis then names the bars by their point labels), any other kind
// lines through the points; overlay kind 2 draws the overlay values as a line on a
// right-hand axis of its own, any other leaves it out. Colour codes index the 16-colour
// table; style codes choose the pen (see penStyleOf in Chart.cpp).
//
// Axes that fit the data run over round numbers (niceAxis below); a logarithmic x axis
// leaves out the points at or below zero. The legend, an entry a set that draws a point,
// stands right of the plot in as many columns as its entries need.
#include <QColor>
#include <QLineF>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class QAbstractSeries;
class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsPathItem;
class QGraphicsSimpleTextItem;
class QXYSeries;

namespace ui {

// An axis on round numbers: its limits, the spacing of its ticks and the ticks themselves.
// Linear: ticks every `step` (1, 2 or 5 x 10^n). Logarithmic: `step` is the factor
// between labelled decades (10: every decade) and the ticks hold 1, 2 and 5 of every
// decade where there is room for them.
struct NiceAxis {
  double min = 0;
  double max = 1;
  double step = 0.2;
  bool log = false;
  std::vector<double> ticks;
};

// The axis over data from lo to hi, with at most maxTicks ticks. Linear: from lo rounded
// down to a step (so never below zero for data that are not negative) to hi rounded up; a
// series that hardly varies is centred in a range whose labels need no more than four
// digits. Logarithmic: from the 1-2-5 value at or below lo to the one at or above hi, or
// from decade to decade when 2 and 5 find no room (lo must be above zero). Without data
// (lo > hi) the axis runs from 0 to 1 (1 to 10 for log).
NiceAxis niceAxis(double lo, double hi, bool log, int maxTicks);
// The ticks between limits a caller fixed; the limits stay as given.
NiceAxis fixedAxis(double min, double max, bool log, int maxTicks);
// A tick's label, to the axis's precision: 0.5, 1490, 1.002e-4 (a common exponent below
// 0.001 and from a million); log ticks as 0.02 or 500, exponents only outside 0.001..1000.
QString tickLabel(double value, const NiceAxis& axis);
// A piece of a curve thinned to what `columns` pixel columns over x0..x1 can show: in each
// column its first and last points and those of its lowest and highest value, in their order.
// A piece with no more than four points a column stays as it is.
QList<QPointF> thinPerColumn(const QList<QPointF>& piece, double x0, double x1, int columns);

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
  // The current point's error: a bar from value - e to value + e is drawn through it; a
  // negative or non-finite error draws none. Does not advance the point.
  void setErrorData(double e);
  // The current point's overlay value and overlay flag (the overlay is one value a point).
  void setOverlayData(double value);
  void setOverlayFlag(int flag);

  // The current set's legend text, colour code (16-colour table) and style code.
  void setLegendText(const QString& text);
  QString LegendText(int set) const;
  void setColorData(int code);
  void setPatternData(int code);
  // The y axis the current set is drawn against: 1 the left, 2 the right-hand one (which the
  // overlay shares, titled by the right title). Bars stand on the left axis.
  void setSetAxis(int axis);
  int SetAxis(int set) const;
  // The right-hand axis shown even when nothing is drawn against it.
  void setRightAxis(bool on) { rightAxis_ = on; }
  // The most ticks an axis carries, 2 to 11 (11 unless set); fewer where room is short.
  void setMaxTicks(int n);
  int MaxTicks() const { return maxTicks_; }

  void setBottomTitle(const QString& text) { bottomTitle_ = text; }
  const QString& BottomTitle() const { return bottomTitle_; }
  void setLeftTitle(const QString& text) { leftTitle_ = text; }
  const QString& LeftTitle() const { return leftTitle_; }
  // Fixed limits of the x axis; without both the axis fits the points drawn.
  void setXAxisMin(double v) { xMin_ = v; }
  void setXAxisMax(double v) { xMax_ = v; }
  void clearXAxisLimits() { xMin_.reset(), xMax_.reset(); }
  // Fixed limits of the y axis; without both the axis fits the points drawn.
  void setYAxisMin(double v) { yMin_ = v; }
  void setYAxisMax(double v) { yMax_ = v; }
  // A logarithmic x axis (1-2-5 ticks of every decade); off, the axis is linear.
  void setXAxisLog(bool on) { xLog_ = on; }
  // At most this many ticks on the x axis; 0 leaves it to the room the labels need.
  void setXTicks(int count) { xTicks_ = std::max(0, count); }
  int XTicks() const { return xTicks_; }
  bool XAxisLog() const { return xLog_; }
  // The label of point `point` (1-based) on the x axis of a bar chart; without one the
  // bar is named by its x position.
  void setPointLabel(int point, const QString& text);
  // Every point's label text at once (point 1 first); a bound chart names its records so.
  void setPointLabels(std::vector<QString> texts) { pointLabels_ = std::move(texts); }
  // The x axis of a line or points chart named by the point labels (one a whole x
  // position, as many as stand clear of one another) rather than by numbers.
  void setPointLabelAxis(bool on) { pointLabelAxis_ = on; }
  // The least height, in pixels, at which the axes' ticks and titles stand whole.
  int readableHeight() const;
  QString PointLabel(int point) const {
    return point >= 1 && size_t(point) <= pointLabels_.size() ? pointLabels_[size_t(point - 1)] : QString();
  }
  // Every point of set `set` at once, point i at x position i: a value, or none for a point
  // flagged missing. As many values as the chart has points, or the call is refused.
  void setSetValues(int set, const std::vector<std::optional<float>>& values);
  // Draws at most the lowest, highest, first and last point of a pixel column (off at the
  // start); the sets keep every point.
  void setThinning(bool on) { thin_ = on; }
  bool Thinning() const { return thin_; }
  // Raises pointClicked for a left click on a drawn point (off at the start).
  void setPointClicks(bool on);
  // The set and point (1-based) drawn nearest a pixel of the chart, within a few pixels.
  std::optional<std::pair<int, int>> pointAt(const QPoint& pixel) const;
  // The title of the overlay's right-hand axis.
  void setRightTitle(const QString& text) { rightTitle_ = text; }
  const QString& RightTitle() const { return rightTitle_; }
  void setGraphType(int kind) { graphType_ = kind; }
  // Points alone drawn as squares, one a pixel of the chart, which cost a fraction of
  // circles to paint: for charts of thousands of points redrawn at every new one. The
  // drawn pieces (drawnPieces) still hold every point.
  void setSquareMarkers(bool on) { squareMarkers_ = on; }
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
  int LabelInterval() const { return labelInterval_; }

  // The set (1-based) drawn above all the others and the overlay, kept across draws and
  // data resets; 0 for none. Otherwise the sets lie in their order, set 1 lowest, the
  // overlay above them. A set beyond the count takes effect once it exists; below 0 is
  // refused.
  void setTopSet(int set);
  int TopSet() const { return topSet_; }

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
  // The right-hand axis's range, and whether the last draw showed it.
  QPointF y2Range() const;
  bool rightAxisShown() const { return rightShown_; }
  // The ticks of the x axis as the last layout put them.
  std::vector<double> xTicks() const { return shownX_.ticks; }
  // The error bars of set `set` as the last draw put them, in the data's units: from
  // (x, value - e) to (x, value + e).
  QList<QLineF> drawnErrorBars(int set) const;
  // Where the last draw put each legend entry (swatch and text), in the chart's pixels.
  QList<QRect> legendBoxes() const;
  QChart* chart() const { return chart_; }

 signals:
  void pointClicked(int set, int point);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Point {
    double value = 0;
    std::optional<double> x;
    int flag = 0;
    std::optional<double> error;
  };
  struct Set {
    std::vector<Point> points;
    QString legend;
    std::optional<int> colour;
    std::optional<int> style;
    int axis = 1;
  };
  struct Overlay {
    double value = 0;
    int flag = 0;
  };
  struct Span {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void widen(double v) { lo = std::min(lo, v), hi = std::max(hi, v); }
  };
  struct LegendEntry {
    QString text;
    QColor colour;
    std::optional<Qt::PenStyle> line;  // the pen of a line chart's set; none for points and bars
  };
  Point& current();
  void afterValue();
  QXYSeries* takeSeries(bool scatter, size_t& lineUsed, size_t& scatterUsed, bool right);
  void layoutErrorBars();
  QAreaSeries* takeBars(size_t& used);
  QFont smallFont() const;
  void stack(const std::vector<std::vector<QAbstractSeries*>>& bySet, const std::vector<QAbstractSeries*>& overlay);
  void settle();
  void layoutAxes();
  void layoutLegend();
  void thinDrawnSets();

  std::vector<Set> sets_;
  std::vector<Overlay> overlay_;
  int numPoints_ = 0;
  int thisSet_ = 1;
  int thisPoint_ = 1;
  bool autoInc_ = true;
  QString bottomTitle_, leftTitle_;
  std::optional<double> xMin_, xMax_, yMin_, yMax_;
  bool xLog_ = false;
  int xTicks_ = 0;
  bool squareMarkers_ = false;
  std::vector<QString> pointLabels_;
  QString rightTitle_;
  int graphType_ = 16;
  int graphStyle_ = 0;
  int display_[2] = {0, 0};
  int overlayType_ = 0;
  int chartOption_ = 0;
  QString imageFile_;
  QString editorCaption_;
  int labelInterval_ = 1;
  int topSet_ = 0;
  int draws_ = 0;
  bool rightAxis_ = false;
  int maxTicks_ = 11;
  bool thin_ = false;
  bool pointClicks_ = false;
  bool pointLabelAxis_ = false;
  std::vector<std::pair<double, QString>> pointNames_;

  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QCategoryAxis* axisX_ = nullptr;
  QCategoryAxis* axisY_ = nullptr;
  QCategoryAxis* axisY2_ = nullptr;
  // Series kept between draws and reused, so a redraw does not rebuild the scene.
  std::vector<QXYSeries*> lines_;
  std::vector<QXYSeries*> scatters_;
  std::vector<QAreaSeries*> bars_;
  std::vector<QXYSeries*> overlays_;
  // What the last draw gave, in the data's own units; the axes and the legend are laid
  // out from it again when the chart changes size.
  std::vector<QList<QList<QPointF>>> drawnSets_;
  QList<QList<QPointF>> drawnOverlay_;
  // overlayData_ spans what stands on the right-hand axis: the overlay and the sets of axis 2.
  Span xData_, yData_, overlayData_;
  bool drawnLog_ = false;
  bool drawnBars_ = false;
  bool overlayShown_ = false;
  bool rightShown_ = false;
  std::vector<QList<QLineF>> drawnErrors_;
  // The series each set's error bars are placed by, and the paths that draw them.
  std::vector<QXYSeries*> errorSeries_;
  std::vector<QGraphicsPathItem*> errorPaths_;
  std::vector<QColor> errorColours_;
  std::vector<std::pair<double, QString>> barNames_;
  std::vector<LegendEntry> legend_;
  NiceAxis shownX_, shownY_, shownY2_;
  int legendWidth_ = 0;
  std::vector<QGraphicsPathItem*> swatches_;
  std::vector<QGraphicsSimpleTextItem*> legendTexts_;
};

}  // namespace ui
