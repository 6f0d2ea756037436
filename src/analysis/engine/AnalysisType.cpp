/*
 * Sorts a record into one of six cases by early returns; a negative A falls through to 5.
 */
#include "analysis/engine/AnalysisType.h"

namespace analysis {

int16_t AnalysisTypeOf(double A, double W, double C, double K) {
  const bool electric = C > 0 || K > 0;
  if (A > 0 && W > 0.001) return electric ? 1 : 2;
  if (A > 0 && W < 0.001) return electric ? 6 : 3;
  if (A == 0 && W > 0.001 && electric) return 4;
  return 5;
}

}  // namespace analysis
