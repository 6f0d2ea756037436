/*
 * Reads the temperature coefficients of one material row and evaluates a quadratic law on them.
 * ReadCoefficients goes through Number and Field, so a missing column, an unreadable text or an
 * overflow raises, while Null alone is replaced by a default. PropertyAt works in double and
 * narrows once, through Single, at the end.
 */
#include "analysis/materials/MaterialLaw.h"

#include <cfloat>
#include <cmath>

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace materials {

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QVariant Field(const QSqlRecord& row, const QString& name) {
  const int i = row.indexOf(name);
  if (i < 0) rt::Raise(3265, "Item not found in this collection: " + name);
  return row.value(i);
}

double Number(const QSqlRecord& row, const QString& name, double whenNull) {
  const QVariant v = Field(row, name);
  if (IsNull(v)) return whenNull;
  if (v.typeId() == QMetaType::QString) return rt::CDblText(v.toString());
  // True counts as -1 here, where QVariant's own conversion to double would give 1.
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) rt::Raise(rt::ErrTypeMismatch);
  return d;
}

void ReadCoefficients(const QSqlRecord& row, const QString& stem, Coefficients& c) {
  c.co = Single(Number(row, stem + "  Co", 0));
  c.c1 = Single(Number(row, stem + "  C1", 0));
  c.c2 = Single(Number(row, stem + "  C2", 0));
  c.c3 = Single(Number(row, stem + "  C3", 0));
}

float PropertyAt(const Coefficients& c, float t, float referenceTemperature) {
  const double dt = double(t) - referenceTemperature;
  return Single(double(c.co) + double(c.c1) * dt + double(c.c2) * dt * dt);
}

float SampleTemperature(const QString& caption) {
  return float(rt::Val(rt::Format(rt::Val(caption), QStringLiteral("#0.0"))));
}

bool FixedConductivityRank(int rank) { return rank == 1 || rank == 2 || rank == 7; }
bool PresetExpansionRank(int rank) { return rank == 3 || rank == 6; }

double Divide(double a, double b) {
  if (b == 0) rt::Raise(rt::ErrDivisionByZero);
  return a / b;
}

double Root(double a) {
  // Written as a negated comparison so that NaN, which fails every comparison, raises as well.
  if (!(a >= 0)) rt::Raise(rt::ErrInvalidCall);
  return std::sqrt(a);
}

float Single(double v) {
  // The range is tested before the cast, because converting a double beyond float's range is
  // undefined behaviour.
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) rt::Raise(rt::ErrOverflow);
  return float(v);
}

}  // namespace materials
