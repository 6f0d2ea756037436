// The analysis protocol text: the writer, the split, the checks and the order of applying.
#include <gtest/gtest.h>

#include "analysis/AnalysisState.h"
#include "analysis/engine/AnalysisPanel.h"
#include "analysis/results/AnalysisProtocol.h"

using namespace analysis;

namespace {

// The built-in protocol with item `number` (1-based) replaced.
QString WithItem(int number, const QString& item) {
  QStringList items = kBuiltInAnalysisString.split(',');
  items[number - 1] = item;
  return items.join(',');
}

QString Written(AnalysisPanel& p) {
  PanelProtocolControls c(p);
  return AnalysisProtocolText(c);
}

bool Load(AnalysisPanel& p, const QString& text) {
  const auto v = ParseAnalysisProtocol(text);
  if (!v) return false;
  PanelProtocolControls c(p);
  ApplyAnalysisProtocol(*v, c);
  return true;
}

}  // namespace

TEST(AnalysisProtocol, BuiltInLoadsAndWritesBackWithTheClosingComma) {
  AnalysisPanel p;
  ASSERT_TRUE(Load(p, kBuiltInAnalysisString));
  EXPECT_FALSE(p.ticked("optSize", 0));
  EXPECT_TRUE(p.ticked("optSize", 1));
  EXPECT_EQ(p.text("txtUserCum", 0), "1");
  EXPECT_EQ(p.text("txtUserCum", 8), "99");
  EXPECT_EQ(p.text("txtUserSize", 0), " ");
  EXPECT_EQ(p.text("txtFmin"), "3");
  EXPECT_EQ(p.text("txtFmax"), "100") << "the grid's 100 MHz point is analysed";
  EXPECT_EQ(p.text("txtErrorSelect"), "3");
  EXPECT_TRUE(p.ticked("mnuReport"));
  EXPECT_TRUE(p.ticked("mnulognormalonly"));
  for (const char* m : {"mnubimodalonly", "mnulognormalbimodal", "mnuSoundSpeedFrm", "mnuAdvansedCVI", "mnuAutoPrint"})
    EXPECT_FALSE(p.ticked(m)) << m;
  const QString w = Written(p);
  EXPECT_EQ(w, kBuiltInAnalysisString + ",");
  EXPECT_EQ(SplitAnalysisProtocol(w)->at(45), "");
}

TEST(AnalysisProtocol, SavedTextRoundTrips) {
  AnalysisPanel p;
  ASSERT_TRUE(Load(p, WithItem(3, "True")));
  p.setText("txtUserSize", "0.25", 4);
  p.setText("txtLogSize", "1.5");
  p.ctl("chkVirial", 1).ticked = true;
  p.ctl("chkZetaBimodal").ticked = true;
  p.setTicked("mnuAdvansedCVI", true);
  const QString saved = Written(p);
  AnalysisPanel q;
  ASSERT_TRUE(Load(q, saved));
  EXPECT_EQ(Written(q), saved);
  EXPECT_TRUE(q.ticked("optSize", 0));
  EXPECT_EQ(q.text("txtUserSize", 4), "0.25");
  EXPECT_EQ(q.text("txtUserCum", 4), " ");
  EXPECT_TRUE(q.ticked("chkVirial", 1));
}

TEST(AnalysisProtocol, ItemThreeChoosesWhichBoxesGetTheNineValues) {
  const struct {
    const char* item;
    bool sizes;
  } cases[] = {{"False", false}, {"True", true}, {"TRUE", true}, {"0", false}, {"-1", true}};
  for (const auto& c : cases) {
    AnalysisPanel p;
    ASSERT_TRUE(Load(p, WithItem(3, c.item))) << c.item;
    EXPECT_EQ(p.ticked("optSize", 0), c.sizes) << c.item;
    EXPECT_EQ(p.ticked("optSize", 1), !c.sizes) << c.item;
    EXPECT_EQ(p.text(c.sizes ? "txtUserSize" : "txtUserCum", 3), "10") << c.item;
    EXPECT_EQ(p.text(c.sizes ? "txtUserCum" : "txtUserSize", 3), " ") << c.item;
  }
}

TEST(AnalysisProtocol, BadTextsSetNothing) {
  const QString cases[] = {
      WithItem(3, ""),                         // no truth value
      WithItem(27, "3"),                       // a check box has no state 3
      WithItem(40, "maybe"),                   // a menu tick
      kBuiltInAnalysisString + ",,,,,,x",      // goes on after its 50th comma
      QStringLiteral(" , ,False,1,2"),         // too short: item 37 is empty
  };
  for (const QString& text : cases) {
    QString why;
    EXPECT_FALSE(ParseAnalysisProtocol(text, &why)) << text.toStdString();
    EXPECT_FALSE(why.isEmpty());
  }
  // A 50th comma may end the text.
  EXPECT_TRUE(ParseAnalysisProtocol(kBuiltInAnalysisString + ",,,,,"));
}

