#pragma once
// Puts back what the acquisition library owns, as a fresh start finds it.
void ResetAcquisitionOwners();
