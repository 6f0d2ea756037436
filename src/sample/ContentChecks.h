#pragma once
// The three-phase check tables the percentage boxes' leave handlers share: each row names
// the field whose value decides it, the boxes it writes and the conversion that follows.
#include <QString>
#include <functional>
#include <vector>

#include "sample/ContentFormulas.h"
#include "sample/ContentSteps.h"
#include "sample/SampleState.h"

namespace sample::content {

using Field = float SampleContentType::*;

struct Check {
  Field condition;
  std::function<void(const QString&)> writes;
  void (*convert)();
  std::function<void(const QString&)> after = nullptr;  // writes that read what the conversion wrote
};

// Every row whose field is given runs, each testing the fields as the rows before left
// them; with `firstOnly` only the first such row runs.
inline void runChecks(const QString& p, const std::vector<Check>& checks, bool firstOnly = false) {
  for (const Check& c : checks) {
    if (!(SampleContent.*c.condition > 0)) continue;
    c.writes(p);
    c.convert();
    if (c.after) c.after(p);
    if (firstOnly) return;
  }
}

inline SampleContentType& S() { return SampleContent; }

// box <- 100 - a - b, on the fields as they stand.
inline std::function<void(const QString&)> Rest(MainCtl box, Field a, Field b) {
  return [box, a, b](const QString& p) { write(p, box, [&] { return formulas::Remainder(S().*a, S().*b); }); };
}
// field => formula into box, then other <- 100 - a - b.
inline std::function<void(const QString&)> Derive(MainCtl box, Field field,
                                                  double (*formula)(const SampleContentType&), MainCtl other, Field a,
                                                  Field b) {
  return [=](const QString& p) {
    storeThenWrite(p, box, S().*field, [&] { return formula(S()); });
    write(p, other, [&] { return formulas::Remainder(S().*a, S().*b); });
  };
}
// field := formula (a failing one leaves it), box <- field, then other <- 100 - a - b.
inline std::function<void(const QString&)> Solve(MainCtl box, Field field, double (*formula)(const SampleContentType&),
                                                 MainCtl other, Field a, Field b) {
  return [=](const QString& p) {
    store(p, S().*field, [&] { return formula(S()); });
    write(p, box, [&] { return S().*field; });
    write(p, other, [&] { return formulas::Remainder(S().*a, S().*b); });
  };
}

constexpr Field wm = &SampleContentType::Weight_P_M, w2 = &SampleContentType::Weight_P_2,
                w3 = &SampleContentType::Weight_P_3;
constexpr Field fm = &SampleContentType::Volume_P_M, f2 = &SampleContentType::Volume_P_2,
                f3 = &SampleContentType::Volume_P_3;

}  // namespace sample::content
