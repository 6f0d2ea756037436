#pragma once
// The one place where the simulated board turns what the cell gives (level, phase,
// signal-to-noise) into the sixteen statistics the DSP returns for an average. It is the
// inverse of the program's processing of a collection: processed with instrument constants
// that match the board, the statistics give back the cell's level and phase exactly and its
// signal-to-noise grown by 10 log10(N / N0), capped at 90 dB.
#include <array>
#include <cstdint>
#include <random>

#include "platform/SpProtocol.h"
#include "sim/SimCell.h"

namespace sim {

// The receiver's own imperfections that the processing corrects with the instrument
// constants: converter offsets (IC 3, 4), quadrature gain and phase balance (IC 23, 24),
// and the electroacoustic background normalised to the receive gain (IC 173, 174). The
// common level of both pulse sets cancels in the demodulation.
struct ReceiverErrors {
  double offsetSinV = 0;
  double offsetCosV = 0;
  double gainBalance = 1;
  double phaseBalanceDeg = 0;
  double backgroundSin = 0;
  double backgroundCos = 0;
  double commonSinV = 0;
  double commonCosV = 0;
};

// How the transmit pulses are coded into the two pulse sets: with random coding the signal
// has opposite signs in the plus and minus sets; without it, the same sign in both.
enum class PulseCoding { Opposite, Same };

// The sixteen statistics in volts, in the order of the collection record's slots 1..16:
// averages (+sin, +cos, -sin, -cos), rms, maxima, minima. `noise`, when given, adds the
// scatter of the averages that `pulses` pulses leave; without it the answer is exact.
std::array<double, 16> CollectionStatistics(const CellSignal& signal, double gainDb, double pulses,
                                            const ReceiverErrors& errors, bool withBackground,
                                            std::mt19937* noise = nullptr,
                                            PulseCoding coding = PulseCoding::Opposite);

// Volts as the board's counts (kPciVoltsPerCount, kIsaVoltsPerCount): 32-bit words on the
// PCI card, 16-bit words clipped at +-3 V on the older board. The gain to give
// CollectionStatistics is the board's ReceiveGainDb (platform/SpProtocol.h).
std::array<int32_t, 16> ToCounts(const std::array<double, 16>& volts, double voltsPerCount, bool isaBoard);

}  // namespace sim
