#pragma once
// Puts back what the run library owns, as a fresh start finds it.
void ResetRunOwners();
