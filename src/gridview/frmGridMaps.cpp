// The grid window's map stage: the eight status maps redrawn from the arrays, the pictures
// and the window sized for the grid.
#include <algorithm>
#include <functional>
#include <vector>

#include <QLabel>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "gridview/GridMaps.h"
#include "gridview/frmGrid.h"
#include "platform/Palette.h"
#include "platform/Picture.h"
#include "reduction/CalculateArrays.h"
#include "state/reduction/ReductionParams.h"
#include "state/run/GridArrays.h"

namespace {

// Window height in twips before the maps, the raw-data browser and the status text add theirs. The
// browser's file holds the same number, and the two must stay equal.
constexpr int kBaseHeight = 6800;

// Both members are inclusive last indices. Frequencies count from 1 and rows from 0, so the
// defaults of 0 and -1 describe an empty map.
struct Bounds {
  int lastColumn = 0;
  int lastRow = -1;
};

Bounds BoundsOf(const Array2D<GridPoint>& a) {
  if (!a.dimensioned()) return {};
  return {a.ubound(1), a.ubound(2)};
}

// Takes the smaller limit in each direction: {20, 10} and {18, 12} share {18, 10}, so an index
// within the result exists in both arrays.
Bounds Shared(Bounds a, Bounds b) { return {std::min(a.lastColumn, b.lastColumn), std::min(a.lastRow, b.lastRow)}; }

}  // namespace

