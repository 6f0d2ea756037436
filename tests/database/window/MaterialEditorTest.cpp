// The material editor over a main database installed from the standard one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "core/CoreState.h"
#include "db/Database.h"
#include "database/materials/MaterialStore.h"
#include "database/materials/frmNewMaterial.h"
#include "main/DatabaseFiles.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "support/Fixture.h"
#include "support/LayoutCheck.h"

namespace {

// Drives the material editor against a database file that SetUp installs, and checks the rows it
// writes. The usual path is to add rows with addOwn, open the window, pick a name or a prototype,
// type into boxes, save, and read the row back with row(). Model code, sample mode, rights and
// clock are globals, so a test sets them before the step that depends on them. A successful save,
// like Cancel and Exit, unloads the window, and the next open() then gives a fresh one. The fixed
// time below is the stamp a saved row is expected to carry.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 30, 0));

class MaterialEditor : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The standard file has to exist first, because the next call installs the main database from
    // it.
    dbfiles::EnsureStandardDatabase();
    dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), dbfiles::MainDatabasePath());
    gModelCode = "Q1";
    gSampleMode = 0;
    // Enough rights to save a material; the guest test below takes User away and is refused.
    gUserPriviledges = UserRight::Reader | UserRight::Guest | UserRight::User;
    clk::SetNow(kNow);
  }
  void TearDown() override {
    // Windows go before the base fixture is torn down, so none outlives what it was opened on.
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }

  static QString file() { return materials::MaterialsFile(); }
  // A material of the operator's own: a copy of a shipped row under a new name, not shipped,
  // with no property set explicitly.
  static void addOwn(const QString& name, const QString& from, const QVariant& standard = 0) {
    db::Connection c(file());
    // The name must match a row of the table, since at(0) on an empty result is out of range.
    const QSqlRecord r = c.rows("SELECT * FROM \"Materials\" WHERE \"Name\" = ?", {from}).at(0);
    QStringList fields;
    QVariantList values;
    for (int i = 0; i < r.count(); ++i) {
      const QString f = r.fieldName(i);
      fields << f;
      // Columns ending in " Err" are the edit flags. Cleared here, a flag found set later comes
      // from the test's own steps.
      const bool flag = f.endsWith(" Err");
      // The fixed RevDate differs from kNow, so a test can tell a stamped row from an untouched
      // one.
      values << (f == "Name"       ? QVariant(name)
                 : f == "Standard" ? standard
                 : f == "RevDate"  ? QVariant("2026-01-02 03:04:05")
                 : flag            ? QVariant(0)
                                   : r.value(i));
    }
    db::InsertRow(c, "Materials", fields, values);
  }
  static QSqlRecord row(const QString& name) {
    auto r = materials::MaterialRow(file(), name);
    // A missing row is recorded as a failure but does not stop the test; the caller goes on with
    // an empty record.
    EXPECT_TRUE(r.has_value()) << name.toStdString();
    return r.value_or(QSqlRecord());
  }
  static int rowCount() {
    return db::Connection(file(), db::Connection::ReadOnly).scalar("SELECT count(*) FROM \"Materials\"").toInt();
  }
  static frmNewMaterial& open() {
    // Gives the loaded window if there is one, so a test that wants a fresh window must end the
    // last one first.
    frmNewMaterial& w = ui::Forms::get<frmNewMaterial>();
    w.show();
    return w;
  }
  // Opens the name list and picks a name from it.
  static void pick(frmNewMaterial& w, const QString& name) {
    // The handler fills the list, so it has to run before the name is looked up.
    w.cmbMaterialName_DropDown();
    auto* list = w.ctl<QComboBox>("cmbMaterialName");
    const int at = list->findText(name);
    // A failed ASSERT leaves only this helper; the calling test carries on without a pick.
    ASSERT_GE(at, 0) << name.toStdString();
    list->setCurrentIndex(at);
  }
  // setText emits textChanged but not textEdited, so a handler tied to textEdited alone would miss
  // this input.
  static void type(frmNewMaterial& w, const QString& box, const QString& text) { w.ctl<QLineEdit>(box)->setText(text); }
  static void type(frmNewMaterial& w, const QString& box, int index, const QString& text) {
    w.ctl<QLineEdit>(box, index)->setText(text);
  }
  // isHidden asks about the widget's own state, so the answer does not depend on whether its
  // parents are on screen.
  static bool shown(const QWidget* w) { return !w->isHidden(); }
  QStringList messages() const {
    QStringList out;
    for (const auto& p : op->asked()) out << p.text;
    return out;
  }
  // Every field of a row but the ones named, as text.
  static std::string fieldsBut(const QSqlRecord& r, const QStringList& but) {
    // Null is written out as a word, so a Null and an empty text compare as different.
    QStringList m;
    for (int i = 0; i < r.count(); ++i)
      if (!but.contains(r.fieldName(i)))
        m << r.fieldName(i) + "=" + (r.value(i).isNull() ? QString("Null") : r.value(i).toString());
    return m.join("\n").toStdString();
  }
};

