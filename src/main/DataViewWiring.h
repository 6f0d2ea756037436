#pragma once
namespace run {
class DataView;
}
// The Data View as the program reaches it: View > "&Data", the experiment loop's refresh and
// the analysis's closing search.

// View > "&Data": the window shown (loaded the first time) with its open flag set.
void ShowDataView();

// The after-measurement set's data-view slot: the window, loaded hidden when asked for.
run::DataView& DataViewSlot();
// Installs the analysis's search. Part of WireProgram.
void WireDataView();
