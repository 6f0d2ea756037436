#include "analysis/size/PointsAhead.h"

#include <algorithm>
#include <cstring>

#include "analysis/size/OrderedTrials.h"

namespace {

// Long enough that the run's check costs little beside it, short enough that a search that
// turns early leaves little computed for nothing.
constexpr size_t kPerRun = 4;

std::vector<unsigned char> Bytes(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  return {b, b + n};
}
bool Same(const std::vector<unsigned char>& bytes, const void* p) {
  return std::memcmp(bytes.data(), p, bytes.size()) == 0;
}

}  // namespace

struct PointsAhead::Computed {
  bool valid = false;
  TheoryState before, after;
  float error = 0;
};

// What the trials were computed on besides the state: taken only while it stands.
struct PointsAhead::Inputs {
  std::vector<unsigned char> materials, spectrum, frequency;
  TheoryOptions options;
  bool stands(const Theory& th, const SpectrumVariables& sp) const {
    return Same(materials, &th.v) && Same(spectrum, &sp) && Same(frequency, th.frequency.data()) &&
           th.options.addHooke == options.addHooke && th.options.messages == options.messages;
  }
};

PointsAhead::PointsAhead(const SpectrumVariables& sp, float dmin_box, float dmax_box)
    : sp_(sp), dmin_(dmin_box), dmax_(dmax_box) {}

PointsAhead::~PointsAhead() = default;

float PointsAhead::evaluate(Theory& th, FitVariables& fit, const NextTrials& next) {
  float error = 0;
  if (take(th, fit, error)) return error;
  // A failure's box comes in order: with messages on, every trial waits for its turn.
  if (next && !th.options.messages) {
    if (const int free = FreeTheoryThreads(); free > 0) {
      compute(th, fit, next, free + 1);
      if (take(th, fit, error)) return error;
    }
  }
  return FitErrorLognormal(th, sp_, fit, dmin_, dmax_);
}

bool& TrialsAhead() {
  static bool on = false;
  return on;
}

bool PointsAhead::take(Theory& th, FitVariables& fit, float& error) {
  for (const std::unique_ptr<Computed>& c : slots_) {
    if (!c->valid) continue;
    const PsdModel& b = c->before.psd;
    if (!SameBits(b.trial_median, th.psd.trial_median) || !SameBits(b.trial_st_dev, th.psd.trial_st_dev)) continue;
    if (!SameBits(c->before.psd, th.psd) || !SameBits(c->before.t, th.t) ||
        !SameBits(c->before.fit.fit_error, fit.fit_error))
      continue;
    if (!inputs_->stands(th, sp_)) return false;
    const int64_t count = fit.fit_evaluations + (c->after.fit.fit_evaluations - c->before.fit.fit_evaluations);
    RestoreState(c->after, th, fit);
    fit.fit_evaluations = count;
    error = c->error;
    ++taken_;
    return true;
  }
  return false;
}

void PointsAhead::compute(const Theory& th, const FitVariables& fit, const NextTrials& next, int runs) {
  std::vector<TrialPoint> points{{th.psd.trial_median, th.psd.trial_st_dev}};
  next(points, size_t(runs) * kPerRun);
  runs = int(std::min(size_t(runs), (points.size() + kPerRun - 1) / kPerRun));
  if (runs < 2) return;
  const size_t checks = size_t(runs) - 1, needed = points.size() + checks;
  while (slots_.size() < needed) slots_.push_back(std::make_unique<Computed>());
  for (const std::unique_ptr<Computed>& c : slots_) c->valid = false;
  if (!inputs_) inputs_ = std::make_unique<Inputs>();
  inputs_->materials = Bytes(&th.v, sizeof th.v);
  inputs_->spectrum = Bytes(&sp_, sizeof sp_);
  inputs_->frequency = Bytes(th.frequency.data(), sizeof th.frequency);
  inputs_->options = th.options;

  auto start = std::make_unique<TheoryState>();
  SaveState(*start, th, fit);
  // Trial i of the run from `from`, into slot `into`; false when it throws (a box it would
  // need waits for its turn).
  const auto trial = [&](const TheoryState& from, size_t i, Computed& into) {
    CopyState(into.before, from);
    into.before.psd.trial_median = points[i].median;
    into.before.psd.trial_st_dev = points[i].dev;
    CopyState(into.after, into.before);
    Theory local{th.v, into.after.psd, into.after.t, th.frequency, th.options};
    try {
      into.error = FitErrorLognormal(local, sp_, into.after.fit, dmin_, dmax_);
    } catch (...) {
      return false;
    }
    into.valid = true;
    return true;
  };
  const auto first = [&](int r) { return size_t(r) * kPerRun; };
  const auto last = [&](int r) { return std::min(points.size(), first(r + 1)) - 1; };
  // Run r then computes run r+1's first trial again from its own end, which is where the
  // order meets that trial when the runs before were taken. Run 0 is the caller's: a helper
  // the machine holds back leaves its run undone rather than keep the search waiting.
  const auto run = [&](int r) {
    const TheoryState* from = start.get();
    for (size_t i = first(r); i <= last(r); ++i) {
      if (!trial(*from, i, *slots_[i])) return;
      from = &slots_[i]->after;
    }
    if (r + 1 < runs) trial(*from, first(r + 1), *slots_[points.size() + size_t(r)]);
  };
  RunBesideFreeTheoryThreads(runs - 1, [&] { run(0); }, [&](int k) { run(k + 1); });
}
