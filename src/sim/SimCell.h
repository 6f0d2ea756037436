#pragma once
// The measuring cell as the simulated boards see it: what the signal processor receives on
// each channel for the frequency, gap and conversion gate in force. A small parametric
// model of a dispersion until the size engine's theory takes its place.
#include <cstdint>

#include "sim/SimAlignment.h"
#include "sim/SimDispersion.h"

namespace sim {

// One channel's answer: the level at the sensor, its phase, and the signal-to-noise the
// collection reaches at `pulses` pulses (it grows by 10 log10 of the pulse ratio).
struct CellSignal {
  double levelDbm = -200;
  double phaseDeg = 0;
  double snrDb = 0;
  double pulses = 100;
};

// A channel whose answer does not depend on frequency or gap. Its signal arrives at
// `arrival100ns` and the conversion gate sees it over +-`gateHalfWidth100ns` around that.
struct FixedChannel {
  double levelDbm;
  double phaseDeg;
  double snrDb;
  double pulses;
  double arrival100ns = 80;
  double gateHalfWidth100ns = 60;
  // A later echo of the same signal the gate may be put on instead, 0 for none.
  double echo100ns = 0;
  // The transmit burst `arrival100ns` is given for: a burst of another length moves the
  // arrival by half the difference (the burst's centre). 0: the arrival stands whatever the
  // board transmits, so a channel set up for a test reads its level at its own arrival.
  double burst100ns = 0;
};

class SimCell {
 public:
  // Transducer gap in mm; the motion controller moves it.
  double gapMm = 1.0;
  // The stirrer's jog velocity (counts per second, 0 stopped) and the sample valve's
  // angle; the motion controller's axis Y sets them.
  double stirrerCountsPerS = 0;
  double valveDeg = 0;

  // The sample: sound speed at the reference temperature, its change with temperature, and
  // attenuation alpha(f) = linear * f + quadratic * f^2 in dB/cm (f in MHz).
  double soundSpeedMs = 1500;
  double referenceTemperatureC = 25;
  double soundSpeedPerDegC = 2.4;
  double temperatureC = 25;
  double attenuationLinearDbPerCmMhz = 0.05;
  double attenuationQuadraticDbPerCmMhz2 = 0.002;

  // Acoustic channel: level at zero gap, a transducer loss growing with frequency, and the
  // noise level at `acousticNoisePulses` pulses.
  double acousticLevelDbm = -20;
  double transducerLossDbPerMhz = 0.1;
  double acousticNoiseDbm = -100;
  double acousticNoisePulses = 100;
  // Fixed part of the arrival delay at the converter, 100 ns units; the gap adds
  // 10000 * gap / c. The transducers' transmit and receive delays (2.2 us each), the
  // receiver's 5 us of processing and the centre of the 2.5 us transmit burst.
  double acousticFixedDelay100ns = 106.5;
  // The conversion gate sees the signal over +-this many 100 ns around the arrival.
  double gateHalfWidth100ns = 30;
  // The beam of the transducers (radius in mm) spreads: a loss of this many dB per unit of
  // the Fresnel parameter gap * wavelength / radius^2, so growing with the gap and towards
  // low frequencies. In water at 1500 m/s, 2 dB per cm at 1 MHz.
  double transducerRadiusMm = 3.0;
  double diffractionDbPerFresnel = 1.2;
  // The sensor's x and Y adjustments; aligned by default.
  SensorAlignment alignment;

