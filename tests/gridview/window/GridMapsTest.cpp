// The status maps: each colour rule by a table of cases, then the maps as drawn, read back
// from the bitmaps "All Graphs" saves, cell by cell; the tall grid's sizes; the saved
// images, the test-data window and the report document.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "gridview/GridMaps.h"
#include "gridview/GridTestSupport.h"
#include "gridview/GridReport.h"
#include "gridview/frmGrid.h"
#include "gridview/frmTstData.h"
#include "platform/Chart.h"
#include "platform/Palette.h"
#include "platform/Picture.h"
#include "protocol/ProtocolTestSupport.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"
#include "support/LayoutCheck.h"

namespace {

using namespace gridmaps;

// Builds a point from the three fields the colour rules are tested on; the rest keep GridPoint's
// own defaults. The residual test passes its residual in the SN argument, since a reduced point
// carries the residual in SN.
GridPoint point(int16_t status = 0, int16_t flags = 0, float sn = 0) {
  GridPoint p;
  p.status = status;
  p.flags = flags;
  p.SN = sn;
  return p;
}

// The table fits a step of 6 in colour for each whole decibel from a base of 128, with halves
// rounded to the even number. So 2.5 counts as 2 and gives green 128 + 12 = 140, -1.5 counts as -2
// and gives red 140, and -0.5 counts as 0 and stays green at 128. At 25 the sum would be 278, so
// it is held at 255. A point with status bit 0x001 is black whatever its ratio.
TEST(GridMapRules, SignalToNoiseInDbAboveTheThreshold) {
  const float snMin = 10;
  const struct {
    float above;
    bool measured;
    QColor colour;
  } cases[] = {{0, true, {0, 128, 0}},     {-1.5f, true, {140, 0, 0}}, {2.5f, true, {0, 140, 0}},
               {25, true, {0, 255, 0}},    {-30, true, {255, 0, 0}},   {150, true, {0, 255, 0}},
               {-0.5f, true, {0, 128, 0}}, {-1, true, {134, 0, 0}},    {21, true, {0, 254, 0}},
               {25, false, {0, 0, 0}}};
  for (const auto& c : cases)
    EXPECT_EQ(SNColour(point(c.measured ? 0 : 0x001, 0, snMin + c.above), snMin), c.colour)
        << c.above << " " << c.measured;
}

TEST(GridMapRules, ResidualFloorsAThousandTimesTheResidual) {
  const struct {
    float residual;
    QColor colour;
  } cases[] = {{0, {255, 255, 255}},         {-0.0004f, {254, 254, 255}}, {0.0004f, {255, 255, 255}},
               {0.2f, {255, 55, 55}},         {-0.1f, {155, 155, 255}},   {0.4f, {255, 0, 0}},
               {-0.3f, {0, 0, 255}}};
  for (const auto& c : cases) EXPECT_EQ(ResidualColour(point(0, 0, c.residual), point()), c.colour) << c.residual;
  // Status bit 0x001 in either point, the reduced one or the measured one, is enough to turn the
  // cell black.
  EXPECT_EQ(ResidualColour(point(0, 0, 0.2f), point(0x001)), QColor(0, 0, 0));
  EXPECT_EQ(ResidualColour(point(0x001, 0, 0.2f), point()), QColor(0, 0, 0));
}

// Bit 0x001 wins over the others, as 0x003 and 0x005 both give 0. The status map ignores bit
// 0x1000: alone it gives 10 just as status 0 does, and 0x1004 gives the 12 of its 0x004 bit.
TEST(GridMapRules, StatusOrderAndTheWholeWordInTheVelocityMap) {
  const struct {
    int16_t status;
    int colour;
  } cases[] = {{0x005, 0}, {0x106, 7}, {0x800, 8}, {0x1004, 12}, {0x003, 0}, {0x200, 8}, {0x1000, 10}, {0, 10}};
  for (const auto& c : cases) EXPECT_EQ(StatusColourNumber(c.status), c.colour) << std::hex << c.status;
  // Here the same bit 0x1000 does count: the velocity map tests the whole status word, so a
  // reduced point with just that bit is black although the status map shows it like a good one.
  EXPECT_EQ(VelocityStatusColour(point(0x1004), point(0, 0x20)), QColor(0, 0, 0));
  EXPECT_EQ(VelocityStatusColour(point(0x1000), point()), QColor(0, 0, 0));
  // With a zero status the colour comes from bits 0x10 to 0x40 of the measured point's flags, read
  // as one field. That is why 0x60 has a colour of its own rather than that of 0x20 or 0x40, and
  // 0x50, which has none, falls to grey.
  const struct {
    int16_t flags;
    QColor colour;
  } tof[] = {{0x10, {0, 143, 0}}, {0x00, {0, 143, 0}}, {0x20, {0, 255, 255}},
             {0x40, {0, 255, 0}}, {0x60, {255, 0, 0}}, {0x50, {128, 128, 128}}};
  for (const auto& c : tof) EXPECT_EQ(VelocityStatusColour(point(), point(0, c.flags)), c.colour) << std::hex << c.flags;
}

TEST(GridMapRules, MasksAttenuatorsAndPulseCounts) {
  const struct {
    int value, mask;
  } masks[] = {{0, 0}, {1, 6}, {2, 10}, {9, 14}, {3, 8}, {15, 8}};
  // The mask is the low four bits. The 0x30 set beside it must not change the result; values
  // without a colour of their own, here 3 and 15, give 8.
  for (const auto& c : masks) EXPECT_EQ(MaskColourNumber(int16_t(0x30 | c.value)), c.mask) << c.value;
  const struct {
    int code, att, pulses;
  } codes[] = {{0, 5, 15}, {7, 12, 8}, {14, 15, 4}, {5, 6, 13}, {12, 14, 1}, {15, 15, 15}, {3, 2, 10}, {10, 10, 3}};
  for (const auto& c : codes) {
    // The attenuator code stands in the top four bits of a signed 16-bit word. Codes from 8 up
    // make the flags negative, so 10, 12, 14 and 15 also check that the sign does not spread into
    // the code.
    EXPECT_EQ(AttNoColourNumber(point(), point(0, int16_t(c.code << 12))), c.att) << c.code;
    EXPECT_EQ(PulseColourNumber(point(), point(0, int16_t(c.code << 8))), c.pulses) << c.code;
  }
  // Both words would give a colour if the reduced point were good: 0x7000 is code 7, colour 12,
  // and 0x0300 is code 3, colour 10. Bit 0x001 in the status overrides them with 0.
  EXPECT_EQ(AttNoColourNumber(point(0x001), point(0, 0x7000)), 0);
  EXPECT_EQ(PulseColourNumber(point(0x001), point(0, 0x0300)), 0);
}

TEST(GridMapRules, PulseLegendNamesTheCountsOfCodesZeroToTwo) {
  const std::vector<LegendLine> legend = LegendOf(7);
  // Looks a colour up among both entries of a legend line, the second of which may be absent. A
  // colour the legend lacks gives an empty string, which then fails the comparison, so the rule
  // and the legend are tied together through the colour alone.
  auto textOf = [&](int colourNumber) {
    for (const LegendLine& l : legend)
      for (const std::optional<LegendEntry>& e : {std::optional<LegendEntry>(l.first), l.second})
        if (e && e->colour == rt::QBColor(colourNumber)) return e->text.trimmed();
    return QString();
  };
  const GridPoint measured;
  EXPECT_EQ(textOf(PulseColourNumber(measured, point(0, 0x000))), "100 or 3.2 Mil");
  EXPECT_EQ(textOf(PulseColourNumber(measured, point(0, 0x100))), "200");
  EXPECT_EQ(textOf(PulseColourNumber(measured, point(0, 0x200))), "400");
  EXPECT_EQ(textOf(PulseColourNumber(measured, point(0, 0x300))), "800");
}

// DrawnSize, which sizes the pictures, reaches just as far as DrawMap's ink, for every map
// and both cell sizes, on a picture large enough for all of it.
TEST(GridMapRules, TheDrawnSizeIsTheRoomTheInkTakes) {
  // The ink is measured on this picture, so it has to be larger than the biggest map drawn here;
  // ink cut off at the edge would make DrawnSize look too large.
  ui::Picture big;
  big.resize(900, 900);
  // A text line reserves room for descenders that its letters may not use, so the height check
  // further down allows this much blank space below the last ink.
  const int descent = big.fontMetrics().descent();
  for (int cell : {10, 3})
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(testing::Message() << Maps()[size_t(i)].picture << " cell " << cell);
      MapPlan plan;
      plan.title = Maps()[size_t(i)].title;
      plan.titleOneLineDown = Maps()[size_t(i)].titleOneLineDown;
      plan.lastRow = 4;
      plan.lastColumn = 30;  // wider than the title, so the cells set the right edge of some
      plan.colour = [](int, int) { return QColor(0, 0, 255); };
      plan.legend = LegendOf(i);
      // Map 0 has a trailer under its legend, and its lines must be counted in the height.
      if (i == 0) plan.trailer = SNTrailer(20);
      // With 30 columns at 10 pixels the cells reach past x = 300; with 3 the texts can set the
      // right edge instead. The wide map comes first on the same picture, so ink that DrawMap left
      // behind would show up as too much width in the second round.
      for (int columns : {30, 3}) {
        plan.lastColumn = columns;
        DrawMap(big, cell, plan);
        const QImage image = big.image();
        // Starts as a null rectangle; uniting it with the first inked pixel gives that pixel, and
        // it grows from there to the bounding box of everything not white.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
        const QSize drawn = DrawnSize(big, cell, plan);
        // QRect's right and bottom are the last pixels inside, so a size must be at least one more
        // than they are. For ink ending at x = 309 a width of 310 to 313 passes, which leaves at
        // most three blank columns.
        EXPECT_GT(drawn.width(), ink.right()) << columns;
        EXPECT_LE(drawn.width(), ink.right() + 4) << columns;
        EXPECT_GT(drawn.height(), ink.bottom()) << columns;
        EXPECT_LE(drawn.height(), ink.bottom() + descent + 3) << columns;
      }
    }
}

