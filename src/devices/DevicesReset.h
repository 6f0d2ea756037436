#pragma once
// Puts back what the devices library owns, as a fresh start finds it.
void ResetDevicesOwners();
