#include "protocol/MeasurementProtocol.h"

#include <algorithm>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "state/reduction/ReductionParams.h"

namespace {

// Fields the two default rows share; the rest differ by property.
void SetCommonDefaults(GridRecord& g) {
  g.fn = 1;
  g.gn = 1;
  g.ParamStatus = ProtocolStatus::NotDefined | 1;
  g.RunLevel = 0;
  g.EquilibrateTime = 0.1f;
  g.SNTarget = 40;
  g.SNAbort = 10;
  g.ITMax = 5;
  g.AuxInfo = 0;
  g.AuxInfo2 = 0;
  g.SNMin = 20;
  g.SignalMin = -140;
}

}  // namespace

void SetDefaultProtocol() {
  m.NomParamStatus = ProtocolStatus::NotDefined | 1;
  m.RepeatCount = 1;
  m.Snum = 0;
  m.CurrentGrid = 1;
  m.DataPlace = 1;
  m.TxtFileFormat = 0;

  GridRecord& a = m.GridDef(1);
  a.param = GridParam::Attenuation;
  a.flo = 3.01f;
  a.fhi = 99.5f;
  a.fnum = 18;
  a.fscale = 1;
  a.fdir = 1;
  a.glo = 0.15f;
  a.ghi = 20;
  a.gnum = 21;
  a.gscale = 1;
  a.gdir = 1;
  SetCommonDefaults(a);
  a.SensorLossMax = 150;
  a.ColloidLossMax = 40;
  a.dbCmErrorMax = 1;
  a.dbCmMhzErrorMax = 1;
  a.PercentErrorMax = 3;
  a.CCMin = 0.9f;

  GridRecord& c = m.GridDef(2);
  c.param = GridParam::CVI;
  c.flo = 3.1f;
  c.fhi = 3.1f;
  c.fnum = 1;
  c.fscale = 1;
  c.fdir = 1;
  // The electroacoustic gap is held in metres.
  const float cviGap = IC(icx::ElectroAcousticGap) * 1000.0f;
  c.glo = cviGap;
  c.ghi = cviGap;
  c.gnum = 2;
  c.gscale = 0;
  c.gdir = 1;
  SetCommonDefaults(c);
  c.SensorLossMax = 220;
  c.ColloidLossMax = 100;
  c.dbCmErrorMax = 100;
  c.dbCmMhzErrorMax = 1;
  c.PercentErrorMax = 1;
  c.CCMin = 0.8f;
}

void SetReductionParams(const GridRecord& g, float p1, float p2, float p3, int last) {
  const float values[15] = {0,          p1,          p2,
                            p3,         float(g.SNMin), float(g.SignalMin),
                            float(g.SensorLossMax), float(g.ColloidLossMax), g.dbCmErrorMax,
                            g.dbCmMhzErrorMax, g.PercentErrorMax, float(g.MinGaps),
                            float(g.MaxPolyDegree), g.CCMin, float(g.BimodalThreshold)};
  for (int i = 1; i <= std::min(last, 14); ++i) DataReductionParams(i) = values[i];
}
