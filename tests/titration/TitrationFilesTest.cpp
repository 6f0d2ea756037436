// The titration window's spreadsheet copies and its File menu: the copies by type under the
// experiment's stamp, a missing folder retried and given up, Save as under a typed name, the
// shell's answers as messages and the spreadsheet folder opened.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/MainFace.h"
#include "platform/NumberForms.h"
#include "support/Fixture.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/controller/TitrationFiles.h"
#include "support/MainStandIn.h"
#include "support/StandInConsole.h"

namespace {

// Supplies the main window's start time label, the source of the stamp in the copies' names:
// 03/14/2012 09:05:00 gives 1203140905, which is year, month, day, hour and minute.
class FilesMain : public MainStandIn {
 public:
  FilesMain() {
    build({{ui::Kind::Label, "lblTimeExperimentStarted", "03/14/2012 09:05:00", 0, 0, 1800, 285}});
  }
};

// Does `act` when a box with `text` comes up, then answers from the script.
class ActingOperator : public prompts::ScriptedOperator {
 public:
  QString when;
  std::function<void()> act;
  int messageBox(const prompts::Prompt& p) override {
    // The exchange empties act before the function runs, so an action fires once and may set a new
    // one for the next box. The running function lives in the returned temporary, so assigning act
    // from inside it does not destroy it.
    if (act && p.text == when) std::exchange(act, nullptr)();
    // The answer is taken after the action, so whatever the action changed is already in place
    // when the asking code continues.
    return ScriptedOperator::messageBox(p);
  }
};

// A file that cannot be opened gives a marker text, which keeps it apart from a file that exists
// but is empty.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly replaces any earlier content. A failed ASSERT leaves only this helper, so
// the calling test runs on with the failure recorded.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class TitrationFilesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    acting = std::make_shared<ActingOperator>();
    // op and acting point to the same object: answers scripted through op and actions set through
    // acting meet in one operator.
    op = acting;
    prompts::Install(op);
    ui::Forms::get<FilesMain>();
    ShowStandInConsole();
    t = std::make_unique<FrmTitContr>();
    t->load();
    // The two sources differ in content, so a copy shows where it came from: names ending in T
    // hold the data file and names ending in H the curve file.
    Write(dataFolder() + "TitData.csv", "data\r\n");
    Write(dataFolder() + "TitCurve.csv", "curve\r\n");
    excel = dataFolder() + "Excel/";
    QDir().mkpath(excel);
    SetMainStatusObserver([this](const QString& s) { status << s; });
  }
  void TearDown() override {
    // The observer captures this fixture, so it is removed before the window and the fixture go
    // away.
    SetMainStatusObserver(nullptr);
    t.reset();
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  // The type is set directly in the window's text box, which is enough to choose the files; no
  // protocol has to be loaded.
  void mode(const char* type) { t->txtTitMode()->setText(type); }
  // Sorted by name, so an expected list puts the H copy before the T copy whatever the order of
  // writing.
  QStringList excelFiles() const { return QDir(excel).entryList(QDir::Files, QDir::Name); }
  QStringList asked() const {
    QStringList out;
    for (const auto& p : op->asked()) out << p.text;
    return out;
  }
  std::shared_ptr<ActingOperator> acting;
  std::unique_ptr<FrmTitContr> t;
  QString excel;
  QStringList status;
};

// The T copy is made for each type listed, the H copy only for "pH Stat" and "pH ramp". The match
// is exact in case: "ph ramp" gets the T copy alone.
TEST_F(TitrationFilesTest, TheRunsCopiesByTypeUnderTheStartStamp) {
  const struct {
    const char* type;
    QStringList files;
  } cases[] = {{"pH Stat", {"1203140905H.csv", "1203140905T.csv"}},
               {"pH ramp", {"1203140905H.csv", "1203140905T.csv"}},
               {"ml", {"1203140905T.csv"}},
               {"meq", {"1203140905T.csv"}},
               {"time", {"1203140905T.csv"}},
               {"ph ramp", {"1203140905T.csv"}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.type);
    // The folder is emptied before each case, otherwise an H copy from a pH type would still be
    // there when "ml" is checked.
    for (const QString& f : excelFiles()) QFile::remove(excel + f);
    mode(k.type);
    t->WriteTitrationDetails();
    EXPECT_EQ(excelFiles(), k.files);
    EXPECT_EQ(Read(excel + "1203140905T.csv"), "data\r\n");
  }
  // A second run in the same minute replaces the first one's copies.
  mode("pH ramp");
  Write(dataFolder() + "TitCurve.csv", "second\r\n");
  t->WriteTitrationDetails();
  EXPECT_EQ(Read(excel + "1203140905H.csv"), "second\r\n");
  EXPECT_TRUE(op->asked().empty());
}

