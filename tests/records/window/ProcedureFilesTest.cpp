/*
 * Checks procedure files with the extension .SOP, first as plain files and then through the main
 * window. The layout tests write SopSetup values with WriteSopFile and compare item positions and
 * counts. The window tests follow one path: setUpEverything fills the window and the globals, save
 * writes the file, scramble overwrites what a load should restore, and LoadSOP either brings it
 * back or refuses the file. Tests of bad files edit the saved bytes and expect the scrambled state
 * to survive. Window, globals and the scripted operator op are shared, so answers are queued
 * before the call that asks and op is cleared before prompts are counted.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include "analysis/AnalysisState.h"
#include "core/OptionBits.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/ProcedureFiles.h"
#include "records/RecordsTestSupport.h"
#include "records/SetupFiles.h"
#include "state/run/ProtocolStrings.h"

namespace {

using records::SopSetup;

// A grid whose stored fields all differ from the start values and from each other's grid;
// the frequency limits are singles that seven digits do not give back.
GridRecord Grid(int k) {
  // The kind, the frequency limits, count and direction, ParamStatus, RunLevel and AuxInfo2 depend
  // on k, so two grids exchanged by the reader show up in those fields. With k = 2, for example,
  // fnum is 19 and ParamStatus is 0x23.
  GridRecord g;
  g.param = k == 1 ? GridParam::Attenuation : GridParam::CVI;
  g.flo = 1.0f / 3.0f + float(k);
  g.fhi = 100.0f / 7.0f * float(k);
  // Keep k at 4 or below where the grid is to be loaded: k = 4 gives 21 points, and a load refuses
  // 22.
  g.fnum = int16_t(17 + k);
  g.fscale = 1;
  g.fdir = int16_t(-k);
  g.glo = 0.25f;
  g.ghi = 20.5f;
  g.gnum = 21;
  g.gscale = 2;
  g.gdir = 1;
  g.ParamStatus = 0x21 + k;
  g.RunLevel = int16_t(3 + k);
  g.EquilibrateTime = 0.1f;
  g.AuxInfo = 1;
  g.AuxInfo2 = int16_t(k);
  g.SNTarget = 40;
  g.SNAbort = -10;
  g.ITMax = 2.5f;
  g.SNMin = 5;
  g.SignalMin = 6;
  g.SensorLossMax = 7;
  g.ColloidLossMax = 8;
  g.dbCmErrorMax = 0.05f;
  g.dbCmMhzErrorMax = 0.01f;
  g.PercentErrorMax = 1.5f;
  g.CCMin = 0.99f;
  return g;
}

// The fields a procedure file stores, listed here on their own.
void ExpectStoredFields(const GridRecord& got, const GridRecord& want, int k) {
  // Singles are compared exactly, not within a tolerance, so a writer that drops digits fails
  // here. The trailing k names the grid in the failure text.
  EXPECT_EQ(got.param, want.param) << k;
  EXPECT_EQ(got.flo, want.flo) << k;
  EXPECT_EQ(got.fhi, want.fhi) << k;
  EXPECT_EQ(got.fnum, want.fnum) << k;
  EXPECT_EQ(got.fscale, want.fscale) << k;
  EXPECT_EQ(got.fdir, want.fdir) << k;
  EXPECT_EQ(got.glo, want.glo) << k;
  EXPECT_EQ(got.ghi, want.ghi) << k;
  EXPECT_EQ(got.gnum, want.gnum) << k;
  EXPECT_EQ(got.gscale, want.gscale) << k;
  EXPECT_EQ(got.gdir, want.gdir) << k;
  EXPECT_EQ(got.ParamStatus, want.ParamStatus) << k;
  EXPECT_EQ(got.RunLevel, want.RunLevel) << k;
  EXPECT_EQ(got.EquilibrateTime, want.EquilibrateTime) << k;
  EXPECT_EQ(got.AuxInfo, want.AuxInfo) << k;
  EXPECT_EQ(got.AuxInfo2, want.AuxInfo2) << k;
  EXPECT_EQ(got.SNTarget, want.SNTarget) << k;
  EXPECT_EQ(got.SNAbort, want.SNAbort) << k;
  EXPECT_EQ(got.ITMax, want.ITMax) << k;
  EXPECT_EQ(got.SNMin, want.SNMin) << k;
  EXPECT_EQ(got.SignalMin, want.SignalMin) << k;
  EXPECT_EQ(got.SensorLossMax, want.SensorLossMax) << k;
  EXPECT_EQ(got.ColloidLossMax, want.ColloidLossMax) << k;
  EXPECT_EQ(got.dbCmErrorMax, want.dbCmErrorMax) << k;
  EXPECT_EQ(got.dbCmMhzErrorMax, want.dbCmMhzErrorMax) << k;
  EXPECT_EQ(got.PercentErrorMax, want.PercentErrorMax) << k;
  EXPECT_EQ(got.CCMin, want.CCMin) << k;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers that
// must tell the two apart have to check for existence themselves.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Opening with WriteOnly truncates, so the old content is replaced whole. The QFile closes at the
// end of the function, which puts the bytes on disk before the caller loads the path. The function
// returns void because ASSERT_TRUE needs that, and a failed assertion leaves this helper but not
// the calling test.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The tests on this fixture fill SopSetup by hand and touch no controls, so a failure here lies in
// the file format and not in the window.
class SopLayoutTest : public AppTest {};

// Each grid adds 31 items, 2 in the summary line and 29 in its own block, to the 45 of a file
// without grids: 45 + 31 * 4 = 169. It also adds 3 lines to the basic 9, which gives 21 for four
// grids.
TEST_F(SopLayoutTest, ItemsStandWhereTheirPositionsSay) {
  const struct {
    int grids;
    int items, lines;
  } cases[] = {{0, 45, 9}, {1, 76, 12}, {4, 169, 21}};
  for (const auto& c : cases) {
    // The setup is new for each case, so no grids carry over, and the file name holds the grid
    // count, so the cases do not overwrite each other.
    SopSetup s;
    for (int i = 1; i <= c.grids; ++i) s.grids.push_back(Grid(i));
    s.analysisString = kBuiltInAnalysisString;
    const QString path = dataFolder() + QString("g%1.SOP").arg(c.grids);
    records::WriteSopFile(path, s);
    const QStringList items = records::ReadItems(path, records::sop::kMaxItems);
    ASSERT_EQ(items.size(), c.items) << c.grids;
    EXPECT_EQ(records::sop::ItemCount(c.grids), c.items);
    const QByteArray text = ReadAll(path);
    EXPECT_EQ(text.count("\r\n"), c.lines) << c.grids;
    EXPECT_TRUE(text.endsWith("\r\n"));
    // Positions in the format count from 1 and the list counts from 0, hence the shift by one.
    auto at = [&](int k) { return items[k - 1]; };
    EXPECT_EQ(at(1), "Sample Definition:");
    EXPECT_EQ(at(16), "99");
    EXPECT_EQ(at(17), "Apriori info:");
    EXPECT_EQ(at(22), "Experiment design:");
    EXPECT_EQ(at(32), "Measurement Summary:");
    // The summary holds its label at 32, three numbers at 33 to 35 and two items per grid. The
    // comma that ends the line then leaves an empty item at 36 + 2 * grids, which has to be
    // counted or the later positions are off by one.
    EXPECT_EQ(at(36 + 2 * c.grids), "") << "the summary line ends with a comma";
    EXPECT_EQ(at(37 + 2 * c.grids), "Measurement Details for each Grid:");
    for (int i = 1; i <= c.grids; ++i) {
      // Within a block the schedule label comes first, the run parameters 11 items later and the
      // data reduction parameters 20 items later. The next block starts 29 items after this one.
      const int p = records::sop::GridLabel(c.grids, i);
      EXPECT_EQ(at(p), "  Grid Schedule:") << i;
      EXPECT_EQ(at(p + 11), "  Run Parameters:") << i;
      EXPECT_EQ(at(p + 20), "  Data reduction parameters:") << i;
    }
    // The options label follows the last grid block, and seven items run from it to the end of the
    // file: with one grid, 69 to 75 would be seven and the count is 76, so the label itself is
    // followed by seven more.
    EXPECT_EQ(at(records::sop::OptionsLabel(c.grids)), "Options");
    EXPECT_EQ(at(c.items - 1), "MyAnalysisString:");
    EXPECT_EQ(at(c.items), kBuiltInAnalysisString);
  }
  // The positions the format's description names.
  EXPECT_EQ(records::sop::GridLabel(1, 1), 40);
  // With one grid the block takes 40 to 68, so the options follow at 69. With four, the first
  // block starts at 46, the fourth at 46 + 3 * 29 = 133, and the options at 162.
  EXPECT_EQ(records::sop::OptionsLabel(1), 69);
  EXPECT_EQ(records::sop::GridLabel(4, 4), 133);
  EXPECT_EQ(records::sop::OptionsLabel(4), 162);
  EXPECT_EQ(records::sop::OptionsLabel(0), 38);
}

TEST_F(SopLayoutTest, MoreThanFourGridsAreNotWrittenAndTheReaderStopsAtItsTable) {
  SopSetup s;
  // Five equal grids are enough, since the count alone must make the writer throw.
  for (int i = 1; i <= 5; ++i) s.grids.push_back(Grid(1));
  const QString path = dataFolder() + "five.SOP";
  EXPECT_THROW(records::WriteSopFile(path, s), rt::RuntimeError);
  // The refusal has to come before anything reaches the disk: neither the target nor the file that
  // the writer puts beside it may exist afterwards.
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(records::BesideName(path)));

  // The 400 items exceed the reader's limit of 300, while a full four-grid file needs 169. The
  // reader returns the first 300 and reports through the flag that more followed, so a cut list
  // can be told from a complete one.
  WriteAll(path, QByteArray("1,").repeated(400) + "\r\n");
  bool more = false;
  EXPECT_EQ(records::ReadItems(path, records::sop::kMaxItems, &more).size(), 300);
  EXPECT_TRUE(more);
}

// The main window with a two-phase sample of water and silica, a two-grid protocol and
// every stored value set apart from its start value.
class ProcedureFilesTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    twoPhase({"water", 0, 100}, {"silica", 1500, 2500});
    addMaterial({"oil", -20, 300});
    addMaterial({"alumina", 1500, 2500});
    // Drops what the preparation above left with the operator, so that a test counts its own
    // prompts from zero.
    op->clear();
  }

  // A set-up whose loads must give back each value.
  void setUpEverything() {
    // Values are picked to strain the format: a decimal, an empty box, quotes inside a name and a
    // leading question mark. Ticked and cleared boxes are mixed so that a shift by one item shows.
    setText("Weight_P_2", "12.5");
    setText("Weight_P_3", "");
    list("Chemical_Name")->setEditText("Lu\"dox \"HS\"");
    list("Manufacturer")->setEditText("?maker");
    list("Trade_Name")->setEditText("T1");
    setText("txtAprioriMeanSize", "0.3");
    setText("txtAprioriExtraSize", "0");
    setText("txtAprioriStDev", "0.25");
    tick("chkAprioriSize");
    tick("ChkAttenuation");
    tick("ChkConductivity", false);
    tick("ChkCVp");
    tick("chkImpedance", false);
    tick("chkRunTA");
    // Both protocols contain commas, so they survive as single items only if the writer quotes
    // them.
    ProtocolStrings(4) = titration;
    ProtocolStrings(5) = "Ramp,25,30,6,1,Lin,Incr,1,6,0.25,0.02,";
    m.Snum = 2;
    m.RepeatCount = 3;
    // 0x85 appears in the file as the decimal 133, which the summary line edited further down
    // relies on.
    m.NomParamStatus = 0x85;
    GridDef(1) = Grid(1);
    GridDef(2) = Grid(2);
    // These masks differ from one another, so a mask written at the place of its neighbour can be
    // noticed. 0x210 is stored as 528.
    gOptionsStartup = 0x210;
    gOptionsSecurity = 0x400;
    gOptionsShutDown = 0x3;
    gOptionsTest = 0x1;
    gOptionsUser = OptionBits::User::SopMode;
    MyAnalysisString = kBuiltInAnalysisString;
  }
  // The answer must be queued before SaveSOP opens its dialog. The returned path is the name as
  // typed: when it has no extension, the caller has to append ".SOP" to find the file.
  QString save(const QString& name) {
    op->answerText(records::ProcedureFolder() + name);
    records::SaveSOP();
    return records::ProcedureFolder() + name;
  }
  // What a load must change, changed.
  void scramble() {
    choose("Medium", "Liquid", "oil");
    choose("phase_2", "Liquid", " none");
    setText("txtAprioriMeanSize", "");
    setText("txtAprioriStDev", "");
    ProtocolStrings(4) = "None";
    ProtocolStrings(5) = "None";
    // The reset leaves Snum and RepeatCount at 0, the values the refusal tests look for as proof
    // that nothing was loaded.
    m = MeasurementProtocol{};
    MyAnalysisString = "x";
  }
  bool ticked(const char* box) { return w().ctl<QCheckBox>(box)->isChecked(); }
  QString protocolName(int slot) { return w().ctl<QComboBox>("CmbProtoName", slot)->currentText(); }
  // Collects the texts of the prompts shown since op was last cleared, in the order they were
  // asked.
  QStringList messages() {
    QStringList out;
    for (const auto& p : op->asked()) out << p.text;
    return out;
  }

  // The built-in "time" protocol: 52 fields, so 52 commas in one item.
  const QString titration =
      "time,1,16,3,1,Lin,Incr,1,3,0.25,0.002,None,None,-300,300,,,,,,0.002,0,60,5,0,,,,0,,,,,,,,,,,,,,,,,,,,,,3,100,";
};

TEST_F(ProcedureFilesTest, ASavedProcedureComesBackWhole) {
  setUpEverything();
  const QString path = save("two grids");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].kind, prompts::Prompt::SaveFile);
  EXPECT_EQ(op->asked()[0].title, "Save Standard Operating Procedure SOP");
  EXPECT_EQ(op->asked()[0].filter, "SOP files (*.SOP)|*.SOP");
  EXPECT_EQ(op->asked()[0].folder, dataFolder() + "Standard Operating Procedures/");
  EXPECT_EQ(LastFileName, path + ".SOP") << "the default extension";
  const QStringList items = records::ReadItems(path + ".SOP", records::sop::kMaxItems);
  ASSERT_EQ(items.size(), 45 + 31 * 2);
  // Index 28 is position 29 of the file. Had the protocol been split at its commas, the total of
  // 107 items would also be wrong.
  EXPECT_EQ(items[28], titration) << "a quoted protocol is one item, commas and all";

  scramble();
  // Values unlike the saved ones, set after the save. They must still be there after the load,
  // because a load takes over the user options but leaves the startup, security, shutdown and test
  // masks of the running program.
  gOptionsStartup = 1;
  gOptionsSecurity = 2;
  gOptionsShutDown = 4;
  gOptionsTest = 8;
  op->clear();
  records::LoadSOP(path + ".SOP");

  EXPECT_EQ(text("PH_M_C"), "Liquid");
  EXPECT_EQ(text("Medium"), "water");
  EXPECT_EQ(text("PH_2_C"), "Solid");
  EXPECT_EQ(text("phase_2"), "silica");
  EXPECT_EQ(text("phase_3"), " none");
  EXPECT_EQ(text("Weight_P_2"), "12.5");
  EXPECT_EQ(text("Chemical_Name"), "Lu\"dox \"HS\"");
  EXPECT_EQ(text("Manufacturer"), "?maker");
  // A name that starts with a question mark is marked by a yellow background, while an ordinary
  // one stays white.
  EXPECT_EQ(list("Manufacturer")->palette().color(QPalette::Base), QColor(255, 255, 0));
  EXPECT_EQ(list("Trade_Name")->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(text("txtAprioriMeanSize"), "0.3");
  EXPECT_EQ(text("txtAprioriExtraSize"), "0");
  EXPECT_EQ(text("txtAprioriStDev"), "0.25");
  EXPECT_TRUE(ticked("chkAprioriSize"));
  EXPECT_TRUE(ticked("ChkAttenuation"));
  EXPECT_FALSE(ticked("ChkConductivity"));
  EXPECT_TRUE(ticked("ChkCVp"));
  EXPECT_FALSE(ticked("chkImpedance"));
  EXPECT_TRUE(ticked("chkRunTA"));
  EXPECT_EQ(ProtocolStrings(4), titration);
  EXPECT_EQ(protocolName(4), titration);
  EXPECT_EQ(ProtocolStrings(5), "Ramp,25,30,6,1,Lin,Incr,1,6,0.25,0.02,");
  EXPECT_EQ(protocolName(5), "Ramp,25,30,6,1,Lin,Incr,1,6,0.25,0.02,");
  EXPECT_EQ(m.Snum, 2);
  EXPECT_EQ(m.RepeatCount, 3);
  EXPECT_EQ(m.NomParamStatus, 0x85);
  ExpectStoredFields(GridDef(1), Grid(1), 1);
  ExpectStoredFields(GridDef(2), Grid(2), 2);
  EXPECT_EQ(MyAnalysisString, kBuiltInAnalysisString);
  // The file was saved without the CVI background calibration bit, yet the load sets it on top of
  // the stored user options.
  EXPECT_EQ(gOptionsUser, OptionBits::User::SopMode | OptionBits::User::EnableCviBackgroundCalibration);
  EXPECT_EQ(gOptionsStartup, 1);
  EXPECT_EQ(gOptionsSecurity, 2);
  EXPECT_EQ(gOptionsShutDown, 4);
  EXPECT_EQ(gOptionsTest, 8);
  for (const QString& t : messages()) EXPECT_FALSE(t.startsWith("Unable to find")) << t.toStdString();
}

// The status of a grid stands twice in the file, in the summary and among the run parameters of
// its block. The test makes the two disagree to show which one the load uses.
TEST_F(ProcedureFilesTest, TheRunParameterStatusWinsAndAMaskWithTheCviBitGainsNothing) {
  setUpEverything();
  // The bit that a load sets is already in the saved mask, so it must be joined by OR. A plain
  // addition would carry into the next bit.
  gOptionsUser = OptionBits::User::SopMode | OptionBits::User::EnableCviBackgroundCalibration;
  const QString path = save("status.SOP");
  // The summary's copies of the two statuses, changed.
  QByteArray bytes = ReadAll(path);
  // After the label come the grid count 2, the repeat count 3 and 133 for 0x85, then kind and
  // status per grid: 34 is 0x22 of Grid(1) and 35 is 0x23 of Grid(2).
  const QByteArray summary = QByteArray("\"Measurement Summary:\",2,3,133,1,34,3,35,\r\n");
  ASSERT_TRUE(bytes.contains(summary)) << bytes.toStdString();
  bytes.replace(summary, "\"Measurement Summary:\",2,3,133,1,99,3,98,\r\n");
  WriteAll(path, bytes);
  scramble();
  records::LoadSOP(path);
  // Had the summary won, these would be 99 and 98.
  EXPECT_EQ(GridDef(1).ParamStatus, 0x22);
  EXPECT_EQ(GridDef(2).ParamStatus, 0x23);
  EXPECT_EQ(gOptionsUser, OptionBits::User::SopMode | OptionBits::User::EnableCviBackgroundCalibration)
      << "no carry into 0x8000";
}

// A material the database does not hold is never swapped for the last of its list: the
// file is refused whole, and the set-up before it stays.
TEST_F(ProcedureFilesTest, AMaterialTheDatabaseDoesNotHoldRefusesTheFileWhole) {
  setUpEverything();
  const QString path = save("names.SOP");
  const QByteArray good = ReadAll(path);
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"\"water\",\"Solid\",\"silica\"", "\"Water\",\"Solid\",\"silica\"", "Unable to find media Water"},
      {"\"water\",\"Solid\",\"silica\"", "\"water\",\"Solid\",\"Unobtainium\"",
       "Unable to find disperse phase Unobtainium"},
      {"\"water\",\"Solid\",\"silica\"", "\"water\",\"Liquid\",\"silica\"",
       "Unable to find disperse phase silica"},  // not offered in that state
      {"\"Solid\",\" none\"", "\"Solid\",\"quartz\"", "Unable to find extra disperse phase quartz"},
  };
  // Each case starts again from the good bytes, so one wrong name is under test at a time. The
  // first case shows that names are matched with regard to case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    QByteArray bytes = good;
    // QByteArray::replace does nothing when the text is absent, so without this check a changed
    // file layout would turn the case into a load of the good file.
    ASSERT_TRUE(bytes.contains(c.from));
    bytes.replace(c.from, c.to);
    // The weight in the file is changed too and the box is set to 7 below, so a load that stores
    // some values before it checks the names would show 3 here.
    bytes.replace("\"12.5\"", "\"3\"");
    WriteAll(path, bytes);
    scramble();
    setText("Weight_P_2", "7");
    op->clear();
    records::LoadSOP(path);
    ASSERT_EQ(messages().size(), 1) << messages().join(" | ").toStdString();
    EXPECT_EQ(messages()[0], QString(c.message) + "\n\nNothing was loaded from the file.");
    EXPECT_EQ(text("Medium"), "oil") << "the previous selection stays";
    EXPECT_EQ(text("phase_2"), " none");
    EXPECT_EQ(text("Weight_P_2"), "7");
    EXPECT_EQ(m.Snum, 0);
    EXPECT_EQ(MyAnalysisString, "x");
  }

  // A placeholder percentage of a file it takes is marked.
  QByteArray bytes = good;
  bytes.replace("\"12.5\"", "\"?\"");
  WriteAll(path, bytes);
  op->clear();
  records::LoadSOP(path);
  for (const QString& t : messages()) EXPECT_FALSE(t.startsWith("Unable to find")) << t.toStdString();
  EXPECT_EQ(w().ctl<QWidget>("Weight_P_2")->palette().color(QPalette::Base), QColor(255, 255, 0));
}

TEST_F(ProcedureFilesTest, AFileBeyondTheGridTableRestoresNothing) {
  setUpEverything();
  const QString path = save("limits.SOP");
  const QByteArray good = ReadAll(path);
  // Swaps the grid count in the summary line and leaves the blocks as they are, so the count alone
  // is out of range or no number.
  auto summaryCount = [&](const QByteArray& count) {
    QByteArray bytes = good;
    bytes.replace("\"Measurement Summary:\",2,", "\"Measurement Summary:\"," + count + ",");
    return bytes;
  };
  // Takes the field as a member pointer, so one helper covers frequencies and gaps. It writes 22
  // points into the second grid through the real writer, which does not refuse them; the limit is
  // enforced on loading. It overwrites the saved file, which is why the good bytes were read
  // first.
  auto gridPoints = [&](int16_t GridRecord::* field) {
    SopSetup s;
    s.grids = {Grid(1), Grid(2)};
    s.grids[1].*field = 22;
    records::WriteSopFile(path, s);
    return ReadAll(path);
  };
  const struct {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"five grids", summaryCount("5")},
      {"a negative grid count", summaryCount("-1")},
      {"no grid count", summaryCount("x")},
      {"22 frequencies", gridPoints(&GridRecord::fnum)},
      {"22 gaps", gridPoints(&GridRecord::gnum)},
  };
  // Confirms that the replacement hit its text, since an unchanged file would load normally.
  ASSERT_NE(cases[0].file, good);
  for (const auto& c : cases) {
    WriteAll(path, c.file);
    scramble();
    const MeasurementProtocol before = m;
    op->clear();
    records::LoadSOP(path);
    EXPECT_EQ(text("Medium"), "oil") << c.what;
    EXPECT_EQ(m.Snum, before.Snum) << c.what;
    EXPECT_EQ(MyAnalysisString, "x") << c.what;
    ASSERT_EQ(op->asked().size(), 1u) << c.what;
    EXPECT_TRUE(op->asked()[0].text.contains("Nothing was loaded")) << op->asked()[0].text.toStdString();
  }
}

TEST_F(ProcedureFilesTest, ADamagedFileIsRefusedWholeWithOneMessage) {
  setUpEverything();
  const QString path = save("bad.SOP");
  const QByteArray good = ReadAll(path);
  auto changed = [&](const QByteArray& from, const QByteArray& to) {
    QByteArray bytes = good;
    // EXPECT is used because the lambda returns a value, and the ASSERT macros work only in
    // functions that return void.
    EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
    bytes.replace(from, to);
    return bytes;
  };
  // With two grids the options label is item 100, so the second mask is item 102, and the whole
  // file has 45 + 2 * 31 = 107 items. The third case keeps its comma inside quotes, so it stays
  // one item and fails as a percentage. The last case cuts the file just before the options label,
  // after item 99.
  const struct {
    QByteArray file;
    const char* said;
  } cases[] = {
      {changed("\"Options\",528,2048,", "\"Options\",528,lots,"),
       "item 102 (the user options) is \"lots\", not a number"},
      {changed("\"0.25\",1\r\n", "\"0.25\",7\r\n"), "item 21 (chkAprioriSize) is \"7\"; a check box takes 0, 1 or 2"},
      {changed("\"12.5\"", "\"12,5\""), "item 7 (Weight_P_2) is \"12,5\"; it takes a percentage from 0 to 100"},
      {good.left(good.indexOf("\"Options\"")), "it ends after item 99 of the 107 it must hold"},
  };
  for (const auto& c : cases) {
    WriteAll(path, c.file);
    scramble();
    // A known mask, different from the one in the file, so that a load which stores the options
    // before finding the damage is noticed.
    gOptionsUser = OptionBits::User::ShowExtraSampleFields;
    op->clear();
    records::LoadSOP(path);
    EXPECT_EQ(text("Medium"), "oil") << c.said;
    EXPECT_EQ(text("txtAprioriMeanSize"), "") << c.said;
    EXPECT_EQ(m.Snum, 0) << c.said;
    EXPECT_EQ(ProtocolStrings(4), "None") << c.said;
    EXPECT_EQ(MyAnalysisString, "x") << c.said;
    EXPECT_EQ(gOptionsUser, OptionBits::User::ShowExtraSampleFields) << c.said;
    ASSERT_EQ(op->asked().size(), 1u) << c.said;
    EXPECT_EQ(op->asked()[0].text.toStdString(), std::string("The procedure file bad.SOP cannot be loaded: ") +
                                                      c.said + ".\n\nNothing was loaded from the file.");
  }
  // A damaged file is the operator's matter: it is told in one message and raises no error report.
  EXPECT_EQ(reports().size(), 0u);
}

TEST_F(ProcedureFilesTest, SavesThatCannotBeMadeLeaveTheOldFile) {
  setUpEverything();
  const QString path = save("keep.SOP");
  const QByteArray old = ReadAll(path);

  op->clear();
  // An empty answer stands for a cancelled dialog. The dialog and the notice after it make two
  // prompts.
  op->answerText("");
  records::SaveSOP();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[1].text, "You did not select a filename");
  EXPECT_EQ(op->asked()[1].style, prompts::OKOnly | prompts::Information);

  // Five grids do not fit the format, and the save must say so before asking for a name.
  m.Snum = 5;
  op->clear();
  records::SaveSOP();
  ASSERT_EQ(op->asked().size(), 1u) << "refused before the dialog";
  EXPECT_EQ(op->asked()[0].kind, prompts::Prompt::Message);
  // Back to a count that can be saved, or the next part would be refused for its grids and not for
  // the blocked file.
  m.Snum = 2;

  // A file beside it that cannot be made: the old file stays whole.
  ASSERT_TRUE(QDir().mkpath(records::BesideName(path)));
  MyAnalysisString = "changed";
  expectReports(1);
  save("keep.SOP");
  EXPECT_EQ(ReadAll(path), old);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".SaveSOP");
}

// The expected orders also fix the sorting, which ignores case: a comparison by character code
// would put "Upper.SOP" before "lower.sop".
TEST_F(ProcedureFilesTest, TheProcedureListShowsEveryCaseOfSopAndAClickLoadsTheFile) {
  setUpEverything();
  save("Upper.SOP");
  QFile::copy(records::ProcedureFolder() + "Upper.SOP", records::ProcedureFolder() + "lower.sop");
  // A file with another extension, which the list must leave out.
  WriteAll(records::ProcedureFolder() + "notes.txt", "x");
  gOptionsUser = OptionBits::User::SopMode;
  w().configureForm();
  auto* files = w().ctl<QListWidget>("filListSOP");
  QStringList shown;
  for (int i = 0; i < files->count(); ++i) shown << files->item(i)->text();
  EXPECT_EQ(shown, QStringList({"lower.sop", "Upper.SOP"}));

  // "Save SOP as ..." refreshes the list with the new file.
  op->answerText(records::ProcedureFolder() + "menu");
  w().menu("mnuTSaveSOP")->trigger();
  shown.clear();
  for (int i = 0; i < files->count(); ++i) shown << files->item(i)->text();
  EXPECT_EQ(shown, QStringList({"lower.sop", "menu.SOP", "Upper.SOP"}));

  scramble();
  // Row 0 is "lower.sop", a copy of the saved file, so the values of setUpEverything must return.
  // Selecting the row stands for the click.
  files->setCurrentRow(0);
  EXPECT_EQ(text("Medium"), "water");
  EXPECT_EQ(m.Snum, 2);

  // "Load SOP" reads "mysop.sop" of the program folder.
  QFile::copy(records::ProcedureFolder() + "Upper.SOP", programFolder() + "mysop.sop");
  scramble();
  w().menu("mnuTLoadSOP")->trigger();
  EXPECT_EQ(text("Medium"), "water");
  EXPECT_EQ(m.RepeatCount, 3);
}

TEST_F(ProcedureFilesTest, LoadSopWithoutItsFileOffersTheProcedureFolder) {
  setUpEverything();
  const QString path = save("chosen.SOP");
  scramble();
  op->clear();
  // The missing "mysop.sop" is an expected situation: it leads to the open dialog, not to an error
  // report.
  expectReports(0);
  op->answerText(path);
  w().menu("mnuTLoadSOP")->trigger();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].kind, prompts::Prompt::OpenFile);
  EXPECT_EQ(op->asked()[0].folder, records::ProcedureFolder());
  EXPECT_EQ(text("Medium"), "water");
  EXPECT_EQ(m.RepeatCount, 3);

  // Cancelled, the dialog loads nothing and says nothing more.
  scramble();
  op->clear();
  op->answerText("");
  w().menu("mnuTLoadSOP")->trigger();
  EXPECT_EQ(op->asked().size(), 1u);
  // Still the 0 that scramble left, so the cancelled dialog changed nothing.
  EXPECT_EQ(m.RepeatCount, 0);
}

}  // namespace
