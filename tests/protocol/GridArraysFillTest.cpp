// The one fill of a grid's frequency and gap lists that the start-up, the grid loop and the
// simulated data share.
#include <gtest/gtest.h>

#include "core/NumericHelpers.h"
#include "platform/RuntimeError.h"
#include "state/protocol/GridRecord.h"

namespace {

GridRecord Grid(float flo, float fhi, int16_t fnum, int16_t fscale, float glo, float ghi, int16_t gnum,
                int16_t gscale, int16_t dir = 1) {
  GridRecord g;
  g.flo = flo, g.fhi = fhi, g.fnum = fnum, g.fscale = fscale, g.fdir = dir;
  g.glo = glo, g.ghi = ghi, g.gnum = gnum, g.gscale = gscale, g.gdir = dir;
  return g;
}

// The lists as each caller spaced them before they shared the fill: the frequencies in place,
// the gaps 1..gnum spaced apart and copied behind the reference channel's 0.
void SpacedAsBefore(const GridRecord& g, rt::Array<float>& freq, rt::Array<float>& gap) {
  freq.redim(1, g.fnum);
  FillSpacedArray(g.flo, g.fhi, g.fdir, g.fscale, freq);
  rt::Array<float> gaps(1, g.gnum);
  FillSpacedArray(g.glo, g.ghi, g.gdir, g.gscale, gaps);
  gap.redim(0, g.gnum);
  for (int i = 1; i <= g.gnum; ++i) gap(i) = gaps(i);
}

TEST(GridArraysFill, GivesTheBitsEveryCallerGaveBefore) {
  const GridRecord grids[] = {
      Grid(3.01f, 99.5f, 18, 1, 0.15f, 20, 21, 1),     // the start-up's attenuation grid
      Grid(3.1f, 3.1f, 1, 1, 0.5f, 0.5f, 2, 0),       // the CVI grid at the electroacoustic gap
      Grid(1, 100, 7, 3, 0.3f, 12.7f, 5, 2, 0),        // sixth-root frequencies, falling
      Grid(2.5f, 40, 12, 0, 0.2f, 9.9f, 9, 0),         // linear both
  };
  for (const GridRecord& g : grids) {
    rt::Array<float> freq, gap, freqBefore, gapBefore;
    FillGridArrays(g, freq, gap);
    SpacedAsBefore(g, freqBefore, gapBefore);
    ASSERT_EQ(freq.ubound(), g.fnum);
    ASSERT_EQ(gap.lbound(), 0);
    ASSERT_EQ(gap.ubound(), g.gnum);
    EXPECT_EQ(gap(0), 0.0f) << "the reference channel";
    for (int i = 1; i <= g.fnum; ++i) EXPECT_EQ(freq(i), freqBefore(i)) << g.flo << " MHz grid, frequency " << i;
    for (int i = 1; i <= g.gnum; ++i) EXPECT_EQ(gap(i), gapBefore(i)) << g.flo << " MHz grid, gap " << i;
  }
}

TEST(GridArraysFill, AGridWithoutGapsHasTheReferenceChannelAlone) {
  rt::Array<float> freq, gap;
  FillGridArrays(Grid(3, 3, 1, 0, 0, 0, 0, 0), freq, gap);
  EXPECT_EQ(gap.lbound(), 0);
  EXPECT_EQ(gap.ubound(), 0);
  EXPECT_EQ(gap(0), 0.0f);
}

TEST(GridArraysFill, ListsThatCannotBeSpacedRaiseAndSpareTheOtherList) {
  {
    // Logarithmic frequencies from 0 MHz: the gaps are spaced all the same.
    rt::Array<float> freq, gap;
    EXPECT_THROW(FillGridArrays(Grid(0, 10, 3, 1, 1, 4, 4, 0), freq, gap), rt::RuntimeError);
    ASSERT_EQ(gap.ubound(), 4);
    EXPECT_EQ(gap(4), 4.0f);
  }
  {
    // Logarithmic gaps from 0 mm: the frequencies are spaced, the gaps kept as they were.
    rt::Array<float> freq, gap(0, 2);
    gap(2) = 7;
    EXPECT_THROW(FillGridArrays(Grid(1, 3, 3, 0, 0, 4, 4, 1), freq, gap), rt::RuntimeError);
    ASSERT_EQ(freq.ubound(), 3);
    EXPECT_EQ(freq(3), 3.0f);
    ASSERT_EQ(gap.ubound(), 2);
    EXPECT_EQ(gap(2), 7.0f);
  }
}

}  // namespace
