#pragma once
// The quality-control worksheet joined to the run: its Run Measurement presses the main
// window's Run, and the experiment loop reaches it through run::QcWorksheet.
void WireQcWorksheet();