TEST_F(MaterialEditor, ModelCodeAndPorousModeGiveTheButtonsAndTheFlags) {
  // One row for each instrument setting: model code and porous mode go in, the rest is expected.
  // Model R00 offers types 1 and 4 in mode 0 but none in mode 3, and Q1 in mode 3 offers type 7
  // alone.
  struct Case {
    const char* model;
    int16_t sampleMode;
    QList<int> buttons;  // types offered
    QString caption1, caption4, caption7;
    int acoustic, electro;
    const char* origin;
  } cases[] = {
      {"Q1",
       0,
       {1, 2, 3, 4, 5, 6, 7},
       "solid rigid particle",
       "aqueous medium for solid particles",
       "porous particle",
       1,
       1,
       "Q0"},
      {"R10", 0, {1, 4}, "new particle", "new liquid", "porous particle", 0, 0, "unknown"},
      {"R00", 0, {1, 4}, "new particle", "new liquid", "porous particle", 0, 1, "R00"},
      {"R00", 3, {}, "new particle", "new liquid", "porous particles", 0, 1, "R00"},
      {"Q1", 3, {7}, "solid rigid particle", "aqueous medium for solid particles", "porous particles", 1, 1, "Q0"},
      {"U0", 0, {4}, "solid rigid particle", "new liquid", "porous particle", 0, 0, "unknown"},
      {"S0",
       0,
       {1, 2, 3, 4, 5, 6, 7},
       "solid rigid particle",
       "aqueous medium for solid particles",
       "porous particle",
       1,
       0,
       "S0"},
  };
  int n = 0;
  for (const Case& c : cases) {
    gModelCode = c.model;
    gSampleMode = c.sampleMode;
    frmNewMaterial& w = open();
    // The control array counts from 0 and the types from 1, so button 3 stands for type 4.
    QList<int> offered;
    for (int i = 0; i < 7; ++i)
      if (shown(w.ctl<QWidget>("optMaterial", i))) offered << i + 1;
    EXPECT_EQ(offered, c.buttons) << c.model;
    // Captions are checked on hidden buttons too: R00 in mode 3 offers no type, yet its three
    // captions are still expected.
    EXPECT_EQ(w.ctl<QAbstractButton>("optMaterial", 0)->text(), c.caption1) << c.model;
    EXPECT_EQ(w.ctl<QAbstractButton>("optMaterial", 3)->text(), c.caption4) << c.model;
    EXPECT_EQ(w.ctl<QAbstractButton>("optMaterial", 6)->text(), c.caption7) << c.model;
    EXPECT_EQ(w.AcousticFlag, c.acoustic) << c.model;
    EXPECT_EQ(w.ElectroacousticFlag, c.electro) << c.model;
    // A new row carries the instrument's kind.
    const QString name = QString("new %1").arg(n++);
    // Calls the handler directly because the button for type 4 is hidden in some cases, such as Q1
    // in mode 3.
    w.optMaterial_Click(3);
    type(w, "txtNewMaterialName", name);
    w.ctl<QAbstractButton>("cmdSaveAs")->click();
    EXPECT_FALSE(ui::Forms::isLoaded<frmNewMaterial>()) << c.model;
    EXPECT_EQ(row(name).value("Origin").toString(), c.origin) << c.model;
    // Should a save fail, the window would stay loaded and the next case would get it with the old
    // model's settings.
    ui::Forms::unloadAll();
  }
}

TEST_F(MaterialEditor, TheNameListFollowsStandardMaterials) {
  frmNewMaterial& first = open();
  EXPECT_EQ(first.ctl<QComboBox>("cmbMaterialName")->count(), 0);  // every shipped row is hidden
  first.cmdExit_Click();
  addOwn("my oil", "Toluene");
  addOwn("Amber", "Silica");
  addOwn("unsure", "water", QVariant(QMetaType::fromType<int>()));  // a Null "Standard" hides it
  // Its "Standard" is 0, so the leading ~ alone keeps this row out of the short list.
  addOwn("~my prototype", "water");
  frmNewMaterial& w = open();
  auto* list = w.ctl<QComboBox>("cmbMaterialName");
  w.cmbMaterialName_DropDown();
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
  EXPECT_EQ(names, (QStringList{"Amber", "my oil"}));
  w.menu("mnuStandardMaterials")->trigger();
  EXPECT_TRUE(w.menu("mnuStandardMaterials")->isChecked());
  // Checking the menu item is followed by another drop-down, the step that refills the list.
  w.cmbMaterialName_DropDown();
  // With the item checked the filter is gone: shipped rows, the Null one and the ~ names are
  // listed, as many as the table holds.
  EXPECT_EQ(list->count(), rowCount());
  EXPECT_GE(list->findText("~aqueous medium"), 0);
  EXPECT_GE(list->findText("unsure"), 0);
  EXPECT_GE(list->findText("water"), 0);
}

