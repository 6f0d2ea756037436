#pragma once
// Puts back the shared records reduction owns, as a fresh start finds them.
void ResetReductionStateOwners();