TEST(AnalysisProtocol, EmptyItemsUntickAndEmpty) {
  AnalysisPanel p;
  p.ctl("chkVFRsearch", 0).ticked = true;
  ASSERT_TRUE(Load(p, WithItem(17, "")));
  ASSERT_TRUE(Load(p, WithItem(27, "")));
  EXPECT_FALSE(p.ticked("chkVFRsearch", 0));
  ASSERT_TRUE(Load(p, WithItem(17, "")));
  EXPECT_EQ(p.text("txtFmin"), "");
}

TEST(AnalysisProtocol, TextWithACommaIsWrittenUpToIt) {
  AnalysisPanel p;
  ASSERT_TRUE(Load(p, kBuiltInAnalysisString));
  p.setText("txtFmin", "1,5");
  const QString w = Written(p);
  const QStringList items = *SplitAnalysisProtocol(w);
  EXPECT_EQ(items[16], "1");
  EXPECT_EQ(items[17], "100");
  EXPECT_EQ(items[44], "3");
  EXPECT_TRUE(ParseAnalysisProtocol(w));
}

TEST(AnalysisProtocol, CheckBoxChangesRunTheirClickInOrder) {
  AnalysisPanel p;
  QStringList clicks;
  PanelProtocolControls c(p, [&](const QString& name, int index) { clicks << QStringLiteral("%1(%2)").arg(name).arg(index); });
  ApplyAnalysisProtocol(*ParseAnalysisProtocol(WithItem(30, "1")), c);
  EXPECT_EQ(clicks, QStringList({"optSize(1)", "chkScatterAdjust(0)"}));
  clicks.clear();
  ApplyAnalysisProtocol(*ParseAnalysisProtocol(WithItem(30, "1")), c);
  EXPECT_TRUE(clicks.isEmpty());  // no change, no click
}

TEST(AnalysisProtocol, NullAndEmptyFieldsGiveTheBuiltIn) {
  EXPECT_EQ(StoredProtocolText(QVariant(), "B"), "B");
  EXPECT_EQ(StoredProtocolText(QVariant(QMetaType(QMetaType::QString)), "B"), "B");
  EXPECT_EQ(StoredProtocolText(QString(""), "B"), "B");
  EXPECT_EQ(StoredProtocolText(QString("x"), "B"), "x");
}

// A protocol box holds a number or nothing; the first that does not is named by the caption
// the operator reads, and a stored protocol with such an item is refused whole.
TEST(AnalysisProtocol, ABoxThatHoldsNoNumberIsNamedByItsCaption) {
  const struct {
    const char* name;
    int index;
    const char* text;
    const char* box;  // empty: accepted
    int item;         // of the stored protocol
  } cases[] = {
      {"txtUserCum", 4, "abc", "box 5 of \"cum%\" (Cumulatives)", 8},
      {"txtUserCum", 0, "1O", "box 1 of \"cum%\" (Cumulatives)", 4},
      {"txtFmin", -1, "--3", "\"lowest frequency [MHz]\" (Setup parameters)", 17},
      {"txtDmax", -1, "1e999", "\"largest size [micron]\" (Setup parameters)", 20},
      {"txtLogSize", -1, "0.5 um", "\"size median [micron]\" (Unimodal)", 21},
      {"txtMode2Fr", -1, "half", "\"vfr2/vfr\" (Bimodal)", 26},
      {"txtErrorSelect", -1, "3%", "\"error threshold\" (Setup parameters)", 45},
      {"txtUserCum", 4, "", "", 8},
      {"txtUserCum", 4, "  ", "", 8},
      {"txtUserCum", 4, " 50 ", "", 8},
      {"txtFmin", -1, "1.5E-1", "", 17},
      {"txtMode2Fr", -1, "-.5", "", 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    AnalysisPanel p;
    ASSERT_TRUE(Load(p, kBuiltInAnalysisString));
    p.setText(c.name, c.text, c.index);
    PanelProtocolControls controls(p);
    const QString problem = ProtocolBoxProblem(controls);
    const bool stored = ParseAnalysisProtocol(WithItem(c.item, c.text)).has_value();
    if (QString(c.box).isEmpty()) {
      EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
      EXPECT_TRUE(stored);
    } else {
      EXPECT_EQ(problem, "\"" + QString(c.text).trimmed() + "\" in " + c.box +
                             " is not a number.\r\n\r\nType a number there, or leave the box empty. Nothing was "
                             "analysed or stored.");
      EXPECT_FALSE(stored);
    }
  }
  // The size boxes are checked when they are the ones in use, and the cum% boxes then not.
  AnalysisPanel p;
  ASSERT_TRUE(Load(p, WithItem(3, "True")));
  p.setText("txtUserCum", "0.000?", 2);
  PanelProtocolControls controls(p);
  EXPECT_TRUE(ProtocolBoxProblem(controls).isEmpty());
  p.setText("txtUserSize", "x", 2);
  EXPECT_TRUE(ProtocolBoxProblem(controls).startsWith("\"x\" in box 3 of \"size\" (Cumulatives)"));
}
