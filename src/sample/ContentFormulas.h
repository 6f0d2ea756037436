#pragma once
// The content formulas of a sample, over its content fields alone: percentages on one basis
// from the other, the third phase's closures, and the amounts a given total or weight
// implies. The handlers read the boxes into the fields, call these and write the results
// box by box; a formula that cannot be evaluated raises as Div does, so the box it was to
// write keeps its text.
#include <functional>
#include <vector>

#include "core/MainFace.h"
#include "sample/SampleState.h"

namespace sample::formulas {

using Content = SampleContentType;
using Field = float SampleContentType::*;

// What the percentages lack to make 100.
double Remainder(double a);
double Remainder(double a, double b);

// Two phases.
double WeightPercentMFromVolumes(const Content& s);
double WeightPercent2FromVolumes(const Content& s);
double VolumePercentMFromWeights(const Content& s);
double VolumePercent2FromWeights(const Content& s);

// Three phases, from the dispersed phases' percentages on the other basis.
double WeightPercent2FromVolumesP3(const Content& s);
double WeightPercent3FromVolumesP3(const Content& s);
double VolumePercent2FromWeightsP3(const Content& s);
double VolumePercent3FromWeightsP3(const Content& s);

// Three phases: one percentage from one volume and one weight percentage (and the densities).
double Weight2FromVolume2Weight3(const Content& s);
double Volume3FromVolume2Weight2(const Content& s);
double Volume3FromVolume2WeightM(const Content& s);
double Volume2FromVolume3Weight3(const Content& s);
double Weight3FromVolume3Weight2(const Content& s);
double Volume2FromVolume3WeightM(const Content& s);
double Volume3FromVolumeMWeight3(const Content& s);
double Volume2FromVolumeMWeight2(const Content& s);
double Volume3FromVolumeMWeightM(const Content& s);

// The particle density a pycnometer gives: total weight and volume with the weight
// percentage x of the dispersed phase.
double PycnometerDensity(const Content& s, double x);

// A box and the value it is to show. The value is evaluated as the box is written, so
// each write fails on its own.
struct Derived {
  MainCtl box;
  std::function<double(const Content&)> value;
};
using Derivation = std::vector<Derived>;

// Everything else from the two weights in g: the calculator's writes.
Derivation FromWeightsInGrams();

// What a total volume or weight implies, from the first amount given; empty when none is.
Derivation FromTotalVolume(const Content& s);
Derivation FromTotalWeight(const Content& s);
// The weights in g from the percentages and the first amount given; empty when none is.
Derivation WeightsFromPercentages(const Content& s);

// One phase of the two-phase weight boxes.
struct Phase {
  MainCtl weightBox;
  MainCtl volumeBox;
  Field weight;
  Field volume;
  Field density;
  Field percentage;
};
extern const Phase kMediumPhase;
extern const Phase kDispersedPhase;

// A phase's volume in ml from its weight in g, and back.
double VolumeOf(const Content& s, const Phase& phase);
double WeightOf(const Content& s, const Phase& phase);
// Given one phase's weight in g and volume: the other phase's weight and the total weight,
// from the first amount given; empty when none is.
Derivation FromPhaseWeight(const Content& s, const Phase& own, const Phase& other);

}  // namespace sample::formulas
