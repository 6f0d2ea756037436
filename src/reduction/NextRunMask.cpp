#include "reduction/NextRunMask.h"

#include <algorithm>

namespace {

int MaskOf(const GridPoint& p) { return p.flags & GridFlags::MaskBits; }
void SetMask(GridPoint& p, int mask) { p.flags = int16_t((p.flags & ~GridFlags::MaskBits) | mask); }

}  // namespace

void ComputeNextRunMask(Array2D<GridPoint>& c, int fnum, int gnum) {
  for (int f = 1; f <= fnum; ++f)
    for (int g = 1; g <= gnum; ++g) SetMask(c(f, g), (c(f, g).status & 0xFFF) == 0 ? 2 : 0);
  // Only 0 turns into 1 and only values of 2 count, so the sweep order does not matter.
  for (int g = 1; g <= gnum; ++g)
    for (int f = 1; f <= fnum; ++f) {
      if (MaskOf(c(f, g)) != 0) continue;
      for (int g2 = std::max(1, g - 1); g2 <= std::min(gnum, g + 1); ++g2)
        for (int f2 = std::max(1, f - 1); f2 <= std::min(fnum, f + 1); ++f2)
          if ((f2 != f || g2 != g) && MaskOf(c(f2, g2)) >= 2) SetMask(c(f, g), 1);
    }
}
