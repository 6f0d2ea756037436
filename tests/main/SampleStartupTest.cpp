/*
 * Starts the main window with prepared settings and files and checks which sample it comes up
 * with. The start options decide the path: without the preset bit the sample is water alone, with
 * it the sample is read from Sample.txt. Options, database rows and files therefore have to be in
 * place before startMain(). The failure cases follow an unusable or missing file through to the
 * operator's message, the error reports and the start log.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "analysis/AnalysisState.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "db/DatabaseTestSupport.h"
#include "main/StartLog.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "state/run/ProtocolStrings.h"
#include "support/MainWindowFixture.h"
#include "sample/SampleFrameLayout.h"

namespace {

constexpr int32_t kDemoStart = 576;  // log in automatically, demo mode

// Adds to the main-window fixture what a start-up test prepares beforehand and reads afterwards.
class SampleStartupTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // Removed before the base class cleans up, so status texts written during that clean-up no
    // longer reach a test's observer.
    SetMainStatusObserver(nullptr);
    MainWindowTest::TearDown();
  }
  // Has an effect on a start that follows it; call it before startMain().
  void startOptions(int32_t mask) {
    settings::SaveSetting("Ostrel_meas", "Configuration", "Options Startup", QString::number(mask));
  }
  QString text(frmExpProt& w, const char* list) { return w.ctl<QComboBox>(list)->currentText(); }
  QString startLog() { return QString::fromLatin1(readProgramFile("zqStart.log")); }
};

TEST_F(SampleStartupTest, WithoutThePresetTheSampleIsWaterAlone) {
  startOptions(kDemoStart);
  frmExpProt& w = startMain();
  EXPECT_EQ(text(w, "PH_M_C"), "Liquid");
  EXPECT_EQ(text(w, "Medium"), "water");
  EXPECT_EQ(text(w, "PH_2_C"), "Solid");
  // The entry for no phase is " none" with a leading blank, and the comparison is exact.
  EXPECT_EQ(text(w, "phase_2"), " none");
  // An empty second phase must remain selectable, so its list stays enabled.
  EXPECT_TRUE(w.ctl<QWidget>("phase_2")->isEnabledTo(w.ctl<QWidget>("phase_2")->parentWidget()));
  EXPECT_EQ(text(w, "PH_3_C"), "Solid");
  EXPECT_EQ(text(w, "phase_3"), " none");
  EXPECT_TRUE(w.ctl<QWidget>("txtWeightFractionTotal")->isHidden()) << "the extra phase's rows are hidden";
  // 15 twips are one pixel at 96 dots per inch, which allows for rounding between the two units.
  EXPECT_NEAR(ui::twipsGeometry(&w).height(), sample::layout::kWindowHeight, 15);
  EXPECT_EQ(w.ctl<QComboBox>("CmbProtoName", 4)->count(), 1);
  EXPECT_EQ(w.ctl<QComboBox>("CmbProtoName", 4)->currentText(), "None,,,1,,,,,,,, , ,,,,,,,,,");
  EXPECT_FALSE(w.ctl<QLabel>("Sound_M")->text().isEmpty());
  // The given sound speed starts as the medium's computed value; the check above keeps two empty
  // texts from passing as equal.
  EXPECT_EQ(w.ctl<QLineEdit>("txtGivenSoundSpeed")->text(), w.ctl<QLabel>("Sound_M")->text());
  EXPECT_TRUE(w.menu("mnuVOnline")->isVisible());
  EXPECT_FALSE(w.menu("mnuTContent")->isChecked());
  // The experiment defaults of the availability stage.
  EXPECT_TRUE(w.ctl<QRadioButton>("OptProtocol", 0)->isChecked());
  EXPECT_TRUE(w.ctl<QCheckBox>("chkProtocolDone")->isChecked());
  // The field count together with the first and last fields catches a shifted or lost comma, which
  // would move the fields after it.
  EXPECT_EQ(DefaultAnalysisString.split(',').size(), 45);
  EXPECT_TRUE(DefaultAnalysisString.startsWith(" , ,False,1,3,5,10,50,"));
  EXPECT_TRUE(DefaultAnalysisString.endsWith(",True,True,False,False,False,False,False,0,3"));
  // The working string starts out equal to the default one.
  EXPECT_EQ(MyAnalysisString, DefaultAnalysisString);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(SampleStartupTest, AMediumListWithoutWaterEndsOnItsLastEntry) {
  startOptions(kDemoStart);
  {
    // The block closes the connection before the start-up opens the same database.
    auto c = NewSchemaDatabase(dataFolder() + "ZQ_aco.mdb");
    // Inserted out of order and in mixed case. Ignoring case they sort as Ethanol, oil, Water; by
    // character code "oil" would come last.
    for (const char* name : {"Water", "Ethanol", "oil"})
      db::InsertRow(*c, "Materials",
                    {"Name", "Freezing Tr", "Boiling  Tr", "Rank", "Density Formula", "Density  Co", "Density  C1",
                     "Density  C2", "Density  C3", "Density  Tr", "S_Speed Formula", "S_Speed  Co", "S_Speed  C1",
                     "S_Speed  C2", "S_Speed  C3", "S_Speed  Tr", "Diel_Per  Co", "Attenuation Err", "Anion Z",
                     "Attenuation  Ao", "Attenuation  A1", "Attenuation  A2"},
                    {name, 0, 100, 4, 1, 1.0, 0, 0, 0, 25, 1, 1500.0, 0, 0, 0, 25, 80, 1, 0, 0, 0, 0});
  }
  frmExpProt& w = startMain();
  // Three entries: the start-up does not add a "water" of its own when the exact name is absent.
  EXPECT_EQ(w.ctl<QComboBox>("Medium")->count(), 3);
  EXPECT_EQ(text(w, "Medium"), "Water") << "\"Water\" is not \"water\"; it sorts last";
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(SampleStartupTest, ThePresetLoadsTheSampleKeptAtTheLastShutdown) {
  startOptions(kDemoStart | OptionBits::Startup::PresetSample);
  // The first record names the medium and the phases. In the third, the quotes keep "time,1,16,3,"
  // together as the fifth value, which becomes ProtocolStrings(4).
  writeProgramFile("Sample.txt",
                   "\"water\",\"Solid\",\"Silica\",\"Solid\",\"Alumina\",\"10\",\"5\"\r\n"
                   "\"0\",\"0\",\"0\",0\r\n"
                   "0,0,0,0,\"time,1,16,3,\",1,0\r\n");
  frmExpProt& w = startMain();
  EXPECT_EQ(text(w, "Medium"), "water");
  EXPECT_EQ(text(w, "phase_2"), "Silica");
  EXPECT_EQ(text(w, "phase_3"), "Alumina");
  // A named third phase brings out the rows that stay hidden for " none", and the window grows to
  // match.
  EXPECT_FALSE(w.ctl<QWidget>("txtWeightFractionTotal")->isHidden()) << "the extra phase's rows are shown";
  EXPECT_NEAR(ui::twipsGeometry(&w).height(), sample::layout::kExtraPhaseWindowHeight, 15);
  EXPECT_EQ(ProtocolStrings(4), "time,1,16,3,");
  EXPECT_EQ(w.ctl<QComboBox>("CmbProtoName", 4)->currentText(), "time,1,16,3,");
  // The preset opens the content wizard; the end of the start-up closes it again.
  EXPECT_FALSE(w.menu("mnuTContent")->isChecked());
  EXPECT_EQ(reports().size(), 0u);
}

TEST_F(SampleStartupTest, ADamagedPresetIsKeptAsideAndTheStartUpSampleIsUsed) {
  startOptions(kDemoStart | OptionBits::Startup::PresetSample);
  // Fixes the day that goes into the name of the kept file. The pattern below also accepts the
  // following day and any six-digit time.
  clk::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 30)));
  // Differs from a good file in one value: the first record has seven items, so the 7 at the end
  // of the second record is item 11.
  const QByteArray damaged =
      "\"water\",\"Solid\",\"Silica\",\"Solid\",\"Alumina\",\"10\",\"5\"\r\n"
      "\"0\",\"0\",\"0\",7\r\n"
      "0,0,0,0,\"time,1,16,3,\",1,0\r\n";
  writeProgramFile("Sample.txt", damaged);
  frmExpProt& w = startMain();
  EXPECT_EQ(text(w, "Medium"), "water");
  EXPECT_EQ(text(w, "phase_2"), " none") << "nothing of the file was applied";
  EXPECT_EQ(text(w, "phase_3"), " none");
  EXPECT_FALSE(w.menu("mnuTContent")->isChecked());
  // The file leaves its old name, so the next start does not meet the same damaged preset again.
  EXPECT_FALSE(QFile::exists(programFolder() + "Sample.txt"));
  const QStringList kept = QDir(programFolder()).entryList({"Sample_Bad_*"});
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(QRegularExpression("^Sample_Bad_2026031[45]_\\d{6}\\.txt$").match(kept[0]).hasMatch())
      << kept[0].toStdString();
  // The kept copy must match byte for byte, so that nothing of the operator's data is lost.
  EXPECT_EQ(readProgramFile(kept[0]), damaged);
  ASSERT_EQ(op->asked().size(), 1u);
  const QString said = op->asked()[0].text;
  EXPECT_TRUE(said.startsWith("The sample file Sample.txt cannot be used: item 11 (chkAprioriSize) is \"7\""))
      << said.toStdString();
  EXPECT_TRUE(said.contains(kept[0])) << said.toStdString();
  // A damaged preset is told to the operator in a message box and does not count as a program
  // error.
  EXPECT_EQ(reports().size(), 0u);
}

// A failing step after the preset is written to the start log instead of being reported;
// without the preset the same failure is reported.
TEST_F(SampleStartupTest, AfterAFailedPresetTheStartUpOnlyLogsItsFailures) {
  const struct {
    bool preset;
    int reports;
    bool logged;
  } cases[] = {{true, 1, true}, {false, 1, false}};
  for (const auto& c : cases) {
    startOptions(kDemoStart | (c.preset ? OptionBits::Startup::PresetSample : 0));
    // A missing file makes the preset fail; the pass without the preset does not depend on it.
    QFile::remove(programFolder() + "Sample.txt");
    // Raises an error from the "Ready for " status text, a step that comes after the preset.
    SetMainStatusObserver([](const QString& text) {
      if (text.startsWith("Ready for ")) rt::Raise(rt::ErrDeviceIO, "the status bar is gone");
    });
    // Reports add up over both passes, so each pass is measured against the count before it.
    const size_t before = reports().size();
    startMain();
    SetMainStatusObserver(nullptr);
    const size_t reported = reports().size() - before;
    // Stops here on a wrong count, because back() below needs at least one report.
    ASSERT_EQ(reported, size_t(c.reports)) << c.preset;
    if (c.preset) {
      // With the preset, the single report is about the missing file; the status bar's failure
      // appears in the start log alone.
      EXPECT_EQ(reports().back().procedureText, ".load");
      EXPECT_EQ(reports().back().subtask, "Sample.txt");
      EXPECT_EQ(reports().back().errorNumber, rt::ErrFileNotFound);
    } else {
      EXPECT_EQ(reports().back().errorNumber, rt::ErrDeviceIO);
    }
    EXPECT_EQ(startLog().contains("Skipped error 57 in .load: the status bar is gone"), c.logged) << startLog().toStdString();
    // Both are needed before the next pass: the window must load afresh and the instance lock must
    // be free for another start.
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
  }
  // One report from each of the two passes.
  expectReports(2);
}

}  // namespace
