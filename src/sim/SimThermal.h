#pragma once
// The cell's temperature under the heater and the cooler: a first-order model on the
// program's clock. The heater is on during the one-shot pulses the data-acquisition board
// gives; the cooler runs a fixed fraction of the time. With both off the cell settles to
// the room's temperature.
#include <QtGlobal>
#include <vector>

#include "sim/SimCell.h"

namespace sim {

class SimThermal {
 public:
  // Off: the cell's temperature stays as it is set.
  bool enabled = false;
  double ambientC = 22;
  // Steady rise above the room with the heater on all the time, and fall with the cooler.
  double heaterRiseC = 20;
  double coolerDropC = 10;
  double coolerDuty = 0;  // 0..1
  double timeConstantS = 180;

  // The operator empties the cell and fills it with water at `waterC`: with the heater and
  // cooler off the cell settles from where it stands to that water's temperature.
  void fill(double waterC) { ambientC = waterC; }
  // A heater pulse from `startUs` (program time) lasting `lengthUs`.
  void heaterPulse(qint64 startUs, qint64 lengthUs);
  // Brings the cell's temperature up to program time `nowUs`; the first call after the
  // model is enabled only starts the count.
  void advance(SimCell& cell, qint64 nowUs);
  // The temperature the cell tends to with the heater on or off.
  double settlingC(bool heaterOn) const;

 private:
  struct Pulse {
    qint64 startUs, endUs;
  };
  bool heaterOnAt(qint64 us) const;
  std::vector<Pulse> pulses_;
  qint64 lastUs_ = -1;
};

}  // namespace sim
