#pragma once
// The data file of the "Attenuation Spectra" graph, "Qatt.dat": per selected record a block
// of seven columns, the measured spectrum and its error in the chosen unit, the theory's
// frequencies and its single-size, lognormal and bimodal spectra.
#include <QString>
#include <functional>

#include "plots/RunPlotState.h"
#include "plots/overlay/OverlayTheory.h"

namespace plots {

// The theory's variables, which live as long as the window: a record's parameters keep
// what the record before left where the record has no value.
struct AttTheory {
  OverlayInputs p;
  OverlayState s;
};

// The model parameters of DataTitle's current record into `p`; false when they cannot be
// computed, and the record then gets no theory columns.
using AttParameters = std::function<bool(RunPlotState& s, OverlayInputs& p)>;

// Writes dataFolder + "Qatt.dat" for the records selected in panel.recordSelected, in the
// unit of panel.option, and leaves DataTitle on its first record. An empty record set
// writes no file.
void write_att_graph(RunPlotState& s, const RunPlotPanel& panel, const QString& dataFolder, AttTheory& theory,
                     const AttParameters& calculation_parameters);

}  // namespace plots
