#include "acquisition/BasisPoints.h"

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "state/protocol/GridRecord.h"
#include "state/reduction/GridData.h"
#include "sp/SpState.h"

namespace {

const QString kProcedure = QStringLiteral(".cmdCollectPoint_Click");

void Store(const std::function<void()>& statement) { Step(kSpObjectName, kProcedure, statement); }

void StatusText(const QString& text) {
  Store([&] {
    ClearSpStatusLine();
    PrintSpStatusLine(text);
  });
}

QString AttNoHex(int16_t AttNo) {
  return AttNo < 0 ? QString::number(uint16_t(AttNo), 16).toUpper() : QString::number(AttNo, 16).toUpper();
}

void SetBasis(int f, int g, int16_t AttNo) {
  Store([&] {
    const int16_t code = BasisCode(AttNo);
    GridPoint& p = SensorLevel(f, g);
    p.flags = int16_t((p.flags & GridFlags::LowBits) | code);
    p.status = int16_t(p.status | GridStatus::Basis);
  });
}

void SetAttenuator(int f, int g, int16_t AttNo) {
  Store([&] {
    const int16_t code = BasisCode(AttNo);
    GridPoint& p = SensorLevel(f, g);
    p.flags = int16_t((p.flags & GridFlags::LowBits) | code);
  });
}

// The attenuator number across the points that have no basis of their own.
void SetAttenuatorWhereNoBasis(int f, int g, int16_t AttNo) {
  Store([&] {
    if (!(SensorLevel(f, g).status & GridStatus::Basis)) SetAttenuator(f, g, AttNo);
  });
}

}  // namespace

int16_t BasisCode(int16_t AttNo) {
  if (AttNo < 0 || AttNo > 15) rt::Raise(rt::ErrOverflow);
  return int16_t(uint16_t(AttNo) << GridFlags::AttNoShift);
}

void ResetBasisPoint() {
  GridPoint& p = SensorLevel(ThisGrid.fn, ThisGrid.gn);
  p.status = int16_t(p.status & ~GridStatus::Basis);
}

int16_t TestBasisPoint() { return int16_t(SensorLevel(ThisGrid.fn, ThisGrid.gn).status & GridStatus::Basis); }

void CreateBasisPoint(int16_t AttNo, QString& report) {
  const int fn = ThisGrid.fn, gn = ThisGrid.gn, fnum = ThisGrid.fnum, gnum = ThisGrid.gnum;
  if (gn == 0) {
    const QString text = "Creating new basis point for reference channel using attno &H" + AttNoHex(AttNo) + "000";
    report += text;
    StatusText(text);
    for (int f = fn; f <= fnum; ++f) SetBasis(f, 0, AttNo);
    return;
  }
  switch (ThisGrid.param) {
    case GridParam::Attenuation:
      report += "Created new basis point and copying this attno down gap column\n";
      StatusText("Copying attno & basis down column, Attno across row if no existing basis");
      for (int g = gn; g <= gnum; ++g) SetBasis(fn, g, AttNo);
      for (int f = fn; f <= fnum; ++f) SetAttenuatorWhereNoBasis(f, gn, AttNo);
      break;
    case GridParam::Conductivity:
    case GridParam::Impedance:
      StatusText("Copying attno & basis for rest of gaps and rows");
      for (int f = fn; f <= fnum; ++f)
        for (int g = gn; g <= gnum; ++g) SetBasis(f, g, AttNo);
      break;
    case GridParam::CVI: {
      gSubtask = "Cvi calculations";
      const bool noGap = IC(icx::ElectroAcousticGap) == 0;
      const int startGap = noGap ? 3 : 1;
      // Without a gap, indexes 1 and 2 are the probe's two reflections of one measurement.
      if (noGap && gn == 1) {
        StatusText("Copying attno & basis to other reflection, copying just attno for both reflections to "
                   "remaing frequencies if no basis exists");
        SetBasis(fn, 1, AttNo);
        SetBasis(fn, 2, AttNo);
        for (int g = 1; g <= 2; ++g)
          for (int f = fn; f <= fnum; ++f) SetAttenuatorWhereNoBasis(f, g, AttNo);
      }
      if (gn >= startGap) {
        for (int g = gn; g <= gnum; ++g) SetBasis(fn, g, AttNo);
        for (int f = fn; f <= fnum; ++f) SetAttenuatorWhereNoBasis(f, gn, AttNo);
      }
      break;
    }
    default:
      break;
  }
}