TEST_F(MaterialEditor, SaveStoresOnlyTheChangedBoxesAndStampsOnlyWithAFlag) {
  addOwn("my oil", "Toluene");
  const QSqlRecord before = row("my oil");
  frmNewMaterial& w = open();
  pick(w, "my oil");
  // The type comes from the "Rank" copied with the Toluene row.
  EXPECT_EQ(w.ShownType, 5);
  // The box shows the value as a float with six significant digits, so 0.12345678 would read
  // 0.123457. Writing back an untouched box could therefore change the stored number.
  EXPECT_EQ(w.boxText("txtViscosity"), QString::number(before.value("Viscosity  Co").toFloat()));
  type(w, "txtViscosity", "0.7");
  type(w, "txtV1", 1, "");  // an emptied box stores Null
  w.cmdSave_Click();
  EXPECT_FALSE(ui::Forms::isLoaded<frmNewMaterial>());
  const QSqlRecord after = row("my oil");
  // The two blanks are part of the column name.
  EXPECT_DOUBLE_EQ(after.value("Viscosity  Co").toDouble(), 0.7);
  EXPECT_TRUE(after.value("Viscosity  C1").isNull());
  // RevDate is among the compared fields: neither edited box has a flag, so the row must keep its
  // old stamp.
  EXPECT_EQ(fieldsBut(after, {"Viscosity  Co", "Viscosity  C1"}),
            fieldsBut(before, {"Viscosity  Co", "Viscosity  C1"}));

  // A set flag stamps the row even without a change.
  {
    // Sets the flag behind the editor's back, so the save below has a flag but no edited box.
    db::Connection c(file());
    c.exec("UPDATE \"Materials\" SET \"ThermoExpansion Err\" = 1 WHERE \"Name\" = 'my oil'");
  }
  frmNewMaterial& again = open();
  pick(again, "my oil");
  EXPECT_EQ(again.ModifiedThExp, 1);
  EXPECT_EQ(again.ModifiedScattering, 0);
  again.cmdSave_Click();
  EXPECT_EQ(row("my oil").value("RevDate").toString(), db::DateText(kNow));

  // Typing into a guarded box sets its flag.
  addOwn("Amber", "Silica");
  frmNewMaterial& third = open();
  pick(third, "Amber");
  // addOwn cleared the flags, so the 1 expected below can come only from this input.
  type(third, "txtScatteringCoefficient", "1.5");
  third.cmdSave_Click();
  const QSqlRecord amber = row("Amber");
  EXPECT_EQ(amber.value("Attenuation Frequency Err").toInt(), 1);
  // The scattering coefficient is kept in the column "Cation Z", whose name does not suggest it.
  EXPECT_DOUBLE_EQ(amber.value("Cation Z").toDouble(), 1.5);
  EXPECT_EQ(amber.value("RevDate").toString(), db::DateText(kNow));
}

