/*
 * Exercises the loading of the instrument constants from IC.dat into the global array IC, with its
 * fallbacks. A good file is loaded; a missing one is replaced by a copy of IC_Def.dat from the
 * share folder; an unusable one is set aside under a dated name and the defaults are written as a
 * new IC.dat. If the default file is unusable too, the built-in table serves. The fixture passes
 * in its own status and wait functions, so most tests compare the texts and waits in order without
 * spending the time. IC, the program folder and the recorded prompts are shared state that the
 * looping tests reset for each case.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "main/ConstantsStartup.h"
#include "platform/Clock.h"
#include "support/Fixture.h"

class ConstantsStartupTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetCalibrationState();
  }
  QStringList statuses;
  std::vector<double> waits;

  // Runs the load with two functions that record status texts and waits instead of showing and
  // waiting. Both lists grow with each call, so a test that loads repeatedly must clear what it
  // compares.
  ConstantsStartupResult load() {
    return LoadInstrumentConstants({[this](const QString& t) { statuses << t; }, [this](double t) { waits.push_back(t); }});
  }
  // Builds file text with one number per line, counting up by one from first: Values(180, 0.5)
  // runs from 0.5 to 179.5. Each number has a blank on both sides and ends in CR LF.
  static QByteArray Values(int count, double first = 1) {
    QByteArray out;
    for (int i = 0; i < count; ++i) out += " " + QByteArray::number(first + i) + " \r\n";
    return out;
  }
  // Gives an empty array when the shipped file cannot be opened, so a test that rests on its
  // content asserts first that it is not empty.
  static QByteArray ShareDefault() {
    QFile f(QString(OSTREL_TEST_SHARE_FOLDER) + "/IC_Def.dat");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A share folder of the test's own, for default files the shipped one must not be.
  QString privateShare(const QByteArray& defaultFile) {
    const QString share = programFolder() + "share/";
    QDir().mkpath(share);
    // A null array means no default file at all, which is different from an empty array that would
    // write an empty file.
    if (!defaultFile.isNull()) writeProgramFile("share/IC_Def.dat", defaultFile);
    // The folder is passed through the environment, so this must be called before load.
    qputenv("OSTREL_SHARE_FOLDER", share.toUtf8());
    return share;
  }
  // Folders are listed as well, because an IC.dat that is a folder is set aside as one.
  QStringList badFiles() const { return QDir(programFolder()).entryList({"IC_Bad_*"}, QDir::AllEntries); }
  void expectTableDefaults() {
    // Compares constants 1 to 180; entry 0 is no constant and is left out.
    const rt::Array<float> def = DefaultConstants();
    for (int k = 1; k <= 180; ++k) ASSERT_EQ(IC(k), def(k)) << k;
  }
};

TEST_F(ConstantsStartupTest, FoundFileIsLoadedWithTheStagesTextsAndWaits) {
  writeProgramFile("IC.dat", Values(180, 0.5));
  // The file's first value goes to entry 1. Entry 0 must still hold 42 after the load.
  IC(0) = 42;
  const ConstantsStartupResult r = load();
  EXPECT_TRUE(r.loadedFromFile);
  EXPECT_FALSE(r.copiedDefault);
  EXPECT_EQ(r.count, 180);
  EXPECT_EQ(IC(0), 42.0f);
  EXPECT_EQ(IC(1), 0.5f);
  EXPECT_EQ(IC(180), 179.5f);
  EXPECT_EQ(statuses, QStringList({"Found IC.dat file", "Loaded Instrument constants from IC.dat file"}));
  // The second wait tells the paths apart: 36 when the file was found, 200 when the default had to
  // be copied.
  EXPECT_EQ(waits, std::vector<double>({18, 36, 36}));
  EXPECT_EQ(gSubtask, "IC.dat");
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ConstantsStartupTest, SavedConstantsComeBackAtTheNextStart) {
  for (int k = 1; k <= 180; ++k) IC(k) = float(-1.25 * k + 0.001);
  // Values such as -1.249 and -224.999 use many digits, so a file written with too few would show.
  WriteICFile();
  const rt::Array<float> saved = IC;
  ResetCalibrationState();
  LoadInstrumentConstants();  // the program's own waits
  // The constants pass through text, so they are compared relatively: for k = 180 the allowed
  // difference is 224.999 * 6e-7, about 0.000135.
  for (int k = 1; k <= 180; ++k) EXPECT_NEAR(IC(k), saved(k), std::fabs(saved(k)) * 6e-7) << k;
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ConstantsStartupTest, MissingFileIsReplacedByTheDefaultFileAndLoaded) {
  const QByteArray def = ShareDefault();
  ASSERT_FALSE(def.isEmpty());
  const ConstantsStartupResult r = load();
  EXPECT_TRUE(r.copiedDefault);
  EXPECT_TRUE(r.loadedFromFile);
  EXPECT_EQ(readProgramFile("IC.dat"), def);
  expectTableDefaults();
  EXPECT_EQ(statuses, QStringList({"IC.dat not found, using default file.", "Loaded Instrument constants from IC.dat file"}));
  EXPECT_EQ(waits, std::vector<double>({18, 200, 36}));
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ConstantsStartupTest, CountOfValuesDecidesTheExcessBox) {
  const struct {
    int count;
    const char* box;  // nullptr: no box
  } cases[] = {
      {0, nullptr},
      {10, nullptr},
      {180, nullptr},
      {181, " Too many constants in file IC.dat,  1 excess constants were discarded"},
      {185, " Too many constants in file IC.dat,  5 excess constants were discarded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The -7 marks entries the load did not touch. With 10 values, entries 1 to 10 become 1 to 10
    // and the rest stay -7: a short file is accepted without a box.
    for (int k = 0; k <= 180; ++k) IC(k) = -7;
    op->clear();
    writeProgramFile("IC.dat", Values(c.count, 1));
    const ConstantsStartupResult r = load();
    EXPECT_TRUE(r.loadedFromFile);
    // The count includes what was discarded: 185 values give 185 here, 180 filled entries and a
    // box naming 5.
    EXPECT_EQ(r.count, c.count);
    const int filled = std::min(c.count, 180);
    for (int k = 1; k <= 180; ++k) ASSERT_EQ(IC(k), k <= filled ? float(k) : -7.0f) << k;
    EXPECT_EQ(IC(0), -7.0f);
    if (!c.box) {
      EXPECT_TRUE(op->asked().empty());
      continue;
    }
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, c.box);
    EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
    // Either form of the title passes, an empty one or the application's own.
    EXPECT_TRUE(op->asked()[0].title.isEmpty() || op->asked()[0].title == prompts::ApplicationTitle());
  }
}

// Something after the 180th constant that is not a number is one more excess item, not a
// reason to throw away the constants before it.
TEST_F(ConstantsStartupTest, TextAfterTheLastConstantCountsAsExcess) {
  writeProgramFile("IC.dat", Values(180) + "end of file\r\n");
  const ConstantsStartupResult r = load();
  EXPECT_TRUE(r.loadedFromFile);
  EXPECT_EQ(IC(180), 180.0f);
  ASSERT_EQ(op->asked().size(), 1u);
  // The three words of "end of file" are counted singly, hence 3.
  EXPECT_EQ(op->asked()[0].text, ExcessConstantsText(3));
}

TEST_F(ConstantsStartupTest, UnusableFileIsKeptAsideAndTheDefaultsAreUsed) {
  const struct {
    const char* name;
    QByteArray content;  // null: a folder named IC.dat, which cannot be read as a file
    const char* problem;
  } cases[] = {
      {"text in line 12", Values(11) + " twelve \r\n" + Values(168, 13), "line 12 holds \"twelve\", which is not a number"},
      {"out of range", Values(5) + " 1E+40 \r\n", "line 6 holds \"1E+40\", which is too large for a constant"},
      {"unreadable", QByteArray(), "the file could not be opened (Path/File access error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left a new IC.dat and a set-aside file, so each case begins with an empty
    // folder.
    QDir(programFolder()).removeRecursively();
    QDir().mkpath(programFolder());
    // A set-aside file of the same minute is never replaced.
    writeProgramFile("IC_Bad_20260315_101500.dat", "earlier");
    if (c.content.isNull()) QDir().mkpath(programFolder() + "IC.dat/inside");
    else writeProgramFile("IC.dat", c.content);
    ResetCalibrationState();
    op->clear();
    statuses.clear();
    // The clock is fixed at the very second of the earlier file's name. The new name must
    // therefore differ in the seconds or carry a number after them, which is what the pattern
    // below allows.
    clk::SetNow(QDateTime(QDate(2026, 3, 15), QTime(10, 15, 0)));

    const ConstantsStartupResult r = load();
    EXPECT_TRUE(r.usedDefaults);
    EXPECT_FALSE(r.loadedFromFile);
    expectTableDefaults();

    const QString keptName = QFileInfo(r.keptAs).fileName();
    // The added "x" is a dummy file name: absolutePath then gives the program folder in the same
    // form as for the kept file.
    EXPECT_EQ(QFileInfo(r.keptAs).absolutePath(), QFileInfo(programFolder() + "x").absolutePath());
    EXPECT_TRUE(QRegularExpression("^IC_Bad_20260315_1015[0-9][0-9](_[0-9]+)?\\.dat$").match(keptName).hasMatch())
        << keptName.toStdString();
    EXPECT_NE(keptName, "IC_Bad_20260315_101500.dat");
    EXPECT_EQ(readProgramFile("IC_Bad_20260315_101500.dat"), "earlier");
    // The folder is moved whole, with its content; a file must keep every byte.
    if (c.content.isNull()) EXPECT_TRUE(QFileInfo::exists(r.keptAs + "/inside"));
    else EXPECT_EQ(readProgramFile(keptName), c.content);
    // The folder holds a good IC.dat again: the defaults.
    EXPECT_EQ(readProgramFile("IC.dat"), ShareDefault());

    ASSERT_EQ(op->asked().size(), 1u);
    const prompts::Prompt& box = op->asked()[0];
    EXPECT_EQ(box.style, int(prompts::OKOnly) | int(prompts::Exclamation));
    EXPECT_TRUE(box.text.startsWith(QString("The instrument constants file IC.dat cannot be used: ") + c.problem + "."))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("kept unchanged as " + keptName + " in the program folder")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("The default constants of IC_Def.dat are in use and have been saved as a new IC.dat."))
        << box.text.toStdString();
    EXPECT_EQ(statuses.last(), kICStatusDefaults);
  }
}

TEST_F(ConstantsStartupTest, UnusableDefaultFileFallsBackOnTheTable) {
  privateShare(" 1 \r\nnonsense\r\n");
  writeProgramFile("IC.dat", "garbage\r\n");
  const ConstantsStartupResult r = load();
  EXPECT_TRUE(r.usedDefaults);
  expectTableDefaults();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("IC_Def.dat could not be read either; the program's built-in default "
                                           "constants are in use and have been saved as a new IC.dat."))
      << op->asked()[0].text.toStdString();
  // The new IC.dat is read back with the program's own reader: 180 items, and 0 for no bad one, so
  // the next start will find a usable file.
  const ConstantsFileContent saved = ReadConstantsFile(programFolder() + "IC.dat");
  EXPECT_EQ(saved.items, 180);
  EXPECT_EQ(saved.badItem, 0);
}

TEST_F(ConstantsStartupTest, BothFilesMissingAreReportedOnceEachAndICIsLeftAlone) {
  expectReports(2);
  // The null array leaves the share folder without IC_Def.dat, and IC.dat was not written either.
  privateShare(QByteArray());
  // A mark to show that a failed load leaves IC as it was and does not fall back on the built-in
  // table, which is kept for files that exist but cannot be used.
  IC(5) = 3;
  const ConstantsStartupResult r = load();
  EXPECT_FALSE(r.loadedFromFile);
  EXPECT_FALSE(r.usedDefaults);
  EXPECT_EQ(IC(5), 3.0f);
  ASSERT_EQ(reports().size(), 2u);
  for (const auto& rep : reports()) {
    EXPECT_EQ(rep.errorNumber, 53);
    EXPECT_EQ(rep.objectName, "frmExpProt");
    EXPECT_EQ(rep.procedureText, ".load");
    EXPECT_EQ(rep.subtask, "IC.dat");
  }
  EXPECT_TRUE(op->asked().empty());
  EXPECT_FALSE(QFile::exists(programFolder() + "IC.dat"));
  EXPECT_TRUE(badFiles().isEmpty());
  // The same waits as after a successful copy: the failure does not cut the sequence short.
  EXPECT_EQ(waits, std::vector<double>({18, 200, 36}));
  EXPECT_EQ(statuses.last(), kICStatusNotLoaded);
}
