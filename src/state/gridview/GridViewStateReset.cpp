/*
 * Passes the grid view's reset on to the state it keeps.
 */
#include "state/gridview/GridViewStateReset.h"

#include "state/gridview/GridViewState.h"

void ResetGridViewStateOwners() {
  ResetGridViewState();
}