TEST_F(MaterialEditor, CancelCloseAndAnotherPickStoreNothing) {
  addOwn("my oil", "Toluene");
  addOwn("Amber", "Silica");
  const QSqlRecord oil = row("my oil"), amber = row("Amber");
  // Edits one box without a flag and one with, then leaves by the given route. Each route has to
  // end the window, or the next call would continue in it.
  const auto editAndEnd = [&](const std::function<void(frmNewMaterial&)>& end) {
    frmNewMaterial& w = open();
    pick(w, "my oil");
    type(w, "txtViscosity", "0.7");
    type(w, "txtThermalExpansion", "12");
    end(w);
  };
  editAndEnd([](frmNewMaterial& w) { w.ctl<QAbstractButton>("cmdCancel")->click(); });
  editAndEnd([](frmNewMaterial& w) { w.close(); });
  editAndEnd([](frmNewMaterial& w) {
    // Picking another name drops the edits; they must reach neither the row left nor the row now
    // shown.
    pick(w, "Amber");
    w.cmdCancel_Click();
  });
  // Cancel before any pick, and after a porosity calculation of a prototype.
  frmNewMaterial& w = open();
  w.cmbMaterialName_DropDown();
  w.cmdCancel_Click();
  // With no field excepted, the whole row is compared, flags and RevDate included.
  EXPECT_EQ(fieldsBut(row("my oil"), {}), fieldsBut(oil, {}));
  EXPECT_EQ(fieldsBut(row("Amber"), {}), fieldsBut(amber, {}));
  // Leaving with unsaved edits asks nothing.
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(MaterialEditor, SaveRefusesABadTypeAndATextThatIsNoNumber) {
  addOwn("my oil", "Toluene");
  const QSqlRecord before = row("my oil");
  frmNewMaterial& w = open();
  pick(w, "my oil");
  type(w, "txtMaterialTypeIndex", "9");
  w.cmdSave_Click();
  EXPECT_EQ(messages(), QStringList{"Material type must be integer from 1 to 7"});
  // The refusal also resets the box to 1, so the right type has to be typed again before the next
  // check can be reached.
  EXPECT_EQ(w.boxText("txtMaterialTypeIndex"), "1");
  ASSERT_TRUE(ui::Forms::isLoaded<frmNewMaterial>());
  type(w, "txtMaterialTypeIndex", "5");
  // The whole text must be a number; one that merely starts with 0.9 is refused.
  type(w, "txtDensity", "0.9 g");
  w.cmdSave_Click();
  // Messages add up over the test, so the second refusal is at index 1. value() gives an empty
  // text if it is missing, and the test fails instead of crashing.
  EXPECT_EQ(messages().value(1), "density in g/cm.cu: \"0.9 g\" is not a number");
  type(w, "txtDensity", "0.9");
  // A proper number, but above the upper limit of 5, so this reaches the range check.
  type(w, "txtHeatCapacity", "9");
  w.cmdSave_Click();
  EXPECT_EQ(messages().value(2), "heat capacity must in the range from 0.1 to 5");
  ASSERT_TRUE(ui::Forms::isLoaded<frmNewMaterial>());
  // After three refusals the row is untouched, including the density that was valid at the last
  // attempt.
  EXPECT_EQ(fieldsBut(row("my oil"), {}), fieldsBut(before, {}));
}

TEST_F(MaterialEditor, SaveAsFromAPrototypeStoresItsFieldsAndTheDefaults) {
  const QSqlRecord proto = row("~aqueous medium");
  const int count = rowCount();
  frmNewMaterial& w = open();
  w.ctl<QAbstractButton>("optMaterial", 3)->click();
  EXPECT_EQ(w.ShownType, 4);
  // Mode 0 derives the thermal expansion from densities at two temperatures; a porous particle
  // gets mode 3 in the next test.
  EXPECT_EQ(w.PycnometerMode, 0);
  EXPECT_EQ(w.ctl<QGroupBox>("frmPyncnometer")->title(), "Th.exp. from density at 2 T");
  EXPECT_FALSE(shown(w.ctl<QWidget>("frmModifyExistingMaterial")));
  // The button stays disabled until a name is typed. click() does nothing on a disabled button, so
  // the save below also proves that typing enabled it.
  EXPECT_FALSE(w.ctl<QWidget>("cmdSaveAs")->isEnabled());
  type(w, "txtNewMaterialName", "Brine");
  // Box 1 of this array goes to "Attenuation  A1", and typing in it sets "Attenuation Err" while
  // the expansion flag stays 0.
  type(w, "txtIntrinsicAttenuation", 1, "0.03");
  type(w, "txtComment", "sea water");
  w.ctl<QAbstractButton>("cmdSaveAs")->click();
  EXPECT_FALSE(ui::Forms::isLoaded<frmNewMaterial>());
  ASSERT_EQ(rowCount(), count + 1);
  const QSqlRecord r = row("Brine");
  EXPECT_EQ(r.value("Rank").toInt(), 4);
  EXPECT_EQ(r.value("Sub Name").toString(), "sea water");
  EXPECT_EQ(r.value("Origin").toString(), "Q0");
  EXPECT_EQ(r.value("RevDate").toString(), db::DateText(kNow));
  EXPECT_EQ(r.value("Standard").toInt(), 0);
  EXPECT_DOUBLE_EQ(r.value("Attenuation  A1").toDouble(), 0.03);
  EXPECT_EQ(r.value("Attenuation Err").toInt(), 1);
  EXPECT_EQ(r.value("ThermoExpansion Err").toInt(), 0);
  // These boxes were not touched, so the new row takes over the prototype's values.
  for (const char* f : {"Density  Co", "Density  C1", "Viscosity  Co", "S_Speed  C2", "Freezing Tr", "Boiling  Tr",
                        "Attenuation  Co", "Cation Z"})
    EXPECT_DOUBLE_EQ(r.value(f).toDouble(), proto.value(f).toDouble()) << f;
  // The table's defaults elsewhere.
  EXPECT_TRUE(r.value("Anion Z").isNull());
  EXPECT_DOUBLE_EQ(r.value("Density  Tr").toDouble(), 25);
  EXPECT_DOUBLE_EQ(r.value("Density  C3").toDouble(), 0);
  EXPECT_EQ(r.value("Density Formula").toInt(), 1);
  EXPECT_TRUE(r.value("Conductivity  Co").isNull());
  // The prototype is only a source; saving under a new name must not write to it.
  EXPECT_EQ(fieldsBut(row("~aqueous medium"), {}), fieldsBut(proto, {}));
}

TEST_F(MaterialEditor, APorousParticleGetsItsPorosityAndA1) {
  frmNewMaterial& w = open();
  w.optMaterial_Click(6);
  EXPECT_EQ(w.PycnometerMode, 3);
  // The expected porosity agrees with (2.6 - 1.8) / (2.6 - 1) = 0.8 / 1.6 = 0.50.
  type(w, "txtDensity", "2.6");
  type(w, "txtPyncnometer", 2, "1");
  type(w, "txtPyncnometer", 4, "1.8");
  w.ctl<QAbstractButton>("cmdPyncnometer")->click();
  EXPECT_EQ(w.boxText("txtFractalNumber"), "0.50");
  // A zero typed here is not what gets stored: the row of a porous particle is expected to hold 1.
  type(w, "txtIntrinsicAttenuation", 1, "0");
  type(w, "txtNewMaterialName", "pumice");
  w.cmdSaveAs_Click();
  const QSqlRecord r = row("pumice");
  // The porosity shown in txtFractalNumber is kept in the column "Anion Z".
  EXPECT_DOUBLE_EQ(r.value("Anion Z").toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(r.value("Attenuation  A1").toDouble(), 1);
  EXPECT_EQ(r.value("Rank").toInt(), 7);
}

TEST_F(MaterialEditor, TheCalculatorsExpansionCountsAsAnEditAndTheCaptionsHelp) {
  frmNewMaterial& w = open();
  w.optMaterial_Click(3);
  EXPECT_EQ(w.ModifiedThExp, 0);
  // Two temperatures and their densities: (0.9922 - 0.9982) / (40 - 20) = -0.0003, the slope
  // expected in txtV1(0). Divided by the density this is about 3.0 in units of 0.0001, the
  // expansion shown.
  for (const auto& [k, text] : {std::pair{0, "20"}, {1, "40"}, {2, "0.9982"}, {3, "0.9922"}})
    type(w, "txtPyncnometer", k, text);
  w.cmdPyncnometer_Click();
  EXPECT_EQ(w.boxText("txtPyncnometer(8)"), "3.0");
  EXPECT_EQ(w.boxText("txtThermalExpansion"), "3.0");
  EXPECT_EQ(w.boxText("txtV1(0)"), "-0.000300");
  // The calculator filled the box, not the operator, yet the flag is set just as for typed text.
  EXPECT_EQ(w.ModifiedThExp, 1);
  // The fractal-number caption helps by the type shown; a liquid has none.
  w.HelpCaption_Click("Label12");
  EXPECT_TRUE(op->asked().empty());
  w.optMaterial_Click(6);
  w.HelpCaption_Click("Label12");
  w.HelpCaption_Click("Label14");
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(messages().value(0).startsWith("Porosity must be between 0.01 and 0.9."));
  EXPECT_TRUE(messages().value(1).startsWith("Intrinsic attenuation can be measured"));
}

TEST_F(MaterialEditor, SaveAsRefusesATakenNameWithoutCaseAndAGuest) {
  const int count = rowCount();
  frmNewMaterial& w = open();
  w.optMaterial_Click(3);
  // The table holds this name in small letters, so only a comparison that ignores case finds it
  // taken.
  type(w, "txtNewMaterialName", "WATER");
  w.cmdSaveAs_Click();
  EXPECT_EQ(messages(), QStringList{"you must use unique material name, not existing in the Materials table"});
  ASSERT_TRUE(ui::Forms::isLoaded<frmNewMaterial>());
  EXPECT_EQ(w.boxText("txtNewMaterialName"), "WATER");
  EXPECT_TRUE(shown(w.ctl<QWidget>("Label7")));  // the type view stays
  EXPECT_EQ(rowCount(), count);

  // Without the User right the save is refused even though the name is free.
  gUserPriviledges = UserRight::Reader | UserRight::Guest;
  type(w, "txtNewMaterialName", "brine");
  w.cmdSaveAs_Click();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(messages().value(1).contains("define materials"));
  EXPECT_TRUE(ui::Forms::isLoaded<frmNewMaterial>());
  EXPECT_EQ(rowCount(), count);
  gUserPriviledges = UserRight::Expert;
  // The refused window kept its type and name, so the same entry is saved once the right is there.
  // Expert alone is enough.
  w.cmdSaveAs_Click();
  EXPECT_EQ(rowCount(), count + 1);
}

// Save As stores nothing that the analysis could not read back: a name, a type, and a number
// or nothing in every box; the message names the box as the operator reads it.
TEST_F(MaterialEditor, SaveAsNeedsANameATypeAndNumbers) {
  const int count = rowCount();
  frmNewMaterial& w = open();
  // A name but no type yet, so the missing type is the first thing reported.
  type(w, "txtNewMaterialName", "Brine");
  w.cmdSaveAs_Click();
  EXPECT_EQ(messages().value(0), "Choose the type of the new material (or a material to start from) first.");
  w.optMaterial_Click(3);
  // A line edit signals a change only when its text differs, so a name goes in first to make the
  // emptying an event.
  type(w, "txtNewMaterialName", "Brine");
  type(w, "txtNewMaterialName", "");
  w.cmdSaveAs_Click();
  EXPECT_EQ(messages().value(1), "Type the name of the new material first.");
  type(w, "txtNewMaterialName", "Brine");
  type(w, "txtDensity", "abc");
  // Calls the handler itself, so the check inside it is tested whatever the state of the button.
  w.cmdSaveAs_Click();
  EXPECT_EQ(messages().value(2), "density in g/cm.cu: \"abc\" is not a number");
  EXPECT_TRUE(ui::Forms::isLoaded<frmNewMaterial>());
  EXPECT_EQ(rowCount(), count);
  // Correcting the one refused box is enough; the rest of the entry is still there.
  type(w, "txtDensity", "1.02");
  w.cmdSaveAs_Click();
  EXPECT_EQ(rowCount(), count + 1);
  EXPECT_DOUBLE_EQ(row("Brine").value("Density  Co").toDouble(), 1.02);
}

TEST_F(MaterialEditor, TheViewMenuAndTheNameListsLostFocus) {
  addOwn("my oil", "Toluene");
  addOwn("Amber", "Silica");
  frmNewMaterial& w = open();
  // Widths are in twips, 15 to a pixel at 96 dpi, so the narrow window is 450 pixels wide.
  EXPECT_EQ(ui::twipsGeometry(&w).width(), 6750);
  w.menu("mnuViewTCorrections")->trigger();
  // The window grows by the temperature frame and a margin of 60 twips.
  EXPECT_EQ(ui::twipsGeometry(&w).width(), 6750 + kTemperatureFrameWidth + 60);
  pick(w, "my oil");
  w.menu("mnuAllProperties")->trigger();
  EXPECT_TRUE(shown(w.ctl<QWidget>("Label6")));
  EXPECT_EQ(w.ctl<QLabel>("Label12")->text(), "fractal number / porosity");
  // Emptying the list's text and leaving it picks the entry shown before the refill.
  w.cmbMaterialName_DropDown();
  w.ctl<QComboBox>("cmbMaterialName")->setEditText("");
  type(w, "txtViscosity", "0.7");
  // Leaving the empty list picks "my oil" again, which reloads the row: the typed 0.7 gives way to
  // the stored viscosity, and the view of all properties ends.
  w.cmbMaterialName_LostFocus();
  EXPECT_EQ(w.ctl<QComboBox>("cmbMaterialName")->currentText(), "my oil");
  EXPECT_EQ(w.boxText("txtViscosity"), QString::number(row("my oil").value("Viscosity  Co").toFloat()));
  EXPECT_FALSE(shown(w.ctl<QWidget>("Label6")));
}

TEST_F(MaterialEditor, ViewsKeepTheCaptionsTheLastViewSetAndRanksOutOfRange) {
  gModelCode = "R00";  // no acoustic flag: a liquid's view leaves the attenuation heading alone
  addOwn("odd", "water");
  addOwn("untyped", "water");
  {
    db::Connection c(file());
    // Types run from 1 to 7, so 8 and 0 lie just outside at either end.
    c.exec("UPDATE \"Materials\" SET \"Rank\" = 8 WHERE \"Name\" = 'odd'");
    c.exec("UPDATE \"Materials\" SET \"Rank\" = 0 WHERE \"Name\" = 'untyped'");
  }
  addOwn("my oil", "Toluene");
  frmNewMaterial& w = open();
  const auto label14 = [&w] { return w.ctl<QLabel>("Label14", 0)->text(); };
  w.optMaterial_Click(0);
  // Sets the type and redraws without a click, so the caption left by one view can be followed
  // into the next.
  w.ShownType = 7;
  w.visibility_change();
  EXPECT_EQ(label14(), "SEI=A0+A1*d+A2*d*d;  d:pore diameter in nm");
  w.ShownType = 4;
  w.visibility_change();
  // The liquid's view hides this label without rewriting it, so the pore text of type 7 is still
  // in it.
  EXPECT_EQ(label14(), "SEI=A0+A1*d+A2*d*d;  d:pore diameter in nm");
  EXPECT_FALSE(shown(w.ctl<QWidget>("Label14", 0)));
  w.mnuAllProperties_Click();
  EXPECT_EQ(label14(), "Intrinsic attenuation of liquid");
  EXPECT_EQ(w.ctl<QLabel>("Label12")->text(), "fractal number / porosity");
  EXPECT_TRUE(shown(w.ctl<QWidget>("txtIntrinsicAttenuation", 3)));
  ui::Forms::unloadAll();

  frmNewMaterial& m = open();
  pick(m, "untyped");
  EXPECT_EQ(m.ShownType, 0);
  EXPECT_TRUE(shown(m.ctl<QWidget>("txtFractalNumber")));
  EXPECT_FALSE(shown(m.ctl<QWidget>("Label1")));
  // Shows the view of type 5 first: type 8 has no view of its own, so what stays visible is
  // whatever was shown before it.
  pick(m, "my oil");
  pick(m, "odd");
  EXPECT_EQ(m.ShownType, 8);
  EXPECT_TRUE(shown(m.ctl<QWidget>("txtViscosity")));  // the emulsion medium's view stays
  EXPECT_FALSE(shown(m.ctl<QWidget>("txtFractalNumber")));
}

TEST_F(MaterialEditor, ALoadWithoutMaterialsIsReported) {
  { db::Connection(file()).exec("DELETE FROM \"Materials\""); }
  // Announced before opening, because the report is made while the window loads.
  expectReports(1);
  frmNewMaterial& w = open();
  // An empty table is reported but does not keep the window from opening.
  EXPECT_TRUE(w.isLoaded());
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].objectName, "frmNewMaterial");
}

