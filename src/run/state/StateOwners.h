#pragma once
// Puts back what the shared records of every state folder owns, as a fresh start finds it.
void ResetStateOwners();
