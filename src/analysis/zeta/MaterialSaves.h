#pragma once
// Writing a fitted property back into its material's row of "Materials", so that later
// analyses at any temperature use it: the intrinsic attenuation and sound speed of a
// liquid (kind 0), the scatter coefficient (2) and the thermal expansion (3) of a dispersed
// phase; kind 4 only shows the estimate of the liquid's dynamic viscosity. Standard rows
// are refused, but the scatter coefficient is saved on any row. A row is written whole in
// one transaction or not at all; a failure tells the operator and changes nothing.
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/zeta/Rheology.h"

namespace saves {

inline const QString kSaveMessage = QStringLiteral(
    "Intrinsic attenuation preset automatically for 3 consequitive measurements. The first measurement is the least "
    "reliable because of potentially wrong initial sound speed. We suggest to save intrinsic attenuation after the last "
    "measurement. If this is the first measurement, just click this button again after the last one.");
inline const QString kStandardRefusal = QStringLiteral("you cannot modify properties of standard materials");
inline const QString kNoRecords = QStringLiteral("No records?");

// The materials table as the window reaches it.
struct MaterialAccess {
  // The first row of that name, or none.
  std::function<std::optional<QSqlRecord>(const QString&)> find;
  // Writes the fields into the row of that name, all of them or none; raises on failure.
  std::function<void(const QString&, const QVariantMap&)> write;
};

struct SaveInput {
  int16_t save_kind = 0;
  std::optional<QSqlRecord> liquid;  // the row the last analysis left selected
  QString dispersedPhase;            // the record's "Dispersed Phase", empty when Null
  const RheologyVariables* rheology = nullptr;
  QString scatterText;  // txtScatterAdjust
  QString thexpText;    // lblThExp
  QDateTime now;
};

struct SaveOutcome {
  int16_t medium_standard = 0;
  std::optional<QString> estimateCaption;  // for lblGprime(1)
  std::optional<QSqlRecord> selected;      // the row now selected, when the save chose another
  bool written = false;
};

// A row's Standard mark; one that cannot be read counts as standard.
int16_t StandardOf(const QSqlRecord& row);
// The fields a kind writes, RevDate included.
QVariantMap FieldsOf(const SaveInput& in);

SaveOutcome save_material_properties(const SaveInput& in, const MaterialAccess& table);

}  // namespace saves
