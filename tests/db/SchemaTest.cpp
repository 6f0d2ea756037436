/*
 * Checks the table descriptions in dbschema against the database files made from them. Some tests
 * look only at the descriptions: names, letter case, kinds and field order. Others create a file,
 * insert rows with db::InsertRow and read them back through the connection, to see what the engine
 * stores, converts or refuses. The rest cover opening bad files and the material queries of
 * dbaccess, which rely on the same columns. Each test that needs a database makes its own at
 * path().
 */
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>

#include "db/DataAccess.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/RuntimeError.h"
#include "support/Fixture.h"
#include "DatabaseTestSupport.h"

using dbschema::Kind;

class SchemaTest : public AppTest {
 protected:
  // Appended without a separator, so dataFolder() has to end in one.
  QString path() const { return dataFolder() + "schema.mdb"; }
};

namespace {

// A value of the field's kind that differs from field to field.
QVariant SampleValue(const dbschema::Field& f, int i) {
  switch (f.kind) {
    case Kind::Text: return QString("it's %1, %2").arg(i).arg(f.name);
    case Kind::Memo: return QString("memo %1\r\nsecond line").arg(i);
    case Kind::Single: return double(i) + 0.5;
    case Kind::Double: return double(i) + 0.125;
    case Kind::Integer: return i;
    case Kind::Date: return db::DateText(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)).addSecs(i));
    case Kind::YesNo: return (i % 2) == 1;
  }
  return {};
}

}  // namespace

TEST_F(SchemaTest, NamesAreTheSchemasAndNoTableHasTwoFieldsOfOneName) {
  const auto& m = dbschema::MeasurementsTable();
  for (const char* name : {"SQR(D85/D16)", "Measurement Date", "Part_S_Speed", "AnalysisProtocol", "A21", "N21",
                           "VN21", "C10", "E20", "K21", "RawData", "min_size_mix", "SHELLbi"})
    EXPECT_NE(m.field(name), nullptr) << name;
  // "Shell_1" (record writer) and "SHELL_1" (data view) are one field.
  EXPECT_EQ(m.field("SHELL_1"), m.field("Shell_1"));
  const auto& mat = dbschema::MaterialsTable();
  // The doubled blanks belong to the names, and a lookup with a single blank finds nothing.
  for (const char* name : {"Boiling  Tr", "Freezing Tr", "Attenuation Tr", "Diel_Per  Formula", "S_Speed Formula",
                           "Density  C3", "Thermal Conductivity  Tr", "Attenuation  Ao", "Conductivity  Tr",
                           "Attenuation Frequency Err", "thermoExpansion Err", "name", "Diel_per  C2"})
    EXPECT_NE(mat.field(name), nullptr) << name;
  EXPECT_EQ(mat.field("Boiling Tr"), nullptr);  // one blank is another name
  EXPECT_NE(dbschema::SamplesTable().field("Chemical Name"), nullptr);
  for (const dbschema::Table* t : dbschema::Tables(true)) {
    QSet<QString> seen;
    for (const auto& f : t->fields) {
      // Folded to lower case because SQLite ignores case in column names: two fields that differ
      // only in case could not stand in one table.
      EXPECT_FALSE(seen.contains(f.name.toLower())) << t->name.toStdString() << "." << f.name.toStdString();
      seen.insert(f.name.toLower());
    }
  }
  // Compares the lists in order, not just as sets, so the two tables line up column by column.
  EXPECT_EQ(dbschema::StandardMaterialsTable().fieldNames(), mat.fieldNames());
}

