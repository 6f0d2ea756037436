#include "protocol/SetupRows.h"

#include <algorithm>
#include <array>
#include <limits>
#include <variant>

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace {

using Field = std::variant<float GridRecord::*, int16_t GridRecord::*, int32_t GridRecord::*>;

const std::array<Field, kSetupRowCount> kFields = {
    &GridRecord::flo,          &GridRecord::fhi,           &GridRecord::fnum,           &GridRecord::fscale,
    &GridRecord::fdir,         &GridRecord::glo,           &GridRecord::ghi,            &GridRecord::gnum,
    &GridRecord::gscale,       &GridRecord::gdir,          &GridRecord::ParamStatus,    &GridRecord::RunLevel,
    &GridRecord::EquilibrateTime, &GridRecord::SNTarget,   &GridRecord::SNAbort,        &GridRecord::ITMax,
    &GridRecord::GapMode,      &GridRecord::TargetGaps,    &GridRecord::MeasureRef,     &GridRecord::GapMask,
    &GridRecord::FreqMask,     &GridRecord::AuxInfo,       &GridRecord::AuxInfo2,       &GridRecord::SNMin,
    &GridRecord::SignalMin,    &GridRecord::SensorLossMax, &GridRecord::ColloidLossMax, &GridRecord::dbCmErrorMax,
    &GridRecord::dbCmMhzErrorMax, &GridRecord::PercentErrorMax, &GridRecord::CCMin,     &GridRecord::MinGaps,
    &GridRecord::MaxPolyDegree, &GridRecord::BimodalThreshold};

QStringList Range(int from, int to, int step = 1) {
  QStringList out;
  for (int v = from; v <= to; v += step) out << QString::number(v);
  return out;
}

std::vector<SetupRow> MakeRows() {
  using T = RowType;
  const QStringList linLog = {"0 Lin", "1 Log"};
  const QStringList direction = {"0 decr", "1 incr"};
  const QStringList noYes = {"0 -No", "1 -Yes"};
  return {
      {"Lowest Frequency", "Lowest frequency used to collect data for this property",
       {"1", "1.5", "2", "3", "5", "7", "10", "15", "20"}, 1, 100, T::F32},
      {"Highest Frequency", "Highest frequency used to collect data for this property",
       {"100", "99.5", "90", "80", "70", "60", "50", "30", "20", "15"}, 1, 100, T::F32},
      {"Number of Frequencies", "Number of discrete frequencies used to collect data for this property",
       {"21", "18", "15", "11", "9", "7", "5", "3", "2", "1"}, 1, 21, T::I16},
      {"Freq. Scale, 0 - Lin; 1 - Log",
       "Use linear or logarithmic scale for discrete frequencies between low and high values", linLog, 0, 1, T::I16},
      {"Freq. Direction, 0 - Decr; 1 - Incr", "Use selected frequencies in increasing or decreasing order", direction,
       0, 1, T::I16},
      {"Smallest Gap, mm", "Smallest gap between transmitting and receiving transducers during measurement", {}, 0.15,
       20, T::F32},
      {"Largest Gap, mm", "Largest gap between transmitting and receiving transducers during measurement",
       {"20", "18", "16", "14", "12", "10", "8"}, 0.5, 20, T::F32},
      {"Number of Gaps", "Number of discrete gaps used to collect attenuation data",
       {"21", "18", "11", "7", "5", "3", "2", "1"}, 1, 200, T::I16},
      {"Gap Scale,  0 - Lin; 1 - Log", "Use linear or logarithmic scale for discrete gaps between min and max values",
       {"0 Lin", "1 Log", "2 Sqr"}, 0, 2, T::I16},
      {"Gap Direction, 0 - Decr; 1 - Incr", "Use selected gaps in increasing or decreasing order", direction, 0, 1,
       T::I16},
      {"ParamStatus", "  ", {}, 0, 64, T::I32},
      {"RunLevel", "Run level", Range(0, 5), 0, 10, T::I16},
      {"Gap Equilibrate Time, s",
       "Time set aside for sample structure to recover after gap change before data collected",
       {"0", "1", "2", "4", "8", "16", "30", "60", "120", "300", "600", "1200", "3600", "7200", "14400"}, 0, 15000,
       T::F32},
      {"S/N Target, db",
       "Desired Signal to Noise ratio. The number of measured pulses will increase in effort to reach this target.",
       Range(0, 60, 5), -40, 60, T::I16},
      {"S/N Abort, db", "Below this initial S/N, all attempts to improve S/N by collecting more pulses is abandoned",
       {"20", "10", "0", "-10", "-20", "-30", "-40"}, -60, 60, T::I16},
      {"Max Integration Time, s", "Maximum time that will be spent at any gridpoint in effort to improve S/N",
       {"0.1", "0.2", "0.5", "1.0", "2.0", "5.0", "10", "20", "50", "100", "200", "400", "600"}, 0.1, 600, T::F32},
      {"GapMode,0-Norm,1-Single,2-Fixed", "Normal(variable gap), Single(one selected gap), Fixed (not adjustable)",
       {"0 - Normal", "1 - Single ", "2 - Fixed"}, 0, 2, T::I16},
      {"Target # gaps each freq", "Target # gaps", Range(1, 9), 1, 10, T::I16},
      {"Measure Ref Chan", "Measure ref", {"40", "30", "20", "10"}, 0, 10, T::I16},
      {"Gap mask", "Gap mask", {}, -1E-38, 1E+38, T::I32},
      {"Freq mask", "Freq mask", {}, -1E-38, 100, T::I32},
      {"Capture transient @ 1 freq and gap", "Select Yes to capture transient", noYes, -100, 100, T::I16},
      {"Subtract saved Ion Vibration Signal", "Select Yes to subtract saved Ion Vibration Signal from CVI", noYes, -100,
       100, T::I16},
      {"Minimum acceptable S/N, db", "Min S/N for this gridpoint to be included in data reduction",
       {"10", "20", "30", "40", "50", "60"}, 0, 100, T::I16},
      {"Minimum SignalLevel, dbm", "Min Signal level for this gridpoint to be included in data reduction",
       {"-140", "-150", "-160", "-170", "-180", "-190"}, -200, 0, T::I16},
      {"Maximum SensorLoss, db", "Max Sensor Loss for this gridpoint to be included in data reduction",
       {"140", "150", "160", "170", "180", "190", "200"}, 1, 200, T::I16},
      {"Maximum ColloidLoss, db", "Max Colloid Loss for this gridpoint to be included in data reduction",
       {"40", "50", "60", "70", "80", "90", "100"}, 0, 180, T::I16},
      {"Max ColloidAtten Err, Db/Cm", "Max estimated error in db/cm to accept data at any frequency",
       {"0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1", "2", "5", "100"}, 0, 10, T::F32},
      {"Max ColloidAtten Err, Db/Cm/Mhz", "Max estimated error in db/cm/MHz to accept data at any frequency",
       {"0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1"}, 0, 10, T::F32},
      {"Max ColloidAtten Err, %", "Max estimated % error in db/cm/MHz to accept data at any frequency",
       {"0.1", "0.2", "0.5", "1.0", "2.0", "5.0", "10.0", "20.0"}, 0, 100, T::F32},
      {"Max SdDev in gap regression, db", "Min correlation coefficient to accept data for any frequency",
       {".5", ".6", ".7", ".8", ".9", ".95", ".99"}, 0, 10, T::F32},
      {"Minimum # of Gaps", "Min # of gaps with good data required at each frequency to compute attenuation",
       Range(1, 10), 1, 21, T::I16},
      {"Max Degree Polynomial Fit to gap",
       "1-Linear regresion assumes linear attenuation with gap, 2 and 3 allow quadratic or cubic fit", Range(1, 3), 1,
       3, T::I16},
      {"Bimodal Threshold,", "Set value higher to discourage bimodal solution, within range of 0 to 10", Range(1, 10),
       -100, 100, T::I16},
  };
}

const std::vector<SetupRow>& Rows() {
  static const std::vector<SetupRow> rows = MakeRows();
  return rows;
}

void CheckRow(int row) {
  if (row < 0 || row >= kSetupRowCount) rt::Raise(rt::ErrSubscript);
}

// The highest value a row's field can hold: a 32-bit mask cannot take the 1E+38 its row
// would otherwise admit.
double Highest(int row) {
  const SetupRow& r = Rows()[size_t(row)];
  if (r.type == RowType::I32) return std::min(r.highest, double(std::numeric_limits<int32_t>::max()));
  return r.highest;
}

}  // namespace

