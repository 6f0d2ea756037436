#pragma once
// Puts back what the records library owns, as a fresh start finds it.
void ResetRecordsOwners();
