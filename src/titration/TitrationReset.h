#pragma once
// Puts back what the titration library owns, as a fresh start finds it.
void ResetTitrationOwners();
