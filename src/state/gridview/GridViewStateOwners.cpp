/*
 * Resets the grid view's shared state by passing the call on.
 */
#include "state/gridview/GridViewStateOwners.h"

#include "state/gridview/GridViewState.h"

void ResetGridViewStateOwners() {
  ResetGridViewState();
}
