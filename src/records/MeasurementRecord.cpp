#include "records/MeasurementRecord.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHash>
#include <QPushButton>
#include <cmath>
#include <array>
#include <functional>
#include <unordered_map>
#include <memory>
#include <optional>

#include "analysis/AnalysisState.h"
#include "devices/LiveReadings.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "db/DataAccess.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "state/gridview/GridViewState.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "platform/ScopeExit.h"
#include "protocol/AprioriSize.h"
#include "protocol/ExperimentDesign.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/PorousBody.h"
#include "records/RecordValues.h"
#include "records/RecordsState.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"
#include "state/run/RecordOutcome.h"
#include "state/run/TitDataRow.h"
#include "sample/SampleControls.h"
#include "sample/SampleValues.h"
#include "state/run/RunConsoleView.h"

namespace records {

namespace {

using readings::Reading;
using sample::Text;

// The count of stored rows when the row was begun, plus one: the row's number.
int gNewRowNumber = 0;

// Counting the stored rows takes as long as the table is long, so the count is kept between
// presses, and across runs, while the file changes by the program's own commits alone that
// vouch for it: every commit moves the file's change counter by one, a commit of the writer
// adds its row to the count, and the run start's commit (which stores no measurement) leaves
// it as it is. Any other change, and the rows are counted again.
struct KeptCount {
  QString path;
  quint32 counter = 0;
  int rows = -1;  // none kept
};
KeptCount gKeptCount;
std::optional<quint32> gCountedAt;  // the counter the count of the row begun belongs to
TitrationBoxesOwner* gTitrationBoxesOwner = nullptr;
// The measurement date the press wrote, as stored and as the second its key took.
QVariant gMeasurementDate;
QDateTime gMeasurementSecond;

int CountRows(db::Connection& c) {
  static const QString count = "SELECT COUNT(*) FROM " + db::Quote(dbschema::kMeasurements);
  return c.scalarOf(count, {}).toInt();
}

int StoredRows(db::Connection& c) {
  gCountedAt = c.changeCounter();
  if (gCountedAt && gKeptCount.rows >= 0 && gKeptCount.path == gDatabasePath && gKeptCount.counter == *gCountedAt)
    return gKeptCount.rows;
  gKeptCount = {};
  const int rows = CountRows(c);
  if (gCountedAt) gKeptCount = {gDatabasePath, *gCountedAt, rows};
  return rows;
}

// The kept connection as the press first found it: the file is looked at once a press, and
// again after each box the operator answers and each wait, when it may have been replaced.
db::Connection* gPressConnection = nullptr;
bool gInPress = false;

// The press's reads of the file (the last experiment, the count, whether the key is free) in
// one read transaction: the file is locked and looked at once for all of them, and the row
// is stored in it. It ends before any box or wait, so no lock is held while one stands.
db::Connection* gReadsOn = nullptr;

// The engine's own statements, kept prepared: Qt's transaction calls prepare them anew.
const QString& BeginSql() {
  static const QString sql = QStringLiteral("BEGIN");
  return sql;
}

void EndReads() {
  db::Connection* c = gReadsOn;
  gReadsOn = nullptr;
  if (!c || db::KeptConnectionAsIs(gDatabasePath) != c) return;
  try {
    c->run(QStringLiteral("COMMIT"), {});
  } catch (...) {
  }
}

void BeginReads() {
  EndReads();
  // Only on a connection already open: the first press opens it the way it always has.
  db::Connection* c = db::KeptConnectionAsIs(gDatabasePath);
  if (!c) return;
  try {
    c->run(BeginSql(), {});
    gReadsOn = c;
  } catch (...) {
  }
}

void LookAgain() {
  EndReads();
  gPressConnection = nullptr;
}

// A database call on the kept connection; a failure opens the file again for the next one.
template <class F>
auto OnKept(F f) {
  try {
    db::Connection* c = gPressConnection;
    if (!c || db::KeptConnectionAsIs(gDatabasePath) != c) {
      c = &db::KeptConnection(gDatabasePath);
      gPressConnection = gInPress ? c : nullptr;
    }
    return f(*c);
  } catch (...) {
    LookAgain();
    db::DropKeptConnection();
    throw;
  }
}

const QString& LastExperimentSql() {
  static const QString sql = "SELECT \"System ID\", \"Experiment Date\" FROM " + db::Quote(dbschema::kExperiments) +
                             " ORDER BY rowid DESC LIMIT 1";
  return sql;
}

// A measurement's key in its table.
const QStringList& MeasurementKey() {
  static const QStringList key = {"System ID", "Experiment Date", "Measurement Date"};
  return key;
}

// What a press reads of the file's schema and its first statement, ready on the kept
// connection: a connection opened since the last press would otherwise read them in it.
void WarmWriter() {
  try {
    OnKept([](db::Connection& c) {
      c.fieldNames(dbschema::kMeasurements);
      c.tableRecord(dbschema::kMeasurements);
      c.firstValuesOf(LastExperimentSql(), {});
      c.warm(BeginSql());
      c.warm(QStringLiteral("COMMIT"));
      db::RecordSet::warmInsert(c, dbschema::kMeasurements);
      DataMeas.prepare(c, dbschema::kMeasurements);
      // The pages a row is stored on: the table's last and, by the last row's key, its index.
      static const QString last = [] {
        QStringList key;
        for (const QString& f : MeasurementKey()) key << db::Quote(f);
        return "SELECT " + key.join(", ") + " FROM " + db::Quote(dbschema::kMeasurements) +
               " ORDER BY rowid DESC LIMIT 1";
      }();
      const std::optional<QVariantList> row = c.firstValuesOf(last, {});
      QVariantList key;
      for (int k = 0; k < MeasurementKey().size(); ++k) key << (row ? row->value(k) : QVariant());
      KeyTaken(c, dbschema::kMeasurements, MeasurementKey(), key);
    });
  } catch (...) {
  }
}

// The row stored in the press's reads when they still stand: the file stays locked from the
// count to the commit, so no other commit comes between (the counter moves by ours alone).
// Another program's write under way keeps the read lock from growing to a write: the
// reads then end and the row is stored on its own, waiting for the file as ever.
bool StoredInReads(db::Connection& c) {
  if (gReadsOn != &c) return false;
  try {
    DataMeas.updateAndCommit(c);
  } catch (const db::StorageError& e) {
    // Nothing of a failed store may be committed after it. A commit that failed fails as
    // the store on its own would; only a write lock not had is waited for then.
    const bool wrote = c.writing();
    gReadsOn = nullptr;
    c.rollback();
    if (e.why() != db::StorageError::Locked || wrote) throw;
    return false;
  } catch (...) {
    gReadsOn = nullptr;
    c.rollback();
    throw;
  }
  gReadsOn = nullptr;
  return true;
}

void StoreRow() {
  std::optional<quint32> before, after;
  gKeptCount = {};
  // One INSERT and its commit: one durable transaction per record.
  OnKept([&](db::Connection& c) {
    if (StoredInReads(c)) {
      before = gCountedAt;
      if (before) after = *before + 1;
      c.noteOwnCommit();
    } else {
      before = c.changeCounter();
      DataMeas.update(c);
      after = c.changeCounter();
    }
    run::SetRecordStored(true);
  });
  if (gCountedAt && before == gCountedAt && after && *after == *before + 1)
    gKeptCount = {gDatabasePath, *after, gNewRowNumber};
}

QVariant Null() { return QVariant(QMetaType::fromType<double>()); }

// A field the writer names, and its place among the row's fields: a press writes a hundred
// of them, so each is looked up by name only when the table's fields change.
struct Field {
  QString name;
  mutable int at = -1;
  mutable quint64 version = 0;
  int index() const {
    if (version != DataMeas.fieldsVersion()) {
      at = DataMeas.tableFieldIndex(name);
      version = DataMeas.fieldsVersion();
    }
    return at;
  }
};
// The writer's names, each kept once (by the place of its text, which stays).
const Field& Named(const char* name) {
  // The last field found at each place, before the map: a press names some sixty.
  struct Seen {
    const char* at = nullptr;
    const Field* field = nullptr;
  };
  static Seen seen[64];
  Seen& last = seen[(quintptr(name) >> 2) % std::size(seen)];
  if (last.at == name) return *last.field;
  static std::unordered_map<const char*, Field> fields;
  auto it = fields.find(name);
  if (it == fields.end()) it = fields.emplace(name, Field{QString::fromUtf8(name)}).first;
  last = {name, &it->second};
  return it->second;
}
// The numbered field names, built once for each prefix the writer names.
const Field& Numbered(const char* prefix, int n) {
  // A row of names for each of the few prefixes, found by the place of the prefix's text.
  struct Row {
    const char* prefix;
    std::array<std::optional<Field>, 32> fields;
  };
  static std::vector<std::unique_ptr<Row>> rows;
  static std::unordered_map<quint64, Field> others;
  static Row* seen[16] = {};
  Row*& last = seen[(quintptr(prefix) >> 2) % std::size(seen)];
  Row* row = last && last->prefix == prefix ? last : nullptr;
  if (!row) {
    for (const auto& r : rows)
      if (r->prefix == prefix) {
        row = r.get();
        break;
      }
    if (!row) row = rows.emplace_back(new Row{prefix, {}}).get();
    last = row;
  }
  if (n >= 0 && n < int(row->fields.size())) {
    std::optional<Field>& f = row->fields[size_t(n)];
    if (!f) f = Field{FieldName(prefix, n)};
    return *f;
  }
  const quint64 key = (quint64(quintptr(prefix)) << 8) | quint64(n & 0xFF);
  auto it = others.find(key);
  if (it == others.end()) it = others.emplace(key, Field{FieldName(prefix, n)}).first;
  return it->second;
}
void SetField(const Field& field, const QVariant& value) { DataMeas.setValue(field.index(), field.name, value); }
void SetField(const Field& field, QVariant&& value) { DataMeas.setValue(field.index(), field.name, std::move(value)); }
QVariant FieldValue(const Field& field) { return DataMeas.value(field.index()); }


// The writer gives up the record: the database cannot take it, and the operator knows.
struct StoreAbandoned {};

// One message names the record and why, instead of an error box after each attempt: a full
// disk or a locked file does not mend itself between two presses of OK.
[[noreturn]] void AbandonRecord(const db::StorageError& e) {
  run::SetRecordStoreRefused(true);
  LookAgain();
  QDateTime when;
  try {
    when = db::ParseDateText(FieldValue(Named("Measurement Date")).toString());
  } catch (const rt::RuntimeError&) {
  }
  const QString which = when.isValid() ? "The measurement of " + DisplayDate(when) : QStringLiteral("The measurement");
  prompts::MsgBox(which + " could not be stored: " + StorageReason(e) + ".\n\nMeasuring stops here. " +
                      "The measurements stored before it are kept. " + StorageAdvice(e),
                  prompts::OKOnly | prompts::Critical, QStringLiteral("Measurement not stored"));
  throw StoreAbandoned{};
}

// A statement of the writer that failed: its number and words.
struct Failure {
  long number = rt::ErrInvalidCall;
  QString description;
};

// After a failure of attempt `attempt`: the box and true to try again, or the report and false.
bool TryAgain(int attempt, const Failure& failure) {
  LookAgain();
  if (attempt >= kWriterAttempts) {
    ReportError(sample::kMainWindow, ".cmdWritedb_Click", failure.number, failure.description, gSubtask);
    return false;
  }
  prompts::MsgBox(failure.number == 70 ? QStringLiteral("Can not access file 'Titcurve.csv'. It is open in Excel. "
                                                        "Close file and click OK")
                                       : "ERROR " + QString::number(failure.number) + ", " + failure.description,
                  prompts::OKOnly);
  return true;
}

// One statement of the writer, tried again after each OK of its box. A template: a press
// runs a hundred of them.
template <class F>
void Attempt(F&& statement) {
  for (int attempt = 1;; ++attempt) {
    Failure failure;
    try {
      statement();
      return;
    } catch (const db::StorageError& e) {
      AbandonRecord(e);
    } catch (const rt::RuntimeError& e) {
      failure = {e.number(), e.description()};
    } catch (const std::exception& e) {
      failure.description = QString::fromLocal8Bit(e.what());
    }
    if (!TryAgain(attempt, failure)) return;
  }
}

// Writes one field of the new row; the value is computed inside the attempt.
template <class F>
void Set(const Field& field, F&& value) {
  Attempt([&] { SetField(field, QVariant(value())); });
}
template <class F>
void Set(const char* field, F&& value) {
  Set(Named(field), value);
}
template <class F>
void Set(const char* prefix, int n, F&& value) {
  Set(Numbered(prefix, n), value);
}

bool NonAqueousProbe() { return gComponentStatus[6] >= 1; }

// One slot of a grid's result at frequency n, in the double the record stores.
double Value(int n, int grid, float GridPoint::*slot) { return double(m.GridResults(n, grid).*slot); }

// A TitDataRow item from a field of the row: empty text for Null.
void Item(int item, const Field& field, const char* pattern) {
  Attempt([&] {
    const QVariant v = FieldValue(field);
    TitDataRow(item) = v.isNull() ? QString() : FormattedText(v.toDouble(), pattern);
  });
}

struct Grids {
  int a = 0, k = 0, c = 0, p = 0;
};

void WriteAttenuation(int a, bool saveNull) {
  if (a == 0) {
    // No attenuation grid: every index the titration row and the readers use is cleared.
    for (int n = 1; n <= 21; ++n)
      for (const char* prefix : {"A", "N", "V", "VN"}) Set(prefix, n, [&] { return saveNull ? Null() : QVariant(0); });
    return;
  }
  gSubtask = QStringLiteral("Write Attenuation data");
  const GridRecord& g = GridDef(a);
  Set("F_low", [&] { return double(g.flo); });
  Set("F_high", [&] { return double(g.fhi); });
  Set("N_exp", [&] { return int(g.fnum); });
  Set("Lin_Exp", [&] { return int(g.fscale); });
  Set("Shell_1", [&] { return int(g.BimodalThreshold); });
  if (gOptionsUser & OptionBits::User::SaveRawAttenuationData) Set("RawData", [] { return m.RawDataText.text(); });
  for (int n = 1; n <= g.fnum; ++n) {
    Set("A", n, [&] { return Value(n, a, &GridPoint::magnitude); });
    Set("N", n, [&] { return Value(n, a, &GridPoint::SN); });
    // A frequency without a sound speed of its own (the reduction's "none" of 0 and 999)
    // leaves its fields Null rather than storing that as a measurement.
    if (!HasSoundSpeed(float(Value(n, a, &GridPoint::phase)), float(Value(n, a, &GridPoint::CGDelayOptimum)))) continue;
    Set("V", n, [&] { return Formatted(Value(n, a, &GridPoint::phase), "####0.0"); });
    Set("VN", n, [&] { return Formatted(Value(n, a, &GridPoint::CGDelayOptimum), "####0.0"); });
  }
  Set("V7", [] { return NumberShown(GridTOFFrequencyCaption()); });
  for (int i = 0; i < 4; ++i) Set("VN", 16 + i, [&] { return double(OnlineAttenCoef(i)); });
  Attempt([] {
    const bool longList = Freq.dimensioned() && Freq.ubound() >= 15;
    const bool has15 = OnlineAttenuation.dimensioned() && OnlineAttenuation.lbound() <= 15 &&
                       OnlineAttenuation.ubound() >= 15;
    if (longList && has15) SetField(Named("VN15"), double(OnlineAttenuation(15)));
  });
}

void WriteCvi(int c, bool saveNull) {
  if (c == 0) {
    if (saveNull)
      for (int n = 1; n <= 10; ++n) Set("C", n, [] { return Null(); });
    return;
  }
  gSubtask = QStringLiteral("Write CVI data");
  const GridRecord& g = GridDef(c);
  Set("F_c_low", [&] { return double(g.flo); });
  Set("F_c_high", [&] { return double(g.fhi); });
  Set("numfreq_c", [&] { return int(g.fnum); });
  Set("K17", [] { return double(IC(icx::ElectroAcousticGap)); });
  const bool layoutA = IC(icx::ElectroAcousticGap) == 0;
  for (int n = 1; n <= g.fnum; ++n) {
    if (layoutA && n <= 4) {
      Attempt([&] {
        GridPoint& r = m.GridResults(n, c);
        if (r.magnitude < 1) r.magnitude = 1.0f;
      });
      Set("C", n, [&] { return Formatted(Value(n, c, &GridPoint::magnitude), "###,###,###"); });
      Set("E", n, [&] { return Formatted(Value(n, c, &GridPoint::phase), "##0.00"); });
    } else if (!layoutA && n <= 5) {
      Set("C", n, [&] { return Formatted(Value(n, c, &GridPoint::magnitude), "###,###,###"); });
      Set("C", n + 5, [&] { return Formatted(Value(n, c, &GridPoint::phase), "##0.0"); });
    }
    Set("V", n, [&] { return Value(n, c, &GridPoint::SN); });
    Set("VN", n, [&] { return Value(n, c, &GridPoint::CGDelayOptimum); });
  }
  if (gOptionsUser & OptionBits::User::CalculateWfrFromZp) {
    Set("V15", [] { return Formatted(IC(icx::WfrZpReference), "###.0"); });
    Set("V16", [] { return Formatted(IC(icx::WfrMedianSizeReference), "0.000"); });
    Set("V17", [] { return Formatted(IC(icx::WfrStandardDeviationReference), "#0.0"); });
    Set("V18", [] { return Formatted(IC(icx::WfrConductivityReference), "0.0000"); });
  }
}

void WriteConductivity(int k) {
  if (k > 0 && GridDef(k).fnum >= 1) {
    Attempt([&] {
      constexpr double kPi = 3.14159;  // the constant the stored phases were computed with
      const double magnitude = Value(1, k, &GridPoint::magnitude);
      const double phase = Value(1, k, &GridPoint::phase);
      const double real = magnitude * std::cos(kPi * phase / 180);
      const float omega = float(2 * kPi * 3000000);
      const float epsilon0 = 8.85E-12f;
      const double imaginary =
          std::fabs(magnitude * IC(icx::AqConductivityExtra) * std::sin(kPi * phase / 180)) - double(omega * epsilon0 * IC(icx::AqConductivityExtraDielectric));
      if (!MainFrame()) rt::Raise(rt::ErrObjectVariable);
      if (!readings::Held(Reading::Conductivity) && !NonAqueousProbe())
        readings::SetText(Reading::Conductivity, rt::Format(real, "0.000E+0"));
      if (!readings::Held(Reading::Permittivity)) readings::SetText(Reading::Permittivity, QString());
      SetField(Named("K8"), Formatted(phase, "000.00"));
      sample::SetText(MainCtl::lblK8, rt::Format(phase, "000.00"));
      sample::SetText(MainCtl::lblK9, rt::Format(imaginary, "0.0000E+00"));
    });
  } else if (k == 0) {
    Attempt([] {
      if (!MainFrame()) rt::Raise(rt::ErrObjectVariable);
      // A box already cleared is left unasked: the clear would change nothing.
      if (!readings::ShowsAsSet(Reading::Conductivity, QString()) && !readings::Held(Reading::Conductivity) &&
          !NonAqueousProbe())
        readings::SetText(Reading::Conductivity, QString());
      if (!readings::ShowsAsSet(Reading::Permittivity, QString()) && !readings::Held(Reading::Permittivity))
        readings::SetText(Reading::Permittivity, QString());
    });
  }
}

void WriteImpedance(int p) {
  if (p == 0) {
    // Zeros whatever the Save Null option says.
    for (int n = 18; n <= 21; ++n) Set("K", n, [] { return QVariant(0); });
    return;
  }
  gSubtask = QStringLiteral("Write Impedance data");
  Set("K18", [&] { return Value(1, p, &GridPoint::magnitude); });
  Set("K19", [&] { return Value(1, p, &GridPoint::phase); });
  Set("K20", [&] { return int(m.GridResults(1, p).status); });
  Set("K21", [&] { return int(m.GridResults(1, p).flags); });
}

void FillTitDataRow() {
  Attempt([] {
    // The date written is the second the key took, read back without the clock's zone.
    const QVariant date = FieldValue(Named("Measurement Date"));
    const QDateTime when = !date.isNull() && date == gMeasurementDate ? gMeasurementSecond
                                                                      : db::ParseDateText(date.toString());
    if (!when.isValid()) rt::Raise(rt::ErrTypeMismatch, "The measurement has no date");
    TitDataRow(1) = FormattedText(rt::ToDateSerial(when), "#0.00");
  });
  Attempt([] {
    // A run's start, read once for the run's presses.
    static QString startedText;
    static QDateTime startedAt;
    const QString text = console::StartedText(true);
    if (startedText.isNull() || text != startedText) {
      startedAt = rt::ParseDate(text);
      startedText = text;
    }
    const QDateTime started = startedAt;
    if (!started.isValid()) rt::Raise(rt::ErrTypeMismatch, "The experiment's start time is not a date");
    TitDataRow(2) = FormattedText(double(rt::DateDiff("n", started, clk::Now())), "##0.00");
  });
  Item(3, Named("E17"), "#0.000");
  Item(4, Named("pH"), "#0.00");
  Item(8, Named("Temp"), "#0.00");
  Item(9, Named("E18"), "#00.000");
  Item(10, Named("E19"), "000.000");
  for (int n = 1; n <= 21; ++n) Item(15 + n, Numbered("A", n), "##0.0000");
}

// The running experiment's date as its label shows it, worked out again for another date: a
// run's presses show one.
QString ExperimentDateShown(const QString& stored) {
  static QString from, shown;
  if (shown.isNull() || from != stored) {
    shown = DisplayDate(db::ParseDateText(stored));
    from = stored;
  }
  return shown;
}

}  // namespace

void cmdWritedb_Click() {
  run::SetRecordStored(false);
  run::SetRecordStoreRefused(false);
  gSubtask.clear();
  Guarded(sample::kMainWindow, QStringLiteral(".cmdWritedb_Click"), [] { WriteMeasurementRecord(); });
}

void add_record() {
  // A database that cannot be read for want of access goes to the writer's one message.
  auto step = [](const std::function<void()>& f) {
    std::optional<db::StorageError> storage;
    if (!Step(sample::kMainWindow, QStringLiteral("frmExpProt.add_record"), [&] {
          try {
            f();
          } catch (const db::StorageError& e) {
            EndReads();
            storage = e;
          } catch (...) {
            EndReads();  // before the report's box
            throw;
          }
        }))
      LookAgain();  // after the report's box
    if (storage) throw *storage;
  };
  db::Connection* c = nullptr;
  std::optional<QVariantList> experiment;
  gSubtask = QStringLiteral("Accessing last record from experiment table");
  step([&] {
    c = OnKept([](db::Connection& kept) { return &kept; });
    OnKept([&](db::Connection& kept) {
      experiment = kept.firstValuesOf(LastExperimentSql(), {});
      if (!experiment) rt::Raise(db::ErrNoCurrentRecord, "No current record.");
    });
  });
  gSubtask = QStringLiteral("Adding new measurement record");
  step([&] {
    if (!c) rt::Raise(rt::ErrObjectVariable, "The database is not open");
    OnKept([](db::Connection& kept) {
      // The record source of the data control, worked out once for the file.
      static QString sourcePath, sourceSql;
      if (sourcePath != gDatabasePath || sourceSql.isEmpty()) {
        sourceSql = dbaccess::RecordSourceSql(kept, "measurements");
        sourcePath = gDatabasePath;
      }
      DataMeas.setQuery(sourceSql);
      DataMeas.addNew(kept, dbschema::kMeasurements);
    });
  });
  // The stored rows are counted, not read: the write takes as long with a long table.
  step([&] {
    gNewRowNumber = 0;
    if (!c) rt::Raise(rt::ErrObjectVariable, "The database is not open");
    gNewRowNumber = OnKept([](db::Connection& kept) { return StoredRows(kept); }) + 1;
  });
  step([&] {
    if (!experiment) rt::Raise(db::ErrNoCurrentRecord, "No current record.");
    SetField(Named("System ID"), experiment->value(0));
  });
  step([&] {
    if (!experiment) rt::Raise(db::ErrNoCurrentRecord, "No current record.");
    const QVariant date = experiment->value(1);
    sample::SetText(MainCtl::experiment_date, ExperimentDateShown(date.toString()));
    SetField(Named("Experiment Date"), date);
  });
}

namespace {

void WriteMeasurementFields() {
  gSubtask.clear();
  const bool saveNull = gOptionsUser & OptionBits::User::SaveNullIfNoData;
  gSubtask = QStringLiteral("Add new Measurement record");
  // Without a row begun no field can be written: the beginning is the statement tried again.
  bool begun = false;
  BeginReads();
  Attempt([&] {
    add_record();
    if (!DataMeas.adding()) rt::Raise(db::ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
    begun = true;
  });
  if (!begun) {
    EndReads();
    return;
  }

  Attempt([] {
    // Two repetitions within one second would share the key: the later waits for the next.
    const QVariant system = FieldValue(Named("System ID")), experiment = FieldValue(Named("Experiment Date"));
    bool waited = false;
    QDateTime asked;  // the last second asked, and its key's text
    QString askedText;
    const QDateTime now = FreeKeySecond([&](const QDateTime& second) {
      if (waited) LookAgain();  // a later second is asked after a wait
      waited = true;
      asked = second;
      askedText = db::DateText(second);
      const bool taken = OnKept([&](db::Connection& c) {
        return KeyTaken(c, dbschema::kMeasurements, MeasurementKey(), {system, experiment, askedText});
      });
      if (taken) EndReads();  // before the wait; a free key keeps them for the store
      return taken;
    });
    sample::SetText(MainCtl::measurement_date, DisplayDate(now));
    const bool sameSecond = waited && now.isValid() && now == asked && now.timeSpec() == asked.timeSpec() &&
                            (now.timeSpec() == Qt::LocalTime || now.timeSpec() == Qt::UTC);
    gMeasurementDate = sameSecond ? QVariant(askedText) : db::DateValue(now);
    gMeasurementSecond = now;
    SetField(Named("Measurement Date"), gMeasurementDate);
  });

  gSubtask = QStringLiteral("Determine which grid contains data");
  Grids g;
  Attempt([&] {
    g = {};
    for (int i = 1; i <= m.Snum; ++i) {
      switch (GridDef(i).param) {
        case GridParam::Attenuation: g.a = i; break;
        case GridParam::Conductivity: g.k = i; break;
        case GridParam::CVI: g.c = i; break;
        case GridParam::Impedance: g.p = i; break;
        default: break;
      }
    }
  });

  Set("Temp", [] { return Formatted(m.MeasConditions.Temp, "0.00"); });
  Set("pH", [] { return Formatted(m.MeasConditions.pH, "0.00"); });
  Set("Density", [] { return double(gParticleDensity); });
  Set("Part_S_Speed", [] { return double(gParticleSoundSpeed); });
  Set("Weight_Fraction", [] { return Formatted(gWeightFraction, "0.0000"); });
  Set("N19", [] {
    if (gNewRowNumber < 1) rt::Raise(db::ErrNoCurrentRecord, "The stored rows could not be counted");
    return gNewRowNumber;
  });
  Set("AnalysisProtocol", [] { return MyAnalysisString; });
  if (gSampleMode == SampleMode::Porous) Set("Us3", [] { return CurrentPorousReportName(); });
  Attempt([] { sample::SetText(MainCtl::lblMeasNumber, rt::StrInt(gNewRowNumber)); });

  Attempt([] {
    if (!sample::ExtraWeightShown() || rt::Val(AprioriMeanSizeText()) <= 0) return;
    SetField(Named("PSM_1"), rt::Val(AprioriMeanSizeText()));
    SetField(Named("PSM_2"), rt::Val(AprioriExtraSizeText()));
    SetField(Named("PSW_1"), rt::Val(AprioriStDevText()));
  });
  // "E17" to "E19" come from the titration controller's boxes, in a run or after it; until
  // a run has made one they stay Null.
  std::optional<TitrationBoxes> titration;
  Attempt([&] {
    static NullTitrationBoxesOwner none;
    titration = (gTitrationBoxesOwner ? *gTitrationBoxesOwner : none).boxes();
  });
  if (titration) {
    Set("E17", [&] { return Formatted(rt::Val(titration->reagentVolume), "#0.0000"); });
    Set("E18", [&] { return Formatted(rt::Val(titration->contrPar), "##0.000"); });
    Set("E19", [&] { return Formatted(rt::Val(titration->sampleVolume), "000.000"); });
  }

  WriteAttenuation(g.a, saveNull);
  WriteCvi(g.c, saveNull);
  WriteConductivity(g.k);
  struct Box {
    const char* field;
    Reading box;
    const char* pattern;
  };
  for (const Box& b : {Box{"K1", Reading::Conductivity, "0.000E+00"}, Box{"K11", Reading::Permittivity, "#00.00"}}) {
    Set(b.field, [&] {
      if (!MainFrame()) rt::Raise(rt::ErrObjectVariable);
      const QString text = readings::Text(b.box);
      if (text.isEmpty()) return saveNull ? Null() : QVariant(0);
      return Formatted(rt::Val(text), b.pattern);
    });
  }
  WriteImpedance(g.p);
  FillTitDataRow();

  gSubtask = QStringLiteral("Write info on what properties are measured");
  Set("Rel", [] {
    if (!MainFrame()) rt::Raise(rt::ErrObjectVariable);
    const design::MeasuredProperties measured = design::Measured();
    int sum = measured.attenuation ? 1 : 0;
    if (!readings::Text(Reading::Conductivity).isEmpty()) sum += 2;
    if (measured.cvi) sum += 4;
    if (measured.impedance) sum += 8;
    return FormattedText(sum, "000");
  });

  Attempt([] { StoreRow(); });
}

}  // namespace

void WriteMeasurementRecord() {
  gInPress = true;
  const ScopeExit press([] {
    gInPress = false;
    LookAgain();
  });
  try {
    WriteMeasurementFields();
  } catch (const StoreAbandoned&) {
  }
  DataMeas.cancelUpdate();  // a row that could not be stored is not kept
}

TitrationBoxesOwner* InstallTitrationBoxesOwner(TitrationBoxesOwner* owner) {
  return std::exchange(gTitrationBoxesOwner, owner);
}

void ResetMeasurementRecordState() {
  gNewRowNumber = 0;
  gKeptCount = {};
  gCountedAt.reset();
}

void NoteCommitWithoutMeasurements(const QString& path, std::optional<quint32> before, std::optional<quint32> after) {
  if (gKeptCount.rows >= 0 && gKeptCount.path == path && before && after && gKeptCount.counter == *before &&
      *after == *before + 1) {
    gKeptCount.counter = *after;
    WarmWriter();
    return;
  }
  // No count holds (the first run since the program started, or the file changed beside
  // it): the rows are counted here, at the run start, so that the run's first press costs
  // what the others do. A count that fails is left to the press, which reports it.
  if (!after || path != gDatabasePath) return;
  try {
    OnKept([&](db::Connection& c) {
      const int rows = CountRows(c);
      if (c.changeCounter() == after) gKeptCount = {path, *after, rows};
    });
  } catch (...) {
  }
  WarmWriter();
}

void PrepareRecords(ui::Form& w) {
  for (MainCtl hidden : {MainCtl::cmdWritedb, MainCtl::lblK8, MainCtl::lblK9}) w.ctl<QWidget>(NameOf(hidden))->hide();
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::cmdWritedb)), [] { cmdWritedb_Click(); });
}

}  // namespace records
