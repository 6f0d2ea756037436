#include "sim/SimChemistry.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

double Ka(double pKa) { return std::pow(10.0, -pKa); }

// Net charge of the liquid per litre at hydrogen-ion concentration h; it grows with h.
double ChargeExcess(const CellContent& c, double ka, double h) {
  const double v = c.volumeL;
  const double weakAnion = c.bufferMol / v * ka / (ka + h);
  return h + (c.cationMol - c.anionMol) / v - SimChemistry::kKw / h - weakAnion;
}

// The probe steps no longer than this while reagent is going in.
constexpr double kMaxStepS = 0.25;

}  // namespace

void CellContent::add(const Reagent& r, double liquidL, double share) {
  const double mol = r.normality * liquidL * share;
  volumeL += liquidL * share;
  if (r.kind != Reagent::Acid) {
    cationMol += mol;
    cationConductance += mol * r.cationLambda;
  }
  if (r.kind != Reagent::Base) {
    anionMol += mol;
    anionConductance += mol * r.anionLambda;
  }
}

SimChemistry::SimChemistry(std::shared_ptr<SimCell> cell) : cell_(std::move(cell)), rng_(noiseSeed) { reset(); }

void SimChemistry::reset() {
  content_ = CellContent{};
  content_.volumeL = sampleVolumeMl / 1000.0;
  content_.bufferMol = bufferMolar * content_.volumeL;
  const double salt = backgroundSaltMolar * content_.volumeL;
  content_.cationMol += salt;
  content_.anionMol += salt;
  content_.cationConductance += salt * lambda::K;
  content_.anionConductance += salt * lambda::Cl;
  // The strong ions that put the buffered water at its starting pH: sodium when the
  // balance asks for more positive charge, chloride when for less.
  const double h = std::pow(10.0, -startPh);
  const double ka = Ka(bufferPka);
  const double need = (kKw / h + bufferMolar * ka / (ka + h) - h) * content_.volumeL;
  if (need > 0) {
    content_.cationMol += need;
    content_.cationConductance += need * lambda::Na;
  } else {
    content_.anionMol -= need;
    content_.anionConductance -= need * lambda::Cl;
  }
  additions_.clear();
  probePh_ = startPh;
  lastUs_ = -1;
  rng_.seed(noiseSeed);
  writeCell();
}

void SimChemistry::add(qint64 fromUs, qint64 toUs, double volumeUl, const Reagent& r) {
  if (volumeUl <= 0) return;
  additions_.push_back({fromUs, std::max(toUs, fromUs), volumeUl * 1e-6, r});
}

bool SimChemistry::applyUntil(qint64 us) {
  bool changed = false;
  for (Addition& a : additions_) {
    const double share =
        us >= a.toUs ? 1.0 : us <= a.fromUs ? 0.0 : double(us - a.fromUs) / double(a.toUs - a.fromUs);
    if (share <= a.applied) continue;
    content_.add(a.reagent, a.volumeL, share - a.applied);
    a.applied = share;
    changed = true;
  }
  additions_.erase(std::remove_if(additions_.begin(), additions_.end(), [](const Addition& a) { return a.applied >= 1; }),
                   additions_.end());
  return changed;
}

void SimChemistry::advance(qint64 nowUs) {
  if (lastUs_ < 0) {
    // The probe starts at the equilibrium of what is in the cell when it is first read.
    applyUntil(nowUs);
    probePh_ = equilibriumPh();
    lastUs_ = nowUs;
    writeCell();
    return;
  }
  if (nowUs <= lastUs_) return;
  const double tau = std::max(probeTimeConstantS, 1e-6) * 1e6;
  qint64 t = lastUs_;
  while (t < nowUs) {
    // Exact over a stretch in which nothing goes in; short steps while reagent flows.
    const bool flowing = std::any_of(additions_.begin(), additions_.end(),
                                     [&](const Addition& a) { return a.fromUs < nowUs && a.toUs > t; });
    qint64 next = nowUs;
    if (flowing) next = std::min(nowUs, t + qint64(std::min(kMaxStepS * 1e6, tau / 10)));
    applyUntil(next);
    const double target = equilibriumPh();
    probePh_ = target + (probePh_ - target) * std::exp(-double(next - t) / tau);
    t = next;
  }
  lastUs_ = nowUs;
  writeCell();
}

double SimChemistry::zetaMv(double pH) const {
  const double w = zetaWidthPh > 0 ? zetaWidthPh : 1.0;
  return -zetaMaxMv * std::tanh((pH - isoelectricPh) / w);
}

void SimChemistry::writeCell() {
  double reading = probePh_;
  if (probeNoisePh > 0) reading += std::normal_distribution<double>(0.0, probeNoisePh)(rng_);
  cell_->pH = reading;
  cell_->conductivitySm = conductivitySm();
  cell_->zetaMv = zetaMv(equilibriumPh());
}

double SimChemistry::EquilibriumPh(const CellContent& c, double pKa) {
  if (c.volumeL <= 0) return 7;
  const double ka = Ka(pKa);
  // Bisection in log h: the charge excess rises monotonically with h.
  double lo = -16, hi = 2;
  for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (ChargeExcess(c, ka, std::pow(10.0, mid)) > 0)
      hi = mid;
    else
      lo = mid;
  }
  return -0.5 * (lo + hi);
}

double SimChemistry::ConductivitySm(const CellContent& c, double pKa) {
  if (c.volumeL <= 0) return 0;
  const double h = std::pow(10.0, -EquilibriumPh(c, pKa));
  const double ka = Ka(pKa);
  const double weakAnion = c.bufferMol / c.volumeL * ka / (ka + h);
  // lambda (S cm2/mol) times c (mol/l) is S/cm over 1000; S/m is 100 times S/cm.
  const double sum = lambda::H * h + lambda::OH * kKw / h + lambda::Acetate * weakAnion +
                     (c.cationConductance + c.anionConductance) / c.volumeL;
  return 0.1 * sum;
}

}  // namespace sim
