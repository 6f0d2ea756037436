#pragma once
// The monitoring window's statistics: the average and the mean absolute deviation of
// fifteen record fields over a selection, the record count and the start label, as texts
// for their boxes. Each statistic is taken over the records that hold a value of its field,
// so a missing value is not read as 0.
#include <QSqlRecord>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class RecordSet;
}

namespace monitoring {

// The records a pass walks: a list of records, or a record set's rows read in place (a walk
// over thousands of rows then makes no record a row).
class RecordRows {
 public:
  RecordRows(const std::vector<QSqlRecord>& rows) : records_(&rows) {}
  RecordRows(const db::RecordSet& rows) : set_(&rows) {}
  int count() const;
  // A field's position among the first row's fields (as QSqlRecord::indexOf finds it); -1
  // for none or without rows.
  int indexOf(const QString& name) const;
  // Null for a position the rows lack.
  QVariant value(int row, int field) const;

 private:
  const std::vector<QSqlRecord>* records_ = nullptr;
  const db::RecordSet* set_ = nullptr;
};

inline constexpr int kStatistics = 15;

struct StatisticDesign {
  const char* field;
  const char* averageBox;
  const char* averageFormat;
  const char* deviationBox;
  const char* deviationFormat;
};
const std::array<StatisticDesign, kStatistics>& StatisticDesigns();

struct Statistics {
  std::array<float, kStatistics> average{};
  std::array<float, kStatistics> deviation{};
  std::array<int, kStatistics> values{};  // records holding a value of the field
  int count = 0;                          // every record
  std::array<QString, kStatistics> averageText;
  std::array<QString, kStatistics> deviationText;
  QString countText;
};

// The statistics of `rows`; `turn` (when given) runs after every 100 records of each pass.
Statistics ComputeStatistics(const RecordRows& rows, const std::function<void()>& turn = {});
Statistics ComputeStatistics(const std::vector<QSqlRecord>& rows, const std::function<void()>& turn = {});

// The start label: "last expoeriment" for the query "~Last Experiment", otherwise the first
// record's "Measurement Date" in the general date form; none when there is no first record
// or it holds no date (the label then keeps what it shows).
std::optional<QString> StartLabel(const QString& queryText, const RecordRows& rows);
std::optional<QString> StartLabel(const QString& queryText, const std::vector<QSqlRecord>& rows);

// A field's value as a number in single precision, none when it holds none (Null, or a
// text that is not a number); `index` is the field's position, -1 when the row lacks it.
std::optional<float> NumberAt(const QSqlRecord& r, int index);
std::optional<float> NumberOf(const QVariant& v);

}  // namespace monitoring
