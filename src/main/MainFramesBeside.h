#pragma once
// What the folders below the main window's frames ask of them, installed over the frames'
// owners: the frames beside the sample frame and the analysis window's serial number.
// Part of WireStandingHooks.
void WireFramesBeside();