TEST_F(MaterialEditor, EveryValueStandsWholeInTheFilledWindow) {
  addOwn("my oil", "Toluene");
  frmNewMaterial& w = open();
  layoutcheck::shoot(w, "frmNewMaterial-open");
  // The faults are joined into one text, so a failure prints the whole list instead of a count.
  EXPECT_EQ(layoutcheck::faults(w).join("\n").toStdString(), "");
  w.menu("mnuViewTCorrections")->trigger();
  pick(w, "my oil");
  layoutcheck::shoot(w, "frmNewMaterial-modify");
  EXPECT_EQ(layoutcheck::faults(w).join("\n").toStdString(), "");
  // The coefficients and their reference temperatures stand whole inside their frame, and
  // "Calculate" inside the pycnometer's.
  const QWidget* tc = w.ctl<QWidget>("frmTemperatureCorrection");
  // The frame is tested against the client area first; the boxes below are then tested against the
  // frame.
  EXPECT_TRUE(w.client()->rect().contains(tc->geometry()));
  for (int k = 0; k <= 8; ++k)
    EXPECT_TRUE(tc->contentsRect().contains(w.ctl<QWidget>("txtReferenceTemperature", k)->geometry())) << k;
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(tc->contentsRect().contains(w.ctl<QWidget>("txtV2", k)->geometry())) << k;
  EXPECT_TRUE(w.ctl<QWidget>("frmPyncnometer")->contentsRect().contains(w.ctl<QWidget>("cmdPyncnometer")->geometry()));
  w.mnuAllProperties_Click();
  EXPECT_EQ(layoutcheck::faults(w).join("\n").toStdString(), "");
  w.cmdCancel_Click();
  // These are button indexes, so the views are prototypes 3, 5 and 7; the picture's name adds the
  // 1.
  for (int type : {2, 4, 6}) {
    frmNewMaterial& c = open();
    c.menu("mnuViewTCorrections")->trigger();
    c.optMaterial_Click(type);
    layoutcheck::shoot(c, QString("frmNewMaterial-prototype-%1").arg(type + 1));
    EXPECT_EQ(layoutcheck::faults(c).join("\n").toStdString(), "") << type;
    // Ends the window, so the next type starts from a fresh one.
    c.cmdExit_Click();
  }
}