TEST_F(SchemaTest, EveryFieldRoundTripsARowUnderItsQuotedName) {
  auto c = NewSchemaDatabase(path(), true);
  for (const dbschema::Table* t : dbschema::Tables(true)) {
    QStringList names;
    QVariantList values;
    // Counts from 1, so the field at index k gets the sample value for k + 1. The check at the end
    // of this test relies on that.
    int i = 1;
    for (const auto& f : t->fields) {
      names << f.name;
      values << SampleValue(f, i++);
    }
    db::InsertRow(*c, t->name, names, values);
    EXPECT_EQ(c->fieldNames(t->name), t->fieldNames()) << t->name.toStdString();
    const std::vector<QSqlRecord> rows = c->rows("SELECT * FROM " + db::Quote(t->name));
    ASSERT_EQ(rows.size(), 1u) << t->name.toStdString();
    // Compares by the type of the value that was written. A YesNo may come back as a number, and
    // as text 1 and true would not match.
    auto same = [](const QVariant& got, const QVariant& want) {
      if (want.typeId() == QMetaType::Double) return got.toDouble() == want.toDouble();
      if (want.typeId() == QMetaType::Bool) return got.toBool() == want.toBool();
      return got.toString() == want.toString();
    };
    for (int k = 0; k < names.size(); ++k) {
      // Readers spell some names in another case.
      EXPECT_TRUE(same(rows[0].value(names[k].toUpper()), values[k]))
          << t->name.toStdString() << "." << names[k].toStdString() << ": "
          << rows[0].value(names[k].toUpper()).toString().toStdString();
    }
    // One field alone, by a statement that names it.
    EXPECT_TRUE(same(c->scalar("SELECT " + db::Quote(names.last()) + " FROM " + db::Quote(t->name)), values.last()));
  }
  // The field at index sqr was filled with i = sqr + 1, and a Single holds i + 0.5. At index 10,
  // for instance, the value would be 11.5. The table name is in lower case here, which the engine
  // accepts as well.
  const int sqr = int(dbschema::MeasurementsTable().fieldNames().indexOf("SQR(D85/D16)"));
  EXPECT_DOUBLE_EQ(c->scalar("SELECT \"SQR(D85/D16)\" FROM \"measurements\"").toDouble(), sqr + 1 + 0.5);
}

TEST_F(SchemaTest, NumbersHandedAsTextAreStoredAsNumbersAndRelKeepsItsZeros) {
  auto c = NewSchemaDatabase(path());
  // All the values are texts, including those for number columns.
  db::InsertRow(*c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Temp", "Rel", "E17"},
                {"1234", "2026-01-02 03:04:05", "2026-01-02 03:05:00", "25.00", "001", "7.0000"});
  const QSqlRecord r = c->rows("SELECT \"System ID\", typeof(\"Temp\"), \"Rel\", \"E17\" FROM \"Measurements\"")[0];
  EXPECT_DOUBLE_EQ(r.value(0).toDouble(), 1234.0);
  EXPECT_EQ(r.value(1).toString(), "real");
  EXPECT_EQ(r.value(2).toString(), "001");
  EXPECT_DOUBLE_EQ(r.value(3).toDouble(), 7.0);
}

