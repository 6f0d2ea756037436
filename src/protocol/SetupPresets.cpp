#include "protocol/SetupPresets.h"

#include <array>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"

namespace {

using Modes = std::array<double, 5>;

// The values one property's preset writes, by mode. Field order as in the grid record.
struct Preset {
  Modes flo, fhi, fnum, fscale, fdir, glo, ghi, gnum, gscale, gdir, ParamStatus, RunLevel, EquilibrateTime,
      SNTarget, SNAbort, ITMax, AuxInfo, AuxInfo2, SNMin, SignalMin, SensorLossMax, ColloidLossMax, dbCmErrorMax,
      dbCmMhzErrorMax, PercentErrorMax, CCMin;
};

constexpr Modes All(double v) { return {v, v, v, v, v}; }
const Modes kCodes = {0, 1, 2, 3, 3};

// Gaps computed from the constants are filled in by the caller.
const Preset kAttenuation = {
    All(3), All(99.5), All(18), All(1), All(1), All(0), All(20), {21, 21, 11, 5, 3}, All(1), All(1), kCodes, All(1),
    All(0.1), {45, 40, 40, 40, 40}, {10, 10, 30, 10, 10}, {5, 5, 2, 5, 10}, All(0), All(0), {40, 35, 30, 35, 35},
    All(-120), All(180), All(60), All(100), All(1), All(20), All(0.9)};

const Preset kConductivity = {
    {3, 3, 2, 3, 3}, {3, 3, 2, 3, 3}, All(1), All(1), All(1), All(20), All(20), All(2), All(1), All(1), kCodes, All(0),
    All(0.1), All(30), All(0), All(3), All(0), All(0), All(35), All(-140), All(180), All(100), All(100), All(1),
    All(1), All(0.9)};

// The CVI preset without an electroacoustic gap constant (IC(6) = 0) and with one.
const Preset kCviNoGap = {
    All(3.3), {3.31, 3.4, 3.31, 3.31, 3.31}, All(1), All(1), All(1), All(0), All(0), All(3), All(0), All(1), kCodes,
    All(0), All(0.1), {50, 45, 40, 40, 40}, All(-40), {60, 60, 60, 30, 60}, All(0), All(0), {10, -20, -20, -20, -20},
    All(-180), All(220), All(100), All(100), All(1), All(1), All(0.8)};
const Preset kCviGap = {
    All(2.2), All(3.3), All(2), All(0), All(1), All(0), All(0), All(2), All(0), All(1), kCodes, All(0), All(0.1),
    {40, 40, 30, 30, 30}, All(-40), {10, 10, 30, 10, 10}, All(0), All(0), {0, -20, -20, -20, -20}, All(-180), All(220),
    All(100), All(100), All(1), All(1), All(0.8)};

const Preset kImpedance = {
    {5.01, 3, 5, 5.01, 5.01}, {5.01, 3, 5, 5.01, 5.01}, All(1), All(1), All(1), All(0), All(0), All(2), All(0), All(1),
    kCodes, All(1), All(0.1), {30, 60, 30, 30, 30}, {0, 10, 0, 0, 0}, All(3), All(0), All(0), All(30), All(-140),
    All(180), All(40), All(100), All(1), All(50), All(0.9)};

int16_t I16(double v) { return int16_t(v); }

void Write(GridRecord& g, const Preset& p, int k) {
  g.flo = float(p.flo[k]);
  g.fhi = float(p.fhi[k]);
  g.fnum = I16(p.fnum[k]);
  g.fscale = I16(p.fscale[k]);
  g.fdir = I16(p.fdir[k]);
  g.glo = float(p.glo[k]);
  g.ghi = float(p.ghi[k]);
  g.gnum = I16(p.gnum[k]);
  g.gscale = I16(p.gscale[k]);
  g.gdir = I16(p.gdir[k]);
  g.ParamStatus = int32_t(p.ParamStatus[k]);
  g.RunLevel = I16(p.RunLevel[k]);
  g.EquilibrateTime = float(p.EquilibrateTime[k]);
  g.SNTarget = I16(p.SNTarget[k]);
  g.SNAbort = I16(p.SNAbort[k]);
  g.ITMax = float(p.ITMax[k]);
  g.AuxInfo = I16(p.AuxInfo[k]);
  g.AuxInfo2 = I16(p.AuxInfo2[k]);
  g.SNMin = I16(p.SNMin[k]);
  g.SignalMin = I16(p.SignalMin[k]);
  g.SensorLossMax = I16(p.SensorLossMax[k]);
  g.ColloidLossMax = I16(p.ColloidLossMax[k]);
  g.dbCmErrorMax = float(p.dbCmErrorMax[k]);
  g.dbCmMhzErrorMax = float(p.dbCmMhzErrorMax[k]);
  g.PercentErrorMax = float(p.PercentErrorMax[k]);
  g.CCMin = float(p.CCMin[k]);
}

}  // namespace

void ApplyBuiltInPreset(GridRecord& g, int mode) {
  if (mode < setupmode::MorePrecise || mode > setupmode::Fastest) return;
  // Modes 1..4 mark the grid first; the property's table then gives its own code.
  static const int32_t kFirstCode[] = {0, 1, 1, 3, 3};
  if (mode != setupmode::MorePrecise) g.ParamStatus = kFirstCode[mode];
  switch (g.param) {
    case GridParam::Attenuation:
      Write(g, kAttenuation, mode);
      // The smallest gap is the gap stop (metres) plus 0.025 mm.
      g.glo = float(double(IC(icx::GapStop)) * 1000.0 + 0.025);
      g.GapMode = 0;
      g.TargetGaps = 5;
      g.MeasureRef = -1;
      g.GapMask = 0;
      g.FreqMask = 0;
      g.MinGaps = mode == setupmode::Fastest ? 1 : 3;
      g.MaxPolyDegree = 1;
      g.BimodalThreshold = 3;
      break;
    case GridParam::Conductivity: Write(g, kConductivity, mode); break;
    case GridParam::CVI: {
      const float gap = IC(icx::ElectroAcousticGap);
      Write(g, gap == 0.0f ? kCviNoGap : kCviGap, mode);
      g.glo = g.ghi = gap * 1000.0f;
      break;
    }
    case GridParam::Impedance: Write(g, kImpedance, mode); break;
    default: break;
  }
}

QString BuiltInModeCaption(int mode) {
  static const char* const kCaptions[] = {"More precise", "Normal", "Fast", "Faster", "Fastest"};
  if (mode < 0 || mode > 4) return {};
  return kCaptions[mode];
}
