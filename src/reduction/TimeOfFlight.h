#pragma once
// The sample's sound speed from the time of flight: at each frequency the reference row
// marks as a time-of-flight frequency, a straight line of gate delay against gap, with
// outliers rejected one at a time while each proves to be one. The result becomes the
// constant sound-speed model of the next grid and recalibrates the zero-gap delay IC(25).
#include <QString>
#include <vector>

#include "reduction/AttenuationRunState.h"
#include "reduction/CalculateArrays.h"

// One fit of delay against gap, as its report shows it.
struct TofFit {
  struct Point {
    int gapIndex = 0;  // 0 for the virtual zero-gap point
    double gapMm = 0;
    double delay100ns = 0;
    int16_t rawStatus = 0;  // 16 when the raw point has no time of flight
    double resid = 0;       // only with three points or more
  };
  int f = 0;
  int m = 0;             // points listed, the virtual one included
  int16_t degree = -1;   // what the fit returned; -1 when no fit was made
  double sigma = 0;
  double intercept = 0;  // the fit's coefficients, 100 ns and 100 ns per mm
  double slope = 0;
  float speed = 0;  // m/s
  float error = 999;
  bool residuals = false;  // m >= 3
  double average = 0;
  int pworst = 1;
  int gworst = 0;
  double residmax = 0;
  int glastworst = -1;
  double lastresidmax = 9999.0;
  std::vector<Point> points;
};

// The report lines of one fit, each ended by a line feed.
QString TofReportText(const TofFit& fit);

// The step of one pass (r.PassNo): every time-of-flight frequency fitted, the candidate
// taken from the fitted frequency nearest 10 MHz, the results accepted below 20 m/s.
void TimeOfFlightPass(ReductionRun& r, SoundSpeedRunState& st);

// After the three passes: the time-of-flight speed and its error at the first frequency
// (0 and 999 when no pass accepted one, and lblMeasuredSoundSpeed says why), 0 and 999 at
// the others; the status line cleared.
void WriteSoundSpeedResults(ReductionRun& r, const SoundSpeedRunState& st);
