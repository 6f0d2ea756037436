#pragma once
// The timing of the point in `pc` (state/acquisition/PointComputation.h), its value boxes
// and its editor.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "state/acquisition/PointComputation.h"
#include "platform/Array.h"
#include "platform/SpProtocol.h"

// The fields of a point that the signal-processor window's "Get point spec" copies
// (sp/ApplyPoint.h); the window reads pc through them.
struct PointSpec;
PointSpec PointSpecOf(const PointComputation& point);

// pc.Mux holds one of the board's channel codes, MuxCode (platform/SpProtocol.h).

// The controls of other windows that the timing reads: the signal-processor panel's
// chkAutoPeriod and the grid window's "Write Sound Speed details" item.
struct PointTimingSwitches {
  bool autoPeriod = false;
  bool writeSoundSpeedFile = false;
};
// Those windows, read from whichever is loaded when a point is timed. The program's wiring
// installs them at start-up; without them NullPointTimingWindows reads both unticked.
class PointTimingWindows {
 public:
  virtual ~PointTimingWindows() = default;
  virtual PointTimingSwitches switches() = 0;
};

class NullPointTimingWindows final : public PointTimingWindows {
 public:
  PointTimingSwitches switches() override { return {}; }
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
PointTimingWindows* InstallPointTimingWindows(PointTimingWindows* windows);
PointTimingSwitches CurrentPointTimingSwitches();

// The intermediate values of one timing computation that only the debug box shows (us).
struct PointTimingDetail {
  double rfAmpDelayUs = 0;
  double videoResponseUs = 0;
  double totalVideoDelayUs = 0;
  double uncorrectedSampleDelayUs = 0;
  int32_t basePeriod = 0;  // P0, 100 ns units
};

// The timing of the point in pc (fields 4, 8..16 and the running correction) from its
// frequency, gap, channel and sound velocity, ThisGrid, IC and the point's raw record.
// A failure (an Integer field out of range, a sound velocity of 0 where the channel divides
// by it, a point outside SensorLevel) raises at that step: the fields computed before keep
// their new values. `soundSpeedLine`, when given, receives the attenuation channel's
// sound-speed detail line at the moment it is formed.
void ComputePointTiming(bool autoPeriod, const std::function<void(const QString&)>& soundSpeedLine,
                        PointTimingDetail& detail);

// The value boxes' texts of pc, box 0..14.
std::array<QString, 15> PointParameterTexts();
// The debug box's text for the last computation.
QString PointDebugText(const PointTimingDetail& detail);
inline const QString kPointDebugTitle = QStringLiteral("Point computations  PC()");

// The editor: stores the leading number of `text` into the field of value box `box` when
// it lies in that box's range; false (pc unchanged) otherwise and for boxes 6..14.
bool StorePointEntry(int box, const QString& text);

// The switches' source back to none (pc and PointTimes: ResetPointComputationState).
void ResetPointState();

// The hooks by which the signal-processor window and the board's self-test reach the point
// measurement above them. Installed by the program's wiring (and by every test fixture).
void WireAcquisition();
