// The plot scripts byte for byte, their edge cases, the record tokens and the error box.
#include <QDir>

#include "plots/PlotScript.h"
#include "plots/command/PlotCommandFixture.h"

namespace {

using namespace scripttext;

// Four plot types run in turn on one panel and one set of variables, so each step inherits what
// the step before left: the subtitle and the legend fields are set once and still show up in the
// last script.
TEST_F(PlotCommandTest, EachTypesScriptStandsByteForByteAsItsLineTablesGiveIt) {
  openRecords();
  const QString att = file("QATT.DAT"), psd = file("QPSD.DAT"), xy = file("QXY.DAT"), line = file("QLINE.DAT");

  // Y versus X: one curve over the whole file, whatever is selected.
  select({0, 2, 4});
  panel.xAxisText = "pH";
  panel.yAxisText = "zp";
  panel.title = "Ostrel,zp versus pH";
  panel.subtitle = "~Today";
  // The two legend fields chosen here leave the Y versus X and line graph curves with empty names.
  // They first show in the attenuation script, as "25.25, Latex".
  legends(2, 1);
  EXPECT_EQ(script(4, 1), Header("#0", " 0.0001", " 100", "pH", "F", "zp") +
                              Curve(" 1", "#5", "#0", "#0", "", xy, " 1", " 2", "#6") + Legend1() +
                              Comment("Ostrel,zp versus pH\\n~Today") + End("QXY.SSF"));
  EXPECT_EQ(v.script, file("QXY.SSF"));
  EXPECT_EQ(v.dde_command, "File Open (\"" + file("QXY.SSF") + "\")");
  EXPECT_EQ(v.shell_command, "C:\\ZUDEDUV\\ZUDEDUV.EXE -Quiet " + file("QXY.SSF"));
  EXPECT_EQ(v.curve_slots, 1);

  // Line Graph: the X list titles the Y axis.
  panel.title = "Ostrel,Temp";
  // The Y field "zp" is still set but plays no part here: the left title comes from the X field
  // "pH", and the bottom title is fixed text.
  EXPECT_EQ(script(5, 1), Header("#0", " 0.0001", " 100", "record number", "F", "pH") +
                              Curve(" 1", "#5", "#0", "#0", "", line, " 1", " 2", "#6") + Legend1() +
                              Comment("Ostrel,Temp\\n~Today") + End("QLINE.SSF"));

  // Attenuation, two records with an unselected one between, slots 1 and 3, the unit dB/cm.
  panel.recordSelected.assign(5, false);
  select({1, 3});
  // Box indexes count from 0 and slots from 1, so boxes 0 and 2 are slots 1 and 3.
  tick({0, 2});
  panel.option = 1;
  panel.title = "Ostrel, Attenuation Spectra";
  const QString first = "25.25, Latex", second = ", Latex";  // the second record's Temp is Null
  // Each selected record takes seven columns of the data file. The first record's slots read
  // columns 1, 2 and 4, 6, with error bars from 3; the second adds 7 to each, giving 8, 9 and 11,
  // 13, with bars from 10. The unselected record between them takes up neither columns nor a
  // token, so the second curve set has "#1".
  EXPECT_EQ(script(1), Header("#1", " 1", " 100", "Frequency [MHz]", "F", "Attenuation [dB/cm]") +
                           Curve(" 1", "#3", "#1", "#0", first, att, " 1", " 2", "#3") +
                           ErrorBar(" 1", "#0", att, " 1", " 2", " 3") +
                           Curve(" 1", "#3", "#1", "#0", first, att, " 4", " 6", "#6") +
                           Curve(" 1", "#3", "#1", "#1", second, att, " 8", " 9", "#3") +
                           ErrorBar(" 1", "#1", att, " 8", " 9", " 10") +
                           Curve(" 1", "#3", "#1", "#1", second, att, " 11", " 13", "#6") + Legend1() +
                           Comment("Ostrel, Attenuation Spectra\\n~Today") + End("QATT.SSF"));
  EXPECT_EQ(v.curve_slots, 4);

  // PSD with only the unimodal cumulative curve: the second axis, its legend, columns 1 and 3.
  tick({1});
  panel.option = 0;
  panel.title = "Ostrel, Particle Size Distribution";
  // These two sizes become the ends of the diameter axis, printed as 0.0125 and 8.5. The
  // attenuation axis above has its own 1 to 100.
  v.psdSizes = {{0.0125f, 8.5f}};
  // A record's block is twelve columns wide in this file, so the second record's cumulative curve
  // reads 13 and 15 where the first reads 1 and 3. The leading " 2" puts both curves on the second
  // axis.
  EXPECT_EQ(script(3), Header("#1", " 0.0125", " 8.5", "Diameter [um]", "T", "PSD, weight basis") +
                           SecondAxis("Cumulative, weight basis") +
                           Curve(" 2", "#3", "#1", "#0", first, psd, " 1", " 3", "#4") +
                           Curve(" 2", "#3", "#1", "#1", second, psd, " 13", " 15", "#4") + Legend1() + Legend2() +
                           Comment("Ostrel, Particle Size Distribution\\n~Today") + End("QPSD.SSF"));
  // Eight for a script with two curves: curve_slots is not a count of the curves drawn.
  EXPECT_EQ(v.curve_slots, 8);
  EXPECT_TRUE(op->asked().empty());
}

// The data files and the scripts are named as they lie on disk: a writer's "qxy.dat" is the
// script's "QXY.DAT".
TEST_F(PlotCommandTest, FilesAreNamedAsTheyLieOnDisk) {
  openRecords();
  // Empty files are enough, as only their names matter. The script file is among them, so the
  // writer must find it and write into it under its lower-case name.
  for (const char* name : {"qxy.dat", "qxy.ssf", "qcum.dat"}) {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString text = script(4, 1);
  EXPECT_TRUE(text.contains(Q + file("qxy.dat") + " < 1, 2>" + Q)) << text.toStdString();
  EXPECT_EQ(v.script, file("qxy.ssf"));
  EXPECT_EQ(v.dde_command, "File Open (\"" + file("qxy.ssf") + "\")");
  EXPECT_TRUE(text.endsWith(End("qxy.ssf")));
  // Tells something only where the file system distinguishes case; elsewhere this lookup would
  // find "qxy.ssf" itself.
  EXPECT_FALSE(QFile::exists(file("QXY.SSF")));
}

// One table of small cases, each checked by fragments that the script must or must not contain. A
// fragment may match anywhere in the text, so it has to be long enough to occur in the intended
// statement alone.
TEST_F(PlotCommandTest, ThePartsEdgeCasesOfTitlesAxesTablesAndLegends) {
  openRecords();
  const QString psd = file("QPSD.DAT"), att = file("QATT.DAT"), table = file("QCUM.DAT");
  struct Case {
    const char* what;
    int16_t plotType;
    // The setters capture nothing and work through the reference they are given, which requires
    // the fixture members they touch to be public: a derived test may not reach protected members
    // through a base reference.
    std::function<void(PlotCommandTest&)> set;
    std::vector<QString> present, absent;
  };
  const Case cases[] = {
      {"PSD, chkBest alone: the second axis without its legend and no curve", 3,
       [](PlotCommandTest& t) {
         // No curve box is ticked, so the second axis can come from this flag alone. The absent
         // list makes sure that neither a curve nor a second legend comes with it.
         t.select({0});
         t.tick({});
         t.panel.best = true;
       },
       {SecondAxis("Cumulative, weight basis"), "F,F,0.3,1,2"},
       {"Add Curve", "Add Legend (F,F,\"\",1,2,0)"}},
      {"PSD, chkCurve(9) alone: the second axis and its legend", 3,
       [](PlotCommandTest& t) {
         // Compare the flag before "0.3,1,2" with the case above: it is T here and F there, though
         // both have the second axis. It goes with the cumulative curve and its legend, not with
         // the axis.
         t.select({0});
         t.tick({9});
       },
       {SecondAxis("Cumulative, weight basis"), Legend2(), ",T,0.3,1,2"},
       {}},
      {"PSD, the table of one record on axis 1", 3,
       [](PlotCommandTest& t) {
         // With no cumulative curve there is no second axis, so the table has to be drawn against
         // the first: ",1,1,0)" here against ",1,2,0)" in the next case.
         t.select({0});
         t.tick({8});
         t.panel.cumulativeTable = true;
       },
       {Vector(",1,1,0) \\", table), ",F,0.3,1,2"},
       {"Add Yaxis (F,F,\"\",1,2,0)"}},
      {"PSD, the table of one record on axis 2 with a cumulative curve", 3,
       [](PlotCommandTest& t) {
         t.select({0});
         t.tick({8, 5});
         t.panel.cumulativeTable = true;
       },
       {Vector(",1,2,0) \\", table)},
       {}},
      {"PSD, no table for two records", 3,
       [](PlotCommandTest& t) {
         // The same settings as the one-record case apart from the second record, which is what
         // drops the table.
         t.select({0, 1});
         t.tick({8});
         t.panel.cumulativeTable = true;
       },
       {},
       {"Add Vector"}},
      {"PSD, histogram per bin, linear axis, volume basis", 3,
       [](PlotCommandTest& t) {
         // The per-bin title takes the place of the basis on the left axis, so the volume basis of
         // option 2 shows in the second axis title alone.
         t.select({0});
         t.tick({9});
         t.panel.histogram = t.panel.perBin = true;
         t.panel.logXAxis = false;
         t.panel.option = 2;
       },
       {"\"PSD, % per bin\"", "\"Cumulative, volume basis\"", "    (#0,#0,3,3.08"},
       {}},
      {"PSD without a size written spans 0.0001 to 1000", 3,
       [](PlotCommandTest& t) {
         // Without sizes the axis falls back to fixed ends. The loop sets the sizes again before
         // each case, so this reset does not reach the cases after it.
         t.select({0});
         t.tick({8});
         t.v.psdSizes.reset();
       },
       {",0.7, 0.0001, 1000,T"},
       {}},
      {"Attenuation nepers and the unit option 3", 1,
       [](PlotCommandTest& t) {
         t.select({0});
         t.tick({0});
         t.panel.option = 3;
       },
       {"\"Attenuation [dB/cm/MHz]*Co/vfr\""},
       {}},
      {"Attenuation, no option chosen: an empty title", 1,
       [](PlotCommandTest& t) {
         t.select({0});
         t.tick({0});
         t.panel.option = -1;
       },
       {"     \"\",F,#0,#0,#0,T"},
       {}},
      {"Curve names start every legend, even without a legend field", 1,
       [](PlotCommandTest& t) {
         // Nothing follows the curve name here, yet its ", " is still written, so the expected
         // legends end in a comma and a space.
         t.select({0});
         t.tick({0, 3});
         t.legends(0, 0);
         t.panel.curveName = true;
       },
       {"#0,0.1,\"Experiment, \",", "#0,0.1,\"bimodal, \","},
       {}},
      {"A Null legend value: the extension still adds ', ' and its value", 1,
       [](PlotCommandTest& t) {
         t.select({3});
         t.tick({0});
         t.legends(2, 1);
       },
       {"#0,0.1,\", Latex\","},
       {}},
      {"chkCurve(8) draws slot 1 of every record on the attenuation plot", 1,
       [](PlotCommandTest& t) {
         // The expected text is the second record's: its columns 8, 9 and 10 show that box 8
         // reached past the first record.
         t.select({0, 1});
         t.tick({8});
       },
       {Curve(" 1", "#3", "#1", "#1", "", att, " 8", " 9", "#3") + ErrorBar(" 1", "#1", att, " 8", " 9", " 10")},
       {}},
  };
  for (const Case& c : cases) {
    // A fresh panel drops the ticks and options of the case before. Its selection list must then
    // be given one entry for each of the five records, since a record beyond the list raises error
    // 9.
    panel = plots::RunPlotPanel();
    panel.recordSelected.assign(5, false);
    v.psdSizes = {{0.0125f, 8.5f}};
    c.set(*this);
    const QString text = script(c.plotType);
    for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << c.what << "\nlacks " << p.toStdString();
    for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << c.what << "\nholds " << a.toStdString();
  }
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(PlotCommandTest, BoxesEightAndNineTickSlotsOneAndTwoPerRecordAndClearThemAfter) {
  openRecords();
  select({0, 2});
  tick({8, 9, 0, 1});
  const QString text = script(3);
  // Two records times two slots. Boxes 0 and 1 were ticked as well but add nothing, because 8 and
  // 9 stand for those same slots.
  EXPECT_EQ(text.count("Add Curve"), 4) << "slots 1 and 2 of both records";
  EXPECT_FALSE(panel.curveTicked[0]) << "cleared, though the operator had ticked it";
  EXPECT_FALSE(panel.curveTicked[1]);
  EXPECT_TRUE(panel.curveTicked[8]);
  EXPECT_TRUE(panel.curveTicked[9]);
  // With nothing selected the boxes are never ticked, so stay as they were.
  panel.recordSelected.assign(5, false);
  tick({0, 8});
  script(3);
  EXPECT_TRUE(panel.curveTicked[0]);
}

// A record past the curve table is left out without a box per record; PLOT tells how many.
TEST_F(PlotCommandTest, RecordsOneToThirtyTakeTheirTokensThenEmptyOnesAndTheHundredAndFirstIsLeftOut) {
  EXPECT_EQ(plots::RecordToken(1, 100), "#0");
  EXPECT_EQ(plots::RecordToken(3, 100), "#10");
  EXPECT_EQ(plots::RecordToken(30, 100), "#2");
  EXPECT_EQ(plots::RecordToken(31, 100), "");
  EXPECT_EQ(plots::RecordToken(100, 100), "");
  EXPECT_THROW(plots::RecordToken(101, 100), rt::RuntimeError);
  // Builds 101 rows without touching the tables, one more than the curve table holds.
  openRecords("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 101) SELECT x AS id, x AS k FROM n");
  panel.recordSelected.assign(101, true);
  s.selected_count = 101;
  tick({0});
  const QString text = script(1);
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(v.records_left_out, 1);
  EXPECT_EQ(plots::RecordsLeftOut(100, 1), "A plot shows at most 100 records: the first 100 of the 101 selected are plotted.");
  // Error bars are "Add Curve" statements too, which gives two for each record.
  EXPECT_EQ(text.count("Add Curve"), 200) << "a curve and its error bars for each of 100 records, none past the table";
  // Tokens repeat, so they do not identify a record: "#10" belongs to records 3, 9 and 23. The
  // order of the list is what counts.
  const QStringList tokens = {"#0",  "#1",  "#10", "#3",  "#9",  "#11", "#13", "#14", "#10", "#11",
                              "#12", "#13", "#14", "#15", "#0",  "#1",  "#2",  "#3",  "#5",  "#6",
                              "#8",  "#9",  "#10", "#11", "#12", "#13", "#14", "#15", "#1",  "#2"};
  const auto statements = plots::ReadScript(text);
  int record = 0;
  for (const auto& st : statements) {
    // Skips the error bars, which share the head "Add Curve", so that `record` goes up once per
    // record.
    if (st.head != "Add Curve" || st.groups[1][0] != "#3") continue;
    ++record;
    EXPECT_EQ(st.groups[1][2], record <= 30 ? tokens[record - 1] : QString()) << record;
    // The columns go on by seven after the tokens run out: record 100 reads 694 and 695.
    EXPECT_EQ(st.groups[1][5], "\"" + file("QATT.DAT") + " < " + QString::number(1 + 7 * (record - 1)) + ", " +
                                   QString::number(2 + 7 * (record - 1)) + ">\"");
  }
  EXPECT_EQ(record, 100);
  EXPECT_TRUE(text.endsWith(End("QATT.SSF")));
}

TEST_F(PlotCommandTest, AQuoteOrALineBreakInALegendOrTitleLeavesOneWellFormedStatement) {
  openRecords();
  {
    db::Connection c(gDatabasePath);
    c.exec("UPDATE \"Samples\" SET \"Sample id\" = 'La\"tex' || char(13) || char(10) || 'B'");
  }
  // The records are opened again so that the changed sample id is the one the script reads.
  openRecords();
  select({0});
  tick({0});
  legends(1, 0);
  panel.title = "Title \"one\"\r\nand more";
  panel.subtitle = "sub\ntitle";
  const QString text = script(1);
  const auto statements = plots::ReadScript(text);
  QStringList heads;
  for (const auto& st : statements) heads << st.head;
  EXPECT_EQ(heads, (QStringList{"New Graph", "Options Defaults", "Add Xaxis", "Add Yaxis", "Add Curve", "Add Curve",
                                "Add Legend", "Add Comment", "Select Window\"QATT.SSF\"", "Window Hide", "//End of File"}));
  // The quote, the carriage return and the line feed are dropped with nothing put in their place,
  // so La"tex, a line break and B join into one word.
  EXPECT_EQ(statements[4].groups[1][4], "\"LatexB\"");
  EXPECT_EQ(statements[7].groups[1][4], "\"Title oneand more\\nsubtitle\"") << "the comment's own \\n stays";
  // A line break let through from the legend or the title would raise this count.
  EXPECT_EQ(text.count("\r\n"), 27) << "ten header lines, two curves, legend, comment and end";
}

TEST_F(PlotCommandTest, ARecordSetLongerThanTheListAndAMissingFolderGoToTheBoxAndNoTypeWritesNothing) {
  openRecords();
  // The query has five records but the list only three entries, so the fourth and fifth each raise
  // error 9.
  panel.recordSelected.assign(3, true);
  tick({0});
  op->answer(prompts::Retry).answer(prompts::Retry);
  const QString text = script(1);
  ASSERT_EQ(op->asked().size(), 2u) << "records 4 and 5 lie beyond the list";
  EXPECT_EQ(op->asked()[1].text, "ERROR 9 occurred.Sub write_script_file");
  // Retry goes on with the next record, so the three records within the list keep their curve and
  // error bars.
  EXPECT_EQ(text.count("Add Curve"), 6);
  EXPECT_EQ(s.DataTitle.field(0), s.DataTitle.rowAt(0).value(0)) << "left on the first record";

  op->clear();
  v = plots::PlotVariables();
  // Called directly, on new variables, because the fixture's script() sets a plot type. Without
  // one the call has to return with no path, no command and no box.
  plots::write_script_file(s, panel, captions, v);
  EXPECT_TRUE(v.script.isEmpty()) << "no writer ran: no script";
  EXPECT_TRUE(v.dde_command.isEmpty());
  EXPECT_TRUE(op->asked().empty());

  // This comes last because the scripts above need the folder to write into.
  ASSERT_TRUE(QDir(paths::DataFolder()).removeRecursively());
  op->answer(prompts::Ignore);
  script(4, 1);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "ERROR 76: That path doesn't exist.Sub write_script_file");
}

}  // namespace
