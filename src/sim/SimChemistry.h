#pragma once
// The cell's chemistry: a sample volume of water with a weak-acid buffer and a starting pH,
// the reagents the burettes add to it, the equilibrium pH from the charge balance of all of
// it, the conductivity of its ions, and the particles' zeta potential against pH. The pH
// probe follows the equilibrium with a time constant on the program clock. Everything
// added is kept as amounts, so volumes add and each addition is exact.
#include <QtGlobal>
#include <memory>
#include <random>
#include <vector>

#include "sim/SimCell.h"

namespace sim {

// Molar conductivities at infinite dilution, 25 C, S cm2/mol.
namespace lambda {
constexpr double H = 349.8, OH = 198.6, K = 73.5, Na = 50.1, Cl = 76.3, NO3 = 71.4, Acetate = 40.9;
}

// What one burette holds.
struct Reagent {
  enum Kind { Acid, Base, Salt };
  Kind kind = Acid;
  double normality = 1;  // equivalents per litre (a salt: mol/l)
  // The ions that stay strong: an acid's anion, a base's cation, both of a salt.
  double cationLambda = lambda::K;
  double anionLambda = lambda::Cl;

  static Reagent StrongAcid(double normality, double anionLambda = lambda::Cl) {
    return {Acid, normality, 0, anionLambda};
  }
  static Reagent StrongBase(double normality, double cationLambda = lambda::K) {
    return {Base, normality, cationLambda, 0};
  }
  static Reagent NeutralSalt(double molar, double cationLambda = lambda::K, double anionLambda = lambda::Cl) {
    return {Salt, molar, cationLambda, anionLambda};
  }
};

// The cell's liquid as amounts. The weak acid's own ions (H+, OH-, A-) follow from the
// equilibrium; the strong ions are counted with their conductance (lambda times mol).
struct CellContent {
  double volumeL = 0;
  double cationMol = 0;
  double anionMol = 0;
  double cationConductance = 0;  // S cm2
  double anionConductance = 0;
  double bufferMol = 0;  // the weak acid, dissociated or not
  void add(const Reagent& r, double volumeL, double share = 1);
};

class SimChemistry {
 public:
  explicit SimChemistry(std::shared_ptr<SimCell> cell = std::make_shared<SimCell>());

  // ---- The sample (applied by reset) ----
  double sampleVolumeMl = 100;
  double bufferMolar = 0.001;
  double bufferPka = 4.76;
  double startPh = 7;
  // A background salt (KCl) that gives the sample its conductivity: about 0.1 S/m.
  double backgroundSaltMolar = 0.0067;
  // ---- The probe ----
  double probeTimeConstantS = 5;
  double probeNoisePh = 0;  // standard deviation; 0: deterministic
  uint32_t noiseSeed = 1;
  // ---- The particles ----
  // At the start pH of 7 the particles carry the cell's own -30 mV.
  double isoelectricPh = 5;
  double zetaMaxMv = 34.48;
  double zetaWidthPh = 1.5;

  static constexpr double kKw = 1e-14;

  // Fills the cell with the sample (and nothing added); the probe reads the start pH.
  void reset();
  // `volumeUl` of reagent enters the cell evenly between the program times.
  void add(qint64 fromUs, qint64 toUs, double volumeUl, const Reagent& r);
  // Brings additions and probe up to program time `nowUs` and writes the cell's pH,
  // conductivity and zeta potential.
  void advance(qint64 nowUs);

  const CellContent& content() const { return content_; }
  double equilibriumPh() const { return EquilibriumPh(content_, bufferPka); }
  double conductivitySm() const { return ConductivitySm(content_, bufferPka); }
  double probePh() const { return probePh_; }
  double zetaMv(double pH) const;
  // Reagent added so far, ml.
  double addedMl() const { return (content_.volumeL - sampleVolumeMl / 1000.0) * 1000.0; }
  bool pending() const { return !additions_.empty(); }

  // The charge balance h + strong cations = Kw/h + strong anions + A-, solved for h.
  static double EquilibriumPh(const CellContent& c, double pKa);
  static double ConductivitySm(const CellContent& c, double pKa);

 private:
  struct Addition {
    qint64 fromUs, toUs;
    double volumeL;
    Reagent reagent;
    double applied = 0;  // share of it already in the cell
  };
  // Adds what of each addition has entered by `us`; true when anything changed.
  bool applyUntil(qint64 us);
  void writeCell();

  std::shared_ptr<SimCell> cell_;
  CellContent content_;
  std::vector<Addition> additions_;
  double probePh_ = 7;
  qint64 lastUs_ = -1;
  std::mt19937 rng_;
};

}  // namespace sim
