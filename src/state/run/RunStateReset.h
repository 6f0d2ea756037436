#pragma once
// Puts back the shared records run owns, as a fresh start finds them.
void ResetRunStateOwners();