TEST_F(SchemaTest, KeysAndTheDateFormAreEnforced) {
  auto c = NewSchemaDatabase(path());
  const QString d = "2026-01-02 03:04:05";
  db::InsertRow(*c, "Samples", {"System ID", "Sample Date"}, {1234, d});
  // Each row breaks one rule. The first repeats the key inserted above, as 1234.0 and 1234 are the
  // same number. The next two show that a date needs the form of d exactly, with a blank and not a
  // T, and without milliseconds. The fourth leaves out Measurement Date, which is part of that
  // table's key.
  const struct {
    const char* what;
    QString table;
    QStringList fields;
    QVariantList values;
  } refused[] = {
      {"same sample key", "Samples", {"System ID", "Sample Date"}, {1234.0, d}},
      {"date in another form", "Samples", {"System ID", "Sample Date"}, {1234, "01/02/2026 03:04:05"}},
      {"date with milliseconds", "Experiments", {"System ID", "Experiment Date"}, {1234, "2026-01-02T03:04:05.000"}},
      {"missing key date", "Measurements", {"System ID", "Experiment Date"}, {1234, d}},
      {"revision date in another form", "Materials", {"Name", "RevDate"}, {"Latex", "2026/01/02"}},
  };
  for (const auto& r : refused) EXPECT_THROW(db::InsertRow(*c, r.table, r.fields, r.values), rt::RuntimeError) << r.what;
  // A second material of a name already there, whatever its letter case.
  db::InsertRow(*c, "Materials", {"Name"}, {"Water"});
  EXPECT_THROW(db::InsertRow(*c, "Materials", {"Name"}, {"WATER"}), rt::RuntimeError);
  // The refused insert left no row behind. Water is therefore the only material, and the later
  // query for Standard needs no WHERE.
  EXPECT_EQ(c->scalar("SELECT count(*) FROM Materials").toInt(), 1);
  // Text compares without regard to case, as the desktop engine did.
  db::InsertRow(*c, "Samples", {"System ID", "Sample Date", "Manufacturer"}, {1234, "2026-01-02 03:04:06", "ACME"});
  EXPECT_EQ(c->scalar("SELECT count(*) FROM Samples WHERE Manufacturer = ?", {"acme"}).toInt(), 1);
  // A row the editor adds is no shipped row; a user the editor adds is listed.
  EXPECT_EQ(c->scalar("SELECT \"Standard\" FROM Materials").toInt(), 0);
  db::InsertRow(*c, "Users", {"UserName"}, {"Guest"});
  // Guest was inserted without a System ID, so this reads what the schema leaves there, and it
  // must count as less than 1.
  EXPECT_LT(c->scalar("SELECT \"System ID\" FROM Users").toDouble(), 1.0);
}

TEST_F(SchemaTest, OpeningAMissingFileFailsAndCreatesNothing) {
  // SQLite by itself creates a missing file when it opens one for writing, so the connection has
  // to prevent that. The existence check comes after both attempts and covers either mode.
  EXPECT_THROW(db::Connection(dataFolder() + "missing.mdb"), rt::RuntimeError);
  EXPECT_THROW(db::Connection(dataFolder() + "missing.mdb", db::Connection::ReadOnly), rt::RuntimeError);
  EXPECT_FALSE(QFileInfo::exists(dataFolder() + "missing.mdb"));
  QFile junk(dataFolder() + "junk.mdb");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // SQLite notices a bad header only when it first reads the file. For the constructor to raise
  // here, it must read something and not merely open the file.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  EXPECT_THROW(db::Connection(dataFolder() + "junk.mdb"), rt::RuntimeError);
  // IntegrityCheck answers false for such a file, where the constructor raises.
  EXPECT_FALSE(db::IntegrityCheck(dataFolder() + "junk.mdb"));
}

