#pragma once
// Puts back the shared records protocol owns, as a fresh start finds them.
void ResetProtocolStateOwners();
