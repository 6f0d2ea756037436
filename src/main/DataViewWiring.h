#pragma once
// The Data View as the program reaches it: View > "&Data", the experiment loop's refresh and
// the analysis's closing search.

// View > "&Data": the window shown (loaded the first time) with its open flag set.
void ShowDataView();

// Installs the experiment loop's window source and the analysis's search. Part of WireProgram.
void WireDataView();
