#pragma once
// The fast path behind rt::Format and the plain form (Forms.cpp calls it first). Its output
// is the general path's, byte for byte; the tests hold the two side by side.
#include <QString>

namespace rt::fast {

// The pattern applied to a finite value; false when the pattern is left to the general path
// (a named form, an overlong pattern or text).
bool Format(double value, const QString& pattern, QString* text);
// The same for a pattern in UTF-8, a literal as the calls pass it: kept by its bytes.
bool Format(double value, const char* pattern, QString* text);
// The number that text shows ("2,480" shows 2480), as std::from_chars reads the text without
// its commas, found without writing it; false where the text is needed: a zero, a pattern of
// more than digits, one point and commas, or a text of 60 characters or more.
bool ShownNumber(double value, const char* pattern, double* shown);

enum class PlainStyle { Bare, LeadingBlank, LeadingZero };
// The plain form at `significant` digits: bare (".5"), with the blank of a non-negative
// number (" .5"), or with a zero before the point ("0.5").
QString Plain(double value, int significant, PlainStyle style);

}  // namespace rt::fast
