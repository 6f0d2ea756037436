/*
 * Holds the mass and volume balances that turn one description of a mixture into another. Plain
 * functions return a single value from the content fields, while the functions that return a
 * Derivation look at which amounts are already known and pair each box to fill with the formula
 * for it. The choice is made when the Derivation is built, but its formulas run later on the
 * content passed to them. Nothing here reads or writes a box. Within one Derivation the formulas
 * start from the given amounts and do not rely on the result of another entry.
 */
#include "sample/ContentFormulas.h"

#include "sample/SampleNumbers.h"

namespace sample::formulas {

namespace {

// The fields in double precision, as every formula computes.
struct Values {
  // Case separates the units: a lower-case w is a percentage, a capital W is grams.
  double wm, w2, w3;  // weight percentages
  double fm, f2, f3;  // volume percentages
  double rm, r2, r3;  // densities
  double Wm, W2;      // weights in g
  double Wt, Vt;      // total weight and volume
  explicit Values(const Content& s)
      : wm(s.Weight_P_M),
        w2(s.Weight_P_2),
        w3(s.Weight_P_3),
        fm(s.Volume_P_M),
        f2(s.Volume_P_2),
        f3(s.Volume_P_3),
        rm(s.Density_M),
        r2(s.Density_2),
        r3(s.Density_3),
        Wm(s.WEIGHT_G_M),
        W2(s.WEIGHT_G_2),
        Wt(s.Total_Weight),
        Vt(s.Total_Volume) {}
};

// The dispersed phase's weight in g when the total volume and weight are given.
double Phase2WeightFromTotals(const Values& v) { return Div(v.r2 * v.rm * (v.Vt - Div(v.Wt, v.rm)), v.rm - v.r2); }

// The phases' volumes in ml from their weights.
double MediumVolume(const Values& v) { return Div(v.Wm, v.rm); }
double Phase2Volume(const Values& v) { return Div(v.W2, v.r2); }

// A formula over the fields in double precision, as a derived box's value.
using Over = double (*)(const Values&);
// Values is built anew at each call, so the formula sees the fields as they are when it is
// evaluated, not when the Derivation was made.
std::function<double(const Content&)> Of(Over formula) {
  return [formula](const Content& s) { return formula(Values(s)); };
}

}  // namespace

double Remainder(double a) { return 100.0 - a; }
double Remainder(double a, double b) { return 100.0 - a - b; }

// The two products are the phases' masses for the given volume shares. Dividing by their sum means
// the shares need not add up to exactly 100: 90 and 10 %vl at densities 1 and 2 give 9000 / 110 =
// 81.82.
double WeightPercentMFromVolumes(const Content& s) {
  const Values v(s);
  return Div(100 * v.fm * v.rm, v.fm * v.rm + v.f2 * v.r2);
}
double WeightPercent2FromVolumes(const Content& s) {
  const Values v(s);
  return Div(100 * v.f2 * v.r2, v.fm * v.rm + v.f2 * v.r2);
}
// Volume is weight over density; numerator and denominator are both multiplied by the two
// densities, which is why each weight meets the other phase's density. 90 and 10 %wt at densities
// 1 and 2 give 18000 / 190 = 94.74.
double VolumePercentMFromWeights(const Content& s) {
  const Values v(s);
  return Div(100 * v.wm * v.r2, v.wm * v.r2 + v.w2 * v.rm);
}
double VolumePercent2FromWeights(const Content& s) {
  const Values v(s);
  return Div(100 * v.w2 * v.rm, v.wm * v.r2 + v.w2 * v.rm);
}

namespace {
// Mass of 100 volume units, with the medium taken as the rest, so the medium's own field is not
// used. For 10 and 20 %vl at densities 2 and 3 in a medium of density 1 it is 20 + 60 + 70 = 150.
double VolumeBasisP3(const Values& v) { return v.f2 * v.r2 + v.f3 * v.r3 + (100 - v.f2 - v.f3) * v.rm; }
// Volume of 100 weight units multiplied by all three densities, again with the medium as the rest.
// The callers' numerators carry the same factor, so it cancels.
double WeightBasisP3(const Values& v) {
  return v.w2 * v.r3 * v.rm + v.w3 * v.r2 * v.rm + (100 - v.w2 - v.w3) * v.r2 * v.r3;
}
}  // namespace

// In the mixture of 10 and 20 %vl at densities 2, 3 and 1 this gives 2000 / 150 = 13.33, and the
// third phase 6000 / 150 = 40.
double WeightPercent2FromVolumesP3(const Content& s) {
  const Values v(s);
  return Div(100 * v.f2 * v.r2, VolumeBasisP3(v));
}
double WeightPercent3FromVolumesP3(const Content& s) {
  const Values v(s);
  return Div(100 * v.f3 * v.r3, VolumeBasisP3(v));
}
double VolumePercent2FromWeightsP3(const Content& s) {
  const Values v(s);
  return Div(100 * v.w2 * v.r3 * v.rm, WeightBasisP3(v));
}
double VolumePercent3FromWeightsP3(const Content& s) {
  const Values v(s);
  return Div(100 * v.w3 * v.r2 * v.rm, WeightBasisP3(v));
}

// d2 is the mass as if everything but phase 2 were medium; the added term corrects it for the part
// that is phase 3. With 10 %vl of phase 2, 40 %wt of phase 3 and densities 2, 3 and 1, d2 is 110,
// the correction 40, and the result 2000 / 150 = 13.33.
double Weight2FromVolume2Weight3(const Content& s) {
  const Values v(s);
  const double d2 = v.f2 * v.r2 + (100 - v.f2) * v.rm;
  return Div(100 * v.f2 * v.r2, d2 + Div((v.r3 - v.rm) * v.w3 * d2, 100 * v.r3 - v.w3 * v.r3 + v.w3 * v.rm));
}
// Solves the same balance for phase 3's volume. The divisor is zero when phase 3 is as dense as
// the medium, because exchanging one for the other then leaves the mass unchanged and the volume
// cannot be determined.
double Volume3FromVolume2Weight2(const Content& s) {
  const Values v(s);
  return Div(100 * v.f2 * v.r2 - v.f2 * v.w2 * v.r2 - 100 * v.w2 * v.rm + v.f2 * v.w2 * v.rm, (v.r3 - v.rm) * v.w2);
}
// With 10 %vl of phase 2 and 46.67 %wt of medium at densities 2, 3 and 1, this gives 3866.67 /
// 193.33 = 20.
double Volume3FromVolume2WeightM(const Content& s) {
  const Values v(s);
  return Div((100 - v.wm) * (100 - v.f2) * v.rm - v.f2 * v.wm * v.r2, 100 * v.rm + v.wm * v.r3 - v.wm * v.rm);
}
// This and the next two are the preceding three with phases 2 and 3 exchanged; a change to one of
// a pair belongs in its counterpart too.
double Volume2FromVolume3Weight3(const Content& s) {
  const Values v(s);
  return Div(100 * v.f3 * v.r3 - v.f3 * v.w3 * v.r3 - 100 * v.w3 * v.rm + v.f3 * v.w3 * v.rm, (v.r2 - v.rm) * v.w3);
}
double Weight3FromVolume3Weight2(const Content& s) {
  const Values v(s);
  const double d3 = v.f3 * v.r3 + (100 - v.f3) * v.rm;
  return Div(100 * v.f3 * v.r3, d3 + Div((v.r2 - v.rm) * v.w2 * d3, 100 * v.r2 - v.w2 * v.r2 + v.w2 * v.rm));
}
double Volume2FromVolume3WeightM(const Content& s) {
  const Values v(s);
  return Div((100 - v.wm) * (100 - v.f3) * v.rm - v.f3 * v.wm * v.r3, 100 * v.rm + v.wm * v.r2 - v.wm * v.rm);
}
// Here the medium's volume is known, so phase 2 is the rest. With 70 %vl of medium and 40 %wt of
// phase 3 at densities 2, 3 and 1: 5200 / 260 = 20.
double Volume3FromVolumeMWeight3(const Content& s) {
  const Values v(s);
  return Div(100 * v.w3 * v.r2 + v.fm * v.w3 * (v.rm - v.r2), 100 * v.r3 - (v.r3 - v.r2) * v.w3);
}
double Volume2FromVolumeMWeight2(const Content& s) {
  const Values v(s);
  return Div(100 * v.w2 * v.r3 + v.fm * v.w2 * (v.rm - v.r3), 100 * v.r2 - (v.r2 - v.r3) * v.w2);
}
// Only the split between phases 2 and 3 is unknown here, so equal densities of these two make the
// divisor zero.
double Volume3FromVolumeMWeightM(const Content& s) {
  const Values v(s);
  return Div(v.fm * v.rm * (100 - v.wm) - v.wm * v.r2 * (100 - v.fm), (v.r3 - v.r2) * v.wm);
}

// Density is the dispersed mass over the volume the medium leaves free, with both multiplied by
// the medium's density. At 10 %wt, 100 g, 95 ml and a medium of density 1 it is 10 / (95 - 90) =
// 2.
double PycnometerDensity(const Content& s, double x) {
  const Values v(s);
  return Div(v.rm * v.Wt * (x / 100), v.rm * v.Vt - v.Wt * (1 - x / 100));
}

// Weight percentages refer to the given total weight, volume percentages to the sum of the two
// phase volumes.
Derivation FromWeightsInGrams() {
  return {
      {MainCtl::Weight_P_M, Of([](const Values& v) { return Div(100 * v.Wm, v.Wt); })},
      {MainCtl::Weight_P_2, Of([](const Values& v) { return Div(100 * v.W2, v.Wt); })},
      {MainCtl::VOLUME_M_M, Of(&MediumVolume)},
      {MainCtl::VOLUME_M_2, Of(&Phase2Volume)},
      {MainCtl::Total_Volume, Of([](const Values& v) { return MediumVolume(v) + Phase2Volume(v); })},
      {MainCtl::Volume_P_M,
       Of([](const Values& v) { return Div(100 * MediumVolume(v), MediumVolume(v) + Phase2Volume(v)); })},
      {MainCtl::Volume_P_2,
       Of([](const Values& v) { return Div(100 * Phase2Volume(v), MediumVolume(v) + Phase2Volume(v)); })},
  };
}

// The first known amount in this order decides: medium weight, total weight, medium percentage,
// dispersed weight. With 90 g of medium in 95 ml at densities 1 and 2, the remaining 5 ml weigh 10
// g and the total is 100 g. If none is known the result is empty.
Derivation FromTotalVolume(const Content& s) {
  const Values given(s);
  if (given.Wm > 0)
    return {{MainCtl::WEIGHT_G_2, Of([](const Values& v) { return v.r2 * (v.Vt - Div(v.Wm, v.rm)); })},
            {MainCtl::Total_Weight, Of([](const Values& v) { return v.Wm + (v.Vt - Div(v.Wm, v.rm)) * v.r2; })}};
  // Total weight and volume fix both phases: 100 g in 95 ml at densities 1 and 2 gives 2 * (95 -
  // 100) / (1 - 2) = 10 g dispersed and 90 g medium.
  if (given.Wt > 0)
    return {{MainCtl::WEIGHT_G_2, Of(&Phase2WeightFromTotals)},
            {MainCtl::WEIGHT_G_M, Of([](const Values& v) { return v.Wt - Phase2WeightFromTotals(v); })}};
  // The weight percentage only selects this case; the formulas use the volume percentages, which
  // must be filled by then.
  if (s.Weight_P_M > 0)
    return {{MainCtl::WEIGHT_G_M, Of([](const Values& v) { return v.rm * v.fm * v.Vt / 100; })},
            {MainCtl::WEIGHT_G_2, Of([](const Values& v) { return v.r2 * v.f2 * v.Vt / 100; })},
            {MainCtl::Total_Weight, Of([](const Values& v) { return (v.rm * v.fm + v.r2 * v.f2) * v.Vt / 100; })}};
  if (given.W2 > 0)
    return {{MainCtl::WEIGHT_G_M, Of([](const Values& v) { return (v.Vt - Div(v.W2, v.r2)) * v.rm; })},
            {MainCtl::Total_Weight, Of([](const Values& v) { return v.W2 + (v.Vt - Div(v.W2, v.r2)) * v.rm; })}};
  return {};
}

// A known phase weight goes before the percentages, so the other phase is a plain difference: 100
// g less 90 g is 10 g.
Derivation FromTotalWeight(const Content& s) {
  const Values given(s);
  if (given.Wm > 0) return {{MainCtl::WEIGHT_G_2, Of([](const Values& v) { return v.Wt - v.Wm; })}};
  if (given.W2 > 0) return {{MainCtl::WEIGHT_G_M, Of([](const Values& v) { return v.Wt - v.W2; })}};
  if (given.wm > 0)
    return {{MainCtl::WEIGHT_G_M, Of([](const Values& v) { return v.wm * v.Wt / 100; })},
            {MainCtl::WEIGHT_G_2, Of([](const Values& v) { return v.w2 * v.Wt / 100; })}};
  if (given.Vt > 0)
    return {{MainCtl::WEIGHT_G_2, Of(&Phase2WeightFromTotals)},
            {MainCtl::WEIGHT_G_M, Of([](const Values& v) { return v.Wt - Phase2WeightFromTotals(v); })}};
  return {};
}

// One known amount scales the percentages, tried as medium weight, dispersed weight, total weight,
// total volume. At 90 and 10 %wt, 90 g of medium gives 10 g dispersed and 100 g in total. Only the
// total volume uses the volume percentages.
Derivation WeightsFromPercentages(const Content& s) {
  const Values given(s);
  if (given.Wm > 0)
    return {{MainCtl::WEIGHT_G_2, Of([](const Values& v) { return Div(v.w2 * v.Wm, v.wm); })},
            {MainCtl::Total_Weight, Of([](const Values& v) { return Div(v.w2 * v.Wm, v.wm) + v.Wm; })}};
  if (given.W2 > 0)
    return {{MainCtl::WEIGHT_G_M, Of([](const Values& v) { return Div(v.wm * v.W2, v.w2); })},
            {MainCtl::Total_Weight, Of([](const Values& v) { return Div(v.wm * v.W2, v.w2) + v.W2; })}};
  if (given.Wt > 0)
    return {{MainCtl::WEIGHT_G_M, Of([](const Values& v) { return v.wm * v.Wt / 100; })},
            {MainCtl::WEIGHT_G_2, Of([](const Values& v) { return v.w2 * v.Wt / 100; })}};
  if (given.Vt > 0)
    return {{MainCtl::WEIGHT_G_M, Of([](const Values& v) { return v.fm * v.rm * v.Vt / 100; })},
            {MainCtl::WEIGHT_G_2, Of([](const Values& v) { return v.f2 * v.r2 * v.Vt / 100; })},
            {MainCtl::Total_Weight,
             Of([](const Values& v) { return v.fm * v.rm * v.Vt / 100 + v.f2 * v.r2 * v.Vt / 100; })}};
  return {};
}

// Initialisers are positional, and the weight, volume and percentage members share one type, so a
// swapped pair would compile unnoticed.
const Phase kMediumPhase{MainCtl::WEIGHT_G_M,  MainCtl::VOLUME_M_M, &Content::WEIGHT_G_M,
                         &Content::VOLUME_M_M, &Content::Density_M, &Content::Weight_P_M};
const Phase kDispersedPhase{MainCtl::WEIGHT_G_2,  MainCtl::VOLUME_M_2, &Content::WEIGHT_G_2,
                            &Content::VOLUME_M_2, &Content::Density_2, &Content::Weight_P_2};

double VolumeOf(const Content& s, const Phase& phase) { return Div(s.*phase.weight, s.*phase.density); }
// Widening the volume first makes the product a double.
double WeightOf(const Content& s, const Phase& phase) { return double(s.*phase.volume) * (s.*phase.density); }

// Serves either phase, as own and other. The last case subtracts own's volume, so that field must
// already match the weight, for instance through VolumeOf. The phases are captured by value, so
// the formulas stay usable after this call returns.
Derivation FromPhaseWeight(const Content& s, const Phase& own, const Phase& other) {
  if (s.*other.weight > 0)
    return {{MainCtl::Total_Weight, [](const Content& c) { return double(c.WEIGHT_G_M) + c.WEIGHT_G_2; }}};
  if (s.Total_Weight > 0)
    return {{other.weightBox, [own](const Content& c) { return double(c.Total_Weight) - c.*own.weight; }}};
  if (s.*own.percentage > 0)
    return {{other.weightBox,
             [own, other](const Content& c) {
               return Div(double(c.*other.percentage) * c.*own.weight, c.*own.percentage);
             }},
            {MainCtl::Total_Weight,
             [own](const Content& c) { return Div(100 * double(c.*own.weight), c.*own.percentage); }}};
  // With 90 g and 90 ml of medium in 95 ml and a dispersed density of 2, the other phase weighs 5
  // * 2 = 10 g and the total is 100 g.
  if (s.Total_Volume > 0)
    return {{other.weightBox,
             [own, other](const Content& c) { return (double(c.Total_Volume) - c.*own.volume) * c.*other.density; }},
            {MainCtl::Total_Weight, [own, other](const Content& c) {
               return (double(c.Total_Volume) - c.*own.volume) * c.*other.density + c.*own.weight;
             }}};
  return {};
}

}  // namespace sample::formulas