// The folder missing: its message after each OK until it exists; or Cancel, which gives that
// copy up with a status line and goes on with the next.
TEST_F(TitrationFilesTest, AMissingFolderIsAskedAboutUntilItExistsOrCancel) {
  QDir(excel).removeRecursively();
  mode("pH ramp");
  const QString missing = "ERROR 76: That path doesn't exist.";
  acting->when = missing;
  int shown = 0;
  // The operator creates the folder while the second box is up.
  acting->act = [&] {
    ++shown;
    // The first box's action only puts the second one in place, so the first OK finds the folder
    // still missing and the question comes again.
    acting->act = [&] {
      ++shown;
      QDir().mkpath(excel);
    };
  };
  op->answer(prompts::OK).answer(prompts::OK);
  t->WriteTitrationDetails();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(asked(), (QStringList{missing, missing}));
  EXPECT_EQ(excelFiles(), (QStringList{"1203140905H.csv", "1203140905T.csv"}));

  QDir(excel).removeRecursively();
  op->clear();
  // OK retries the first copy, Cancel gives it up, and the second Cancel gives up the next copy:
  // three boxes but two status lines, T before H.
  op->answer(prompts::OK).answer(prompts::Cancel).answer(prompts::Cancel);
  t->WriteTitrationDetails();
  EXPECT_EQ(asked(), (QStringList{missing, missing, missing}));
  // The low three bits of a box style hold its button set; the mask leaves out the icon and other
  // flags.
  for (const auto& p : op->asked()) EXPECT_EQ(p.style & 7, prompts::OKCancel);
  EXPECT_EQ(status, (QStringList{" 1203140905T.csv was not saved: " + missing,
                                 " 1203140905H.csv was not saved: " + missing}));
  EXPECT_FALSE(QDir(excel).exists()) << "the folder is the operator's to create";
}

TEST_F(TitrationFilesTest, SaveAsCopiesUnderABareNameOnly) {
  const QString saved = "Your report has been successfully saved as Excel file ";
  const QString nameProblem = "is not a file name";
  // A typed name gets the same T and H endings as the automatic copies. A name with either slash,
  // or "..", is refused with a message and writes nothing, so a copy cannot land outside the
  // spreadsheet folder.
  const struct Case {
    const char* name;
    const char* typed;
    const char* type;
    std::vector<int> answers;     // the replace questions' answers
    QStringList files;            // the folder afterwards
    QString message;              // the last box, "" none
  } cases[] = {
      {"ramp", "run1", "pH ramp", {}, {"run1H.csv", "run1T.csv"}, saved + excel + "run1T.csv and " + excel + "run1H.csv"},
      {"ml", "run1", "ml", {}, {"run1T.csv"}, saved + excel + "run1T.csv"},
      {"separator", "sub/run1", "pH ramp", {}, {}, nameProblem},
      {"backslash", "sub\\run1", "pH ramp", {}, {}, nameProblem},
      {"dots", "..", "pH ramp", {}, {}, nameProblem},
      {"empty", "", "pH ramp", {}, {}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (const QString& f : excelFiles()) QFile::remove(excel + f);
    op->clear();
    mode(k.type);
    op->answerText(k.typed);
    t->mnuFSaveAs_Click();
    EXPECT_EQ(excelFiles(), k.files);
    // The first box is the question for the name. ASSERT is used because the lines below index
    // into the list.
    ASSERT_GE(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].title, "Save experiment data to Excel");
    if (k.message.isEmpty()) {
      // An empty name ends the command quietly: no box follows the question.
      EXPECT_EQ(op->asked().size(), 1u);
    } else {
      ASSERT_EQ(op->asked().size(), 2u);
      EXPECT_TRUE(op->asked()[1].text.contains(k.message)) << op->asked()[1].text.toStdString();
    }
  }
}

