/*
 * Replaces the grid window's static arrays with a newly constructed set.
 */
#include "gridview/GridViewReset.h"

#include "gridview/frmGrid.h"

void ResetGridViewOwners() {
  frmGrid::arrays = GridWindowArrays{};
}