  // Without transducers the reference arrives after the processing and the burst centre:
  // 62.5 for its own 2.5-us burst; every grid type measures it with its own burst.
  FixedChannel reference{-10, 45, 50, 400, 62.5, 60, 0, 25};
  // Fault options of the reference channel (none by default, so the start-up test passes):
  // a bad coax connection loses signal, and so signal-to-noise, growing with frequency; a
  // gain off by `levelOffsetDb` shifts the level alone; a noisy channel loses `snrLossDb`.
  struct ReferenceFaults {
    double coaxLossDbPer100Mhz = 0;
    double levelOffsetDb = 0;
    double snrLossDb = 0;
  } referenceFaults;
  // Each arrival below ends with the receiver's 5 us of processing and the centre of the
  // transmit burst of its grid type (CVI 2.5 us, conductivity 4 us, impedance 1 us).
  // CVI and CVP: the electroacoustic transducer's transmit delay (2.2 us) and its buffer
  // rod's (4.6 us). Level and phase are what the shipped constants (response IC(48) 1E10,
  // phase offset IC(47) and reference phase IC(156) 0) reduce to the default sample's
  // -30 mV: the phase 180 degrees and the theory's 7.8 from the reference's.
  FixedChannel electroacoustic{-93.5, 233, 30, 100, 130.5};
  // The short gap (a CVI grid's gaps 1 and 2 without an electroacoustic gap) hears two
  // echoes: the transducer's transmit delay there and back, and that with the buffer rod's.
  // They are the probe's own reflections, whatever the particles carry; in the reference's
  // phase, as the shipped reference phase IC(156) of 0 expects.
  double cviShortGapArrival100ns = 106.5;
  double cviShortGapEcho100ns = 198.5;
  FixedChannel cviShortGapEchoes{-60, 45, 30, 100};
  // CVI_ACO goes on to the acoustic transducer (2.2 us); the gap adds 10000 * gap / c.
  double cviAcousticFixedDelay100ns = 152.5;
  // Without transducers, like the reference. Its level and phase are the probe's answer to
  // the sample (conductivityChannel); the fields here give its timing and signal-to-noise.
  FixedChannel conductivity{0, 0, 60, 100, 70};
  // The aqueous conductivity probe's true constants (those of the default IC: response
  // IC(30), linearity IC(34), phase offset IC(10) unless a test sets them apart). The
  // reduction reads k = R A / (1 - R L A) with A = 0.01 x (probe amplitude / reference
  // amplitude), and the phase less the offset.
  struct ConductivityProbe {
    double response = 100000;
    double linearity = 0.5;
    double phaseOffsetDeg = 0;
  } conductivityProbe;
  // The probe's two echoes (an impedance grid's gaps 1 and 2): its transmit delay (2.2 us)
  // there and back, and that with its buffer rod's (3 us) there and back.
  FixedChannel impedance{-15, 10, 60, 100, 99, 60, 159};
  // Codes that route no signal (forward, reverse): noise only.
  FixedChannel unrouted{-120, 0, 0, 100};

  // The sample as its probes see it: temperature (temperatureC above, which the sound speed
  // follows too), pH, conductivity (S/m).
  double pH = 7;
  double conductivitySm = 0.1;
  // The liquid's relative permittivity; with it the probe sees the complex conductivity
  // K + i w e0 e at the grid's frequency (0: a purely real one).
  double relativePermittivity = 0;
  // A liquid whose conductivity and permittivity follow the temperature (SimLiquids.h);
  // without one (k25 of 0) conductivitySm and relativePermittivity stand as set.
  struct LiquidLaws {
    double k25 = 0;          // S/m at 25 deg C
    double kPerDegC = 0;     // relative change per deg C
    double e25 = 0;          // relative permittivity at 25 deg C
    double ePerDegC = 0;     // relative fall per deg C
  } liquid;
  double conductivityNowSm() const;
  double permittivityNow() const;
  // The particles' zeta potential. The electroacoustic fields above are the answer at
  // electroacousticZetaMv and electroacousticFrequencyMhz; the signal scales with zeta
  // against it, its sign turning the phase, and falls as 1/f, so that the reduction, whose
  // response grows with f, gives one zeta at every frequency.
  double zetaMv = -30;
  double electroacousticZetaMv = -30;
  double electroacousticFrequencyMhz = 3.3;
  // At `freqMhz`; 0 for electroacousticFrequencyMhz.
  FixedChannel electroacousticChannel(double freqMhz = 0) const;

  // The conductivity probe's channel for the sample's conductivity: its level against the
  // reference inverts the probe's calibration, so the reduction gives conductivitySm back.
  // At `freqMhz` the magnitude of the complex conductivity and its phase reach the probe.
  FixedChannel conductivityChannel(double freqMhz = 3) const;

  // The sample's spectrum at the cell's temperature, when one is installed (the size engine's
  // theory for the sample described); where it has no value the parametric model answers.
  CellSpectrum spectrum;
  // The installed spectrum's low-frequency speed, which the delays follow.
  double spectrumLowFrequencyMhz = 1;

  double attenuationDbPerCm(double freqMhz) const;
  // The sound speed at the cell's temperature, which sets the acoustic delays.
  double soundSpeedNowMs() const;
  // The phase speed at a frequency, which sets the phase and the beam's spreading there.
  double phaseSpeedMs(double freqMhz) const;
  double arrivalDelay100ns() const;
  // The diffraction loss of the acoustic channel at the present gap, dB.
  double diffractionLossDb(double freqMhz) const;
  // 1 at the arrival, falling to 0 at the gate half width (1 - (d/w)^2).
  double gateEnvelope(double cgDelay100ns) const;
  static double GateEnvelope(double cgDelay100ns, double arrival100ns, double halfWidth100ns);
  // What the receiver gets for the multiplexer word in force, the board transmitting a burst
  // of `burst100ns` (0: the reference's own burst).
  CellSignal signal(uint16_t muxWord, double freqMhz, double cgDelay100ns, double burst100ns = 0) const;
};

}  // namespace sim