TEST(GridMapRules, RowsAndColumnsAreNamedByTheirGapsAndFrequencies) {
  // The array called none is left without dimensions on purpose, to get the labels of a grid whose
  // frequencies are not there.
  rt::Array<float> gap, freq, none;
  gap.redim(0, 3);
  const float gaps[] = {0, 0.15f, 0.3f, 20};
  for (int g = 0; g <= 3; ++g) gap(g) = gaps[g];
  freq.redim(1, 3);
  const float freqs[] = {1, 10.5f, 100};
  for (int f = 1; f <= 3; ++f) freq(f) = freqs[f - 1];
  // Row 0 takes the given name in place of its gap of 0. Rows beyond the array's upper bound are
  // named by their number: asked for 5 with gaps up to 3, the last two become 4 and 5. An array
  // without elements gives numbers from 1 on.
  EXPECT_EQ(GapLabels(gap, 3, "Ref"), QStringList({"Ref", "0.15", "0.3", "20"}));
  EXPECT_EQ(GapLabels(gap, 5, "fit"), QStringList({"fit", "0.15", "0.3", "20", "4", "5"})) << "past the array";
  EXPECT_EQ(FrequencyLabels(freq, 3), QStringList({"1", "10.5", "100"}));
  EXPECT_EQ(FrequencyLabels(none, 2), QStringList({"1", "2"}));

  // Drawn: the cells where they stand without the texts, a text level with every row (every
  // few where the rows are thinner than a text) right of them, the columns' texts under
  // them, and the legend below those.
  ui::Picture pic;
  pic.resize(400, 900);
  for (int cell : {10, 3}) {
    SCOPED_TRACE(cell);
    MapPlan plan;
    plan.title = "Status Magnitude (Gap, Freq)";
    // Forty-one rows of 3 pixels are 123 pixels high, too thin for a text on each, so the second
    // pass covers the thinned-out labels. The gaps stop at 3, so the rows after that carry their
    // numbers.
    plan.lastRow = cell == 10 ? 3 : 40;
    plan.lastColumn = 3;
    plan.colour = [](int, int) { return QColor(0, 0, 255); };
    plan.legend = LegendOf(2);
    DrawMap(pic, cell, plan);
    // The unlabelled map is kept as the reference before the same picture is drawn again with its
    // texts.
    const QImage bare = pic.image();
    plan.rowLabels = GapLabels(gap, plan.lastRow, "Ref");
    plan.columnLabels = FrequencyLabels(freq, 3);
    plan.rowUnit = "mm";
    plan.columnUnit = "MHz";
    DrawMap(pic, cell, plan);
    const QImage named = pic.image();
    const double top = CellsTop(cell, pic.lineHeight(), false);
    // Column f starts at x = f times the cell, so columns 1 to 3 end at 4 cells: 40 for cells of
    // 10, plus one pixel for the edge. Downwards row 0 counts too, which gives lastRow + 1 rows.
    const int right = 4 * cell + 1, bottom = int(top) + (plan.lastRow + 1) * cell + 1;
    EXPECT_EQ(named.copy(0, 0, right, bottom), bare.copy(0, 0, right, bottom)) << "the cells stay in place";
    // Tells whether the rectangle holds a pixel that is not white. It reads the labelled image and
    // does not clip, so the rectangle must lie inside the picture.
    const auto inkIn = [&](QRect r) {
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (named.pixel(x, y) != qRgb(255, 255, 255)) return true;
      return false;
    };
    // The line height of an 8-pixel font, the measure used here for the row and column texts,
    // which are smaller than the picture's own font.
    const int lh = QFontMetrics([&] { QFont f = pic.font(); f.setPixelSize(8); return f; }()).height();
    for (int g = 0; g <= plan.lastRow; ++g) {
      // The strip reaches one text height above and below the row's centre. With 3-pixel rows a
      // row without a text of its own passes through the text of a near neighbour, so the check
      // also limits how far apart the texts may stand.
      const int centre = int(top + g * cell + cell / 2.0);
      EXPECT_TRUE(inkIn(QRect(right, centre - lh, 60, 2 * lh))) << "row " << g;
    }
    EXPECT_TRUE(inkIn(QRect(cell, bottom, cell, lh))) << "the first column's text";
    EXPECT_FALSE(inkIn(QRect(0, bottom + lh + 1, named.width(), int(LegendTop(pic, cell, plan)) - bottom - lh - 1)))
        << "a free line between the texts and the legend";
    // The sample point lies inside the first legend box: 1.5 cells across and 0.7 of a cell down,
    // which is (15, 7) below the legend's top for cells of 10. Colour 10 is the one
    // StatusColourNumber gives for status 0.
    EXPECT_EQ(QColor(named.pixel(int(1.5 * cell), int(LegendTop(pic, cell, plan) + 0.7 * cell))), rt::QBColor(10))
        << "the legend's first box below the texts";
    EXPECT_GT(DrawnSize(pic, cell, plan).width(), right + 10) << "the room takes the rows' texts";
  }
}

