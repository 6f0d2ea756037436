#pragma once
// Puts back the shared records the grid view owns, as a fresh start finds them.
void ResetGridViewStateOwners();
