// The Analysis window on a record of a liquid without particles: the rheology fit shown and
// stored, and the buttons that save the fitted intrinsic attenuation into the materials table.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

#include "analysis/AnalysisRecords.h"
#include "analysis/AnalysisState.h"
#include "analysis/deconvolution.h"
#include "analysis/zeta/MaterialSaves.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "db/DatabaseTestSupport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "support/Fixture.h"

namespace {

// Builds a database holding one liquid and one synthetic measurement of it, so that the fit's
// results are known in advance. The window is opened by each test, after the path and the option
// have been set.
class RheologyWindow : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    c = NewSchemaDatabase(gDatabasePath);
    DefaultAnalysisString = kBuiltInAnalysisString;
    MyAnalysisString = DefaultAnalysisString;
    gComponentStatus[size_t(ComponentIndex::RheologyOption)] = 1;
    // The stored sound speed of 14 is far from the measured 1500, so a save shows clearly. The
    // apostrophe means that the name has to be passed to a statement as a parameter or escaped.
    db::InsertRow(*c, "Materials", {"Name", "Rank", "Standard", "Density  Co", "Viscosity  Co", "S_Speed  Co"},
                  {"Jones' oil", 5, 0, 1.0, 1.0, 14.0});
    // A Newtonian liquid of 3 cP from 3 to 100 MHz.
    const QDateTime when(QDate(2001, 5, 3), QTime(10, 0, 0));
    QVariantMap fields{{"Weight_Fraction", 0.0}, {"F_low", 3.0}, {"F_high", 100.0}, {"N_exp", 12},
                       {"V1", 1500.0},           {"Temp", 25.0},
                       {"AnalysisProtocol", QString(kBuiltInAnalysisString).replace(",3,99.5,", ",1,100,")}};
    const double step = (std::log(100.0) - std::log(3.0)) / 11;
    for (int i = 0; i < 12; ++i) {
      // The frequency is rounded to one decimal before the attenuation is computed from it, so
      // both belong to the same point: the second is 3 × 1.3755 = 4.126, taken as 4.1.
      const double f = rt::Val(rt::Format(std::exp(std::log(3.0) + step * i), "##0.0"));
      const double omega = 2 * 3.14159265358979 * f * 1e6;
      // The classical loss of a viscous liquid, omega² times viscosity over 2 rho c³, in SI units.
      // The factor 8.686 turns nepers into decibels, 100 turns per metre into per centimetre, and
      // the division by f gives the value per MHz.
      fields[QStringLiteral("A%1").arg(i + 1)] = omega * omega * 3e-3 / (2 * 1000 * 1500.0 * 1500 * 1500) * 8.686 / 100 / f;
    }
    analysis_test::InsertMeasurement(*c, when, {{"Chemical name", "S0"}, {"Medium", "Jones' oil"}}, fields);
  }
  void TearDown() override {
    // The windows are closed before the connections are dropped, so that none is still open on a
    // database that has gone.
    ui::Forms::unloadAll();
    db::DropKeptConnection();
    c.reset();
    AppTest::TearDown();
  }
  QVariant material(const QString& field) {
    return c->scalar("SELECT " + db::Quote(field) + " FROM \"Materials\" WHERE \"Name\" = ?", {"Jones' oil"});
  }
  std::unique_ptr<db::Connection> c;
};

TEST_F(RheologyWindow, TheFitIsShownStoredAndItsAttenuationSavedIntoTheLiquidsRow) {
  deconvolution& w = ui::Forms::get<deconvolution>();
  EXPECT_EQ(w.ctl<QGroupBox>("frmRheology")->title(), "Longitudinal rheology. Newtonian fluid");
  // The modulus is density times speed squared, 1000 × 1500² = 2.25e9 Pa, shown and stored in
  // units of 1e9.
  EXPECT_EQ(w.ctl<QLabel>("lblGprime", 0)->text(), "2.2500");
  EXPECT_EQ(w.ctl<QLabel>("lblGprime", 7)->text(), "100.0");
  EXPECT_NEAR(rt::Val(w.ctl<QLabel>("lblGprime", 5)->text()), 3, 0.01);
  EXPECT_DOUBLE_EQ(
      c->scalar("SELECT \"V11\" FROM \"Measurements\"").toDouble(), 2.25);

  const QString revDate = db::DateText(clk::Now());
  w.ctl<QPushButton>("cmbSaveIntrinsicAttenuation", 0)->click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, saves::kSaveMessage);
  // The liquid's row takes over the measured speed in place of its 14.
  EXPECT_DOUBLE_EQ(material("S_Speed  Co").toDouble(), 1500);
  EXPECT_DOUBLE_EQ(material("Attenuation  A1").toDouble(), 0.01);
  EXPECT_DOUBLE_EQ(material("Attenuation Err").toDouble(), 1);
  EXPECT_EQ(material("RevDate").toString(), revDate);

  w.ctl<QPushButton>("cmbSaveIntrinsicAttenuation", 4)->click();
  EXPECT_EQ(w.ctl<QLabel>("lblGprime", 1)->text(), rt::Format(w.state().viscosity_estimate, "0.0000"));
}

TEST_F(RheologyWindow, AReadOnlyDatabaseKeepsTheRowAndTheWindowUsable) {
  deconvolution& w = ui::Forms::get<deconvolution>();
  // The setting holds for one SQLite connection, so it is made on the shared one, not on c. Reads
  // go on working while writes fail, which brings a second message after the usual one.
  db::KeptConnection(gDatabasePath).exec("PRAGMA query_only = ON");
  w.ctl<QPushButton>("cmbSaveIntrinsicAttenuation", 0)->click();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, saves::kSaveMessage);
  EXPECT_TRUE(op->asked()[1].text.startsWith("The intrinsic attenuation was not saved")) << op->asked()[1].text.toStdString();
  db::KeptConnection(gDatabasePath).exec("PRAGMA query_only = OFF");
  EXPECT_DOUBLE_EQ(material("S_Speed  Co").toDouble(), 14);
  // A date without the new values would mean that part of the save had gone through.
  EXPECT_TRUE(material("RevDate").isNull());
  // The next save goes through.
  w.ctl<QPushButton>("cmbSaveIntrinsicAttenuation", 0)->click();
  EXPECT_DOUBLE_EQ(material("S_Speed  Co").toDouble(), 1500);
}

}  // namespace