// Holds what the window tests share: a simulated and reduced grid, the plan a map is drawn from,
// and the check of the saved bitmaps against the colour rules. The rules read the global arrays
// directly, so a test compares the pictures with the same data the window drew.
class GridMapsTest : public ProtocolTest {
 protected:
  void TearDown() override {
    // The windows go first, while the fixture they were opened under is still set up; the base
    // class clears up after that.
    ui::Forms::unloadAll();
    ProtocolTest::TearDown();
  }
  frmGrid& grid() { return ui::Forms::get<frmGrid>(); }
  // Fills SensorLevel by simulation and then triggers the recalculation, which fills
  // frmGrid::arrays and draws. Both steps are needed, as several maps combine a measured point
  // with its reduced one.
  frmGrid& simulated(int fnum, int gnum) {
    frmGrid& w = SimulatedFirstGrid(1, fnum, gnum);
    w.menu("mnuTCalculateArrays")->trigger();
    return w;
  }
  QString programFile(const QString& name) const { return QDir(programFolder()).filePath(name); }
  // Map i of a grid of fnum x gnum as the window draws it, its rows and columns named.
  static MapPlan planOf(int i, int fnum, int gnum) {
    MapPlan plan;
    plan.title = Maps()[size_t(i)].title;
    plan.titleOneLineDown = Maps()[size_t(i)].titleOneLineDown;
    plan.lastRow = gnum;
    plan.lastColumn = fnum;
    plan.legend = LegendOf(i);
    if (i == 0) plan.trailer = SNTrailer(DataReductionParams(4));
    // These three maps take their value from ColloidLoss, where row 0 holds the result for the
    // whole frequency, so it is named "fit". The others take theirs from SensorLevel, where row 0
    // is the reference. The window has to choose in the same way, since the name's width counts in
    // DrawnSize.
    const bool readsReduced = i == 1 || i == 2 || i == 4;
    plan.rowLabels = GapLabels(Gap, gnum, readsReduced ? "fit" : "Ref");
    plan.columnLabels = FrequencyLabels(Freq, fnum);
    plan.rowUnit = "mm";
    plan.columnUnit = "MHz";
    return plan;
  }
  // Every cell of every map, read from its saved bitmap at the cell's centre, against its rule.
  void expectEveryCellByItsRule(frmGrid& w, int cell) {
    // The rules look at the arrays as they stand at the time of the call. Changes to a point
    // therefore have to be drawn and saved before this check, or the bitmaps show the older
    // values.
    const auto& L = frmGrid::arrays.ColloidLoss;
    const float snMin = DataReductionParams(4);
    const std::function<QColor(int, int)> rules[8] = {
        [&](int f, int g) { return SNColour(SensorLevel(f, g), snMin); },
        [&](int f, int g) { return ResidualColour(L(f, g), SensorLevel(f, g)); },
        [&](int f, int g) { return rt::QBColor(StatusColourNumber(L(f, g).status)); },
        [&](int f, int g) { return VelocityStatusColour(L(f, g), SensorLevel(f, g)); },
        [&](int f, int g) { return rt::QBColor(MaskColourNumber(L(f, g).flags)); },
        [&](int f, int g) { return rt::QBColor(MaskColourNumber(SensorLevel(f, g).flags)); },
        [&](int f, int g) { return rt::QBColor(AttNoColourNumber(L(f, g), SensorLevel(f, g))); },
        [&](int f, int g) { return rt::QBColor(PulseColourNumber(L(f, g), SensorLevel(f, g))); }};
    // The order must match the rules above and Maps(), as one index i runs through them.
    const char* files[8] = {"SN.bmp", "Residual.bmp", "Status.bmp", "StatusVelocity.bmp",
                            "NextMask.bmp", "ThisMask.bmp", "AttNo.bmp", "NoPulses.bmp"};
    const int h = w.picture("picSN")->lineHeight();
    for (int i = 0; i < 8; ++i) {
      const QImage image(programFile(files[i]));
      ASSERT_FALSE(image.isNull()) << files[i];
      // Map 5 has its title one line further down, so its cells begin at two line heights; the
      // others begin half a cell below the first line. With a line height of 13 and cells of 10,
      // row 2 starts at 5 + 13 + 20 = 38 and is read at y = 43, and column 3 at x = 35.
      const double top = i == 5 ? 2.0 * h : cell / 2.0 + h;
      for (int g = 0; g <= ThisGrid.gnum; ++g)
        for (int f = 1; f <= ThisGrid.fnum; ++f) {
          const int y = int(std::lround(top + g * cell)) + cell / 2;
          // An assertion that fails here ends this helper but not the test that called it;
          // stopping at the first wrong cell keeps one shifted map from filling the log.
          ASSERT_EQ(QColor(image.pixel(f * cell + cell / 2, y)), rules[i](f, g)) << files[i] << " f " << f << " g " << g;
        }
    }
  }
};

