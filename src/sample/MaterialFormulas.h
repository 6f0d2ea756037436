#pragma once
// A material's density and sound speed at the sample temperature: the loaders fill
// PropertyFormula from the current row of a material record set, `formula` runs the law
// its code names. Every step reports its own failure and the next one runs; what a failed
// step was to write keeps the previous material's number.
#include <QString>

#include "db/RecordSet.h"

namespace sample {

// The sample temperature as the loaders read it: the whole text must be a number.
float StrictTemperature(const QString& text);

void density_definition(const db::RecordSet& rs, const QString& temperatureText);
// A row whose Name cannot be read passes that failure to the caller, and the rest of the
// loader does not run.
void sound_definition(const db::RecordSet& rs, const QString& temperatureText);
void formula();
void taylor();
void wat_den();
void wat_vis();

// The laws on their own, in single precision as PropertyFormula keeps them.
float TaylorAbout25(float t, float co, float c1, float c2, float c3);
float WaterDensity(float t);    // g/cm3
float WaterViscosity(float t);  // mPa s

}  // namespace sample
