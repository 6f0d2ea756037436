#pragma once
// The monitoring window as the program reaches it: the run's re-query after every repetition
// and its roll-over of the attenuation chart, and the spreadsheet program its report opens in.

// Part of WireProgram.
void WireMonitoring();
