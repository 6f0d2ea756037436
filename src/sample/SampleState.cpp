/*
 * Defines the sample globals and returns them, the medium offer's state and any lent definition to
 * their starting values.
 */
#include "sample/SampleState.h"

#include "sample/MediumOffer.h"
#include "sample/SampleValues.h"

SampleContentType SampleContent;
PropertyFormulaType PropertyFormula;
bool MediumAttenuationUndefined = false;
db::RecordSet Data1;

void ResetSampleState() {
  SampleContent = {};
  PropertyFormula = {};
  MediumAttenuationUndefined = false;
  Data1 = {};
  sample::ResetMediumOfferState();
  sample::ForgetLentDefinition();
}
