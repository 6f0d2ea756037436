// The Analysis window's arrangements as data: setup_form by type, "zeta bimodal", the
// porosity label, the width toggles and the names a report copy may take.
#include <gtest/gtest.h>

#include "analysis/results/AnalysisLayout.h"

namespace {

using analysis::FormLayout;
using analysis::LayoutInputs;
using analysis::Placement;

// The last step that sets `name`'s property, as the window would end up.
template <class F>
auto Last(const FormLayout& l, const QString& name, int index, F get) -> decltype(get(l.steps[0])) {
  decltype(get(l.steps[0])) out;
  for (const Placement& p : l.steps)
    if (p.name == name && p.index == index && get(p)) out = get(p);
  return out;
}
std::optional<bool> Visible(const FormLayout& l, const QString& name, int index = -1) {
  return Last(l, name, index, [](const Placement& p) { return p.visible; });
}
std::optional<int> Top(const FormLayout& l, const QString& name) {
  return Last(l, name, -1, [](const Placement& p) { return p.top; });
}
std::optional<int> Left(const FormLayout& l, const QString& name) {
  return Last(l, name, -1, [](const Placement& p) { return p.left; });
}
std::optional<QString> Caption(const FormLayout& l, const QString& name, int index = -1) {
  return Last(l, name, index, [](const Placement& p) { return p.caption; });
}
const analysis::MenuState* Menu(const FormLayout& l, const QString& name) {
  for (const auto& m : l.menus)
    if (m.name == name) return &m;
  return nullptr;
}

TEST(AnalysisLayout, TypeFiveDoesTheFirstStepOnly) {
  const FormLayout l = analysis::SetupFormLayout({.type = 5});
  ASSERT_EQ(l.steps.size(), 4u);
  EXPECT_EQ(Visible(l, "grpPSD"), false);
  EXPECT_EQ(Visible(l, "Label9", 2), false);
  EXPECT_EQ(Visible(l, "lblExtraDispersedPhase", 1), false);
  EXPECT_EQ(Caption(l, "Label9", 0), "Total wfr");
  EXPECT_FALSE(l.windowHeight);
  EXPECT_TRUE(l.menus.empty());
}

TEST(AnalysisLayout, UnchangedCellsSetNothing) {
  // Type 2 leaves the "Unimodal" caption; type 4 the attenuation graph's place (it hides the
  // graph and the cumulatives, which an electric record has not); type 6 the triple mixture;
  // types 3, 4, 6 the sound-speed frame's top.
  EXPECT_FALSE(Caption(analysis::SetupFormLayout({.type = 2}), "frmlognormal"));
  EXPECT_EQ(Caption(analysis::SetupFormLayout({.type = 1}), "frmlognormal"), "Unimodal");
  const FormLayout four = analysis::SetupFormLayout({.type = 4});
  EXPECT_EQ(Visible(four, "frmUserDefinedOutput"), false);
  EXPECT_EQ(Visible(four, "grpAttenuation"), false);
  EXPECT_FALSE(Top(four, "grpAttenuation"));
  const FormLayout fourReport = analysis::ReportLayout({.type = 4});
  EXPECT_EQ(Visible(fourReport, "frmUserDefinedOutput"), false);
  EXPECT_EQ(Visible(fourReport, "grpAttenuation"), false);
  const FormLayout six = analysis::SetupFormLayout({.type = 6});
  EXPECT_FALSE(Visible(six, "frmTripleMixture"));
  EXPECT_FALSE(Left(six, "frmTripleMixture"));
  for (int type : {3, 4, 6}) EXPECT_FALSE(Top(analysis::SetupFormLayout({.type = type}), "frmSoundSpeed")) << type;
}

TEST(AnalysisLayout, ConductivityAndTripleMixtureRules) {
  for (int type : {1, 4, 6})
    for (bool k : {false, true})
      EXPECT_EQ(Visible(analysis::SetupFormLayout({.type = type, .conductivity = k}), "frmConductivity"), k) << type;
  EXPECT_EQ(Visible(analysis::SetupFormLayout({.type = 2, .conductivity = true}), "frmConductivity"), false);
  for (int type : {1, 2}) {
    const int top = type == 1 ? 2790 : 1700;
    const FormLayout triple = analysis::SetupFormLayout({.type = type, .tripleMixture = true, .lognormalLeft = 15});
    EXPECT_EQ(Left(triple, "frmTripleMixture"), 15);
    EXPECT_EQ(Top(triple, "frmTripleMixture"), top);
    EXPECT_EQ(Visible(triple, "frmlognormal"), false);
    const FormLayout parked = analysis::SetupFormLayout({.type = type});
    EXPECT_EQ(Left(parked, "frmTripleMixture"), 12900);
    EXPECT_EQ(Top(parked, "frmTripleMixture"), top);
    EXPECT_EQ(Visible(parked, "frmlognormal"), true);
  }
}

TEST(AnalysisLayout, TypeFourFollowsZetaBimodalAndLabelsPorosity) {
  const FormLayout with = analysis::SetupFormLayout({.type = 4, .zetaBimodal = true});
  EXPECT_EQ(with.windowHeight, 5500);
  EXPECT_EQ(Visible(with, "frmbimodal"), true);
  EXPECT_EQ(Top(with, "frmbimodal"), 2790);
  EXPECT_EQ(Top(with, "frmGeneralInfo"), 3900);
  const FormLayout without = analysis::SetupFormLayout({.type = 4});
  EXPECT_EQ(without.windowHeight, 4450);
  EXPECT_EQ(Visible(without, "frmbimodal"), false);
  EXPECT_EQ(Top(without, "frmGeneralInfo"), 2850);
  for (int type : {1, 2, 3, 6}) EXPECT_EQ(analysis::SetupFormLayout({.type = type}).windowHeight, 11800) << type;

  const struct {
    QVariant v21;
    const char* caption;
  } cases[] = {{1.0, "porosity"},           {0.66, "porosity"},  {double(0.66f), "porosity"}, {QVariant(), "Total wfr"},
               {0.65, "Total wfr"},         {0.0, "Total wfr"},  {QStringLiteral("x"), "Total wfr"}};
  for (const auto& k : cases) {
    EXPECT_EQ(Caption(analysis::SetupFormLayout({.type = 4, .v21 = k.v21}), "Label9", 0), k.caption)
        << k.v21.toString().toStdString();
    // Only type 4 reads it.
    EXPECT_EQ(Caption(analysis::SetupFormLayout({.type = 1, .v21 = k.v21}), "Label9", 0), "Total wfr");
  }
}

TEST(AnalysisLayout, MenusByType) {
  const struct {
    int type;
    bool view, tools, distributions, soundSpeed, advanced;
  } cases[] = {{1, true, true, true, true, true},     {2, true, true, true, true, false},
               {3, false, false, true, true, true},   {4, true, false, false, false, true},
               {6, true, false, false, true, true}};
  for (const auto& k : cases) {
    const FormLayout l = analysis::SetupFormLayout({.type = k.type});
    EXPECT_EQ(Menu(l, "mnuView")->visible, k.view) << k.type;
    EXPECT_EQ(Menu(l, "mnuRecalculate")->visible, k.tools) << k.type;
    for (const char* m : {"mnulognormalonly", "mnubimodalonly", "mnulognormalbimodal"})
      EXPECT_EQ(Menu(l, m)->enabled, k.distributions) << k.type << m;
    EXPECT_EQ(Menu(l, "mnuSoundSpeedFrm")->enabled, k.soundSpeed) << k.type;
    EXPECT_EQ(Menu(l, "mnuAdvansedCVI")->enabled, k.advanced) << k.type;
  }
}

TEST(AnalysisLayout, WidthToggles) {
  // Widths as they read back in whole pixels: 12700 reads 12705, 13000 reads 13005.
  const struct {
    int width, tools, setup;
  } cases[] = {{12705, 10900, 13170}, {10905, 12700, 13170}, {13005, 12700, 9705},
               {13170, 12700, 9705},  {9705, 12700, 13170},  {12990, 12700, 13170}};
  for (const auto& k : cases) {
    EXPECT_EQ(analysis::ToolsWidth(k.width), k.tools) << k.width;
    EXPECT_EQ(analysis::SetupParametersWidth(k.width), k.setup) << k.width;
  }
}

TEST(AnalysisLayout, ReportCopyNamesAreBareFileNames) {
  for (const char* ok : {"lot_A", "Run 12", "a.b", "résumé"}) EXPECT_TRUE(analysis::IsBareFileName(ok)) << ok;
  for (const char* bad : {"", " ", "../x", "a/b", "a\\b", "..", ".", "c:x", "x..y", "/abs"})
    EXPECT_FALSE(analysis::IsBareFileName(bad)) << bad;
}

TEST(AnalysisLayout, TheExclusiveGroupInTableOrder) {
  const auto& boxes = analysis::ExclusiveBoxes();
  ASSERT_EQ(boxes.size(), 15u);
  EXPECT_EQ(boxes.front(), std::make_pair(QString("chkZetaBimodal"), -1));
  EXPECT_EQ(boxes[7], std::make_pair(QString("chkVFRsearch"), 2));
  EXPECT_EQ(boxes.back(), std::make_pair(QString("chkVirial"), 2));
  for (const auto& b : boxes) EXPECT_FALSE(b == std::make_pair(QString("chkVFRsearch"), 3));
}

}  // namespace
