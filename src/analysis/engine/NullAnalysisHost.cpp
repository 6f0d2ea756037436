#include "analysis/engine/NullAnalysisHost.h"

#include <QSqlField>

#include "db/RecordSet.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace analysis {

namespace {

QVariantMap::iterator Find(QVariantMap& record, const QString& name) {
  for (auto it = record.begin(); it != record.end(); ++it)
    if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it;
  return record.end();
}

// A stored text goes back as the field's value: a number as a number, nothing as Null.
QVariant StoredValue(const QString& text) {
  if (text.isEmpty()) return {};
  if (rt::IsNumeric(text)) return rt::CDblText(text);
  return text;
}

}  // namespace

NullAnalysisHost::NullAnalysisHost() = default;

void NullAnalysisHost::setRecords(std::vector<QVariantMap> records) {
  records_ = std::move(records);
  current_ = 0;
  refresh();
}

void NullAnalysisHost::addMaterial(const QVariantMap& fields) {
  QSqlRecord row;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
    QSqlField f(it.key(), it.value().isValid() ? it.value().metaType() : QMetaType(QMetaType::Double));
    f.setValue(it.value());
    row.append(f);
  }
  materials_.push_back(row);
}

QVariant NullAnalysisHost::recordField(int record, const QString& name) const {
  auto copy = records_.at(size_t(record));
  auto it = Find(copy, name);
  return it == copy.end() ? QVariant() : it.value();
}

QVariantMap& NullAnalysisHost::currentRecord() {
  if (current_ < 0 || current_ >= int(records_.size())) rt::Raise(db::ErrNoCurrentRecord, "No current record.");
  return records_[size_t(current_)];
}

QVariant NullAnalysisHost::field(const QString& name) {
  QVariantMap& r = currentRecord();
  auto it = Find(r, name);
  if (it == r.end()) rt::Raise(db::ErrItemNotFound, "Item not found in this collection: " + name);
  return it.value();
}

void NullAnalysisHost::setField(const QString& name, const QString& text) {
  QVariantMap& r = currentRecord();
  auto it = Find(r, name);
  if (it == r.end())
    r.insert(name, StoredValue(text));
  else
    it.value() = StoredValue(text);
}

void NullAnalysisHost::store() {
  if (current_ < 0 || current_ >= int(records_.size())) return;
  QVariantMap& r = records_[size_t(current_)];
  for (const auto& [name, text] : panel_.takeChanged()) {
    auto it = Find(r, name);
    if (it == r.end())
      r.insert(name, StoredValue(text));
    else
      it.value() = StoredValue(text);
  }
}

void NullAnalysisHost::refresh() {
  const bool onRecord = current_ >= 0 && current_ < int(records_.size());
  panel_.refreshBound([&](const QString& name) {
    if (!onRecord) return QVariant();
    auto it = Find(records_[size_t(current_)], name);
    return it == records_[size_t(current_)].end() ? QVariant() : it.value();
  });
}

void NullAnalysisHost::Edit() { currentRecord(); }
void NullAnalysisHost::Update() {
  currentRecord();
  store();
}

void NullAnalysisHost::MoveNext() {
  store();
  if (current_ < int(records_.size())) ++current_;
  refresh();
}

void NullAnalysisHost::MoveFirst() {
  store();
  current_ = 0;
  refresh();
}

bool NullAnalysisHost::AtEnd() { return current_ >= int(records_.size()); }

std::optional<QSqlRecord> NullAnalysisHost::material(const QString& name) {
  for (const QSqlRecord& row : materials_)
    if (row.indexOf("Name") >= 0 && row.value("Name").toString() == name) return row;
  return std::nullopt;
}

void NullAnalysisHost::writeMaterial(const QString& name, const QVariantMap& fields) {
  for (QSqlRecord& row : materials_) {
    if (row.indexOf("Name") < 0 || row.value("Name").toString() != name) continue;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
      if (row.indexOf(it.key()) < 0) rt::Raise(db::ErrItemNotFound, "Item not found in this collection: " + it.key());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.setValue(it.key(), it.value());
    return;
  }
  rt::Raise(db::ErrNoCurrentRecord, "No current record.");
}

void NullAnalysisHost::DoEvents() {
  calls_ << "DoEvents";
  if (onDoEvents) onDoEvents(panel_);
}

void NullAnalysisHost::SleepMs(qint64 programMs) { calls_ << QStringLiteral("SleepMs %1").arg(programMs); }
void NullAnalysisHost::setMousePointer(int pointer) { calls_ << QStringLiteral("MousePointer %1").arg(pointer); }
void NullAnalysisHost::setWindowNormal() { calls_ << "setWindowNormal"; }
void NullAnalysisHost::setChartData(const QString& chart, const std::vector<ChartSet>& sets) {
  calls_ << "setChartData " + chart;
  charts[chart] = sets;
}
void NullAnalysisHost::PrintForm() { calls_ << "PrintForm"; }
void NullAnalysisHost::setup_form() { calls_ << "setup_form"; }
void NullAnalysisHost::setup_Report() { calls_ << "setup_Report"; }
void NullAnalysisHost::draw_attenuation_graph() { calls_ << "draw_attenuation_graph"; }
void NullAnalysisHost::draw_psd_graph() { calls_ << "draw_psd_graph"; }

void NullAnalysisHost::read_point_flags() {
  calls_ << "read_point_flags";
  for (int i = 1; i <= 21; ++i) {
    const QVariant v = field(QStringLiteral("N%1").arg(i));
    state_.PointFlag[size_t(i)] = (!v.isValid() || v.isNull()) ? 0.f : v.toFloat();
  }
}

void NullAnalysisHost::write_components_files() { calls_ << "write_components_files"; }
void NullAnalysisHost::calculation_cumulatives() { calls_ << "calculation_cumulatives"; }
void NullAnalysisHost::write_report() {
  calls_ << "write_report";
  Edit();
  Update();
}
bool NullAnalysisHost::WriteExcelFiles() {
  calls_ << "WriteExcelFiles";
  return false;
}
void NullAnalysisHost::AnalysisProtocolSave() { calls_ << "AnalysisProtocolSave"; }
void NullAnalysisHost::DataViewSearch() { calls_ << "DataViewSearch"; }

}  // namespace analysis