TEST_F(SchemaTest, MaterialListsFollowTheStateAtTheSampleTemperature) {
  auto c = NewSchemaDatabase(path());
  // At 25 degrees Water (0 to 100) is liquid, Steam (boils at 20) is gas, and Latex, Porous and
  // Text limits (freeze at 100 and 1500) are solid. Edge freezes at exactly 25 and appears in none
  // of the lists. The aqueous medium has the limits of Water but is not listed either. Text limits
  // hands its numbers as texts, which must still compare as numbers.
  const struct {
    const char* name;
    QVariant freezing, boiling, rank;
  } rows[] = {{"Water", 0, 100, 4},      {"~aqueous medium", 0, 100, 4}, {"Steam", -300, 20, 4},
              {"Latex", 100, 400, 3},    {"Porous", 1500, 2500, 7},      {"Edge", 25, 100, 4},
              {"Text limits", "1500", "2500", 1}};
  for (const auto& r : rows)
    db::InsertRow(*c, "Materials", {"Name", "Freezing Tr", "Boiling  Tr", "Rank"}, {r.name, r.freezing, r.boiling, r.rank});
  // A material with a Null name: it must not show up in the name lists, yet it counts as a row of
  // the table.
  db::InsertRow(*c, "Materials", {"Name"}, {QVariant(QMetaType::fromType<QString>())});
  using S = dbaccess::MaterialState;
  EXPECT_EQ(dbaccess::MaterialNamesByState(*c, 25, S::Liquid, false), QStringList({"Water"}));
  EXPECT_EQ(dbaccess::MaterialNamesByState(*c, 25, S::Solid, false), QStringList({"Latex", "Porous", "Text limits"}));
  // With the last argument true, only Porous of rank 7 is left of the three solids, whose other
  // ranks are 3 and 1.
  EXPECT_EQ(dbaccess::MaterialNamesByState(*c, 25, S::Solid, true), QStringList({"Porous"}));
  EXPECT_EQ(dbaccess::MaterialNamesByState(*c, 25, S::Gas, false), QStringList({"Steam"}));
  ASSERT_TRUE(dbaccess::MaterialByName(*c, "water").has_value());
  EXPECT_EQ(dbaccess::MaterialByName(*c, "water")->value("name").toString(), "Water");
  // The quote is part of the name looked for, so the answer is no match and not a syntax error.
  EXPECT_FALSE(dbaccess::MaterialByName(*c, "Wat'er").has_value());
  // Seven named rows and the one without a name. The source is found although it is spelled in
  // lower case.
  EXPECT_EQ(dbaccess::RecordSourceRows(*c, "materials").size(), 8u);
  EXPECT_THROW(dbaccess::RecordSourceSql(*c, "Materials; DROP TABLE Users"), rt::RuntimeError);
}

TEST_F(SchemaTest, FieldsHoldTheKindsTheirWritersAndReadersGiveUnderEverySpellingTheyUse) {
  auto c = NewSchemaDatabase(path(), true);
  // Spelled as the writers and readers spell them; the file's column keeps the kind.
  const struct {
    const char* table;
    const char* name;
    Kind kind;
  } cases[] = {
      {"Samples", "System ID", Kind::Double},           {"Samples", "Sample Date", Kind::Date},
      {"Samples", "Chemical Name", Kind::Text},         {"Samples", "wtf", Kind::Single},
      {"Samples", "wtf extra", Kind::Single},           {"Samples", "Trade name", Kind::Text},
      {"Experiments", "System ID", Kind::Double},       {"Experiments", "experiment date", Kind::Date},
      {"Measurements", "Measurement Date", Kind::Date}, {"Measurements", "Shell_1", Kind::Integer},
      {"Measurements", "SHELL_1", Kind::Integer},       {"Measurements", "N_exp", Kind::Integer},
      {"Measurements", "Lin_Exp", Kind::Integer},       {"Measurements", "numfreq_c", Kind::Integer},
      {"Measurements", "PSM_1", Kind::Double},          {"Measurements", "PSW_1", Kind::Double},
      {"Measurements", "Rel", Kind::Text},              {"Measurements", "Us3", Kind::Text},
      {"Measurements", "AnalysisProtocol", Kind::Memo}, {"Measurements", "RawData", Kind::Memo},
      {"Measurements", "F_Low", Kind::Single},          {"Measurements", "Zp", Kind::Single},
      {"Measurements", "Shell", Kind::Single},          {"Measurements", "SHELLBi", Kind::Single},
      {"Measurements", "Err_Log", Kind::Single},        {"Measurements", "Cont_2", Kind::Single},
      {"Measurements", "E14", Kind::Single},            {"Materials", "Rank", Kind::Integer},
      {"Materials", "Diel_Per  Formula", Kind::Integer}, {"Materials", "Standard", Kind::YesNo},
      {"Materials", "RevDate", Kind::Date},             {"Materials", "Origin", Kind::Text},
      {"Materials", "Diel_per  C2", Kind::Single},      {"Materials", "thermoExpansion Err", Kind::Single},
      {"Standard Materials", "Freezing Tr", Kind::Single}, {"Users", "Preferences", Kind::Text},
      {"Users", "System ID", Kind::Double},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.table) + "." + k.name);
    const dbschema::Table* t = nullptr;
    // The table name must match exactly, unlike the field names below. If none matches, t stays
    // null and the assertion ends the test before it is used.
    for (const dbschema::Table* candidate : dbschema::Tables(true))
      if (candidate->name == k.table) t = candidate;
    ASSERT_NE(t, nullptr);
    const dbschema::Field* f = t->field(k.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, k.kind);
    // Asks the file itself for the column's declared type, so the description and the table really
    // created are held against each other. NOCASE is needed because the cases spell some names in
    // another letter case, such as Trade name.
    const QString declared =
        c->scalar("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", {k.table, k.name}).toString();
    EXPECT_EQ(declared.toStdString(), dbschema::DeclaredType(k.kind).toStdString());
    // The engine finds the column under that spelling.
    EXPECT_NO_THROW(c->exec("SELECT " + db::Quote(k.name) + " FROM " + db::Quote(k.table)));
  }
  // The bimodal threshold stays a whole number, whether handed as a number or as its text.
  db::InsertRow(*c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Shell_1"},
                {1234, "2026-01-02 03:04:05", "2026-01-02 03:05:00", 3});
  // One minute later than the row before, which keeps the key unique and fixes the order of the
  // two rows read below.
  db::InsertRow(*c, "Measurements", {"System ID", "Experiment Date", "Measurement Date", "Shell_1"},
                {1234, "2026-01-02 03:04:05", "2026-01-02 03:06:00", "-7"});
  const auto rows = c->rows("SELECT typeof(\"SHELL_1\"), \"Shell_1\" FROM Measurements ORDER BY \"Measurement Date\"");
  ASSERT_EQ(rows.size(), 2u);
  // Checked by typeof() because toInt() would turn a stored text -7 into the same number.
  for (const auto& r : rows) EXPECT_EQ(r.value(0).toString().toStdString(), "integer");
  EXPECT_EQ(rows[0].value(1).toInt(), 3);
  EXPECT_EQ(rows[1].value(1).toInt(), -7);
}

