#pragma once
// Puts back what the grid-view library owns, as a fresh start finds it.
void ResetGridViewOwners();
