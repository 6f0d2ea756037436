#pragma once
// The raw point record of a grid and the matrix of them that a grid's measurement fills.
// Matrices keep the bounds the grid loop gives them (frequency 1..fnum, gap 0..gnum) and
// check every access, as the one-dimensional arrays do.
#include <cstdint>
#include <vector>

#include "platform/RuntimeError.h"

// One grid point, 20 bytes in the field order the raw-data text stores.
struct GridPoint {
  float magnitude = 0;       // dBm in SensorLevel
  float phase = 0;           // degrees
  float SN = 0;              // dB
  float CGDelayOptimum = 0;  // time of flight, 100 ns units
  int16_t status = 0;        // bit flags
  int16_t flags = 0;         // bit fields
};
static_assert(sizeof(GridPoint) == 20, "the raw point record is 20 bytes");

// Bits of GridPoint.status.
namespace GridStatus {
constexpr int16_t NotMeasured = 0x0001;
constexpr int16_t LoSignal = 0x0002;
constexpr int16_t LoSN = 0x0004;
constexpr int16_t HiSensorLoss = 0x0008;
constexpr int16_t HiColloidLoss = 0x0010;
constexpr int16_t LocalOutlaw = 0x0020;
constexpr int16_t GlobalOutlaw = 0x0040;
constexpr int16_t LoColloidLoss = 0x0080;
constexpr int16_t NotComputed = 0x0100;
constexpr int16_t NotAccepted = 0x0200;
constexpr int16_t PiezoTableLoss = 0x0400;
// A gain and attenuator basis has been accepted for the point.
constexpr int16_t Basis = 0x1000;
}  // namespace GridStatus

// Fields of GridPoint.flags.
namespace GridFlags {
constexpr int16_t MaskBits = 0x000F;
constexpr int16_t NoTimeOfFlight = 0x0010;
constexpr int16_t TimeOfFlightNotTaken = 0x0020;
constexpr int16_t PhaseVelocityNotRun = 0x0040;
constexpr int16_t PulseCodeBits = 0x0F00;
constexpr int16_t LowBits = 0x0FFF;  // everything below the attenuator number
constexpr int AttNoShift = 12;       // bits 12..15: the attenuator number
}  // namespace GridFlags

// A two-dimensional array with declared bounds; an index outside raises Subscript out of
// range (9), as does any access before the first redim.
template <class T>
class Array2D {
 public:
  Array2D() = default;
  Array2D(int lower1, int upper1, int lower2, int upper2) { redim(lower1, upper1, lower2, upper2); }

  // Fresh bounds, every element back to its zero value.
  void redim(int lower1, int upper1, int lower2, int upper2) {
    if (upper1 < lower1 || upper2 < lower2) rt::Raise(rt::ErrSubscript);
    lower1_ = lower1;
    lower2_ = lower2;
    n1_ = upper1 - lower1 + 1;
    n2_ = upper2 - lower2 + 1;
    items_.assign(size_t(n1_) * size_t(n2_), T{});
    dimensioned_ = true;
  }
  void erase() {
    items_.clear();
    dimensioned_ = false;
    n1_ = n2_ = 0;
  }
  bool dimensioned() const { return dimensioned_; }
  // Bounds of dimension 1 or 2.
  int lbound(int dim = 1) const {
    check();
    return dim == 1 ? lower1_ : lower2_;
  }
  int ubound(int dim = 1) const {
    check();
    return dim == 1 ? lower1_ + n1_ - 1 : lower2_ + n2_ - 1;
  }
  bool contains(int i, int j) const {
    return dimensioned_ && i >= lower1_ && i < lower1_ + n1_ && j >= lower2_ && j < lower2_ + n2_;
  }

  T& operator()(int i, int j) { return items_[slot(i, j)]; }
  const T& operator()(int i, int j) const { return items_[slot(i, j)]; }

 private:
  void check() const {
    if (!dimensioned_) rt::Raise(rt::ErrSubscript);
  }
  size_t slot(int i, int j) const {
    if (!contains(i, j)) rt::Raise(rt::ErrSubscript);
    return size_t(i - lower1_) * size_t(n2_) + size_t(j - lower2_);
  }
  std::vector<T> items_;
  int lower1_ = 0, lower2_ = 0, n1_ = 0, n2_ = 0;
  bool dimensioned_ = false;
};

// The raw points of the grid being measured: frequency index 1..fnum first, gap index
// 0..gnum second (gap 0 the reference channel). Dimensioned by the grid loop per grid.
extern Array2D<GridPoint> SensorLevel;

// SensorLevel back to its start value: not dimensioned.
void ResetGridDataState();
