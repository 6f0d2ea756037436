#pragma once
// What the attenuation prelude works out for the rest of its reduction: the loss of the
// boundary between the sensor and the sample, and the calibrated transducer loss of each
// frequency index. Frequency indices above 18 have no entry.
#include "platform/Array.h"
#include "state/reduction/GridData.h"

struct AttenuationLosses {
  // Transmission loss of the sensor-sample boundary, dB; 0 when the sample's impedance is
  // unknown. The closing steps rewrite the piezo losses as the final transducer loss less it.
  float TL = 0;
  // Entry i (1..18): TL plus the piezo loss of frequency index i in its magnitude, and the
  // status of that piezo-loss entry (0: a valid calibrated loss).
  rt::Array<GridPoint> TrLoss{0, 18};
};