// Every view the editor offers, narrow and with the temperature corrections, read whole: each
// type's prototype, a name picked, all properties, and the window opened again after each.
TEST_F(MaterialEditor, EveryViewStandsWholeNarrowAndWideAndOpenedAgain) {
  addOwn("my oil", "Toluene");
  const struct {
    const char* what;
    std::function<void(frmNewMaterial&)> show;
  } views[] = {
      {"a name picked", [](frmNewMaterial& w) { pick(w, "my oil"); }},
      {"all properties", [](frmNewMaterial& w) { w.mnuAllProperties_Click(); }},
      {"prototype 1", [](frmNewMaterial& w) { w.optMaterial_Click(0); }},
      {"prototype 2", [](frmNewMaterial& w) { w.optMaterial_Click(1); }},
      {"prototype 3", [](frmNewMaterial& w) { w.optMaterial_Click(2); }},
      {"prototype 4", [](frmNewMaterial& w) { w.optMaterial_Click(3); }},
      {"prototype 5", [](frmNewMaterial& w) { w.optMaterial_Click(4); }},
      {"prototype 6", [](frmNewMaterial& w) { w.optMaterial_Click(5); }},
      {"prototype 7", [](frmNewMaterial& w) { w.optMaterial_Click(6); }},
  };
  // Nine views in two widths make 18 passes, and each opens the window twice: once to show the
  // view, once to see what it left behind.
  for (const bool wide : {false, true})
    for (const auto& v : views) {
      // Names the view and the width in a failure, which the loop alone would not tell.
      SCOPED_TRACE(QString("%1%2").arg(v.what, wide ? ", temperature corrections" : "").toStdString());
      frmNewMaterial& w = open();
      if (wide) w.menu("mnuViewTCorrections")->trigger();
      v.show(w);
      EXPECT_EQ(layoutcheck::faults(w).join("\n").toStdString(), "");
      w.cmdExit_Click();
      // Lets events still queued from the closing run before the window is opened again.
      clk::DoEvents();
      frmNewMaterial& again = open();
      // A new opening starts narrow, so the wide pass has to switch the corrections on again.
      if (wide) again.menu("mnuViewTCorrections")->trigger();
      EXPECT_EQ(layoutcheck::faults(again).join("\n").toStdString(), "") << "opened again";
      // Whatever view came before, a new opening must offer the frame for a new material again.
      EXPECT_FALSE(again.ctl<QWidget>("frmCreateNewMaterial")->isHidden()) << "opened again";
      again.cmdCancel_Click();
      clk::DoEvents();
    }
}

}  // namespace

