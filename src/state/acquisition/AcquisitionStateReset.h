#pragma once
// Puts back the shared records acquisition owns, as a fresh start finds them.
void ResetAcquisitionStateOwners();