TEST_F(GridMapsTest, EveryCellOfEveryMapFollowsItsRule) {
  frmGrid& w = simulated(3, 4);
  // A few values the simulation does not give, so the cells differ.
  SensorLevel(2, 1).flags = int16_t(0x7352);
  SensorLevel(3, 2).status |= 0x001;
  // This status separates two maps: the status map shows colour 12 for the 0x004 bit, the velocity
  // map black.
  frmGrid::arrays.ColloidLoss(1, 3).status = 0x1004;
  frmGrid::arrays.ColloidLoss(2, 4).flags = 9;
  // The changes come after the drawing that the simulation ended with, so the maps are drawn again
  // before they are saved.
  w.PlotArrays();
  w.mnuVAllGraphs_Click();
  expectEveryCellByItsRule(w, 10);

  // Map 1's legend ends with its threshold line: five entries, a blank line, the threshold.
  const QImage sn(programFile("SN.bmp"));
  const int h = w.picture("picSN")->lineHeight();
  const int legendTop = int(std::lround(LegendTop(*w.picture("picSN"), 10, planOf(0, 3, 4))));
  // Looks for ink in the rows from y0 up to but not including y1, held within the image, so a
  // range past its foot is read as blank.
  auto inkIn = [&](int y0, int y1) {
    for (int y = std::max(0, y0); y < std::min(sn.height(), y1); ++y)
      for (int x = 0; x < sn.width(); ++x)
        if (sn.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
  };
  EXPECT_TRUE(inkIn(legendTop + 6 * h, legendTop + 7 * h));
  EXPECT_FALSE(inkIn(legendTop + 7 * h + 1, sn.height()));
}

TEST_F(GridMapsTest, TheTallGridSwitchesCellsPicturesAndWindow) {
  // The heights are in twips. The switch falls between 21 and 22 gaps: cells shrink from 10 to 3
  // pixels while picture and window both gain 5000.
  const struct {
    int gnum, cell, picture, window;
  } cases[] = {{21, 10, 5055, 6800}, {22, 3, 10055, 11800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gnum);
    ui::Forms::unloadAll();
    frmGrid& w = simulated(2, c.gnum);
    ASSERT_EQ(SensorLevel.ubound(2), c.gnum);
    // The design's heights, and a few pixels more where the tallest legend needs them
    // (the pulse map's eight lines under 22 rows of 10-pixel cells).
    const int shown = w.picture("picSN")->height();
    EXPECT_GE(shown, ui::toPixels(c.picture));
    // The growth is turned back into twips because the later comparisons add it to design heights
    // before converting once to pixels. It is 0 when the design height is enough.
    const int grown = shown > ui::toPixels(c.picture) ? ui::toTwips(shown) - c.picture : 0;
    EXPECT_LT(grown, 600);
    // The maps share one place in the window, so the height one legend needs is given to the whole
    // set, and the window grows by the same amount.
    for (const QString& name : frmGrid::MapNames())
      EXPECT_EQ(w.picture(name)->height(), ui::toPixels(c.picture + grown)) << name.toStdString();
    const int window = c.window + grown;
    EXPECT_EQ(w.designSize().height(), ui::toPixels(window));
    w.mnuVAllGraphs_Click();
    expectEveryCellByItsRule(w, c.cell);
    // A map of either height leaves the rows below it clear.
    w.mnuVSignalToNoise_Click();
    w.show();
    layoutcheck::shoot(w, QString("grid-map-%1").arg(c.gnum));
    const QStringList faults = layoutcheck::faults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // The browser's height and the maps' add up, whichever comes first.
    w.menu("mnuFViewPreviousRawData")->trigger();
    EXPECT_EQ(w.designSize().height(), ui::toPixels(window + 3200));
    w.PlotArrays();
    EXPECT_EQ(w.designSize().height(), ui::toPixels(window + 3200));
    w.menu("mnuFViewPreviousRawData")->trigger();
    EXPECT_EQ(w.designSize().height(), ui::toPixels(window));
    // Configuring the form again must keep the maps' share of the height and leave the browser
    // closed.
    w.configureForm();
    EXPECT_EQ(w.designSize().height(), ui::toPixels(window));
    EXPECT_FALSE(w.menu("mnuFViewPreviousRawData")->isChecked());
  }
}

// Each map as the View menu shows it after a simulated grid of every size the set-up
// offers, the tall grids and the editor's largest included: the title, every cell and every
// legend line stand whole in the picture, and the rows below the maps stay clear of them.
TEST_F(GridMapsTest, EveryMapAndItsLegendStandWholeInItsPicture) {
  const struct {
    const char* item;
    const char* picture;
  } views[] = {{"mnuVSignalToNoise", "picSN"},   {"mnuVResiduals", "picResidual"},   {"mnuVStatus", "PicStatus"},
               {"mnuVStausVelocity", "picStatusVelocity"}, {"mnuVNextMask", "picNextMask"},
               {"mnuVThisMask", "picThisMask"}, {"mnuVAttNo", "picAttNo"},         {"mnuVNoPulses", "picNoPulses"}};
  const struct {
    int fnum, gnum;
  } grids[] = {{18, 21}, {21, 21}, {1, 2}, {7, 21}, {21, 1}, {21, 22}, {21, 200}};
  for (const auto& grid : grids) {
    SCOPED_TRACE(testing::Message() << grid.fnum << " x " << grid.gnum);
    // A fresh window for each size, so that no height or visible view is carried over from the
    // grid before.
    ui::Forms::unloadAll();
    frmGrid& w = simulated(grid.fnum, grid.gnum);
    w.show();
    const int cell = SizingFor(grid.gnum).cell;
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(views[i].picture);
      // The index i picks the plan and the legend below, so the table of views has to run in the
      // order of Maps().
      ASSERT_EQ(QString(Maps()[size_t(i)].picture), views[i].picture);
      w.menu(views[i].item)->trigger();
      ui::Picture* pic = w.picture(views[i].picture);
      ASSERT_TRUE(pic->isVisible());
      layoutcheck::shoot(w, QString("grid-%1x%2-%3").arg(grid.fnum).arg(grid.gnum).arg(views[i].picture));
      const QStringList faults = layoutcheck::faults(w);
      EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();

      const MapPlan plan = planOf(i, grid.fnum, grid.gnum);
      // The plan is built as the window builds it, then its needed room is compared with the
      // picture's real size. Ink that was cut off could not be found in the image itself.
      const QSize drawn = DrawnSize(*pic, cell, plan);
      EXPECT_LE(drawn.width(), pic->width());
      EXPECT_LE(drawn.height(), pic->height());
      // Each legend line's box where the layout puts it, in its colour, inside the picture.
      const QImage image = pic->image();
      const int h = pic->lineHeight();
      const double legendTop = LegendTop(*pic, cell, plan);
      for (size_t k = 0; k < plan.legend.size(); ++k) {
        // Legend lines are one line height apart, so line k is sampled at k line heights below the
        // legend's top, at the same spot within its box. An outlined box is checked for its place
        // but not for its colour.
        const QPoint inside(int(std::lround(1.5 * cell)), int(std::lround(legendTop + double(k) * h + 0.7 * cell)));
        ASSERT_TRUE(image.rect().contains(inside)) << "legend line " << k + 1;
        if (!plan.legend[k].first.outlined)
          EXPECT_EQ(QColor(image.pixel(inside)), plan.legend[k].first.colour) << "legend line " << k + 1;
      }
      // The trailer's lines follow the legend and need room as well; they have no box to sample,
      // so the foot of the last line is compared with the picture's height.
      const size_t lines = plan.legend.size() + size_t(plan.trailer.size());
      EXPECT_LE(legendTop + double(lines) * h, pic->height()) << "the last line's foot";
    }
    // The rows under the maps start below them.
    const QRect maps = w.picture("picSN")->geometry();
    for (const char* below : {"cmdStart", "cmdClose"}) EXPECT_GE(w.ctl<QWidget>(below)->y(), maps.bottom()) << below;
    // MapExtraHeight is what the maps add to the ordinary 6800 twips, the switch to the tall
    // picture and a legend's extra pixels together.
    EXPECT_EQ(w.designSize().height(), ui::toPixels(6800 + int(w.MapExtraHeight)));
  }
  // The reduction of a 21-frequency grid reports faults of its own; the maps report none.
  for (const auto& r : reports()) EXPECT_NE(r.procedureText, "PlotArrays") << r.description.toStdString();
  // Sets the expected count to the number found, after the loop has made sure that none of them
  // came from PlotArrays.
  expectReports(int(reports().size()));
}

