#pragma once
// Puts back what the sample library owns, as a fresh start finds it.
void ResetSampleOwners();