TEST_F(SchemaTest, SamplesAndExperimentsKeepTheirKnownFieldOrder) {
  // The export reads a sample's three material names by position (18 to 20), and whole
  // rows are copied between files column by column.
  const QStringList samples = {"System ID", "Sample Date", "Category", "Dimension", "Class", "Product Type",
                               "Use code", "Industry code", "Chemical name", "Formula", "Manufacturer", "Trade Name",
                               "Sample id", "Method", "Notes", "wtf", "viscosity", "vp", "Medium", "Dispersed Phase",
                               "Extra Dispersed Phase", "wtf extra", "Used"};
  const QStringList s = dbschema::SamplesTable().fieldNames();
  // Only these 23 leading fields have a fixed place. More may follow them, and Initials and
  // Project just have to be present. The list for Experiments below is compared whole, so a field
  // added there must be added here too.
  EXPECT_EQ(s.mid(0, samples.size()), samples);
  EXPECT_TRUE(s.contains("Initials") && s.contains("Project"));
  EXPECT_EQ(dbschema::ExperimentsTable().fieldNames(),
            QStringList({"System ID", "Experiment Date", "Configuration Date", "Protocol Date", "Calibration Date",
                         "Sample Date", "SetUp Date", "View Date", "Notes", "Titration Protocol", "Experiment Text",
                         "Project", "User", "Deleted", "Hidden"}));
  auto c = NewSchemaDatabase(path());
  // The same positions in a created file, counted from 0: index 18 is Medium and index 20 is Extra
  // Dispersed Phase. A field put in before them would shift what the export reads.
  EXPECT_EQ(c->fieldNames("Samples").mid(18, 3), QStringList({"Medium", "Dispersed Phase", "Extra Dispersed Phase"}));
}
