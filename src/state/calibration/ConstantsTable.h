#pragma once
// The constants table: for each instrument constant IC(0..180) the name the operator sees,
// its allowed range and its default. The constants editor builds its list, its range check
// and its Default button from it; "IC_Def.dat" in share/ is generated from its defaults.
#include <QString>
#include <vector>

#include "platform/Array.h"

constexpr int kICLower = 0;
constexpr int kICUpper = 180;

// The open range every constant has unless the table narrows it.
constexpr float kICOpenMinimum = -1E38f;
constexpr float kICOpenMaximum = 1E38f;

struct ConstantDef {
  QString name;
  float minimum = kICOpenMinimum;
  float maximum = kICOpenMaximum;
  float defaultValue = 0;
  // A name whose first character is not above a blank hides the constant: it is never listed,
  // never tested against its limits and never reset, but stays in IC and in the file.
  bool hidden() const { return name.isEmpty() || name[0].unicode() <= u' '; }
};

// Indices 0..180; built once.
const std::vector<ConstantDef>& ConstantsTable();

// IC(0..180) as the table's defaults give them.
rt::Array<float> DefaultConstants();
