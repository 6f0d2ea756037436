#pragma once
// A test parameterised by the simulated board's bus prints the bus by name.
#include <ostream>

#include "sim/SimSignalProcessor.h"

namespace sim {
inline void PrintTo(SimSignalProcessor::Bus bus, std::ostream* os) {
  *os << (bus == SimSignalProcessor::Bus::Isa ? "Isa" : "Pci");
}
}  // namespace sim
