#pragma once
// Puts back the shared records of every state folder as a fresh start finds them.
void ResetStateOwners();
