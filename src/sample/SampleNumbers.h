#pragma once
// Arithmetic of the sample formulas with the failures the procedures report: a division
// by zero and a result that is not a finite single-precision number raise, so the step
// fails and the box it was to write keeps its text.
#include <QString>
#include <QVariant>

namespace sample {

// a / b; raises Division by zero (11) for b = 0 and a not 0, Overflow (6) for 0 / 0.
double Div(double a, double b);
// The value reduced to single precision; raises Overflow (6) when it is not finite or
// lies outside the single range.
float Sng(double value);
// A square root; raises Invalid procedure call (5) for a negative argument.
double Sqr(double value);
// A stored number of a material or sample row as single precision: Null raises Invalid
// use of Null (94), a text that is no number Type mismatch (13).
float FieldSng(const QVariant& v);
double FieldDbl(const QVariant& v);

}  // namespace sample
