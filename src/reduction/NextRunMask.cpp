/*
 * Sets the masks in two passes: the first gives every point 2 or 0 from its own status, the second
 * raises a 0 to 1 beside a 2. A grid wholly inside the matrix bounds is walked with plain row
 * pointers; otherwise the checked element access further down applies the same rule.
 */
#include "reduction/NextRunMask.h"

#include <algorithm>

namespace {

int MaskOf(const GridPoint& p) { return p.flags & GridFlags::MaskBits; }
void SetMask(GridPoint& p, int mask) { p.flags = int16_t((p.flags & ~GridFlags::MaskBits) | mask); }

}  // namespace

void ComputeNextRunMask(Array2D<GridPoint>& c, int fnum, int gnum) {
  if (fnum >= 1 && gnum >= 1 && c.contains(1, 1) && c.contains(fnum, gnum)) {
    // The corners are inside, so every point is: rows of gaps 1..gnum, no checks.
    for (int f = 1; f <= fnum; ++f) {
      GridPoint* row = &c(f, 1);
      for (int k = 0; k < gnum; ++k) SetMask(row[k], (row[k].status & 0xFFF) == 0 ? 2 : 0);
    }
    // Starts only when all points have their 2 or 0, since a point also looks at the frequency
    // after it.
    for (int f = 1; f <= fnum; ++f) {
      GridPoint* row = &c(f, 1);
      const GridPoint* near[3] = {f > 1 ? &c(f - 1, 1) : nullptr, row, f < fnum ? &c(f + 1, 1) : nullptr};
      for (int k = 0; k < gnum; ++k) {
        if (MaskOf(row[k]) != 0) continue;
        bool good = false;
        for (const GridPoint* other : near) {
          if (!other) continue;
          // Counting only 2 stops the spread: in a single row with gap 1 good and gaps 2 and 3
          // failed, gap 2 becomes 1 and gap 3 stays 0.
          for (int k2 = std::max(0, k - 1); k2 <= std::min(gnum - 1, k + 1) && !good; ++k2)
            good = (other != row || k2 != k) && MaskOf(other[k2]) >= 2;
        }
        if (good) SetMask(row[k], 1);
      }
    }
    return;
  }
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
