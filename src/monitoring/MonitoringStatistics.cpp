/*
 * Computes an average and a mean absolute deviation for each monitored quantity and formats both
 * for the window's text boxes. RecordRows lets the same code read either a vector of records or a
 * record set, and the vector overloads just wrap their rows in it. Values pass through NumberOf,
 * which leaves out whatever is not a finite number. StartLabel separately makes a label from the
 * query's name or the first record's date.
 */
#include "monitoring/MonitoringStatistics.h"

#include <QVariant>
#include <cmath>
#include <optional>

#include "db/Database.h"
#include "db/RecordSet.h"
#include "platform/NumberForms.h"

namespace monitoring {

const std::array<StatisticDesign, kStatistics>& StatisticDesigns() {
  // A row's position is its index in the arrays that ComputeStatistics fills, so sums, averages
  // and texts all follow this order. PSM stands twice because two pairs of boxes show it, for size
  // and for pore size.
  static const std::array<StatisticDesign, kStatistics> rows = {{
      {"PSM", "txtSizeAve", "0.0000", "txtSizeStDev", "0.0000"},
      {"E12", "txtSizeBiAve", "0.0000", "txtSizeBiStDev", "0.0000"},
      {"A3", "txtAttenuationA3Ave", "0.00", "txtAttenuationA3StDev", "0.00"},
      {"A10", "txtAttenuationA10Ave", "0.00", "txtAttenuationA10StDev", "0.00"},
      {"A17", "txtAttenuationA17Ave", "0.00", "txtAttenuationA17StDev", "0.00"},
      {"temp", "txtTemperatureAve", "0.0", "txtTemperatureStDev", "0.00"},
      {"pH", "txtpHAve", "0.0", "txtpHStDev", "0.0"},
      {"zp", "txtZetaAve", "0.0", "txtZetaStDev", "0.00"},
      {"K1", "txtConductivityAve", "0.00", "txtConductivityStDev", "0.000"},
      {"V1", "txtSSpeedAve", "0.00", "txtSSpeedStDev", "0.00"},
      {"Cont_2", "txtWFRAve", "0.0", "txtWFRStDev", "0.0"},
      {"Err_Log", "txtFitAve", "0.0", "txtFitStDev", "0.00"},
      {"Err_Bi", "txtFitBiAve", "0.0", "txtFitBiStDev", "0.00"},
      {"Weight_Fraction", "txtPorosityAve", "0.00", "txtPorosityStDev", "0.00"},
      {"PSM", "txtPoreSizeAve", "0.0000", "txtPoreSizeStDev", "0.0000"},
  }};
  return rows;
}

int RecordRows::count() const { return records_ ? int(records_->size()) : set_->recordCount(); }

int RecordRows::indexOf(const QString& name) const {
  // Both lookups below read the first record, so an empty selection answers -1 for any name.
  if (count() == 0) return -1;
  return records_ ? records_->front().indexOf(name) : set_->rowAt(0).indexOf(name);
}

QVariant RecordRows::value(int row, int field) const {
  if (records_) return (*records_)[size_t(row)].value(field);
  // A position of -1 gives an invalid variant here, as QSqlRecord does in the other branch, so
  // both sources treat a missing field alike. The row is not checked and must be below count().
  if (field < 0 || field >= set_->fieldCount()) return {};
  return set_->valueAt(row, field);
}

std::optional<float> NumberAt(const QSqlRecord& r, int index) {
  if (index < 0 || index >= r.count()) return std::nullopt;
  return NumberOf(r.value(index));
}

std::optional<float> NumberOf(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  double d = 0;
  if (v.typeId() == QMetaType::QString) {
    // Text is tested before it is converted, so a field holding words gives no number instead of a
    // zero that would pull the average down.
    if (!rt::IsNumeric(v.toString())) return std::nullopt;
    d = rt::CDblText(v.toString());
  } else {
    bool ok = false;
    d = v.toDouble(&ok);
    if (!ok) return std::nullopt;
  }
  // A single infinite or NaN value would spoil the whole sum, so it counts as no number.
  if (!std::isfinite(d)) return std::nullopt;
  return float(d);
}

Statistics ComputeStatistics(const std::vector<QSqlRecord>& rows, const std::function<void()>& turn) {
  return ComputeStatistics(RecordRows(rows), turn);
}

Statistics ComputeStatistics(const RecordRows& rows, const std::function<void()>& turn) {
  Statistics s;
  const auto& designs = StatisticDesigns();
  // Field positions from the selection's first record: every record of one query has the same.
  std::array<int, kStatistics> at;
  at.fill(-1);
  // A field the selection lacks gets -1 and acts like a column without numbers, whereas the report
  // raises on it.
  for (int i = 0; i < kStatistics; ++i) at[size_t(i)] = rows.indexOf(QString::fromLatin1(designs[size_t(i)].field));
  const auto numberAt = [&](int row, int i) {
    return at[size_t(i)] < 0 ? std::nullopt : NumberOf(rows.value(row, at[size_t(i)]));
  };
  std::array<float, kStatistics> sum{};
  int walked = 0;
  for (int r = 0; r < rows.count(); ++r) {
    for (int i = 0; i < kStatistics; ++i)
      if (const auto v = numberAt(r, i)) {
        sum[size_t(i)] += *v;
        ++s.values[size_t(i)];
      }
    ++s.count;
    if (turn && ++walked % 100 == 0) turn();
  }
  // Each field divides by its own number of readable values, not by the record count: with 10
  // records of which 8 hold a pH, the pH sum is divided by 8. A field without numbers skips the
  // division by zero.
  for (int i = 0; i < kStatistics; ++i)
    if (s.values[size_t(i)] > 0) s.average[size_t(i)] = sum[size_t(i)] / float(s.values[size_t(i)]);
  // The deviation needs the finished average, hence a second pass over the records. It is the mean
  // of the absolute differences, not the root of squares: 1, 2 and 6 average 3, differ from it by
  // 2, 1 and 3, and give 2.
  std::array<float, kStatistics> deviation{};
  walked = 0;
  for (int r = 0; r < rows.count(); ++r) {
    for (int i = 0; i < kStatistics; ++i)
      if (const auto v = numberAt(r, i)) deviation[size_t(i)] += std::fabs(s.average[size_t(i)] - *v);
    if (turn && ++walked % 100 == 0) turn();
  }
  for (int i = 0; i < kStatistics; ++i) {
    if (s.values[size_t(i)] > 0) s.deviation[size_t(i)] = deviation[size_t(i)] / float(s.values[size_t(i)]);
    s.averageText[size_t(i)] = rt::Format(double(s.average[size_t(i)]), designs[size_t(i)].averageFormat);
    s.deviationText[size_t(i)] = rt::Format(double(s.deviation[size_t(i)]), designs[size_t(i)].deviationFormat);
  }
  s.countText = rt::StrInt(s.count);
  return s;
}

std::optional<QString> StartLabel(const QString& queryText, const std::vector<QSqlRecord>& rows) {
  return StartLabel(queryText, RecordRows(rows));
}

std::optional<QString> StartLabel(const QString& queryText, const RecordRows& rows) {
  // Answered before the rows are looked at, so this query gets its label even without records.
  if (queryText == QLatin1String("~Last Experiment")) return QStringLiteral("last expoeriment");
  if (rows.count() == 0) return std::nullopt;
  const QVariant v = rows.value(0, rows.indexOf(QStringLiteral("Measurement Date")));
  const QDateTime when = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : db::ParseDateText(v.toString());
  if (!when.isValid()) return std::nullopt;
  return rt::FormatDate(when, QStringLiteral("General Date"));
}

}  // namespace monitoring
