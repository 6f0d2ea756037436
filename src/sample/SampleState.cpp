#include "sample/SampleState.h"

SampleContentType SampleContent;
PropertyFormulaType PropertyFormula;
bool MediumAttenuationUndefined = false;
db::RecordSet Data1;

void ResetSampleState() {
  SampleContent = {};
  PropertyFormula = {};
  MediumAttenuationUndefined = false;
  Data1 = {};
}
