/*
 * Checks the conversions between weight and volume content for a medium with one or two dispersed
 * phases against the fixed numbers in kMixtures. The tests copy some of a mixture's numbers into a
 * Content, evaluate a formula on it and compare the result with the mixture's own value. Formulas
 * are called directly or come in a Derivation, a list that pairs each box to write with the
 * function for its value. The last test covers input that cannot be evaluated and expects a
 * particular runtime error.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/RuntimeError.h"
#include "sample/ContentFormulas.h"

namespace {

using namespace sample::formulas;

// A mixture weighed by hand: its densities (g/cm3) and weights (g), with the volumes they
// make worked out on paper (ml and volume %).
struct Mixture {
  // The suffix m is the medium, 2 and 3 are the dispersed phases and t is the total; r is a
  // density, W a weight, V a volume and f a volume percentage. A row must satisfy V = W / r and f
  // = 100 V / Vt: for the silica in water, 10 / 2.2 = 4.545 ml, Vt = 94.545 ml and f2 = 4.808.
  const char* name;
  double rm, r2, r3;
  double Wm, W2, W3;
  double Vm, V2, V3, Vt;
  double fm, f2, f3;

  // Weight percentages are computed from the grams, so a row cannot contradict itself there. Each
  // mixture below weighs 100 g, which makes its percentages equal to its grams.
  double Wt() const { return Wm + W2 + W3; }
  double wm() const { return 100 * Wm / Wt(); }
  double w2() const { return 100 * W2 / Wt(); }
  double w3() const { return 100 * W3 / Wt(); }
  bool threePhase() const { return W3 > 0; }
};

// Rows are filled by position: three densities, three weights, three volumes with their total,
// then three volume percentages. A zero W3 marks a two-phase row, whose other values for phase 3
// are zero as well.
const Mixture kMixtures[] = {
    {"water + 10 %wt silica", 1.0, 2.2, 0, 90, 10, 0, 90, 4.54545455, 0, 94.5454545, 95.1923077, 4.80769231, 0},
    {"water at 25 C + 20 %wt alumina", 0.997, 3.95, 0, 80, 20, 0, 80.2407222, 5.06329114, 0, 85.3040133, 94.0644163,
     5.93558374, 0},
    {"water + 10 %wt silica + 5 %wt alumina", 1.0, 2.2, 3.95, 85, 10, 5, 85, 4.54545455, 1.26582278, 90.8112773,
     93.6007096, 5.00538554, 1.39390483},
    {"glycerol + 20 %wt polyethylene + 10 %wt quartz", 1.26, 0.92, 2.65, 70, 20, 10, 55.5555556, 21.7391304, 3.77358491,
     81.0682709, 68.5293456, 26.8158309, 4.65482348},
};

// The fields as the boxes would hold them: densities and percentages on both bases.
Content Percentages(const Mixture& m) {
  // Only densities and percentages are filled in; a test that needs grams or millilitres has to
  // set them itself.
  Content s;
  s.Density_M = float(m.rm), s.Density_2 = float(m.r2), s.Density_3 = float(m.r3);
  s.Weight_P_M = float(m.wm()), s.Weight_P_2 = float(m.w2()), s.Weight_P_3 = float(m.w3());
  s.Volume_P_M = float(m.fm), s.Volume_P_2 = float(m.f2), s.Volume_P_3 = float(m.f3);
  return s;
}

// Single-precision fields carry about seven digits; the boxes show two decimals.
constexpr double kTolerance = 1e-4;

// Evaluates each entry on the same unchanged Content, so no formula can build on a value that
// another entry has just produced. If a box were listed twice, the later value would win.
std::map<MainCtl, double> Apply(const Derivation& d, const Content& s) {
  std::map<MainCtl, double> written;
  for (const Derived& w : d) written[w.box] = w.value(s);
  return written;
}

TEST(ContentFormulas, PercentagesOnOneBasisFromTheOther) {
  for (const Mixture& m : kMixtures) {
    SCOPED_TRACE(m.name);
    Content s = Percentages(m);
    if (!m.threePhase()) {
      EXPECT_NEAR(WeightPercentMFromVolumes(s), m.wm(), kTolerance);
      // For the silica in water, 95.1923 * 1.0 + 4.8077 * 2.2 = 105.769, of which phase 2 makes up
      // 10.577, or 10 %.
      EXPECT_NEAR(WeightPercent2FromVolumes(s), m.w2(), kTolerance);
      EXPECT_NEAR(VolumePercentMFromWeights(s), m.fm, kTolerance);
      EXPECT_NEAR(VolumePercent2FromWeights(s), m.f2, kTolerance);
    }
    // A two-phase mixture is a three-phase one with none of its third phase.
    if (!m.threePhase()) s.Density_3 = 2.65f;
    EXPECT_NEAR(WeightPercent2FromVolumesP3(s), m.w2(), kTolerance);
    EXPECT_NEAR(WeightPercent3FromVolumesP3(s), m.w3(), kTolerance);
    EXPECT_NEAR(VolumePercent2FromWeightsP3(s), m.f2, kTolerance);
    EXPECT_NEAR(VolumePercent3FromWeightsP3(s), m.f3, kTolerance);
  }
}

// Each closure takes one percentage by volume and one by weight and finds another, using the fact
// that each basis adds up to 100. With f2 = 5.00539 and w3 = 5 in the silica and alumina mixture,
// wm is 95 - w2, and w2 / 2.2 must be 5.00539 % of the total volume (95 - w2) / 1.0 + w2 / 2.2 + 5
// / 3.95, which gives w2 = 10.
TEST(ContentFormulas, EachThreePhaseClosureGivesTheMissingPercentage) {
  struct Closure {
    const char* name;
    // Plain function pointers are enough here, since the lambdas in the table capture nothing.
    double (*formula)(const Content&);
    double (*expected)(const Mixture&);
  };
  const Closure closures[] = {
      {"w2 from f2, w3", &Weight2FromVolume2Weight3, [](const Mixture& m) { return m.w2(); }},
      {"f3 from f2, w2", &Volume3FromVolume2Weight2, [](const Mixture& m) { return m.f3; }},
      {"f3 from f2, wm", &Volume3FromVolume2WeightM, [](const Mixture& m) { return m.f3; }},
      {"f2 from f3, w3", &Volume2FromVolume3Weight3, [](const Mixture& m) { return m.f2; }},
      {"w3 from f3, w2", &Weight3FromVolume3Weight2, [](const Mixture& m) { return m.w3(); }},
      {"f2 from f3, wm", &Volume2FromVolume3WeightM, [](const Mixture& m) { return m.f2; }},
      {"f3 from fm, w3", &Volume3FromVolumeMWeight3, [](const Mixture& m) { return m.f3; }},
      {"f2 from fm, w2", &Volume2FromVolumeMWeight2, [](const Mixture& m) { return m.f2; }},
      {"f3 from fm, wm", &Volume3FromVolumeMWeightM, [](const Mixture& m) { return m.f3; }},
  };
  for (const Mixture& m : kMixtures) {
    if (!m.threePhase()) continue;
    const Content s = Percentages(m);
    for (const Closure& c : closures) EXPECT_NEAR(c.formula(s), c.expected(m), kTolerance) << m.name << ": " << c.name;
  }
}

TEST(ContentFormulas, TheCalculatorDerivesEverythingFromTheTwoWeights) {
  for (const Mixture& m : kMixtures) {
    if (m.threePhase()) continue;
    SCOPED_TRACE(m.name);
    Content s;
    s.Density_M = float(m.rm), s.Density_2 = float(m.r2);
    // The total weight is an input like the two weights and has to be set too. The volumes stay
    // unset, so the volume percentages must come from weights and densities.
    s.WEIGHT_G_M = float(m.Wm), s.WEIGHT_G_2 = float(m.W2), s.Total_Weight = float(m.Wt());
    const auto w = Apply(FromWeightsInGrams(), s);
    // at() throws if the derivation has no entry for the box, so a missing box fails the test as
    // well as a wrong value.
    EXPECT_NEAR(w.at(MainCtl::Weight_P_M), m.wm(), kTolerance);
    EXPECT_NEAR(w.at(MainCtl::Weight_P_2), m.w2(), kTolerance);
    EXPECT_NEAR(w.at(MainCtl::VOLUME_M_M), m.Vm, kTolerance);
    EXPECT_NEAR(w.at(MainCtl::VOLUME_M_2), m.V2, kTolerance);
    EXPECT_NEAR(w.at(MainCtl::Total_Volume), m.Vt, kTolerance);
    EXPECT_NEAR(w.at(MainCtl::Volume_P_M), m.fm, kTolerance);
    EXPECT_NEAR(w.at(MainCtl::Volume_P_2), m.f2, kTolerance);
  }
}

// These two fix the phase arguments, so that FromPhaseWeight fits the one-argument function
// pointer in the case table.
Derivation FromMediumWeight(const Content& s) { return FromPhaseWeight(s, kMediumPhase, kDispersedPhase); }
Derivation FromDispersedWeight(const Content& s) { return FromPhaseWeight(s, kDispersedPhase, kMediumPhase); }

// Which amounts a total or one weight goes on from, and what it makes of them: the first
// amount given decides, and every box written holds the mixture's own amount.
TEST(ContentFormulas, TotalsAndWeightsGoOnFromTheFirstAmountGiven) {
  // Each value is a bit of its own, so a case can combine amounts with | and the loop can test
  // them one by one with &.
  enum Given { MediumWeight = 1, PhaseWeight = 2, TotalWeight = 4, TotalVolume = 8, Percent = 16 };
  constexpr MainCtl gm = MainCtl::WEIGHT_G_M, g2 = MainCtl::WEIGHT_G_2, gt = MainCtl::Total_Weight;
  struct Case {
    Derivation (*derive)(const Content&);
    int given;
    std::vector<MainCtl> written;
  };
  // The written boxes show which amount decided. From a total volume, the medium's weight comes
  // before the others given and yields g2 and gt; for silica in water that is (94.545 - 90 / 1.0)
  // * 2.2 = 10 g. An empty list means the single amount given is not enough to go on.
  const Case cases[] = {
      {&FromTotalVolume, TotalVolume | MediumWeight | PhaseWeight | TotalWeight, {g2, gt}},
      {&FromTotalVolume, TotalVolume | TotalWeight | PhaseWeight, {g2, gm}},
      {&FromTotalVolume, TotalVolume | Percent | PhaseWeight, {gm, g2, gt}},
      {&FromTotalVolume, TotalVolume | PhaseWeight, {gm, gt}},
      {&FromTotalVolume, TotalVolume, {}},
      {&FromTotalWeight, TotalWeight | MediumWeight | PhaseWeight, {g2}},
      {&FromTotalWeight, TotalWeight | PhaseWeight | Percent, {gm}},
      {&FromTotalWeight, TotalWeight | Percent | TotalVolume, {gm, g2}},
      {&FromTotalWeight, TotalWeight | TotalVolume, {g2, gm}},
      {&FromTotalWeight, TotalWeight, {}},
      {&WeightsFromPercentages, Percent | MediumWeight | PhaseWeight, {g2, gt}},
      {&WeightsFromPercentages, Percent | PhaseWeight | TotalWeight, {gm, gt}},
      {&WeightsFromPercentages, Percent | TotalWeight | TotalVolume, {gm, g2}},
      {&WeightsFromPercentages, Percent | TotalVolume, {gm, g2, gt}},
      {&WeightsFromPercentages, Percent, {}},
      {&FromMediumWeight, MediumWeight | PhaseWeight | TotalWeight, {gt}},
      {&FromMediumWeight, MediumWeight | TotalWeight | Percent, {g2}},
      {&FromMediumWeight, MediumWeight | Percent | TotalVolume, {g2, gt}},
      {&FromMediumWeight, MediumWeight | TotalVolume, {g2, gt}},
      {&FromMediumWeight, MediumWeight, {}},
      {&FromDispersedWeight, PhaseWeight | TotalVolume, {gm, gt}},
      {&FromDispersedWeight, PhaseWeight | Percent, {gm, gt}},
  };
  for (const Mixture& m : kMixtures) {
    if (m.threePhase()) continue;
    const std::map<MainCtl, double> amounts = {
        {MainCtl::WEIGHT_G_M, m.Wm}, {MainCtl::WEIGHT_G_2, m.W2}, {MainCtl::Total_Weight, m.Wt()}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << m.name << ", case " << &c - cases << ", given " << c.given);
      Content s;
      s.Density_M = float(m.rm), s.Density_2 = float(m.r2);
      // A weight is given together with its volume, and percentages on both bases, so each amount
      // is complete for whichever formula reads it.
      if (c.given & MediumWeight) s.WEIGHT_G_M = float(m.Wm), s.VOLUME_M_M = float(m.Vm);
      if (c.given & PhaseWeight) s.WEIGHT_G_2 = float(m.W2), s.VOLUME_M_2 = float(m.V2);
      if (c.given & TotalWeight) s.Total_Weight = float(m.Wt());
      if (c.given & TotalVolume) s.Total_Volume = float(m.Vt);
      if (c.given & Percent) {
        s.Weight_P_M = float(m.wm()), s.Weight_P_2 = float(m.w2());
        s.Volume_P_M = float(m.fm), s.Volume_P_2 = float(m.f2);
      }
      const Derivation d = c.derive(s);
      std::vector<std::string> boxes, expected;
      for (const Derived& w : d) {
        boxes.push_back(NameOf(w.box).toStdString());
        // Only the three weight boxes have an entry in amounts; at() throws for a box outside
        // them.
        EXPECT_NEAR(w.value(s), amounts.at(w.box), 1e-3) << boxes.back();
      }
      for (MainCtl box : c.written) expected.push_back(NameOf(box).toStdString());
      // Compares the sequence too: {g2, gm} and {gm, g2} are different results. Names instead of
      // enum values make a mismatch readable.
      EXPECT_EQ(boxes, expected);
    }
  }
}

TEST(ContentFormulas, PhaseVolumesAndThePycnometerDensity) {
  for (const Mixture& m : kMixtures) {
    if (m.threePhase()) continue;
    SCOPED_TRACE(m.name);
    Content s;
    s.Density_M = float(m.rm), s.Density_2 = float(m.r2);
    s.WEIGHT_G_M = float(m.Wm), s.WEIGHT_G_2 = float(m.W2);
    EXPECT_NEAR(VolumeOf(s, kMediumPhase), m.Vm, kTolerance);
    EXPECT_NEAR(VolumeOf(s, kDispersedPhase), m.V2, kTolerance);
    s.VOLUME_M_M = float(m.Vm), s.VOLUME_M_2 = float(m.V2);
    EXPECT_NEAR(WeightOf(s, kMediumPhase), m.Wm, kTolerance);
    EXPECT_NEAR(WeightOf(s, kDispersedPhase), m.W2, kTolerance);
    s.Total_Weight = float(m.Wt()), s.Total_Volume = float(m.Vt);
    // The density follows from what the medium leaves over: for silica in water, 10 g / (94.545 ml
    // - 90 g / 1.0) = 2.2.
    EXPECT_NEAR(PycnometerDensity(s, m.w2()), m.r2, 1e-5);
  }
}

// What the handlers rely on to keep a box: a formula that cannot be evaluated raises.
TEST(ContentFormulas, AFormulaWithoutItsInputsRaises) {
  // All inputs are zero here, which makes the quotients 0 / 0 and is expected as an overflow. A
  // nonzero amount over zero is expected as a division by zero instead. The lambdas hold this
  // object by reference, so it must outlive the table.
  const Content empty;
  struct Case {
    const char* name;
    std::function<double()> formula;
    int error;
  } cases[] = {
      {"0 / 0", [&] { return WeightPercentMFromVolumes(empty); }, rt::ErrOverflow},
      {"weights without densities", [&] { return VolumePercent2FromWeightsP3(empty); }, rt::ErrOverflow},
      {"a weight without its density",
       [] {
         Content s;
         s.WEIGHT_G_2 = 10;
         return VolumeOf(s, kDispersedPhase);
       },
       rt::ErrDivisionByZero},
      {"equal densities",
       [] {
         // Total weight and volume can only be split by the difference of the densities. Here 100
         // - 1 * 90 = 10 is divided by 1 - 1 = 0.
         Content s;
         s.Density_M = s.Density_2 = 1, s.Total_Weight = 100, s.Total_Volume = 90;
         return FromTotalWeight(s).front().value(s);
       },
       rt::ErrDivisionByZero},
  };
  for (const Case& c : cases) {
    try {
      c.formula();
      // Reached only if the formula returns. An exception of another type is not caught here and
      // fails the test through the framework.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.number(), c.error) << c.name;
    }
  }
}

}  // namespace
