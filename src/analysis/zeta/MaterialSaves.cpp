/*
 * Checks whether a fitted property may be stored in the materials table, tells the operator about
 * refusals and failures, and builds and writes the row's fields when the save is allowed.
 * save_material_properties branches on save_kind: 0 and 4 depend on the liquid's row, 2 and 3 on
 * the row named by the dispersed phase. Each refusal returns early with written still false, so
 * FieldsOf and Write are reached only after the checks for that kind.
 */
#include "analysis/zeta/MaterialSaves.h"

#include "analysis/materials/MaterialLaw.h"
#include "db/Database.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"

namespace saves {

namespace {

const char* WhatOf(int16_t kind) {
  switch (kind) {
    case 0: return "intrinsic attenuation";
    case 2: return "scatter coefficient";
    default: return "thermal expansion";
  }
}

void Tell(const QString& text) { prompts::MsgBox(text, prompts::OKOnly); }

// One row written whole; a failure leaves the table as it was and says so.
bool Write(const MaterialAccess& table, const QString& name, const QVariantMap& fields, int16_t kind) {
  QString why;
  try {
    table.write(name, fields);
    return true;
  } catch (const rt::RuntimeError& e) {
    why = e.description();
  } catch (const std::exception& e) {
    why = QString::fromUtf8(e.what());
  }
  Tell(QStringLiteral("The %1 was not saved into the materials table (%2). Nothing in the table was changed.")
           .arg(WhatOf(kind), why));
  return false;
}

QString NameOf(const QSqlRecord& row) {
  const QVariant v = materials::Field(row, "Name");
  return materials::IsNull(v) ? QString() : v.toString();
}

}  // namespace

// A Null mark counts as not standard. A read error gives 1, so a save that depends on the mark is
// refused when the row's status is unknown.
int16_t StandardOf(const QSqlRecord& row) {
  try {
    const QVariant v = materials::Field(row, "Standard");
    return !materials::IsNull(v) && v.toBool() ? 1 : 0;
  } catch (...) {
    return 1;
  }
}

// Kind 0 dereferences rheology, so the caller must have checked it. A kind with nothing to store
// gives an empty map, without RevDate.
QVariantMap FieldsOf(const SaveInput& in) {
  QVariantMap f;
  switch (in.save_kind) {
    case 0: {
      const RheologyVariables& r = *in.rheology;
      const char* const names[] = {"Attenuation  Ao", "Attenuation  A1", "Attenuation  A2", "Attenuation  A3",
                                   "Attenuation  Co", "Attenuation  C1", "Attenuation  C2"};
      // Element 0 of the coefficients is unused, hence the shift: j = 5 puts element 5, the scale,
      // under names[4], "Attenuation  Co".
      for (int j = 1; j <= 7; ++j) f.insert(names[j - 1], r.intrinsic_fit_coef[size_t(j)]);
      f.insert("S_Speed  Co", r.measured_sound_speed);
      f.insert("Attenuation Err", 1);
      break;
    }
    case 2:
      f.insert("Cation Z", rt::Val(in.scatterText));
      f.insert("Attenuation Frequency Err", 1);
      break;
    case 3:
      f.insert("ThermoExpansion  Co", rt::Val(in.thexpText));
      f.insert("ThermoExpansion Err", 1);
      break;
    default: return f;
  }
  f.insert("RevDate", db::DateText(in.now));
  return f;
}

SaveOutcome save_material_properties(const SaveInput& in, const MaterialAccess& table) {
  SaveOutcome out;
  const int16_t kind = in.save_kind;
  // The liquid's mark as the table holds it now: the editor may have changed it since the fit.
  std::optional<QSqlRecord> liquid = in.liquid;
  // If the lookup raises or finds no row, the copy passed in still decides.
  if (liquid && (kind == 0 || kind == 4)) {
    try {
      if (std::optional<QSqlRecord> now = table.find(NameOf(*liquid))) liquid = now;
    } catch (const std::exception&) {
    }
  }
  out.medium_standard = liquid ? StandardOf(*liquid) : 0;

  if (kind == 0 || kind == 4) {
    if (out.medium_standard == 1) {
      Tell(kStandardRefusal);
      return out;
    }
    if (kind == 4) {
      out.estimateCaption = rt::Format(in.rheology ? in.rheology->viscosity_estimate : 0.0, "0.0000");
      return out;
    }
    QString name;
    if (in.liquid) {
      try {
        name = NameOf(*in.liquid);
      } catch (...) {
      }
    }
    // An unreadable or Null name arrives here as an empty one. The rheology test must come before
    // FieldsOf, which dereferences the pointer.
    if (name.isEmpty() || !in.rheology) {
      Tell(QStringLiteral("The intrinsic attenuation was not saved: no liquid of the materials table has been "
                          "analysed. Analyse a record of the liquid first."));
      return out;
    }
    Tell(kSaveMessage);
    out.written = Write(table, name, FieldsOf(in), kind);
    return out;
  }

  if (kind == 2 || kind == 3) {
    std::optional<QSqlRecord> row;
    if (!in.dispersedPhase.isEmpty()) {
      try {
        row = table.find(in.dispersedPhase);
      } catch (const std::exception&) {
        Tell(QStringLiteral("The %1 was not saved: the materials table cannot be read.").arg(WhatOf(kind)));
        return out;
      }
    }
    // Set before the refusals below, so the caller gets the row even when nothing is written. An
    // empty phase name skips the lookup and arrives here as no row.
    out.selected = row;
    if (!row) {
      Tell(kNoRecords);
      return out;
    }
    // The thermal expansion of a standard row stays; the scatter coefficient is saved on any row.
    if (kind == 3 && StandardOf(*row) == 1) {
      Tell(kStandardRefusal);
      return out;
    }
    out.written = Write(table, in.dispersedPhase, FieldsOf(in), kind);
  }
  return out;
}

}  // namespace saves
