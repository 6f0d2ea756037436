#include "sim/SimCell.h"

#include <algorithm>
#include <cmath>

#include "platform/SpProtocol.h"

namespace sim {

namespace {
CellSignal FromFixed(const FixedChannel& c) { return CellSignal{c.levelDbm, c.phaseDeg, c.snrDb, c.pulses}; }
}  // namespace

double SimCell::attenuationDbPerCm(double freqMhz) const {
  return attenuationLinearDbPerCmMhz * freqMhz + attenuationQuadraticDbPerCmMhz2 * freqMhz * freqMhz;
}

double SimCell::arrivalDelay100ns() const { return acousticFixedDelay100ns + 10000.0 * gapMm / soundSpeedMs; }

double SimCell::gateEnvelope(double cgDelay100ns) const {
  if (gateHalfWidth100ns <= 0) return 1.0;
  const double d = (cgDelay100ns - arrivalDelay100ns()) / gateHalfWidth100ns;
  return std::max(0.0, 1.0 - d * d);
}

CellSignal SimCell::signal(uint16_t muxWord, double freqMhz, double cgDelay100ns) const {
  switch (int16_t(muxWord & uint16_t(MuxMask::Whole))) {
    case MuxCode::Reference:
      return FromFixed(reference);
    case MuxCode::Acoustic: {
      const double gapCm = gapMm / 10.0;
      double level = acousticLevelDbm - transducerLossDbPerMhz * freqMhz - attenuationDbPerCm(freqMhz) * gapCm;
      const double envelope = gateEnvelope(cgDelay100ns);
      level = envelope > 1e-10 ? level + 20.0 * std::log10(envelope) : -200.0;
      double phase = std::fmod(360.0 * freqMhz * 1000.0 * gapMm / soundSpeedMs, 360.0);
      if (phase < 0) phase += 360.0;
      return CellSignal{level, phase, level - acousticNoiseDbm, acousticNoisePulses};
    }
    case MuxCode::CVI:
    case MuxCode::CviShortGap:
    case MuxCode::CVP:
    case MuxCode::CVI_ACO:
      return FromFixed(electroacoustic);
    case MuxCode::Conduct:
      return FromFixed(conductivity);
    case MuxCode::Impedance:
      return FromFixed(impedance);
    default:
      return FromFixed(unrouted);
  }
}

}  // namespace sim