TEST_F(GridMapsTest, AGridLargerThanTheArraysIsDrawnOverTheirPointsWithOneReport) {
  frmGrid& w = simulated(3, 4);
  // The grid now claims rows 5 and 6, while the arrays still end at 4. The drawing has to stay
  // within the arrays' bounds and put the matter into a single report, not one for each point or
  // map.
  ThisGrid.gnum = 6;
  expectReports(1);
  w.PlotArrays();
  // Stops here if the count is wrong, because the lines below index the first report.
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "PlotArrays");
  EXPECT_TRUE(reports()[0].description.contains("PicStatus"));
  EXPECT_FALSE(reports()[0].description.contains("picSN"));
  // The bound goes back before the comparison, since the check runs to ThisGrid.gnum and reads the
  // arrays at each of those rows.
  ThisGrid.gnum = 4;
  w.mnuVAllGraphs_Click();
  expectEveryCellByItsRule(w, 10);
}

TEST_F(GridMapsTest, AllGraphsWritesSixteenFilesAndShowsThemInOneTestDataWindow) {
  frmGrid& w = grid();
  // Before anything is drawn: the empty views.
  w.mnuVAllGraphs_Click();
  for (const auto& n : gridreport::MapImages()) {
    const QImage image(programFile(n.file));
    ASSERT_FALSE(image.isNull()) << n.file;
    // QImage compares unequal when the pixel formats differ, and a loaded file may have another
    // format than the picture, so both sides are brought to RGB32.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), w.picture(n.view)->image()) << n.file;
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), white) << n.file;
  }
  for (const auto& n : gridreport::ChartImages()) {
    const QImage png(programFile(QString(n.file) + ".png"));
    EXPECT_EQ(png.size(), w.chart(n.view)->size()) << n.file;
    EXPECT_TRUE(QSvgRenderer(programFile(QString(n.file) + ".svg")).isValid()) << n.file;
  }
  // Eight bitmaps, and eight charts saved twice, as PNG and as SVG: 8 + 2 * 8 = 24.
  EXPECT_EQ(QDir(programFolder()).entryList({"*.png", "*.svg", "*.bmp"}, QDir::Files).size(), 24);

  // Twice, with the maps drawn in between: one window, showing the second set.
  simulated(3, 4);
  w.mnuVAllGraphs_Click();
  w.mnuVAllGraphs_Click();
  // Counts the loaded test-data windows among the top-level widgets. A second run of "All Graphs"
  // has to reuse or replace the first window, not add another.
  int windows = 0;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<frmTstData*>(t); f && f->isLoaded()) ++windows;
  EXPECT_EQ(windows, 1);
  frmTstData& shown = *ui::Forms::loaded<frmTstData>();
  EXPECT_TRUE(shown.isVisible());
  EXPECT_TRUE(shown.caption().startsWith("Test data - "));
  // The order is that of the Picture1 controls, index 0 to 4. A corner of 150 x 100 pixels is
  // compared, so the two pictures may differ in size.
  const char* copied[] = {"picSN", "PicStatus", "picAttNo", "picNoPulses", "picResidual"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(shown.ctl<ui::Picture>("Picture1", i)->image().copy(0, 0, 150, 100),
              w.picture(copied[i])->image().copy(0, 0, 150, 100))
        << copied[i];
  EXPECT_EQ(shown.ctl<QLabel>("Image1", 0)->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            QImage(programFile("SenLevel.png")).convertToFormat(QImage::Format_RGB32));
  // The attenuator map is also written to the data folder under this name, and must hold the
  // latest drawing.
  EXPECT_EQ(QImage(dataFolder() + "/picattno.bmp").convertToFormat(QImage::Format_RGB32),
            w.picture("picAttNo")->image());
}

