#include "records/PorousBody.h"

#include <QDir>
#include <cmath>

#include "core/CoreState.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"
#include "records/RecordsState.h"

namespace records {

PorosityResult PorosityFromConductivity(const PorosityInputs& in) {
  if (in.supernate == 0) rt::Raise(rt::ErrDivisionByZero, "The supernate's conductivity is 0");
  const double k = in.conductivity / double(in.supernate);
  const double p = 1.5 * k / (0.5 * k + 1);
  PorosityResult r;
  r.text = rt::Format(100 * p, "0.0");
  // Each correction starts from the percentage as the box shows it.
  const double shown = rt::Val(r.text);
  if (in.body == BodyKind::Monolith) {
    if (shown > 0) r.text = rt::Format(shown - double(in.monolithConstant), "0.0");
  } else if (in.body == BodyKind::Sediment) {
    const double v = in.voids;
    if (shown - v > 0)
      r.text = rt::Format((shown - v) * 100 / (100 - v), "0.0");
    else if (shown - v < 0)
      r.voidsInvalid = true;
  }
  return r;
}

float PoreSizeSearch(float a0, float a1, float a2, double target) {
  float d = 1, best = 1;
  double y = 0;
  do {
    y = double(a0) + double(a1) * d + double(a2) * double(d) * double(d);
    if (y < target) best = d;
    d = d + 1;
  } while (y <= target && d <= kPoreSizeSteps);
  return best;
}

namespace {

// A numeric field as the report's 32-bit classification reads it; Null counts as 0.
float Sng(const QVariant& v) { return v.isNull() ? 0.0f : v.toFloat(); }

struct Taken {
  float w = 0, p = 0, z = 0;
};
Taken Classify(const ReportRecord& r) {
  Taken t;
  if (Sng(r.psm) > 0) {
    t.p = Sng(r.psm);
    if (t.p == 0.5f) t.p = 0;  // the analysis's placeholder, not a pore size
  }
  if (Sng(r.zp) != 0) t.z = Sng(r.zp);
  if (t.z == 0 && t.p == 0 && Sng(r.weightFraction) > 0) t.w = Sng(r.weightFraction);
  return t;
}

rt::Item TempItem(const QVariant& v) {
  if (v.isNull()) return rt::Item::null();
  return rt::Item(v.toFloat());
}

}  // namespace

std::vector<std::vector<rt::Item>> ReportLines(const QString& sampleId, const QString& material,
                                               const std::vector<ReportRecord>& records) {
  std::vector<std::vector<rt::Item>> lines;
  lines.push_back({"Sample ID", sampleId, material});
  lines.push_back({"Measurement Date", "Porosity %", "Pore size nm", "Zeta potential mV", "Temperature C"});
  float sum[3] = {0, 0, 0}, mean[3] = {0, 0, 0}, absDev[3] = {0, 0, 0}, sqDev[3] = {0, 0, 0};
  int count[3] = {0, 0, 0};
  for (const ReportRecord& r : records) {
    const Taken t = Classify(r);
    const float value[3] = {t.w, t.p, t.z};
    for (int q = 0; q < 3; ++q)
      if (value[q] != 0) {  // a value taken is never 0
        sum[q] += value[q];
        ++count[q];
      }
    lines.push_back({r.date.isValid() ? rt::Item(r.date) : rt::Item::null(), rt::StrSng(t.w), rt::StrSng(t.p),
                     rt::StrSng(t.z), TempItem(r.temp)});
  }
  for (int q = 0; q < 3; ++q) mean[q] = count[q] > 0 ? sum[q] / float(count[q]) : 0.0f;
  for (const ReportRecord& r : records) {
    const Taken t = Classify(r);
    const float value[3] = {t.w, t.p, t.z};
    for (int q = 0; q < 3; ++q)
      if (value[q] != 0) {  // a value taken is never 0
        const float diff = value[q] - mean[q];
        absDev[q] += std::fabs(diff);
        sqDev[q] += diff * diff;
      }
  }
  float aad[3] = {0, 0, 0}, sd[3] = {0, 0, 0};
  for (int q = 0; q < 3; ++q)
    if (count[q] > 0) {
      aad[q] = absDev[q] / float(count[q]);
      sd[q] = std::sqrt(sqDev[q]) / float(count[q]);
    }
  auto summary = [](const char* label, const float (&v)[3]) {
    return std::vector<rt::Item>{label, rt::StrSng(v[0]), rt::StrSng(v[1]), rt::StrSng(v[2])};
  };
  lines.push_back(summary("Average", mean));
  lines.push_back(summary("Ave.Abs.Dev.", aad));
  lines.push_back(summary("St.Deviation", sd));
  return lines;
}

QString PorousReportFileName(const QString& chemicalName, const QDateTime& when) {
  return chemicalName + " - " + rt::FormatDate(when, "yymmddHhmm") + "P.csv";
}

QString CurrentPorousReportName() {
  if (PorousReportName.trimmed().isEmpty()) PorousReportName = rt::FormatDate(clk::Now(), "yymmddHhmm");
  return PorousReportName;
}

QStringList PorousReportNames(const QString& databasePath) {
  db::Connection c(databasePath, db::Connection::ReadOnly);
  QStringList names;
  for (const QSqlRecord& r : c.rows(" SELECT Distinct Measurements.[Us3]  From Measurements "
                                    " Where(((Measurements.[Us3]) > ' '))  ORDER BY Measurements.[Us3];"))
    if (const QString name = r.value(0).toString(); !name.startsWith(kSupernateKind, Qt::CaseInsensitive))
      names << name;
  c.close();
  return names;
}

std::vector<ReportRecord> PorousReportRecords(const QString& databasePath, const QString& reportName) {
  db::Connection c(databasePath, db::Connection::ReadOnly);
  std::vector<ReportRecord> out;
  for (const QSqlRecord& r :
       c.rows("SELECT \"Measurement Date\", \"Weight_Fraction\", \"PSM\", \"Zp\", \"Temp\" FROM " +
                  db::Quote(dbschema::kMeasurements) + " WHERE \"Us3\" = ? ORDER BY rowid",
              {reportName})) {
    ReportRecord rec;
    rec.date = db::ParseDateText(r.value(0).toString());
    rec.weightFraction = r.value(1);
    rec.psm = r.value(2);
    rec.zp = r.value(3);
    rec.temp = r.value(4);
    out.push_back(rec);
  }
  c.close();
  return out;
}

bool IsBareFileName(const QString& name) {
  const QString t = name.trimmed();
  if (t.isEmpty() || t == "." || t.contains("..")) return false;
  for (QChar ch : t)
    if (ch == '/' || ch == '\\' || ch == ':' || ch.unicode() < 32) return false;
  return true;
}

QString ReportCopyName(const QString& reportName) {
  const QString t = reportName.trimmed();
  return t.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? t : t + ".csv";
}

QString PorosityReportPath() { return QDir(gDataFolder).filePath(kPorosityReportFile); }
QString PorosityReportCopyFolder() { return QDir(gDataFolder).filePath("Excel"); }

}  // namespace records
