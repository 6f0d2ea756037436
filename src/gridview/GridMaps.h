#pragma once
// The grid window's eight status maps: each map's colour rule, point to colour, and the one
// routine that draws a map (title, a cell a point, legend) on a picture or measures the room
// it takes. Colours are QColor (red, green, blue) throughout; the 16-colour table is
// rt::QBColor.
#include <QColor>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Array.h"
#include "state/reduction/GridData.h"

namespace ui {
class Picture;
}

namespace gridmaps {

// Signal to noise: SN in dB above snMin, green above, red below, black when not measured.
QColor SNColour(const GridPoint& level, float snMin);
// The residual (ColloidLoss's third field): white to red above 0, white to blue below;
// black when either point is not measured.
QColor ResidualColour(const GridPoint& loss, const GridPoint& level);
// Magnitude status: the colour number of the first problem bit of the low twelve.
int StatusColourNumber(int16_t status);
// Velocity status: the time-of-flight state of the raw point; black when the reduced point
// has any status bit at all.
QColor VelocityStatusColour(const GridPoint& loss, const GridPoint& level);
// A point mask (flags bits 0-3). Values no writer produces are grey.
int MaskColourNumber(int16_t flags);
// Attenuator number (raw flags bits 12-15), clamped to 1-13; black when not measured.
int AttNoColourNumber(const GridPoint& loss, const GridPoint& level);
// Pulse-count code (raw flags bits 8-11); black when not measured.
int PulseColourNumber(const GridPoint& loss, const GridPoint& level);

// Cell size and picture height by the highest gap index of the raw grid.
struct MapSizing {
  int cell = 10;                 // pixels
  int pictureHeight = 5055;      // twips
  float mapExtraHeight = 0;      // twips
};
MapSizing SizingFor(int highestGapIndex);

struct LegendEntry {
  QColor colour;
  QString text;
  bool outlined = false;
};
struct LegendLine {
  LegendEntry first;
  std::optional<LegendEntry> second;
  bool endsLine = true;  // false: the last text is printed and the cursor stays after it
};

// One map to draw: rows g = 0..lastRow, columns f = 1..lastColumn (none when below).
struct MapPlan {
  QString title;
  bool titleOneLineDown = false;
  int lastRow = -1;
  int lastColumn = 0;
  std::function<QColor(int f, int g)> colour;
  std::vector<LegendLine> legend;
  QStringList trailer;  // lines printed after the legend
  // What the rows and columns stand for, in a small font: one text a row right of the cells
  // (row g at g), one a column under them (column f at f - 1), then the columns' unit. Rows
  // and columns too close for their texts are named every few; none when empty.
  QStringList rowLabels;
  QStringList columnLabels;
  QString rowUnit;     // after the first row named from row 1 on
  QString columnUnit;  // after the last column named
};

// The eight maps in drawing order: picture name, step text, title, legend.
struct MapInfo {
  const char* picture;
  const char* step;
  const char* title;
  bool titleOneLineDown;
};
const std::vector<MapInfo>& Maps();
// The legend of map `index` (0-based, drawing order); empty for maps without one.
std::vector<LegendLine> LegendOf(int index);
// Map 1's lines after its legend.
QStringList SNTrailer(float snMin);

// The cursor y at which the first row of cells begins, pixels.
double CellsTop(int cell, int lineHeight, bool titleOneLineDown);
// The cursor y at which the legend begins on a picture like `like`, pixels.
double LegendTop(const ui::Picture& like, int cell, const MapPlan& plan);
// The gaps' and frequencies' texts of the grid's rows 0..lastRow and columns 1..lastColumn:
// row 0 is `rowZero`, a gap the arrays do not hold its index.
QStringList GapLabels(const rt::Array<float>& gap, int lastRow, const QString& rowZero);
QStringList FrequencyLabels(const rt::Array<float>& freq, int lastColumn);

// Clears the picture and draws the map on it.
void DrawMap(ui::Picture& picture, int cell, const MapPlan& plan);
// The room DrawMap's ink takes on a picture like `like` (its font), pixels from the top
// left corner, whatever the picture's own size.
QSize DrawnSize(const ui::Picture& like, int cell, const MapPlan& plan);

}  // namespace gridmaps