const SetupRow& SetupRowAt(int row) {
  CheckRow(row);
  return Rows()[size_t(row)];
}

double RowValue(const GridRecord& g, int row) {
  CheckRow(row);
  return std::visit([&g](auto field) { return double(g.*field); }, kFields[size_t(row)]);
}

QString RowText(const GridRecord& g, int row) {
  CheckRow(row);
  if (auto* f = std::get_if<float GridRecord::*>(&kFields[size_t(row)])) return rt::StrSng(g.**f);
  return rt::Str(RowValue(g, row));
}

void StoreRowText(GridRecord& g, int row, const QString& text) {
  CheckRow(row);
  const double v = rt::Val(text);
  const Field& field = kFields[size_t(row)];
  if (auto* f = std::get_if<float GridRecord::*>(&field)) g.**f = rt::CSng(v);
  else if (auto* s = std::get_if<int16_t GridRecord::*>(&field)) g.**s = rt::CInt(v);
  else g.*std::get<int32_t GridRecord::*>(field) = rt::CLng(v);
}

LimitCheck CheckRowLimits(int row, const QString& text) {
  CheckRow(row);
  const double v = rt::Val(text);
  LimitCheck c;
  if (v < Rows()[size_t(row)].lowest) {
    c.crossed = true;
    c.limit = Rows()[size_t(row)].lowest;
    c.message = "must be => than " + rt::CStr(c.limit);
  } else if (v > Highest(row)) {
    c.crossed = true;
    c.limit = Highest(row);
    c.message = "must be =< than " + rt::CStr(c.limit);
  }
  return c;
}

bool RowShownFor(int32_t param, int row, bool* known) {
  CheckRow(row);
  if (known) *known = param >= GridParam::Attenuation && param <= GridParam::Impedance;
  auto in = [row](std::initializer_list<std::pair<int, int>> spans) {
    for (auto [from, to] : spans)
      if (row >= from && row <= to) return true;
    return false;
  };
  switch (param) {
    case GridParam::Attenuation:
      return !(row == 10 || row == 18 || row == 19 || row == 20 || row == 22 || row == 32);
    case GridParam::Conductivity: return in({{0, 4}, {7, 7}});
    case GridParam::CVI: return in({{0, 4}, {7, 7}, {13, 15}, {21, 25}});
    case GridParam::Impedance: return in({{0, 4}, {13, 15}, {23, 26}});
    default: return false;
  }
}
