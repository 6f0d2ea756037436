#pragma once
// The instrument models one program drives: each row of the model table gives the title,
// the sample mode and the items the model hides or shows. Codes are compared whole and
// exactly; families by their prefix.
#include <QString>
#include <QStringList>

struct ModelRow {
  QString title;
  int16_t sampleMode = 0;
  // Names of menu items, controls ("lblPBR(1)", "optPorosityZetaSize(1)") and tool-bar
  // buttons ("ExpProtToolbar(5)") the model hides or shows.
  QStringList hides;
  QStringList shows;
  bool moveAttenuationCheck = false;  // U0: "Attenuation - for size" moves to left 3400
};

ModelRow LookupModel(const QString& code);
// True when the code begins with the family's prefix ("Q", "R", "R0", "S", "Y", "U", "W").
bool IsModelFamily(const QString& code, const QString& family);
