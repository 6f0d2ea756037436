#pragma once
// Puts back what the protocol library owns, as a fresh start finds it.
void ResetProtocolOwners();
