#pragma once
// What the sample definition keeps on the main window between its procedures.
#include <QString>
#include <cstdint>

#include "db/RecordSet.h"

// The content boxes, phase densities and the dispersed phase's material density, in the
// boxes' units (ml, g, %, g/cm3). The boxes are the master copy; a field is as fresh as the
// last procedure that read its box.
struct SampleContentType {
  float Total_Volume = 0;
  float Total_Weight = 0;
  float WEIGHT_G_M = 0, WEIGHT_G_2 = 0, WEIGHT_G_3 = 0;
  float VOLUME_M_M = 0, VOLUME_M_2 = 0, VOLUME_M_3 = 0;
  float Weight_P_M = 0, Weight_P_2 = 0, Weight_P_3 = 0;
  float Volume_P_M = 0, Volume_P_2 = 0, Volume_P_3 = 0;
  float Density_M = 0, Density_2 = 0, Density_3 = 0;
  // Written only when a dispersed phase is chosen; restores Density_2 after a pycnometer
  // density replaced it.
  float MaterialDensity_2 = 0;
};
static_assert(sizeof(SampleContentType) == 18 * sizeof(float), "the record is 18 single-precision fields");
extern SampleContentType SampleContent;

// One property of one material at the sample temperature; the density and the sound
// speed share it, so a caller reads Value right after the evaluation.
struct PropertyFormulaType {
  int16_t Code = 0;
  float T = 0;   // degrees C
  float Tr = 0;  // degrees C
  float Co = 0, C1 = 0, C2 = 0, C3 = 0;
  float Value = 0;
};
extern PropertyFormulaType PropertyFormula;

// True when the chosen medium's intrinsic attenuation and sound speed are not defined.
extern bool MediumAttenuationUndefined;

// The main window's material data control: the rows of the last material query, its
// current row the one the property loaders read.
extern db::RecordSet Data1;

void ResetSampleState();