void frmGrid::PlotMaps(QStringList& shortMaps, QString& firstShortStep) {
  const QString procedure = QStringLiteral("PlotArrays");
  const Array2D<GridPoint>& level = SensorLevel;
  const Array2D<GridPoint>& loss = arrays.ColloidLoss;
  const Bounds levelBounds = BoundsOf(level);
  const Bounds lossBounds = BoundsOf(loss);
  // Maps 2 to 7 are drawn only when both arrays exist, even though some of their rules read just
  // one of them.
  const bool bothHeld = level.dimensioned() && loss.dimensioned();

  // The cell size follows the rows SensorLevel really holds, not ThisGrid.gnum.
  const gridmaps::MapSizing sizing = gridmaps::SizingFor(levelBounds.lastRow);
  gSubtask = QString::fromLatin1(gridmaps::Maps()[0].step);
  float snMin = 0;
  Step(objectName(), procedure, [&] { snMin = DataReductionParams(4); });
  // Maps 1 and 2 follow the raw grid, the others ThisGrid; none reads past an array's end.
  const Bounds grid{ThisGrid.fnum, ThisGrid.gnum};
  const Bounds residualBounds = loss.dimensioned() ? Shared(levelBounds, lossBounds) : Bounds{};
  const Bounds statusBounds = bothHeld ? Shared(grid, Shared(levelBounds, lossBounds)) : Bounds{};
  // With both arrays present, a ColloidLoss that ends at column 18 under a SensorLevel of 20 makes
  // this map short. An array without dimensions gives an empty map and no report.
  const bool residualShort = bothHeld && (residualBounds.lastColumn < levelBounds.lastColumn ||
                                          residualBounds.lastRow < levelBounds.lastRow);
  const bool statusShort =
      bothHeld && (statusBounds.lastColumn < grid.lastColumn || statusBounds.lastRow < grid.lastRow);

  using Rule = std::function<QColor(int, int)>;
  // The order must match gridmaps::Maps(), because the same index picks the name, legend, bounds
  // and rule. The rules capture local variables by reference, so the plans holding them must not
  // outlive this call.
  const Rule rules[8] = {
      [&](int f, int g) { return gridmaps::SNColour(level(f, g), snMin); },
      [&](int f, int g) { return gridmaps::ResidualColour(loss(f, g), level(f, g)); },
      [&](int f, int g) { return rt::QBColor(gridmaps::StatusColourNumber(loss(f, g).status)); },
      [&](int f, int g) { return gridmaps::VelocityStatusColour(loss(f, g), level(f, g)); },
      [&](int f, int g) { return rt::QBColor(gridmaps::MaskColourNumber(loss(f, g).flags)); },
      [&](int f, int g) { return rt::QBColor(gridmaps::MaskColourNumber(level(f, g).flags)); },
      [&](int f, int g) { return rt::QBColor(gridmaps::AttNoColourNumber(loss(f, g), level(f, g))); },
      [&](int f, int g) { return rt::QBColor(gridmaps::PulseColourNumber(loss(f, g), level(f, g))); },
  };
  // All eight plans are completed before anything is drawn, since the common picture height
  // depends on the tallest of them.
  std::vector<gridmaps::MapPlan> plans(8);
  for (int i = 0; i < 8; ++i) {
    const gridmaps::MapInfo& info = gridmaps::Maps()[size_t(i)];
    gridmaps::MapPlan& plan = plans[size_t(i)];
    plan.title = QString::fromLatin1(info.title);
    plan.titleOneLineDown = info.titleOneLineDown;
    const Bounds b = i == 0 ? levelBounds : i == 1 ? residualBounds : statusBounds;
    plan.lastColumn = b.lastColumn;
    plan.lastRow = b.lastRow;
    plan.colour = rules[i];
    plan.legend = gridmaps::LegendOf(i);
    if (i == 0) plan.trailer = gridmaps::SNTrailer(snMin);
    // Row 0 of the raw grid is the reference channel; the reduction keeps each frequency's
    // fit over the gaps there.
    const bool readsReduced = i == 1 || i == 2 || i == 4;
    plan.rowLabels = gridmaps::GapLabels(Gap, b.lastRow, readsReduced ? QStringLiteral("fit") : QStringLiteral("Ref"));
    plan.columnLabels = gridmaps::FrequencyLabels(Freq, b.lastColumn);
    plan.rowUnit = QStringLiteral("mm");
    plan.columnUnit = QStringLiteral("MHz");
  }

  Step(objectName(), procedure, [&] {
    // The pictures are as tall as the grid's cell size asks, or taller where a map and its
    // legend need it; the window grows with them.
    int height = sizing.pictureHeight;
    for (int i = 0; i < 8; ++i)
      if (const ui::Picture* pic = picture(QString::fromLatin1(gridmaps::Maps()[size_t(i)].picture)))
        height = std::max(height, ui::toTwips(gridmaps::DrawnSize(*pic, sizing.cell, plans[size_t(i)]).height()));
    for (const QString& name : MapNames()) ui::setTwipsHeight(picture(name), height);
    // Only the height beyond the standard picture is added: if the sizing gives 5055 and the
    // tallest map needs 5500, the window grows by a further 445.
    MapExtraHeight = sizing.mapExtraHeight + float(height - sizing.pictureHeight);
    ui::setTwipsHeight(this, int(MapExtraHeight + kBaseHeight + PreviousRawDataHeight) + StatusExtraHeight());
    // The order matters: the rows follow the new picture height, and the status bar follows the
    // bottom edge of the window resized just above.
    PlaceRowsBelowViews();
    AlignStatusBar();
  });

  for (int i = 0; i < 8; ++i) {
    const gridmaps::MapInfo& info = gridmaps::Maps()[size_t(i)];
    gSubtask = QString::fromLatin1(info.step);
    // Map 0 is left out because it is drawn over SensorLevel's own bounds and so can't fall short
    // of them.
    if ((i == 1 && residualShort) || (i >= 2 && statusShort)) {
      if (shortMaps.isEmpty()) firstShortStep = gSubtask;
      shortMaps << QString::fromLatin1(info.picture);
    }
    Step(objectName(), procedure, [&] {
      ui::Picture* pic = picture(QString::fromLatin1(info.picture));
      if (!pic) rt::Raise(rt::ErrObjectVariable);
      // Uses the same cell size and plan that DrawnSize measured, so the drawing matches the
      // height set above.
      gridmaps::DrawMap(*pic, sizing.cell, plans[size_t(i)]);
    });
  }
}

void frmGrid::ShowGridBeingMeasured() {
  ctl<QLabel>("lblParam")->setText(MeasurementTypeCaption(ThisGrid.param));
  // The grid has yet to be measured, so the cell size comes from ThisGrid and not from the array,
  // as it does in PlotMaps.
  const int cell = gridmaps::SizingFor(ThisGrid.gnum).cell;
  for (int i = 0; i < 8; ++i) {
    const gridmaps::MapInfo& info = gridmaps::Maps()[size_t(i)];
    gridmaps::MapPlan plan;
    plan.title = QString::fromLatin1(info.title);
    plan.titleOneLineDown = info.titleOneLineDown;
    plan.legend = gridmaps::LegendOf(i);
    // The plan has no bounds and no colour rule, which leaves title and legend. A picture that
    // isn't found is skipped here, whereas PlotMaps raises an error.
    if (ui::Picture* pic = picture(QString::fromLatin1(info.picture))) gridmaps::DrawMap(*pic, cell, plan);
  }
}
