/*
 * Puts the grid window's shared arrays back to a freshly constructed value.
 */
#include "gridview/GridViewOwners.h"

#include "gridview/frmGrid.h"

void ResetGridViewOwners() {
  frmGrid::arrays = GridWindowArrays{};
}
