#pragma once
// The general path of the number text rules, kept for the patterns and texts the fast path
// leaves to it, and so that the tests can hold the two side by side.
#include <QString>

namespace rt::general {

QString Format(double value, const QString& pattern);
QString PlainNumber(double value);
QString PlainNumberSng(float value);
double Val(const QString& text);
double ValStopAtBlank(const QString& text);

}  // namespace rt::general
