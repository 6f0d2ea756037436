/*
 * Works out what the receiver gets for a multiplexer word, frequency, gate delay and burst. signal
 * picks the channel, lets the sample's properties set its level, phase and arrival, and then
 * weighs it by how well the conversion gate sits on the arrival. An installed spectrum is asked
 * first for attenuation and sound speed, with the parametric formulas behind it. The methods
 * change no state, so the result follows from the fields as they stand at the call.
 */
#include "sim/SimCell.h"

#include <algorithm>
#include <cmath>

#include "platform/SpProtocol.h"

namespace sim {

namespace {
// The gate's loss lowers level and signal-to-noise alike: half a gate width off the arrival the
// envelope is 0.75, so both drop 2.5 dB. An envelope near zero gets a floor of -200 dBm, as its
// logarithm has no finite value at 0.
CellSignal FromFixed(const FixedChannel& c, double cgDelay100ns) {
  double envelope = SimCell::GateEnvelope(cgDelay100ns, c.arrival100ns, c.gateHalfWidth100ns);
  // The better placed of the two arrivals counts; they are not added.
  if (c.echo100ns > 0)
    envelope = std::max(envelope, SimCell::GateEnvelope(cgDelay100ns, c.echo100ns, c.gateHalfWidth100ns));
  const double level = envelope > 1e-10 ? c.levelDbm + 20.0 * std::log10(envelope) : -200.0;
  return CellSignal{level, c.phaseDeg, c.snrDb + (level - c.levelDbm), c.pulses};
}
}  // namespace

double SimCell::conductivityNowSm() const {
  if (liquid.k25 > 0) return liquid.k25 * ((temperatureC - 25) * liquid.kPerDegC + 1);
  return conductivitySm;
}

double SimCell::permittivityNow() const {
  if (liquid.k25 > 0) return liquid.e25 * (1 - (temperatureC - 25) * liquid.ePerDegC);
  return relativePermittivity;
}

FixedChannel SimCell::conductivityChannel(double freqMhz) const {
  constexpr double kPi = 3.14159265358979;
  constexpr double kEpsilon0 = 8.854187817e-12;
  FixedChannel channel = conductivity;
  const double real = conductivityNowSm();
  // The displacement part, in S/m like the real one: a permittivity of 80 at 3 MHz gives 0.0134,
  // which against 0.1 S/m turns the phase by -7.6 degrees.
  const double imaginary = 2 * kPi * freqMhz * 1e6 * kEpsilon0 * permittivityNow();
  const double k = std::hypot(real, imaginary);
  // No conductivity, no signal.
  const double A = k > 0 ? k / (conductivityProbe.response * (1.0 + conductivityProbe.linearity * k)) : 0.0;
  // The 40 dB undo the factor 0.01 in the reduction. With the default probe and 0.1 S/m, A is
  // 9.52e-7 and the level -90.4 dBm.
  channel.levelDbm = A > 0 ? reference.levelDbm + 40.0 + 20.0 * std::log10(A) : -200.0;
  const double phase = k > 0 ? -std::atan2(imaginary, real) * 180.0 / kPi : 0.0;
  // fmod keeps the sign of its argument, so two full turns are added first to keep the phase from
  // coming out negative.
  channel.phaseDeg = std::fmod(reference.phaseDeg + conductivityProbe.phaseOffsetDeg + phase + 720.0, 360.0);
  return channel;
}

FixedChannel SimCell::electroacousticChannel(double freqMhz) const {
  FixedChannel channel = electroacoustic;
  if (freqMhz > 0 && electroacousticFrequencyMhz > 0) {
    // Twice the frequency costs 6 dB, in signal-to-noise too, since the noise does not fall with
    // the signal.
    const double fall = 20.0 * std::log10(freqMhz / electroacousticFrequencyMhz);
    channel.levelDbm -= fall;
    channel.snrDb -= fall;
  }
  // The sign is kept for the phase: +30 mV against -30 gives -1, the same level with 233 degrees
  // turned to 53.
  const double ratio = electroacousticZetaMv != 0 ? zetaMv / electroacousticZetaMv : 1.0;
  // At the isoelectric point no signal is left above the noise.
  channel.levelDbm += 20.0 * std::log10(std::max(std::abs(ratio), 1e-6));
  channel.snrDb += 20.0 * std::log10(std::max(std::abs(ratio), 1e-6));
  if (ratio < 0) channel.phaseDeg = std::fmod(channel.phaseDeg + 180.0, 360.0);
  return channel;
}

double SimCell::attenuationDbPerCm(double freqMhz) const {
  if (spectrum)
    if (const auto p = spectrum(freqMhz, temperatureC)) return p->attenuationDbPerCm;
  // With the default coefficients 10 MHz gives 0.5 + 0.2 = 0.7 dB/cm.
  return attenuationLinearDbPerCmMhz * freqMhz + attenuationQuadraticDbPerCmMhz2 * freqMhz * freqMhz;
}

double SimCell::soundSpeedNowMs() const {
  if (spectrum)
    if (const auto p = spectrum(spectrumLowFrequencyMhz, temperatureC)) return p->soundSpeedMs;
  return soundSpeedMs + soundSpeedPerDegC * (temperatureC - referenceTemperatureC);
}

double SimCell::phaseSpeedMs(double freqMhz) const {
  if (spectrum)
    if (const auto p = spectrum(freqMhz, temperatureC)) return p->soundSpeedMs;
  return soundSpeedNowMs();
}

double SimCell::arrivalDelay100ns() const {
  // At 1 mm and 1500 m/s the gap adds 6.67 units, so the arrival is at 113.2.
  return acousticFixedDelay100ns + 10000.0 * gapMm / soundSpeedNowMs();
}

double SimCell::diffractionLossDb(double freqMhz) const {
  if (freqMhz <= 0 || transducerRadiusMm <= 0) return 0;
  const double wavelengthMm = phaseSpeedMs(freqMhz) / (freqMhz * 1000.0);
  return diffractionDbPerFresnel * gapMm * wavelengthMm / (transducerRadiusMm * transducerRadiusMm);
}

double SimCell::GateEnvelope(double cgDelay100ns, double arrival100ns, double halfWidth100ns) {
  // A gate without width means no gating: the signal passes whole at any delay.
  if (halfWidth100ns <= 0) return 1.0;
  const double d = (cgDelay100ns - arrival100ns) / halfWidth100ns;
  return std::max(0.0, 1.0 - d * d);
}

double SimCell::gateEnvelope(double cgDelay100ns) const {
  return GateEnvelope(cgDelay100ns, arrivalDelay100ns(), gateHalfWidth100ns);
}

CellSignal SimCell::signal(uint16_t muxWord, double freqMhz, double cgDelay100ns, double burst100ns) const {
  switch (int16_t(muxWord & uint16_t(MuxMask::Whole))) {
    case MuxCode::Reference: {
      FixedChannel channel = reference;
      // Only this channel follows the burst: 40 units instead of its own 25 move the arrival from
      // 62.5 to 70.
      if (burst100ns > 0 && channel.burst100ns > 0) channel.arrival100ns += (burst100ns - channel.burst100ns) / 2;
      const double coaxLoss = referenceFaults.coaxLossDbPer100Mhz * freqMhz / 100.0;
      channel.levelDbm += referenceFaults.levelOffsetDb - coaxLoss;
      channel.snrDb -= coaxLoss + referenceFaults.snrLossDb;
      return FromFixed(channel, cgDelay100ns);
    }
    case MuxCode::Acoustic: {
      const double gapCm = gapMm / 10.0;
      double level = acousticLevelDbm - transducerLossDbPerMhz * freqMhz - attenuationDbPerCm(freqMhz) * gapCm -
                     diffractionLossDb(freqMhz) - alignment.lossDb();
      const double envelope = gateEnvelope(cgDelay100ns);
      level = envelope > 1e-10 ? level + 20.0 * std::log10(envelope) : -200.0;
      // The phase uses the speed at this frequency, while the gate above follows the low-frequency
      // one. At 10 MHz, 1 mm and 1500 m/s it is 2400 degrees, which leaves 240.
      double phase = std::fmod(360.0 * freqMhz * 1000.0 * gapMm / phaseSpeedMs(freqMhz), 360.0);
      if (phase < 0) phase += 360.0;
      // The noise level is fixed, so each loss taken off the level, the gate's included, comes off
      // the signal-to-noise as well.
      return CellSignal{level, phase, level - acousticNoiseDbm, acousticNoisePulses};
    }
    case MuxCode::CVI:
    case MuxCode::CVP:
      return FromFixed(electroacousticChannel(freqMhz), cgDelay100ns);
    case MuxCode::CviShortGap: {
      FixedChannel channel = cviShortGapEchoes;
      // The cell's own two delays replace whatever arrival and echo the channel was set up with.
      channel.arrival100ns = cviShortGapArrival100ns;
      channel.echo100ns = cviShortGapEcho100ns;
      return FromFixed(channel, cgDelay100ns);
    }
    case MuxCode::CVI_ACO: {
      FixedChannel channel = electroacousticChannel(freqMhz);
      channel.arrival100ns = cviAcousticFixedDelay100ns + 10000.0 * gapMm / soundSpeedNowMs();
      return FromFixed(channel, cgDelay100ns);
    }
    case MuxCode::Conduct:
      return FromFixed(conductivityChannel(freqMhz), cgDelay100ns);
    case MuxCode::Impedance:
      return FromFixed(impedance, cgDelay100ns);
    default:
      return FromFixed(unrouted, cgDelay100ns);
  }
}

}  // namespace sim
