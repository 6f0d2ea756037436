/*
 * Presses cmbSaveIntrinsicAttenuation_Click with the kinds 0, 2, 3 and 4 and checks which material
 * row is written, which box is shown and what stays untouched. A test seeds rows on a host, lets
 * Analysed put in the state a fit leaves, presses the button through an AnalysisEngine, then reads
 * rows back with stored and boxes with op->asked(). RevDate is the mark of a save: it is seeded
 * null, so a value there means the row was written. Boxes pile up in op, so the loops clear it
 * before each press.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"
#include "analysis/zeta/MaterialSaves.h"
#include "db/Database.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"

namespace {

using analysis_test::Material;
using analysis_test::Record;

// A materials table that refuses every write, as a read-only database does.
class ReadOnlyHost : public analysis::NullAnalysisHost {
 public:
  // SetUp can still seed this host, because addMaterial does not pass through this override. The
  // error text matters: the read-only test looks for "readonly" in the box shown to the operator.
  void writeMaterial(const QString&, const QVariantMap&) override {
    rt::Raise(rt::ErrDatabase, "attempt to write a readonly database");
  }
};

// Order is the rule here: entry j - 1 is the field for intrinsic_fit_coef[j], so entry 0 takes
// coefficient 1 and entry 4 coefficient 5. The double blanks are part of the field names.
const char* const kAttenuationFields[] = {"Attenuation  Ao", "Attenuation  A1", "Attenuation  A2", "Attenuation  A3",
                                          "Attenuation  Co", "Attenuation  C1", "Attenuation  C2"};

class MaterialSaves : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    for (analysis::NullAnalysisHost* h : std::initializer_list<analysis::NullAnalysisHost*>{&host, &readOnly}) {
      for (bool standard : {false, true}) {
        const QString suffix = standard ? " std" : "";
        const QVariantMap marks{{"Standard", standard}, {"RevDate", QVariant()}};
        h->addMaterial(Material("oil" + suffix, 5, 1400, 0.9, marks));
        h->addMaterial(Material("latex" + suffix, 3, 2300, 1.05, marks));
      }
    }
  }

  // The state a rheology fit of `liquid` left, on a record of `dispersed`.
  void Analysed(analysis::NullAnalysisHost& h, const QString& liquid, const QVariant& dispersed) {
    h.setRecords({Record({{"Dispersed Phase", dispersed}, {"Medium", liquid}, {"Weight_Fraction", 0.0}})});
    analysis::AnalysisState& s = h.state();
    s.liquid_row = h.material(liquid);
    s.material_row = s.liquid_row;
    // Slot 0 has no field of its own. The other values all differ, so a coefficient written to a
    // wrong field shows up: 0.4 in slot 4 must land in A3, 0.05 in slot 5 in Co.
    s.intrinsic_fit_coef = {0, 0.1, 0.2, 0.3, 0.4, 0.05, 0.6, 0.7};
    s.measured_sound_speed = 1432.5;
    s.viscosity_estimate = 1.234567;
    h.panel().setText("txtScatterAdjust", "1.3");
    h.panel().setText("lblThExp", "7.000");
  }

  QVariant stored(analysis::NullAnalysisHost& h, const QString& row, const QString& field) {
    return h.material(row)->value(field);
  }

  analysis::NullAnalysisHost host;
  ReadOnlyHost readOnly;
};

// Rules the cases pin down: the liquid's standard mark refuses kinds 0 and 4, the dispersed
// phase's mark refuses kind 3, and kind 2 writes even a standard row. A dispersed phase that is
// null (kind 2) or not in the table (kind 3) gives kNoRecords.
TEST_F(MaterialSaves, EachKindWritesItsFieldsOrIsRefused) {
  const QString revDate = db::DateText(clk::Now());
  const struct {
    int kind;
    QString liquid;  // the liquid of the last fit
    QVariant dispersed;
    QString message;  // the last box shown; empty: none
    QString row;      // the row written; empty: none
    std::vector<std::pair<QString, QVariant>> fields;
  } cases[] = {
      {0, "oil", "latex", saves::kSaveMessage, "oil",
       {{"Attenuation  Ao", 0.1}, {"Attenuation  A3", 0.4}, {"Attenuation  Co", 0.05}, {"Attenuation  C2", 0.7},
        {"S_Speed  Co", 1432.5}, {"Attenuation Err", 1}}},
      {0, "oil std", "latex", saves::kStandardRefusal, "", {}},
      {2, "oil std", "latex", "", "latex", {{"Cation Z", 1.3}, {"Attenuation Frequency Err", 1}}},
      {2, "oil", "latex std", "", "latex std", {{"Cation Z", 1.3}, {"Attenuation Frequency Err", 1}}},
      {3, "oil std", "latex", "", "latex", {{"ThermoExpansion  Co", 7.0}, {"ThermoExpansion Err", 1}}},
      {3, "oil", "latex std", saves::kStandardRefusal, "", {}},
      {4, "oil", "latex", "", "", {}},
      {4, "oil std", "latex", saves::kStandardRefusal, "", {}},
      {2, "oil", QVariant(), saves::kNoRecords, "", {}},
      {3, "oil", "unobtainium", saves::kNoRecords, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("kind %1 on %2 / %3").arg(c.kind).arg(c.liquid, c.dispersed.toString()).toStdString());
    // A new host per case keeps the rows written by one case out of the checks of the next.
    analysis::NullAnalysisHost h;
    for (bool standard : {false, true})
      for (const char* name : {"oil", "latex"})
        h.addMaterial(Material(QString(name) + (standard ? " std" : ""), 5, 1400, 0.9,
                               {{"Standard", standard}, {"RevDate", QVariant()}}));
    Analysed(h, c.liquid, c.dispersed);
    // The dispersed phase analysed last was a standard one: it no longer decides.
    h.state().particle_standard = 1;
    op->clear();
    analysis::AnalysisEngine(h).cmbSaveIntrinsicAttenuation_Click(c.kind);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(op->asked().empty());
    } else {
      ASSERT_FALSE(op->asked().empty());
      EXPECT_EQ(op->asked().back().text, c.message);
    }
    for (const char* row : {"oil", "oil std", "latex", "latex std"}) {
      const bool written = c.row == row;
      EXPECT_EQ(stored(h, row, "RevDate").toString(), written ? revDate : QString()) << row;
      for (const auto& [field, value] : c.fields)
        if (written) EXPECT_EQ(stored(h, row, field).toDouble(), value.toDouble()) << field.toStdString();
    }
    // Kind 4 writes no row; it shows viscosity_estimate with four decimals, 1.234567 as 1.2346.
    if (c.kind == 4 && c.message.isEmpty()) EXPECT_EQ(h.panel().text("lblGprime", 1), "1.2346");
  }
}

// Counts the boxes already shown when a row is written.
class WatchedHost : public analysis::NullAnalysisHost {
 public:
  // Must be set before the first write, since calling an empty std::function throws.
  std::function<void()> onWrite;
  void writeMaterial(const QString& name, const QVariantMap& fields) override {
    onWrite();
    NullAnalysisHost::writeMaterial(name, fields);
  }
};

TEST_F(MaterialSaves, TheLongMessageComesBeforeTheLiquidIsWritten) {
  WatchedHost watched;
  watched.addMaterial(Material("oil", 5, 1400, 0.9, {{"RevDate", QVariant()}}));
  Analysed(watched, "oil", "latex");
  // 99 cannot be mistaken for the expected 1, so the test also fails if no write happens.
  size_t shownBefore = 99;
  watched.onWrite = [&] { shownBefore = op->asked().size(); };
  analysis::AnalysisEngine(watched).cmbSaveIntrinsicAttenuation_Click(0);
  EXPECT_EQ(shownBefore, 1u);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, saves::kSaveMessage);
  for (int j = 1; j <= 7; ++j)
    EXPECT_DOUBLE_EQ(stored(watched, "oil", kAttenuationFields[j - 1]).toDouble(),
                     watched.state().intrinsic_fit_coef[size_t(j)]);
}

// Kind 2 replaces material_row with the latex row. Kind 0 must therefore work from liquid_row, or
// 1432.5 would overwrite the 2300 latex was seeded with.
TEST_F(MaterialSaves, ASaveUnderLargeParticlesLeavesTheLiquidToItsOwnSave) {
  Analysed(host, "oil", "latex");
  analysis::AnalysisEngine engine(host);
  engine.cmbSaveIntrinsicAttenuation_Click(2);
  ASSERT_TRUE(host.state().material_row.has_value());
  EXPECT_EQ(host.state().material_row->value("Name").toString(), "latex");
  engine.cmbSaveIntrinsicAttenuation_Click(0);
  EXPECT_DOUBLE_EQ(stored(host, "oil", "S_Speed  Co").toDouble(), 1432.5);
  EXPECT_DOUBLE_EQ(stored(host, "latex", "S_Speed  Co").toDouble(), 2300);
}

TEST_F(MaterialSaves, AReadOnlyTableWritesNothingAndTellsTheOperator) {
  // Kind 4 is left out because it writes no row. For kind 0 the long message comes first, so the
  // checks look at the last box.
  for (int kind : {0, 2, 3}) {
    Analysed(readOnly, "oil", "latex");
    op->clear();
    analysis::AnalysisEngine(readOnly).cmbSaveIntrinsicAttenuation_Click(kind);
    ASSERT_FALSE(op->asked().empty()) << kind;
    EXPECT_TRUE(op->asked().back().text.contains("was not saved")) << kind;
    EXPECT_TRUE(op->asked().back().text.contains("readonly")) << kind;
    for (const char* row : {"oil", "latex"}) EXPECT_FALSE(stored(readOnly, row, "RevDate").isValid()) << row;
  }
}

TEST_F(MaterialSaves, TheLiquidsStandardMarkIsReadWhenTheButtonIsPressed) {
  analysis::NullAnalysisHost h;
  h.addMaterial(Material("oil", 5, 1400, 0.9, {{"Standard", false}, {"RevDate", QVariant()}}));
  Analysed(h, "oil", "latex");
  // liquid_row was taken before this change, with Standard false, so a refusal proves that the
  // mark is read from the table at the press.
  h.writeMaterial("oil", {{"Standard", true}});  // marked standard in the editor after the fit
  analysis::AnalysisEngine(h).cmbSaveIntrinsicAttenuation_Click(0);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, saves::kStandardRefusal);
  EXPECT_FALSE(stored(h, "oil", "RevDate").isValid());
}

TEST_F(MaterialSaves, WithoutAnAnalysedLiquidNothingIsSaved) {
  // Analysed is not called, so liquid_row is empty although a record is loaded.
  host.setRecords({Record()});
  analysis::AnalysisEngine(host).cmbSaveIntrinsicAttenuation_Click(0);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("Analyse a record of the liquid first"));
  for (const char* row : {"oil", "latex"}) EXPECT_FALSE(stored(host, row, "RevDate").isValid());
}

}  // namespace
