#pragma once
// The statement forms of the content boxes' handlers: each runs as one step of its
// procedure, reported with the procedure's text when it fails, so that the box or field it
// was to write keeps its old content and the procedure goes on.
#include <QString>
#include <functional>
#include <limits>

#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "sample/ContentFormulas.h"
#include "sample/SampleControls.h"
#include "sample/SampleNumbers.h"
#include "sample/SampleState.h"

namespace sample {
// A box whose value a calculation derived from what the operator typed elsewhere: changing
// it re-derives the sample, which over-defines nothing.
bool DerivedFromTyped(MainCtl box);
}  // namespace sample

namespace sample::content {

inline bool step(const QString& procedure, const std::function<void()>& statement) {
  return Step(kMainWindow, procedure, statement);
}

// A test whose evaluation fails counts as passed.
inline bool test(const QString& procedure, const std::function<bool()>& condition) {
  bool result = true;
  if (!step(procedure, [&] { result = condition(); })) return true;
  return result;
}

// The box's value (leading-number rule) into a field.
inline void read(const QString& procedure, MainCtl box, float& field) {
  step(procedure, [&] { field = Sng(Number(box)); });
}

// box := value, reduced to single precision and written with the pattern.
inline void write(const QString& procedure, MainCtl box, const std::function<double()>& value,
                  const char* pattern = "####.##") {
  step(procedure, [&] { SetText(box, rt::Format(Sng(value()), pattern)); });
}

// Stores a formula's value into a field; a failing formula leaves the field as it was.
inline void store(const QString& procedure, float& field, const std::function<double()>& value) {
  step(procedure, [&] { field = Sng(value()); });
}

// field => box: the value is stored before it is written, a faulty one too (as NaN), so the
// write that follows fails in its own step and the box keeps its text.
inline void storeThenWrite(const QString& procedure, MainCtl box, float& field, const std::function<double()>& value) {
  step(procedure, [&] {
    double v = 0;
    try {
      v = value();
    } catch (...) {
      field = std::numeric_limits<float>::quiet_NaN();
      throw;
    }
    field = float(v);
    Sng(v);
  });
  step(procedure, [&] { SetText(box, rt::Format(Sng(field), "####.##")); });
}

// Each derived box in its own step, from the fields as they stand now; true when there
// was anything to write.
inline bool writeDerived(const QString& procedure, const formulas::Derivation& derivation) {
  const SampleContentType now = SampleContent;
  for (const formulas::Derived& d : derivation) write(procedure, d.box, [&] { return d.value(now); });
  return !derivation.empty();
}

}  // namespace sample::content