namespace {

// What the operator sees of the editor: each named control's visibility, place and caption.
QStringList Face(frmNewMaterial& w) {
  QStringList out;
  for (QWidget* c : w.client()->findChildren<QWidget*>()) {
    // Skips unnamed widgets and the ones Qt makes inside its own controls, which are not part of
    // the form's design.
    if (c->objectName().isEmpty() || c->objectName().startsWith("qt_")) continue;
    const QRect g = c->geometry();
    QString text;
    // Captions are taken from labels and buttons only; the text in edit boxes is not part of the
    // result.
    if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
    out << QString("%1 %2 %3,%4 %5x%6 %7")
               .arg(c->objectName())
               .arg(c->isHidden() ? "hidden" : "shown")
               .arg(g.x())
               .arg(g.y())
               .arg(g.width())
               .arg(g.height())
               .arg(text);
  }
  // Sorted, so that two windows compare equal whatever order their children are found in.
  out.sort();
  return out;
}

}  // namespace

// However the last opening ended (a name modified, a prototype shown, the wide view), the next
// opens as the first did.
TEST_F(MaterialEditor, ReopenedItShowsWhatTheFirstOpeningShowed) {
  // Added before the first opening, so that all the openings compared see the same table.
  addOwn("my oil", "Toluene");
  const QStringList first = Face(open());
  // Returns the window just opened, which is still loaded.
  ui::Forms::get<frmNewMaterial>().cmdCancel_Click();
  clk::DoEvents();
  const struct {
    const char* what;
    std::function<void(frmNewMaterial&)> use;
  } endings[] = {
      {"a name picked, then Cancel", [](frmNewMaterial& w) { pick(w, "my oil"); w.cmdCancel_Click(); }},
      {"a prototype, then Exit", [](frmNewMaterial& w) { w.optMaterial_Click(3); w.cmdExit_Click(); }},
      {"all properties and the wide view, then closed",
       [](frmNewMaterial& w) {
         w.menu("mnuViewTCorrections")->trigger();
         w.mnuAllProperties_Click();
         w.close();
       }},
  };
  for (const auto& e : endings) {
    SCOPED_TRACE(e.what);
    // Each of these endings closes the window itself; if one did not, the next open() would return
    // the used window, not a new one.
    e.use(open());
    clk::DoEvents();
    frmNewMaterial& again = open();
    // Compared as one text, so a failure shows which control moved, changed its caption or changed
    // its visibility.
    EXPECT_EQ(Face(again).join("\n").toStdString(), first.join("\n").toStdString());
    EXPECT_EQ(layoutcheck::faults(again).join("\n").toStdString(), "");
    again.cmdCancel_Click();
    clk::DoEvents();
  }
}
