#include "devices/temperature/TemperatureProtocol.h"

#include <cmath>

#include "platform/NumberForms.h"

QStringList TemperatureProtocolFields(const QString& text) {
  QStringList fields(kTemperatureProtocolFields + 1);
  int field = 1;
  for (QChar c : text) {
    if (c == QLatin1Char(',')) {
      if (++field > kTemperatureProtocolFields) break;
      continue;
    }
    fields[field] += c;
  }
  return fields;
}

QString JoinTemperatureProtocol(const QStringList& fields) {
  QString text;
  for (int f = 1; f <= kTemperatureProtocolFields; ++f) text += fields.value(f) + QLatin1Char(',');
  return text;
}

std::vector<int> TemperatureSchedule(int n, int d, int direction, int c, int f) {
  std::vector<int> visits;
  if (n <= 0) return visits;
  int e = direction >= 0 ? 1 : -1;
  if (n == 1) return {0};
  // Each sweep crosses the list once, so this bounds any walk that terminates.
  const size_t limit = size_t(std::max(c, 1) + 2) * size_t(n) * 2 + 4;
  do {
    if (d >= n - 1) {
      if (e == 1) {
        --c;
        e = -1;
      }
    } else if (d > 0) {
      if (d == f && c == 1) c = 0;
    } else if (e == -1) {
      --c;
      e = 1;
    }
    visits.push_back(std::clamp(d, 0, n - 1));
    d += e;
  } while (c > 0 && visits.size() < limit);
  return visits;
}

QStringList RampPointTexts(const QString& minText, double min, double max, double points) {
  QStringList texts{minText};
  const int n = int(rt::RoundHalfEven(points));
  const float step = float((max - min) / (points - 1));
  double sum = min;
  for (int k = 2; k <= n; ++k) {
    sum += step;
    texts << rt::Format(sum, "#0.000");
  }
  return texts;
}
