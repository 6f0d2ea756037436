/*
 * Turns the name=value text describing the simulated sample into a SampleDescription. Reading a
 * file hands its text to the parser, which starts from the defaults and overwrites one field per
 * accepted line. The first bad line ends the parse with no result and, if the caller gave a place
 * for it, a message with the line's number counted from 1.
 */
#include "sim/SimDispersion.h"

#include <QFile>
#include <QStringList>
#include <cmath>

namespace sim {

namespace {

std::optional<double> Number(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<SampleDescription> ParseSampleDescription(const QString& text, QString* error) {
  SampleDescription d;
  const auto fail = [&](int line, const QString& why) -> std::optional<SampleDescription> {
    if (error) *error = QStringLiteral("Line %1 of the sample description: %2").arg(line).arg(why);
    return std::nullopt;
  };
  const QStringList lines = text.split('\n');
  for (int n = 0; n < lines.size(); ++n) {
    // Trimming also removes the carriage return that a Windows line end leaves after the split.
    const QString line = lines[n].trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const int eq = line.indexOf('=');
    // An `=` in first place is refused too, since the name would be empty. Only the first `=`
    // divides the line, so a value may contain more of them.
    if (eq <= 0) return fail(n + 1, QStringLiteral("\"%1\" is not a name=value line.").arg(line));
    const QString name = line.left(eq).trimmed().toLower();
    const QString value = line.mid(eq + 1).trimmed();
    if (name == QLatin1String("medium") || name == QLatin1String("dispersed phase")) {
      if (value.isEmpty()) return fail(n + 1, QStringLiteral("the %1 has no name.").arg(name));
      (name == QLatin1String("medium") ? d.medium : d.dispersedPhase) = value;
      // Nothing checks for repeats: when a name is given twice, the later line wins.
      continue;
    }
    static const QStringList kNumbers{"weight fraction", "median", "width", "noise", "seed"};
    // Names are checked before the number, so an unknown name is reported as such even when its
    // value is bad as well. A name added to kNumbers also needs its own branch below, or it ends
    // up in the seed branch.
    if (!kNumbers.contains(name))
      return fail(n + 1, QStringLiteral("\"%1\" is not a name the description knows.").arg(line.left(eq).trimmed()));
    const std::optional<double> v = Number(value);
    if (!v) return fail(n + 1, QStringLiteral("\"%1\" is not a number.").arg(value));
    if (name == QLatin1String("weight fraction")) {
      if (*v < 0 || *v >= 1) return fail(n + 1, QStringLiteral("the weight fraction must be from 0 to below 1."));
      d.weightFraction = *v;
    } else if (name == QLatin1String("median")) {
      if (!(*v > 0)) return fail(n + 1, QStringLiteral("the median size must be above 0 micron."));
      d.medianUm = *v;
    } else if (name == QLatin1String("width")) {
      if (!(*v > 0) || *v > 2) return fail(n + 1, QStringLiteral("the width must be above 0 and at most 2 decades."));
      d.widthDecades = *v;
    } else if (name == QLatin1String("noise")) {
      d.noise = *v;
    } else {
      // The upper limit is the largest uint32_t, and with fractions and negatives refused the cast
      // below is exact.
      if (*v < 0 || *v > 4294967295.0 || *v != std::floor(*v))
        return fail(n + 1, QStringLiteral("the seed must be a whole number from 0 to 4294967295."));
      d.seed = uint32_t(*v);
    }
  }
  return d;
}

std::optional<SampleDescription> ReadSampleDescription(const QString& path, QString* error) {
  QFile file(path);
  // A missing file is no error: the defaults stand and `error` is not written.
  if (!file.exists()) return SampleDescription{};
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("The sample description %1 cannot be read: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  return ParseSampleDescription(QString::fromUtf8(file.readAll()), error);
}

}  // namespace sim
