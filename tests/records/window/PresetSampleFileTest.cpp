/*
 * Exercises loading and saving of an 18-item sample set-up file through the main form's controls,
 * the protocol strings and the sample mode. A test typically writes a file into the program
 * folder, moves the form to other values, calls LoadProtocol and then checks that the whole file
 * arrived or that nothing did. Two kinds of failure are told apart: unusable contents give the
 * operator one message, while a file that cannot be opened gives an error report. Loading also
 * fixes the name that SaveSetup and the closing of the main form write back to.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>

#include "core/CoreState.h"
#include "platform/NumberForms.h"
#include "records/ProcedureFiles.h"
#include "records/RecordsTestSupport.h"
#include "records/SetupFiles.h"
#include "state/run/ProtocolStrings.h"

namespace {

// The three lines of a set-up: water with silica and alumina as the extra phase, sizes,
// three ticked boxes, a titration protocol and sample mode 1.
const QByteArray kLine1 = "\"water\",\"Solid\",\"silica\",\"Solid\",\"alumina\",\"12.5\",\"3.5\"";
// These are items 8 to 11. The first line holds 7, so "0.25" is item 10 and the unquoted 1 is item
// 11, the numbering the refusal messages use.
const QByteArray kLine2 = "\"0.3\",\"0\",\"0.25\",1";
// Items 12 to 18. The protocol is a single item, number 16: its commas, the last one included,
// stand inside the quotes and must not split it. A reader that split there would push chkRunTA and
// the sample mode out of places 17 and 18.
const QByteArray kLine3 = "1,0,1,1,\"time,1,16,3,\",0,1";

// Fixture that supplies the materials the files name and a wizard that counts its cancellations.
// The expected values in expectRestored follow the three constants above, and those in
// expectUntouched follow elsewhere(), so a change to one side needs the other changed too.
class PresetSampleFileTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    addMaterial({"water", 0, 100});
    addMaterial({"oil", -20, 300});
    addMaterial({"silica", 1500, 2500});
    addMaterial({"alumina", 1500, 2500});
    records::InstallZpCalibrationWizard(&wizard);
    // Drops whatever was asked during set-up, so that a test counts just its own messages.
    op->clear();
  }
  void TearDown() override {
    // The installed pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed; otherwise the records code would keep a dangling pointer into the next
    // test.
    records::InstallZpCalibrationWizard(nullptr);
    RecordsTest::TearDown();
  }
  void file(const QString& name, const QByteArray& bytes) { writeProgramFile(name, bytes); }
  bool ticked(const char* box) { return w().ctl<QCheckBox>(box)->isChecked(); }
  // Everything the file restores, away from the file's values.
  void elsewhere() {
    choose("phase_3", "Liquid", " none");
    choose("Medium", "Liquid", "oil");
    choose("phase_2", "Liquid", " none");
    for (const char* box : {"Weight_P_2", "Weight_P_3", "txtAprioriMeanSize", "txtAprioriStDev"}) setText(box, "");
    for (const char* box : {"chkAprioriSize", "ChkAttenuation", "ChkCVp", "chkImpedance", "chkRunTA"})
      tick(box, false);
    // The file holds 0 for this box, so it has to start ticked; from an unticked start, a load
    // that skipped item 17 would go unnoticed.
    tick("chkRunTA", true);
    ProtocolStrings(4) = "None";
    gSampleMode = 0;
  }
  void expectRestored() {
    EXPECT_EQ(text("Medium"), "water");
    EXPECT_EQ(text("PH_2_C"), "Solid");
    EXPECT_EQ(text("phase_2"), "silica");
    EXPECT_EQ(text("phase_3"), "alumina");
    EXPECT_EQ(text("Weight_P_2"), "12.5");
    EXPECT_EQ(text("Weight_P_3"), "3.5");
    EXPECT_EQ(text("txtAprioriMeanSize"), "0.3");
    EXPECT_EQ(text("txtAprioriStDev"), "0.25");
    EXPECT_TRUE(ticked("chkAprioriSize"));
    EXPECT_TRUE(ticked("ChkAttenuation"));
    EXPECT_FALSE(ticked("ChkConductivity"));
    EXPECT_TRUE(ticked("ChkCVp"));
    EXPECT_TRUE(ticked("chkImpedance"));
    EXPECT_EQ(ProtocolStrings(4), "time,1,16,3,");
    EXPECT_FALSE(ticked("chkRunTA"));
    EXPECT_EQ(gSampleMode, 1);
  }
  // Holds only after elsewhere(), whose values it expects: oil, None and mode 0 against the file's
  // water, titration text and mode 1.
  void expectUntouched() {
    EXPECT_EQ(text("Medium"), "oil");
    EXPECT_EQ(ProtocolStrings(4), "None");
    EXPECT_EQ(gSampleMode, 0);
  }

  // Counts the presses of the wizard's Cancel.
  class CountedWizard final : public records::ZpCalibrationWizard {
   public:
    explicit CountedWizard(int& count) : count_(count) {}
    void pressCancel() override { ++count_; }

   private:
    int& count_;
  };
  // The wizard keeps a reference to this counter, so a test may set it back to 0 between cases
  // without installing the wizard again.
  int cancelled = 0;
  CountedWizard wizard{cancelled};
};

TEST_F(PresetSampleFileTest, TheItemsRestoreAlikeOnThreeLinesOrOnOneWithAClosingComma) {
  // Both forms carry the same 18 items. In the second the closing comma ends item 18 and must not
  // turn into a nineteenth item or an error.
  const QByteArray forms[] = {kLine1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n",
                              kLine1 + "," + kLine2 + "," + kLine3 + ","};
  for (const QByteArray& form : forms) {
    file("Sample.txt", form);
    elsewhere();
    records::LoadProtocol("Sample.txt");
    expectRestored();
    EXPECT_EQ(cancelled, 0);
  }
}

TEST_F(PresetSampleFileTest, ASavedSetUpReadsBackAndLeavesTheNamesAlone) {
  file("Sample.txt", kLine1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n");
  records::LoadProtocol("Sample.txt");
  // The name and protocol string 5 are not among the 18 items. Both are set before the save, and
  // the name is changed again after it, so a file that carried the name would bring "kept" back.
  list("Chemical_Name")->setEditText("kept");
  ProtocolStrings(5) = "temperature";
  records::SaveSetup();
  EXPECT_EQ(LastFileName, "Sample.txt");
  EXPECT_EQ(gSubtask, "Sample.txt");
  const QByteArray saved = readProgramFile("Sample.txt");
  // Three line ends and 18 items show that the save uses the three-line layout, with the commas of
  // the protocol text still inside one item.
  EXPECT_EQ(saved.count("\r\n"), 3);
  EXPECT_EQ(records::ReadItems(programFolder() + "Sample.txt", 50).size(), 18);

  elsewhere();
  list("Chemical_Name")->setEditText("other");
  records::LoadProtocol("Sample.txt");
  expectRestored();
  EXPECT_EQ(text("Chemical_Name"), "other");
  EXPECT_EQ(ProtocolStrings(5), "temperature");
}

// Every item is checked first: a damaged file is refused whole with one message that names
// the file and the item, and nothing of it is applied.
TEST_F(PresetSampleFileTest, ADamagedFileIsRefusedWholeWithOneMessage) {
  // Each case spoils one item or the item count. The first adds 32 zeros with commas and a last 0
  // to the 18 items, which makes 51, one over the limit. The last stops after the 7 items of the
  // first line. A late fault such as item 18 is the strictest check, since 17 good items come
  // before it and must still not be applied.
  const struct {
    QByteArray bytes;
    const char* said;
  } cases[] = {
      {kLine1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n" + QByteArray("0,").repeated(32) + "0\r\n",
       "it holds more than 50 items"},
      {kLine1 + "\r\n" + kLine2 + "\r\n" + QByteArray("1,0,1,1,\"p\",0,7\r\n"),
       "item 18 (the sample mode) is \"7\"; the sample mode is 0 to 4"},
      {kLine1 + "\r\n\"0.3\",\"0\",\"0.25\",7\r\n" + kLine3 + "\r\n",
       "item 11 (chkAprioriSize) is \"7\"; a check box takes 0 or 1"},
      {kLine1 + "\r\n" + kLine2 + "\r\n" + QByteArray("1,2,1,1,\"p\",0,1\r\n"),
       "item 13 (ChkConductivity) is \"2\"; a check box takes 0 or 1"},
      {kLine1 + "\r\n" + kLine2 + "\r\n" + QByteArray("1,0,1,1,\"p\",yes,1\r\n"),
       "item 17 (chkRunTA) is \"yes\"; a check box takes 0 or 1"},
      {QByteArray("\"water\",\"Solid\",\"silica\",\"Solid\",\"alumina\",\"abc\",\"3.5\"\r\n") + kLine2 + "\r\n" +
           kLine3 + "\r\n",
       "item 6 (Weight_P_2) is \"abc\"; it takes a percentage from 0 to 100"},
      {kLine1 + "\r\n\"0.3\",\"0\",\"1e40\",1\r\n" + kLine3 + "\r\n",
       "item 10 (txtAprioriStDev) is \"1e40\"; it takes a number from 0 to 10000"},
      {kLine1 + "\r\n", "it ends after item 7 of the 18 it must hold"},
  };
  for (const auto& c : cases) {
    file("Sample.txt", c.bytes);
    elsewhere();
    op->clear();
    records::LoadProtocol("Sample.txt");
    expectUntouched();
    // These two come from the first line, which is sound in most cases, so they would show a
    // loader that applied items as it read them.
    EXPECT_EQ(text("phase_2"), " none") << c.said;
    EXPECT_EQ(text("Weight_P_2"), "") << c.said;
    ASSERT_EQ(op->asked().size(), 1u) << c.said;
    EXPECT_EQ(op->asked()[0].text.toStdString(), std::string("The sample file Sample.txt cannot be loaded: ") +
                                                      c.said + ".\n\nNothing was loaded from the file.");
  }
  EXPECT_EQ(cancelled, 0);
  // Refused contents are told to the operator and are not logged as error reports.
  EXPECT_EQ(reports().size(), 0u);
  // The zeta-potential standard refused the same way cancels its wizard.
  file("zpStd1.DAT", kLine1 + "\r\n");
  // The contents are cut short like the last case above and the counter is still 0, so the file
  // name alone makes the difference.
  records::LoadProtocol("zpStd1.DAT");
  EXPECT_EQ(cancelled, 1);
}

TEST_F(PresetSampleFileTest, AMaterialTheDatabaseDoesNotHoldRefusesTheFileWhole) {
  // In the third case alumina is in the database, but the "Gas" before it does not fit: a phase is
  // looked up by its state and name together, and the message gives the name.
  const struct {
    QByteArray line1;
    const char* message;
  } cases[] = {
      {"\"mercury\",\"Solid\",\"silica\",\"Solid\",\"alumina\",\"12.5\",\"3.5\"", "Unable to find media mercury"},
      {"\"water\",\"Solid\",\"Unobtainium\",\"Solid\",\"alumina\",\"12.5\",\"3.5\"",
       "Unable to find disperse phase Unobtainium"},
      {"\"water\",\"Solid\",\"silica\",\"Gas\",\"alumina\",\"12.5\",\"3.5\"",
       "Unable to find extra disperse phase alumina"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    file("Sample.txt", c.line1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n");
    elsewhere();
    op->clear();
    records::LoadProtocol("Sample.txt");
    expectUntouched();
    EXPECT_EQ(text("phase_2"), " none");
    EXPECT_EQ(text("Weight_P_2"), "");
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, QString(c.message) + "\n\nNothing was loaded from the file.");
  }
}

TEST_F(PresetSampleFileTest, OnlyAFailureOfTheZetaStandardCancelsItsWizard) {
  // None of these loads can succeed. The wizard is picked by the last part of the name, so
  // "../zpStd1.DAT" cancels it although the path itself is refused.
  const struct {
    const char* name;
    int cancels;
  } cases[] = {{"Sample.txt", 0}, {"zpStd1.DAT", 1}, {"../zpStd1.DAT", 1}, {"/tmp/Sample.txt", 0}, {"", 0}};
  for (const auto& c : cases) {
    cancelled = 0;
    // Reports pile up over the loop while the cancel count is reset, so each case is measured
    // against the number before it.
    const size_t before = reports().size();
    records::LoadProtocol(c.name);
    EXPECT_EQ(reports().size(), before + 1) << c.name;
    EXPECT_EQ(cancelled, c.cancels) << c.name;
  }
  expectReports(int(std::size(cases)));
  // A name with a folder part is never opened, even where such a file exists.
  QDir().mkpath(programFolder() + "sub");
  file("sub/Sample.txt", kLine1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n");
  elsewhere();
  // The number is the running total for the test: five from the loop and one for the load below.
  expectReports(int(std::size(cases)) + 1);
  records::LoadProtocol("sub/Sample.txt");
  expectUntouched();
  EXPECT_EQ(reports().back().errorNumber, rt::ErrBadFileNameOrNumber);
}

TEST_F(PresetSampleFileTest, ClosingTheMainWindowKeepsTheSetUpAndAFailedSaveKeepsTheOldFile) {
  file("Sample.txt", kLine1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n");
  records::LoadProtocol("Sample.txt");
  // The file holds mode 1, so a save that went through would change its last item and show up in
  // the comparison with the old bytes.
  gSampleMode = 2;
  // The file cannot be written beside the old one: the save fails and the old file stays.
  ASSERT_TRUE(QDir().mkpath(records::BesideName(programFolder() + "Sample.txt")));
  // A folder now occupies the name the save writes to first, which makes the write fail before the
  // old file is replaced.
  const QByteArray old = readProgramFile("Sample.txt");
  EXPECT_THROW(records::SaveSetup(), rt::RuntimeError);
  EXPECT_EQ(readProgramFile("Sample.txt"), old);

  // The shutdown reports that failure and goes on.
  expectReports(1);
  ui::Forms::unload<frmExpProt>();
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "Form_Unload");
  EXPECT_EQ(reports()[0].subtask, "Sample.txt");
  EXPECT_EQ(readProgramFile("Sample.txt"), old);
}

TEST_F(PresetSampleFileTest, TheShutdownWritesTheSetUpFirst) {
  file("Sample.txt", kLine1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n");
  records::LoadProtocol("Sample.txt");
  gSampleMode = 2;
  // With the file gone, whatever is read below must have been written by the unload, under the
  // name remembered from the load.
  QFile::remove(programFolder() + "Sample.txt");
  ui::Forms::unload<frmExpProt>();
  const QStringList items = records::ReadItems(programFolder() + "Sample.txt", 50);
  ASSERT_EQ(items.size(), 18);
  EXPECT_EQ(items[0], "water");
  EXPECT_EQ(items[4], "alumina");
  // Index 17 is item 18, the sample mode; 2 is the value set after loading, not the 1 the file
  // held.
  EXPECT_EQ(items[17], "2");
}

}  // namespace
