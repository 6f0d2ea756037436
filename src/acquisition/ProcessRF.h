#pragma once
// The processing of one collection: the sixteen statistics of RF(1..16) become the
// corrected sine and cosine, magnitude, phase, levels, noise, signal-to-noise, the pulses
// still needed for the grid's target, the attenuation error and the attenuator advised for
// the next collection (RF(-16..-3)). The gain of the receive chain for the panel settings
// is left in GainDb.
#include <QString>
#include <functional>

#include "acquisition/CollectionRecord.h"
#include "state/reduction/GridData.h"

// What the processing reads of the signal-processor window, as it stands at the call.
struct RFPanel {
  QString Lo1;      // "Lo1", MHz (a number, strictly)
  QString Mux;      // "Mux", "&H" and the code's hexadecimal digits, then the channel's name
  QString AttNo;    // "Att#" (leading number)
  QString Period;   // "Period", 100 ns (leading number)
  QString TGWidth;  // "TG Width", 100 ns (a number, strictly)
  bool disablePhaseDemodulation = false;  // Test menu "Disable Phase Demodulation"
  // AttenControl(n).dBTotal, the total attenuation of attenuator number n (0..127); raises
  // for a number outside the table.
  std::function<float(int n)> dBTotal;
};

// What the processing shows on the panel: output fields 0 and 1 and lblEstSN. A field
// whose step failed is left empty.
struct RFPanelOutputs {
  QString sine;
  QString cosine;
  QString estSN;
};

// Processes the collection in `RF`. Each step that fails (a panel text that is not a
// number, an attenuator number outside the table, a Period of 0, a gain balance of 0) is
// reported with ".processRF" and the next step runs; what that step would have set keeps
// its previous value.
void processRF(RFRecord& RF, const RFPanel& panel, RFPanelOutputs* outputs = nullptr);

// The receive-chain gain (dB) of the last processed collection's panel settings.
extern float GainDb;

// The offset-corrected sine and cosine of the collections made while ThisGrid.fn is 1..6,
// by pass (fn, 0..6) and gap (gn, 0..21), for the quadrature-mixer calibration.
extern Array2D<float> QuadSineData;
extern Array2D<float> QuadCosineData;

// GainDb and the quadrature data back to their start values.
void ResetProcessRFState();