TEST_F(GridMapsTest, TheReportHoldsTheCaptionAndThirteenImagesOrNothing) {
  frmGrid& w = simulated(3, 4);
  const QString odt = QDir(dataFolder()).filePath("AllGraphs.odt");
  // No images yet: nothing saved, nothing asked.
  w.menu("mnuVSavetoWord")->trigger();
  EXPECT_FALSE(QFile::exists(odt));

  w.menu("mnuVAllGraphs")->trigger();
  gridreport::ReportBuild built = gridreport::BuildReport(programFolder(), "Test data - caption");
  ASSERT_TRUE(built.document);
  // The caption is 19 characters long; anything that follows it in the first block is left out of
  // the comparison.
  EXPECT_EQ(built.document->begin().text().left(19), "Test data - caption");
  // Compares the document's images with the report's own list, so a missing, extra or misplaced
  // one shows.
  EXPECT_EQ(gridreport::ImagesOf(*built.document), gridreport::ReportFiles());
  w.menu("mnuVSavetoWord")->trigger();
  QFile file(odt);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // An .odt file is a ZIP archive, and those begin with the letters PK.
  EXPECT_EQ(file.read(2), "PK");
  file.close();

  // One image gone: the report ends and the earlier document stays as it was.
  const QByteArray before = [&] { QFile f(odt); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  ASSERT_TRUE(QFile::remove(programFile("SN.bmp")));
  EXPECT_FALSE(gridreport::BuildReport(programFolder(), "x").document);
  // The missing image is named in lower case although it was saved as SN.bmp.
  EXPECT_EQ(gridreport::BuildReport(programFolder(), "x").missing, "sn.bmp");
  w.menu("mnuVSavetoWord")->trigger();
  QFile again(odt);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), before);
}

}  // namespace
