#pragma once
// The quadrature mixer's fit: over the gaps of a distilled-water run the mixer's sine and
// cosine outputs trace a sine and a cosine of the gap. For each frequency row the fit finds
// the ideal waves that match best by grid searches over amplitude and shift, walks the
// waves' spatial frequency over iterations, and gives the amplitude ratio (gain balance)
// and the phase offset (phase balance) per row and averaged. Numbers are single precision
// throughout, so the searches try exactly the trials the single-precision counters give.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quadfit {

constexpr int kMaxRow = 6;   // frequency rows 1..6
constexpr int kMaxGap = 21;  // gap columns 1..21

// Rows 0..6 by gaps 0..21, as the point computation keeps them.
struct Tables {
  std::array<std::array<float, kMaxGap + 1>, kMaxRow + 1> s{};
  std::array<std::array<float, kMaxGap + 1>, kMaxRow + 1> c{};
};

struct Simulation {
  bool on = false;
  float period = 10;     // gap steps a cycle
  float ampBal = 0.9f;   // sine amplitude over cosine amplitude
  float phaseBal = 3;    // degrees
  float noise = 1;       // scaled by 0.04
};

struct Input {
  int gnum = 0;                 // the gaps of the grid measured last
  int fnum = 0;                 // its frequencies
  std::vector<double> freqMhz;  // index 1..fnum; missing entries read 0
  int passes = 5;               // refinement passes, 1..7
  bool details = false;         // draw every improving trial
  Simulation sim;
};

enum class Wave { Sine, Cosine };

// What one row hands to the charts: the data and, per gap, the magnitude and the angle of
// (c, s) in degrees.
struct RowCharts {
  int row = 0;
  int n = 0;
  const float* s = nullptr;  // index 1..n
  const float* c = nullptr;
  std::vector<float> magnitude;  // index 1..n
  std::vector<float> angleDeg;
};

// What the fit shows on its window and asks of it.
class FitWindow {
 public:
  virtual ~FitWindow() = default;
  virtual void row(const RowCharts& charts) = 0;
  // A wave of the model: amplitude, offset in gap steps, omega; the fitted wave of a row,
  // or with details each improving trial.
  virtual void wave(Wave wave, float amplitude, float offset, float omega) = 0;
  virtual void iteration(int iteration) = 0;
  virtual void period(float periodSteps) = 0;
  virtual void listCleared() = 0;
  // Row f's result, or f = 0 for the means.
  virtual void listRow(int f, double freqMhz, float gainBal, float phaseBal, float fitError) = 0;
  virtual void bestError(float meanError) = 0;
  // The turn after each trial and the pause after each iteration; false stops the fit.
  virtual bool turn() = 0;
  virtual bool pause() = 0;
  // Uniform in [0, 1), for the simulated data.
  virtual float random() = 0;
};

// No window: nothing shown, the fit never stopped, the simulated noise at its middle (0.5).
class NullFitWindow : public FitWindow {
 public:
  void row(const RowCharts&) override {}
  void wave(Wave, float, float, float) override {}
  void iteration(int) override {}
  void period(float) override {}
  void listCleared() override {}
  void listRow(int, double, float, float, float) override {}
  void bestError(float) override {}
  bool turn() override { return true; }
  bool pause() override { return true; }
  float random() override { return 0.5f; }
};

struct Result {
  enum class Outcome { Fitted, Refused, Stopped };
  Outcome outcome = Outcome::Fitted;
  std::string refusal;  // the operator's message when refused
  std::array<float, kMaxRow + 1> GainBal{};
  std::array<float, kMaxRow + 1> PhaseBal{};
  std::array<float, kMaxRow + 1> FitError{};
  int rows = 0;
  int iterations = 0;
  long long trials = 0;
  bool accepted = false;  // mean error below 6 %
};

// Writes the simulated rows 1..6 by gaps 1..21 into the tables.
void Simulate(Tables& t, const Simulation& sim, const std::function<float()>& random);

// The fit of one press. With the simulation on, the tables are overwritten first.
Result Fit(Tables& tables, const Input& in, FitWindow& window);
// The same with no window.
Result Fit(Tables& tables, const Input& in);

// ---- Pieces of the fit ----

// The rows fitted for a grid of fnum frequencies.
int RowsFitted(int fnum);
// The first index from `from` up with s(i-1) < 0 and s(i) >= 0; n when there is none
// before n.
int UpwardCrossing(const float* s, int from, int n);
// The angle of (c, s) in degrees, 0..360; a cosine of 0 keeps the angle `last`, which then
// takes the quadrant rule.
float PointAngle(float s, float c, float last);
// Whether another iteration follows.
bool IterateAgain(int iteration, float meanError, float previousError);
// Why the data cannot be fitted, or nothing.
std::optional<std::string> Refusal(const Tables& t, int n, int rows);

struct WaveFit {
  float amplitude = 0, offset = 0, k = 0, sigma = 0, error = 1000;
  std::vector<int> trialsPerPass;
  bool stopped = false;
};
// The grid search of one wave over data(1..n), with the crossing index i, the row's
// running maximum of this wave (`max`) and of the cosine (`cmax`).
WaveFit FitWave(Wave wave, const float* data, int n, int i, float omega, float max, float cmax, int passes,
                const std::function<void(float amplitude, float offset)>& improved,
                const std::function<bool()>& turn);

}  // namespace quadfit
