#pragma once
// The theory's inputs from a record's model parameters: the overlay reads the record and
// Materials as stored, through the parameters the data files use.
#include "plots/RunPlotState.h"
#include "plots/overlay/ModelParameters.h"
#include "plots/overlay/OverlayTheory.h"

namespace db {
class Connection;
}

namespace plots {

// `p` from `m`, field for field; a Null analysed range (either end) leaves both ends 0, so
// the theory takes the measured frequencies. False when the theory is not computable.
bool OverlayInputsFrom(const ModelParameters& m, OverlayInputs& p);

// DataTitle's current record's parameters into `p`; the look-ups on `materials` when given.
bool RecordOverlayInputs(RunPlotState& s, OverlayInputs& p, db::Connection* materials = nullptr);

}  // namespace plots
