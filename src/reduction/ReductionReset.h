#pragma once
// Puts back what the reduction library owns, as a fresh start finds it.
void ResetReductionOwners();
