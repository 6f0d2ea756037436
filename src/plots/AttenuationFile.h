#pragma once
// The data file of the "Attenuation Spectra" graph, "Qatt.dat": per selected record a block
// of seven columns, the measured spectrum and its error in the chosen unit, the theory's
// frequencies and its single-size, lognormal and bimodal spectra.
#include <QString>
#include <functional>

#include "plots/RunPlotState.h"
#include "plots/overlay/OverlayTheory.h"

namespace plots {

// The model parameters of DataTitle's current record into `p` (which holds what the record
// before left); false when they cannot be computed, and the record then gets no theory
// columns.
using AttParameters = std::function<bool(RunPlotState& s, OverlayInputs& p)>;

// Writes "Qatt.dat" in the data folder for the records selected in p.recordSelected, in
// the unit of p.option, and leaves DataTitle on its first record. An empty record set
// writes no file. Faults go to the runner "write_att_graph" under "Graph Error" (3021 shows
// "There is no record in the query"); an Abort anywhere ends the writer without a file.
// Without a parameters function no record has theory columns.
void write_att_graph(RunPlotState& s, const RunPlotPanel& p, const AttParameters& calculation_parameters = {});

}  // namespace plots
