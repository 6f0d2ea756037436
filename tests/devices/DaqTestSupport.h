#pragma once
// The simulated data-acquisition board behind all three driver libraries.
#include <memory>

#include "platform/DaqLibrary.h"
#include "sim/SimDaq.h"

// nullptr takes the board away again.
inline void InstallSimDaq(const std::shared_ptr<sim::SimDaq>& board) {
  daq::InstallUniversalLibrary(board);
  daq::InstallNiDaq(board);
  daq::InstallDaqTools(board);
}
