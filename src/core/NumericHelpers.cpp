#include "core/NumericHelpers.h"

#include <cmath>

#include "platform/NumberForms.h"

QString SecondsToText(int32_t seconds) {
  if (seconds <= 0) return {};
  const int32_t hours = seconds / 3600;
  const int32_t minutes = (seconds - 3600 * hours) / 60;
  const int32_t rest = seconds - 3600 * hours - 60 * minutes;
  if (hours > 0) return QStringLiteral("%1 hours, %2 min, %3 sec").arg(hours).arg(minutes).arg(rest);
  if (minutes > 0) return QStringLiteral("%1 min, %2 sec").arg(minutes).arg(rest);
  return QStringLiteral("%1 sec").arg(rest);
}

namespace {

double Log(double x) {
  if (!(x > 0)) rt::Raise(rt::ErrInvalidCall);
  return std::log(x);
}

double SixthRoot(double x) {
  if (x < 0) rt::Raise(rt::ErrInvalidCall);
  return std::pow(x, 1.0 / 6.0);
}

float Stored(double v) { return rt::CSng(v); }

double ToNumber(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) return rt::Val(v.toString());
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) rt::Raise(rt::ErrTypeMismatch);
  return d;
}

}  // namespace

void FillSpacedArray(float lo, float hi, int16_t direction, int16_t scale, rt::Array<float>& values) {
  const int lower = values.lbound();
  const int count = std::abs(values.ubound() - lower) + 1;
  double (*t)(double) = nullptr;
  double (*inverse)(double) = nullptr;
  switch (scale) {
    case 0: t = [](double x) { return x; }; break;
    case 1:
    case 2: t = Log; inverse = [](double x) { return std::exp(x); }; break;
    case 3: t = SixthRoot; inverse = [](double x) { return std::pow(x, 6.0); }; break;
    default: return;
  }
  const float step = count < 2 ? 0.0f : Stored((t(hi) - t(lo)) / (count - 1));
  for (int i = 1; i <= count; ++i) {
    const int at = lower + i - 1;
    const float offset = step * float(i - 1);  // a single times a whole number stays single
    values(at) = direction == 1 ? Stored(t(lo) + offset) : Stored(t(hi) - offset);
    if (inverse) values(at) = Stored(inverse(values(at)));
  }
}

void RedimSpacedArray(const QVariant& start, const QVariant& end, const QVariant& count, const QString& kind,
                      rt::Array<float>& values) {
  float first = rt::CSng(ToNumber(start));
  const float last = rt::CSng(ToNumber(end));
  const int16_t n = rt::CInt(ToNumber(count));
  values.redim(1, n);
  if (n >= 1) values(1) = first;
  if (kind == QLatin1String("Log")) {
    if (first == 0) first = 1e-8f;
    const float step = n < 2 ? 0.0f : Stored((Log(last) - Log(first)) / (n - 1));
    for (int i = 1; i <= n; ++i) {
      values(i) = Stored(Log(first) + double(float(i - 1) * step));
      values(i) = Stored(std::exp(double(values(i))));
    }
  } else if (n >= 2) {
    const float step = Stored((double(last) - first) / (n - 1));
    for (int i = 2; i <= n; ++i) values(i) = Stored(double(values(i - 1)) + step);
  }
}

float NormalizeAngle(float angle) {
  const float q = Stored(double(angle) / 360.0f);
  const double w = std::trunc(double(float(angle / 360.0f)));
  float r = Stored((double(q) - w) * 360.0);
  if (r < 0) r = Stored(double(r) + 360.0);
  return r;
}
