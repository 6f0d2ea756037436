#include "db/Schema.h"

#include <QHash>

#include "db/Database.h"
#include "platform/RuntimeError.h"

namespace dbschema {

namespace {

using K = Kind;

Field F(const char* name, Kind kind, const char* defaultSql = "", bool notNull = false) {
  return Field{QString::fromUtf8(name), kind, QString::fromUtf8(defaultSql), notNull};
}

// "A1".."A21" and the like.
void AddSeries(std::vector<Field>& fields, const char* prefix, int last, Kind kind) {
  for (int n = 1; n <= last; ++n) fields.push_back(Field{QString::fromUtf8(prefix) + QString::number(n), kind, {}, false});
}

Table MakeSamples() {
  Table t;
  t.name = kSamples;
  // The known field order first (the export and the data view count on it), then the two
  // fields the run start writes besides.
  t.fields = {F("System ID", K::Double, "", true),
              F("Sample Date", K::Date, "", true),
              F("Category", K::Text),
              F("Dimension", K::Text),
              F("Class", K::Text),
              F("Product Type", K::Text),
              F("Use code", K::Text),
              F("Industry code", K::Text),
              F("Chemical name", K::Text),
              F("Formula", K::Text),
              F("Manufacturer", K::Text),
              F("Trade Name", K::Text),
              F("Sample id", K::Text),
              F("Method", K::Text),
              F("Notes", K::Memo),
              F("wtf", K::Single),
              F("viscosity", K::Single),
              F("vp", K::Single),
              F("Medium", K::Text),
              F("Dispersed Phase", K::Text),
              F("Extra Dispersed Phase", K::Text),
              F("wtf extra", K::Single),
              F("Used", K::YesNo),
              F("Initials", K::Text),
              F("Project", K::Text)};
  t.primaryKey = {"System ID", "Sample Date"};
  return t;
}

Table MakeExperiments() {
  Table t;
  t.name = kExperiments;
  t.fields = {F("System ID", K::Double, "", true),
              F("Experiment Date", K::Date, "", true),
              F("Configuration Date", K::Date),
              F("Protocol Date", K::Date),
              F("Calibration Date", K::Date),
              F("Sample Date", K::Date),
              F("SetUp Date", K::Date),
              F("View Date", K::Date),
              F("Notes", K::Memo),
              // The protocol strings themselves (52 and 11 comma-separated fields).
              F("Titration Protocol", K::Memo),
              F("Experiment Text", K::Memo),
              F("Project", K::Text),
              F("User", K::Text),
              F("Deleted", K::YesNo),
              F("Hidden", K::YesNo)};
  t.primaryKey = {"System ID", "Experiment Date"};
  return t;
}

Table MakeMeasurements() {
  Table t;
  t.name = kMeasurements;
  auto& f = t.fields;
  f = {F("System ID", K::Double, "", true), F("Experiment Date", K::Date, "", true),
       F("Measurement Date", K::Date, "", true),
       // General group of the record writer.
       F("Temp", K::Single), F("pH", K::Single), F("Density", K::Single), F("Part_S_Speed", K::Single),
       F("Weight_Fraction", K::Single), F("AnalysisProtocol", K::Memo), F("Us3", K::Text),
       // Three digits with leading zeros ("001", "015"): text, so the zeros stay.
       F("Rel", K::Text),
       // Attenuation grid.
       F("F_low", K::Single), F("F_high", K::Single), F("N_exp", K::Integer), F("Lin_Exp", K::Integer),
       // The grid's bimodal threshold at measurement time, a 16-bit whole number.
       F("Shell_1", K::Integer), F("RawData", K::Memo),
       // Electroacoustic grid.
       F("F_c_low", K::Single), F("F_c_high", K::Single), F("numfreq_c", K::Integer)};
  // Per-frequency and result series; each index runs as far as any reader or writer goes.
  AddSeries(f, "A", 21, K::Single);
  AddSeries(f, "N", 21, K::Single);
  AddSeries(f, "V", 21, K::Single);
  AddSeries(f, "VN", 21, K::Single);
  AddSeries(f, "C", 10, K::Single);
  AddSeries(f, "E", 20, K::Single);
  AddSeries(f, "K", 21, K::Single);
  // Analysis settings and results.
  const std::vector<Field> results = {
      F("F_min", K::Single), F("F_max", K::Single), F("min_size", K::Single), F("max_size", K::Single),
      F("min_size_mix", K::Single), F("max_size_mix", K::Single), F("a_zeta", K::Single), F("zp", K::Single),
      F("err_th_con", K::Single), F("PSM", K::Single), F("PSW", K::Single), F("ERR_LOG", K::Single),
      F("PSMN", K::Single), F("PSM_1", K::Double), F("PSM_2", K::Double), F("PSW_1", K::Double),
      F("PSW_2", K::Single), F("Cont_1", K::Single), F("Cont_2", K::Single), F("ERR_BI", K::Single),
      F("PSMBi", K::Single), F("PSMM", K::Single), F("PSMW", K::Single), F("ERR_MONO", K::Single),
      F("ERR_EXP", K::Single), F("D15", K::Single), F("D50", K::Single), F("D85", K::Single),
      F("SQR(D85/D16)", K::Single), F("SHELL", K::Single), F("SHELLbi", K::Single), F("SHELL_2", K::Single)};
  f.insert(f.end(), results.begin(), results.end());
  t.primaryKey = {"System ID", "Experiment Date", "Measurement Date"};
  // "~Today" and "~DemoQuery" select by the measurement date alone.
  t.index = {"Measurement Date"};
  return t;
}

Table MakeMaterials(const char* name) {
  Table t;
  t.name = name;
  auto& f = t.fields;
  f = {F("Name", K::Text), F("Sub Name", K::Text), F("Rank", K::Integer),
       // A row added by the editor is not a shipped row.
       F("Standard", K::YesNo, "0"), F("RevDate", K::Date), F("Origin", K::Text), F("Freezing Tr", K::Single),
       F("Boiling  Tr", K::Single)};
  // Each property: value at 25 °C and coefficients of its temperature law, reference
  // temperature, and where it has one the code of its law.
  struct Property {
    const char* name;
    const char* formula;  // nullptr: none
  };
  const Property properties[] = {{"Density", "Density Formula"},
                                 {"Viscosity", "Viscosity Formula"},
                                 {"Diel_Per", "Diel_Per  Formula"},
                                 {"Heat Capacity", nullptr},
                                 {"Thermal Conductivity", nullptr},
                                 {"ThermoExpansion", nullptr},
                                 {"S_Speed", "S_Speed Formula"},
                                 {"Attenuation", nullptr}};
  for (const Property& p : properties) {
    const QString n = QString::fromUtf8(p.name);
    for (const char* suffix : {"  Co", "  C1", "  C2"}) f.push_back(Field{n + suffix, K::Single, {}, false});
    f.push_back(Field{n + "  C3", K::Single, "0", false});
    f.push_back(Field{n == "Attenuation" ? QString("Attenuation Tr") : n + "  Tr", K::Single, "25", false});
    if (p.formula) f.push_back(Field{QString::fromUtf8(p.formula), K::Integer, "1", false});
  }
  const std::vector<Field> rest = {
      // Bound by the editor's layout; no reader uses them.
      F("Conductivity  Co", K::Single), F("Conductivity  C1", K::Single), F("Conductivity  C2", K::Single),
      F("Conductivity  Tr", K::Single, "25"),
      // Intrinsic attenuation as a polynomial in frequency (porous particles: the pore law).
      F("Attenuation  Ao", K::Single), F("Attenuation  A1", K::Single), F("Attenuation  A2", K::Single),
      F("Attenuation  A3", K::Single),
      // Scattering coefficient; fractal number or porosity.
      F("Cation Z", K::Single), F("Anion Z", K::Single),
      // Change flags: 1 once the guarded property was set explicitly.
      F("Attenuation Frequency Err", K::Single, "0"), F("ThermoExpansion Err", K::Single, "0"),
      F("Attenuation Err", K::Single, "0")};
  f.insert(f.end(), rest.begin(), rest.end());
  t.unique = {"Name"};
  return t;
}

Table MakeUsers() {
  Table t;
  t.name = kUsers;
  // "Preferences" is written as text (" 7") and read by its numeric value. Only rows with
  // "System ID" below 1 are listed, so a row the editor adds takes 0.
  t.fields = {F("UserName", K::Text), F("Password", K::Text), F("Initials", K::Text), F("Preferences", K::Text),
              F("System ID", K::Double, "0")};
  return t;
}

QString ColumnSql(const Field& f) {
  QString s = db::Quote(f.name) + " " + DeclaredType(f.kind);
  if (f.kind == Kind::Text || f.kind == Kind::Memo) s += " COLLATE NOCASE";
  if (f.notNull) s += " NOT NULL";
  if (!f.defaultSql.isEmpty()) s += " DEFAULT " + f.defaultSql;
  if (f.kind == Kind::Date)
    s += " CHECK (" + db::Quote(f.name) +
         " IS NULL OR " + db::Quote(f.name) +
         " GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')";
  return s;
}

QString QuotedList(const QStringList& names) {
  QStringList q;
  for (const QString& n : names) q << db::Quote(n);
  return q.join(", ");
}

}  // namespace

const Field* Table::field(const QString& n) const {
  for (const Field& f : fields)
    if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

QStringList Table::fieldNames() const {
  QStringList out;
  for (const Field& f : fields) out << f.name;
  return out;
}

const Table& SamplesTable() {
  static const Table t = MakeSamples();
  return t;
}
const Table& ExperimentsTable() {
  static const Table t = MakeExperiments();
  return t;
}
const Table& MeasurementsTable() {
  static const Table t = MakeMeasurements();
  return t;
}
const Table& MaterialsTable() {
  static const Table t = MakeMaterials(kMaterials);
  return t;
}
const Table& StandardMaterialsTable() {
  static const Table t = MakeMaterials(kStandardMaterials);
  return t;
}
const Table& UsersTable() {
  static const Table t = MakeUsers();
  return t;
}

std::vector<const Table*> Tables(bool withStandardMaterials) {
  std::vector<const Table*> out = {&SamplesTable(), &ExperimentsTable(), &MeasurementsTable(), &MaterialsTable(),
                                   &UsersTable()};
  if (withStandardMaterials) out.push_back(&StandardMaterialsTable());
  return out;
}

QString DeclaredType(Kind kind) {
  switch (kind) {
    case Kind::Text: return "TEXT";
    case Kind::Memo: return "MEMO TEXT";  // text affinity; the name keeps the kind in the file
    case Kind::Single: return "FLOAT";
    case Kind::Double: return "DOUBLE";
    case Kind::Integer: return "INTEGER";
    case Kind::Date: return "DATETIME";
    case Kind::YesNo: return "BOOLEAN";
  }
  return "TEXT";
}

QString CreateTableSql(const Table& t) {
  QStringList parts;
  for (const Field& f : t.fields) parts << ColumnSql(f);
  if (!t.primaryKey.isEmpty()) parts << "PRIMARY KEY (" + QuotedList(t.primaryKey) + ")";
  // An inline constraint: its index follows the table when it is renamed.
  if (!t.unique.isEmpty()) parts << "UNIQUE (" + QuotedList(t.unique) + ")";
  return "CREATE TABLE " + db::Quote(t.name) + " (\n  " + parts.join(",\n  ") + "\n)";
}

QStringList CreateIndexSql(const Table& t) {
  if (t.index.isEmpty()) return {};
  return {"CREATE INDEX " + db::Quote(t.name + " by " + t.index.join(" and ")) + " ON " + db::Quote(t.name) + " (" +
          QuotedList(t.index) + ")"};
}

QStringList DataQueryColumns() {
  const Table* tables[] = {&MeasurementsTable(), &ExperimentsTable(), &SamplesTable()};
  QHash<QString, int> owners;
  for (const Table* t : tables)
    for (const Field& f : t->fields) owners[f.name.toLower()] += 1;
  QStringList out;
  for (const Table* t : tables) {
    const QString prefix = t == &MeasurementsTable() ? QString("measurements") : t->name;
    for (const Field& f : t->fields) out << (owners[f.name.toLower()] > 1 ? prefix + "." + f.name : f.name);
  }
  return out;
}

namespace {

QString TodaySelect(const QString& from, const QString& until) {
  return "SELECT * FROM \"Data\" WHERE \"Measurement Date\" >= " + from + " AND \"Measurement Date\" < " + until +
         " ORDER BY \"Measurement Date\" DESC";
}

}  // namespace

QString TodayQueryOn(const QDate& day) {
  // Dates as digits and dashes alone: quoting them is all a literal needs.
  const auto literal = [](const QDate& d) { return "'" + d.toString(QStringLiteral("yyyy-MM-dd")) + "'"; };
  return TodaySelect(literal(day), literal(day.addDays(1)));
}

std::vector<StoredQuery> StoredQueries() {
  const Table* tables[] = {&MeasurementsTable(), &ExperimentsTable(), &SamplesTable()};
  const char* alias[] = {"m", "e", "s"};
  const QStringList names = DataQueryColumns();
  QStringList columns;
  int i = 0;
  for (int t = 0; t < 3; ++t)
    for (const Field& f : tables[t]->fields)
      columns << QString(alias[t]) + "." + db::Quote(f.name) + " AS " + db::Quote(names[i++]);
  // Every measurement shows, even one whose experiment or sample row is missing.
  const QString data =
      "SELECT " + columns.join(", ") +
      " FROM \"Measurements\" AS m"
      " LEFT JOIN \"Experiments\" AS e ON e.\"System ID\" = m.\"System ID\" AND e.\"Experiment Date\" = m.\"Experiment Date\""
      " LEFT JOIN \"Samples\" AS s ON s.\"System ID\" = e.\"System ID\" AND s.\"Sample Date\" = e.\"Sample Date\"";
  // Newest first: the real-time analysis and the windows that open on these queries take
  // the first record, which must be the measurement just written.
  const QString today = TodaySelect("date('now', 'localtime')", "date('now', 'localtime', '+1 day')");
  // The last day on which anything was measured.
  const QString demo =
      "SELECT * FROM \"Data\" WHERE \"Measurement Date\" >= (SELECT date(max(\"Measurement Date\")) FROM \"Measurements\")"
      " ORDER BY \"Measurement Date\" DESC";
  return {{kDataQuery, data}, {kTodayQuery, today}, {kDemoQuery, demo}};
}

void CreateSchema(db::Connection& c, bool withStandardMaterials) {
  db::Transaction tx(c);
  for (const Table* t : Tables(withStandardMaterials)) {
    c.exec(CreateTableSql(*t));
    for (const QString& sql : CreateIndexSql(*t)) c.exec(sql);
  }
  for (const StoredQuery& q : StoredQueries()) c.exec("CREATE VIEW " + db::Quote(q.name) + " AS " + q.selectSql);
  tx.commit();
}

QString LastExperimentSelectSql(const QDateTime& experimentDate) {
  if (!experimentDate.isValid()) rt::Raise(rt::ErrInvalidCall, "The experiment date is not a date");
  // A stored query takes no parameters; the date text holds only digits, '-', ':' and a blank.
  return "SELECT * FROM \"Data\" WHERE \"measurements.Experiment Date\" = '" + db::DateText(experimentDate) +
         "' ORDER BY \"Measurement Date\"";
}

void ReplaceLastExperimentQuery(db::Connection& c, const QDateTime& experimentDate) {
  db::Transaction tx(c);
  ReplaceLastExperimentQuery(c, tx, experimentDate);
  tx.commit();
}

void ReplaceLastExperimentQuery(db::Connection& c, db::Transaction& inside, const QDateTime& experimentDate) {
  (void)inside;
  const QString sql = LastExperimentSelectSql(experimentDate);
  c.exec("DROP VIEW IF EXISTS " + db::Quote(kLastExperimentQuery));
  c.exec("CREATE VIEW " + db::Quote(kLastExperimentQuery) + " AS " + sql);
}

}  // namespace dbschema
