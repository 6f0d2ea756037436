#pragma once
// The arrays the grid window keeps for its graphs and for the next grid: the derived
// matrices of a reduction, the model curves and their coefficients. One object, owned by
// the grid window; the window is only hidden when closed, so they keep their contents
// from one reduction to the next until the program ends.
#include <QString>

#include "platform/Array.h"
#include "platform/DeferredText.h"
#include "state/reduction/GridData.h"

struct GridWindowArrays {
  // Frequency 1..fnum by gap 0..gnum, rebuilt by every reduction; gap 0 holds the
  // per-frequency results.
  Array2D<GridPoint> SensorLoss;
  Array2D<GridPoint> ColloidLoss;
  // The point masks of the next run (flags bits 0-3), a copy of ColloidLoss.
  Array2D<GridPoint> RunMask;

  // Model curves over the frequency list, 1..UBound(Freq): dB, degrees, dB/cm/MHz, m/s.
  rt::Array<float> ModelTransducerLoss;
  rt::Array<float> ModelTransducerPhase;
  rt::Array<float> ModelColloidAttenuation;
  rt::Array<float> ModelColloidSoundSpeed;
  // Their coefficients, in powers of log10 of the frequency in MHz.
  rt::Array<float> TransducerLossCoef{0, 5};
  rt::Array<float> TransducerPhaseCoef{0, 5};
  rt::Array<float> a{0, 3};
  rt::Array<float> s{0, 3};

  // Entry i (1..18) holds the piezo loss IC(122 + i) in its magnitude.
  rt::Array<GridPoint> PiezoIC{0, 18};
  // The raw-data text of the last attenuation grid, built when it is first read.
  DeferredText rawAttenData;
};
