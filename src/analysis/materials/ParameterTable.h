#pragma once
// The table of the phases' properties at the sample temperature that the analysis shows
// on request: 17 rows of label, medium, dispersed phase and extra phase, each cell followed
// by a tab, each row by CR LF.
#include <QString>

#include "analysis/materials/MaterialVariables.h"

namespace materials {

QString ParameterTableText(const MaterialVariables& v);
QString ParameterTableTitle(float sampleTemperature);

}  // namespace materials