// A copy that would replace a file asks first; the message names only what was written.
TEST_F(TitrationFilesTest, SaveAsAsksBeforeReplacing) {
  mode("pH ramp");
  Write(excel + "run1T.csv", "old T");
  Write(excel + "run1H.csv", "old H");
  // The answers are used in order: the name, No for the T copy, Yes for the H copy. With the
  // closing message that makes four boxes, and refusing one copy does not stop the other.
  op->answerText("run1").answer(prompts::No).answer(prompts::Yes);
  t->mnuFSaveAs_Click();
  ASSERT_EQ(op->asked().size(), 4u);
  EXPECT_TRUE(op->asked()[1].text.startsWith("The file " + excel + "run1T.csv already exists."));
  EXPECT_EQ(op->asked()[1].style & 7, prompts::YesNo);
  EXPECT_EQ(Read(excel + "run1T.csv"), "old T");
  EXPECT_EQ(Read(excel + "run1H.csv"), "curve\r\n");
  EXPECT_EQ(op->asked()[3].text, "Your report has been successfully saved as Excel file " + excel + "run1H.csv");

  op->clear();
  op->answerText("run1").answer(prompts::No).answer(prompts::No);
  t->mnuFSaveAs_Click();
  EXPECT_EQ(op->asked().size(), 3u) << "nothing written, no message";

  // A failed copy gets the error table's message and no success message.
  QFile::remove(dataFolder() + "TitData.csv");
  // With the data file gone, the T copy fails with error 53, file not found, yet the H copy is
  // still made. No replace question comes, as no run2 file exists, so the boxes are the name, the
  // error and the message.
  op->clear();
  op->answerText("run2");
  t->mnuFSaveAs_Click();
  ASSERT_EQ(op->asked().size(), 3u);
  EXPECT_EQ(op->asked()[1].text, "ERROR 53 occurred.");
  EXPECT_EQ(op->asked()[2].text, "Your report has been successfully saved as Excel file " + excel + "run2H.csv");
}

TEST_F(TitrationFilesTest, OpeningTheFilesAndTheFolderThroughTheShell) {
  mode("pH ramp");
  t->mnuFOpenLastExperiment_Click();
  // For a pH type both files are opened, the curve first; for "ml" further down only the data file
  // is.
  EXPECT_EQ(desktop->opened, (QStringList{dataFolder() + "TitCurve.csv", dataFolder() + "TitData.csv"}));
  EXPECT_TRUE(op->asked().empty());
  // The shell's answer follows the ShellExecute convention, where values up to 32 are failures.
  // Codes without a text of their own, such as 0 and 17, give "Unknown error".
  const struct {
    int code;
    const char* message;
  } codes[] = {{2, "File not found"},   {3, "Path not found"},
               {5, "Access denied"},    {8, "Out of memory"},
               {11, "Invalid EXE file or error in EXE image"},
               {26, "A sharing violation occurred"},
               {27, "Incomplete or invalid file association"},
               {28, "DDE Time out"},    {29, "DDE transaction failed"},
               {30, "DDE busy"},        {31, "No association for file extension"},
               {32, "DLL not found"},   {0, "Unknown error"},
               {17, "Unknown error"}};
  for (const auto& k : codes) {
    SCOPED_TRACE(k.code);
    op->clear();
    desktop->opened.clear();
    desktop->openResult = k.code;
    // A failure on the curve still tries the data file.
    t->mnuFOpenLastExperiment_Click();
    EXPECT_EQ(desktop->opened.size(), 2u);
    EXPECT_EQ(asked(), (QStringList{k.message, k.message}));
  }
  op->clear();
  desktop->opened.clear();
  // A value above 32 means success, so no message may appear.
  desktop->openResult = 42;
  mode("ml");
  t->mnuFOpenLastExperiment_Click();
  EXPECT_EQ(desktop->opened, QStringList{dataFolder() + "TitData.csv"});

  // The folder, through the shell and never a command line.
  desktop->opened.clear();
  t->mnuFOpen_Click();
  // The folder is passed to the shell without the trailing slash that the fixture's own path has.
  EXPECT_EQ(desktop->opened, QStringList{dataFolder() + "Excel"});
  EXPECT_TRUE(desktop->started.empty());
  EXPECT_TRUE(op->asked().empty());
  desktop->openResult = 3;
  t->mnuFOpen_Click();
  EXPECT_EQ(asked(), QStringList{"Path not found"});

  op->clear();
  t->mnuFSaveTitration_Click();
  EXPECT_EQ(asked(), QStringList{"Your report has been successfully saved as two Excel files: "
                                 "c:\\data_aco\\titData.csv and titCurve.csv"});
}

TEST_F(TitrationFilesTest, AfterLoadingOnlyTheFolderItemIsEnabled) {
  // This is the state straight after load, with no type set and no run made.
  for (const char* item : {"mnuFSaveTitration", "mnuFSaveAs", "mnuFOpenLastExperiment"})
    EXPECT_FALSE(t->menu(item)->isEnabled()) << item;
  EXPECT_TRUE(t->menu("mnuFOpen")->isEnabled());
  // Year, month, day, hour and minute take two digits each and the seconds are dropped: 12/31/2026
  // 23:59:00 becomes 26 12 31 23 59.
  EXPECT_EQ(titration::StartStamp("12/31/2026 23:59:00"), "2612312359");
}

}  // namespace
