/*
 * Holds the grid being measured and expands a grid definition into its frequency and gap lists.
 */
#include "state/protocol/GridRecord.h"

#include <algorithm>
#include <exception>

#include "core/NumericHelpers.h"

GridRecord ThisGrid;

void ResetGridRecordState() { ThisGrid = GridRecord{}; }

void FillGridArrays(const GridRecord& grid, rt::Array<float>& freq, rt::Array<float>& gap) {
  std::exception_ptr frequencyFailure;
  try {
    freq.redim(1, grid.fnum);
    FillSpacedArray(grid.flo, grid.fhi, grid.fdir, grid.fscale, freq);
  } catch (...) {
    frequencyFailure = std::current_exception();
  }
  // Spacing runs in a scratch array, at least one element long so that gnum 0 still has valid
  // bounds; gap is redimensioned only after it succeeds.
  rt::Array<float> spaced(1, std::max<int>(grid.gnum, 1));
  if (grid.gnum >= 1) FillSpacedArray(grid.glo, grid.ghi, grid.gdir, grid.gscale, spaced);
  gap.redim(0, grid.gnum);
  for (int i = 1; i <= grid.gnum; ++i) gap(i) = spaced(i);
  if (frequencyFailure) std::rethrow_exception(frequencyFailure);
}
