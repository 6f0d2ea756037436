#pragma once
// The instrument status window's hidden Update button, as the hardware windows press it
// after each change of their component's status: the window lives above the subsystems,
// so the main layer installs the press here.
#include <functional>

// Presses the status window's Update (refreshes its rows from gComponentStatus and stores
// them); nothing until the main layer has installed it.
void PressInstrumentStatusUpdate();
void SetInstrumentStatusUpdateHook(std::function<void()> press);
