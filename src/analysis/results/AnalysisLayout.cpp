/*
 * Describes window arrangements as lists of steps instead of touching controls. Two tables, one
 * for the setup view and one for the report, hold a row per frame and a column per analysis type;
 * AppendColumn walks one column, resolves the cells that depend on the inputs and appends the
 * placements to a FormLayout. Later steps override earlier ones for the same control, so the row
 * order and the order of the appends matter. The rest are small rules for option boxes, widths,
 * report texts and file names.
 */
#include "analysis/results/AnalysisLayout.h"

#include <array>
#include <cmath>

#include "platform/NumberForms.h"

namespace analysis {

namespace {

// A cell of the type table. Rules stand for the cells that depend on the record or the boxes.
enum class Rule { None, IfConductivity, Triple, ZetaBimodal };

// An empty optional, or a null caption, means the property is left as it stands, which differs
// from an explicit false or 0. The fields must be named in declaration order in the designated
// initializers below.
struct Cell {
  std::optional<bool> visible;
  std::optional<int> top, height, left, width;
  const char* caption = nullptr;
  std::optional<uint32_t> backColor;
  Rule rule = Rule::None;
};

constexpr Cell kHidden{.visible = false};
constexpr Cell kShown{.visible = true};
// Still produces a step for its control, but one that changes nothing.
constexpr Cell kSame{};

// The index is -1 for a control that is not part of a control array, the same default as in
// Placement.
struct Row {
  const char* name;
  int index;
  std::array<Cell, 5> byType;  // types 1, 2, 3, 4, 6
};

// A record of electric properties alone (type 4) hides the cumulatives and the attenuation
// graph: it has neither, and the previous record's would lie under the general information
// of its short window and below its edge.
const Row kRows[] = {
    {"frmCVIexperiment", -1, {kShown, kHidden, kHidden, kShown, kShown}},
    {"frmElectric", -1,
     {Cell{.visible = false, .width = 1365, .caption = "Classic theory"}, kHidden, kHidden,
      Cell{.visible = false, .width = 1365, .caption = "Classic theory"}, kHidden}},
    {"frmAdvancedCVI", -1, {kHidden, kHidden, kHidden, kHidden, kHidden}},
    {"frmNonAqueous", -1, {kHidden, kHidden, kHidden, kHidden, kHidden}},
    {"frmConductivity", -1,
     {Cell{.rule = Rule::IfConductivity}, kHidden, kHidden, Cell{.rule = Rule::IfConductivity},
      Cell{.rule = Rule::IfConductivity}}},
    {"frmRheology", -1,
     {kHidden, kHidden, Cell{.visible = true, .top = 1700}, kHidden, Cell{.visible = true, .top = 2790}}},
    {"frmlognormal", -1,
     {Cell{.visible = true, .top = 2790, .width = 2475, .caption = "Unimodal", .backColor = kUnimodalColour},
      Cell{.visible = true, .top = 1700, .width = 2475, .backColor = kUnimodalColour}, kHidden, kHidden, kHidden}},
    {"frmbimodal", -1,
     {Cell{.visible = true, .top = 2790}, Cell{.visible = true, .top = 1700}, kHidden, kHidden, kHidden}},
    {"frmUserDefinedOutput", -1,
     {Cell{.visible = true, .top = 2790}, Cell{.visible = true, .top = 1700}, kHidden, kHidden, kHidden}},
    {"frmTripleMixture", -1,
     {Cell{.top = 2790, .rule = Rule::Triple}, Cell{.top = 1700, .rule = Rule::Triple}, kHidden, kHidden, kSame}},
    {"grpPSD", -1,
     {Cell{.visible = true, .top = 3870, .height = 6315}, Cell{.visible = true, .top = 2770, .height = 7415}, kHidden,
      kHidden, kHidden}},
    {"grpAttenuation", -1,
     {Cell{.visible = true, .top = 3870, .height = 6315, .left = 5926, .width = 4890},
      Cell{.visible = true, .top = 2770, .height = 7415, .left = 5926, .width = 4890},
      Cell{.visible = true, .top = 2770, .height = 7415, .left = 60, .width = 10740}, kHidden,
      Cell{.visible = true, .top = 4305, .height = 5880, .left = 60, .width = 10740}}},
    {"frmSoundSpeed", -1, {Cell{.top = 3930}, Cell{.top = 2790}, kSame, kSame, kSame}},
    {"frmGeneralInfo", -1,
     {Cell{.top = 10200}, Cell{.top = 10200}, Cell{.top = 10200}, Cell{.rule = Rule::ZetaBimodal},
      Cell{.top = 10200}}},
};

// Widens the electric frame for the report. The setup table gives the same frame its 1365 width
// and "Classic theory" caption back for types 1 and 4, so a change here needs its counterpart
// there.
constexpr Cell kElectricReportFrame{.visible = true, .width = 10800, .caption = "Electric properties"};

// Has the same frames in the same order as kRows. The main differences are that types 1 and 4 show
// the electric frame in place of the CVI frame, and that types 1 and 2 get a wide size frame with
// the bimodal one hidden. In type 4 the three kSame cells leave those frames as the window had
// them.
const Row kReportRows[] = {
    {"frmCVIexperiment", -1, {kHidden, kHidden, kHidden, kHidden, kShown}},
    {"frmElectric", -1, {kElectricReportFrame, kHidden, kHidden, kElectricReportFrame, kHidden}},
    {"frmAdvancedCVI", -1, {kHidden, kHidden, kHidden, kHidden, kHidden}},
    {"frmNonAqueous", -1, {kHidden, kHidden, kHidden, kHidden, kHidden}},
    {"frmConductivity", -1, {kHidden, kHidden, kHidden, kHidden, Cell{.rule = Rule::IfConductivity}}},
    {"frmRheology", -1,
     {kHidden, kHidden, Cell{.visible = true, .top = 1700}, kHidden, Cell{.visible = true, .top = 2790}}},
    {"frmlognormal", -1,
     {Cell{.visible = true, .top = 2790, .width = 5760, .caption = "Particle size parameters"},
      Cell{.visible = true, .top = 1700, .width = 5760, .caption = "Particle size parameters"}, kHidden, kSame,
      kHidden}},
    {"frmbimodal", -1, {kHidden, kHidden, kHidden, kSame, kHidden}},
    {"frmUserDefinedOutput", -1,
     {Cell{.visible = true, .top = 2790}, Cell{.visible = true, .top = 1700}, kHidden, kHidden, kHidden}},
    {"frmTripleMixture", -1,
     {Cell{.top = 2790, .rule = Rule::Triple}, Cell{.top = 1700, .rule = Rule::Triple}, kHidden, kSame, kSame}},
    {"grpPSD", -1,
     {Cell{.visible = true, .top = 3870, .height = 6315}, Cell{.visible = true, .top = 2770, .height = 7415}, kHidden,
      kHidden, kHidden}},
    {"grpAttenuation", -1,
     {Cell{.visible = true, .top = 3870, .height = 6315, .left = 5926, .width = 4890},
      Cell{.visible = true, .top = 2770, .height = 7415, .left = 5926, .width = 4890},
      Cell{.visible = true, .top = 2770, .height = 7415, .left = 60, .width = 10740}, kHidden,
      Cell{.visible = true, .top = 4305, .height = 5880, .left = 60, .width = 10740}}},
    {"frmSoundSpeed", -1, {kSame, Cell{.top = 2790}, kSame, kSame, kSame}},
    {"frmGeneralInfo", -1,
     {Cell{.top = 10200}, Cell{.top = 10200}, Cell{.top = 10200}, Cell{.rule = Rule::ZetaBimodal},
      Cell{.top = 10200}}},
};

struct MenuRow {
  const char* name;
  std::array<MenuState, 5> byType;
};

// Sets visibility alone and leaves the enabled state empty; Enabled does the reverse. The name
// stays blank until SetupFormLayout fills it in.
MenuState Visible(bool v) { return {{}, v, {}}; }
MenuState Enabled(bool e) { return {{}, {}, e}; }

const std::vector<MenuRow>& MenuRows() {
  static const std::vector<MenuRow> rows = {
      {"mnuView", {Visible(true), Visible(true), Visible(false), Visible(true), Visible(true)}},
      {"mnuRecalculate", {Visible(true), Visible(true), Visible(false), Visible(false), Visible(false)}},
      {"mnulognormalonly", {Enabled(true), Enabled(true), Enabled(true), Enabled(false), Enabled(false)}},
      {"mnubimodalonly", {Enabled(true), Enabled(true), Enabled(true), Enabled(false), Enabled(false)}},
      {"mnulognormalbimodal", {Enabled(true), Enabled(true), Enabled(true), Enabled(false), Enabled(false)}},
      {"mnuSoundSpeedFrm", {Enabled(true), Enabled(true), Enabled(true), Enabled(false), Enabled(true)}},
      {"mnuAdvansedCVI", {Enabled(true), Enabled(false), Enabled(true), Enabled(true), Enabled(true)}},
  };
  return rows;
}

// Types 1 to 4 map to columns 0 to 3 and type 6 to column 4. Type 5 would land in type 6's column,
// and a type below 1 would give a negative index, so callers must turn these away first.
int Column(int type) { return type <= 4 ? type - 1 : 4; }

// One type's column of a table, its rules resolved; the window height as the rules leave it.
template <size_t N>
void AppendColumn(const Row (&rows)[N], const LayoutInputs& in, FormLayout& out) {
  const int col = Column(in.type);
  for (const Row& r : rows) {
    const Cell& c = r.byType[size_t(col)];
    Placement p{.name = r.name, .index = r.index, .visible = c.visible, .left = c.left, .top = c.top,
                .width = c.width, .height = c.height, .backColor = c.backColor};
    if (c.caption) p.caption = QString::fromUtf8(c.caption);
    switch (c.rule) {
      case Rule::None:
        out.steps.push_back(p);
        break;
      case Rule::IfConductivity:
        p.visible = in.conductivity;
        out.steps.push_back(p);
        break;
      case Rule::Triple:
        // The triple mixture frame and the unimodal frame share one place. These extra steps work
        // because the frmTripleMixture row comes after the frmlognormal row in both tables, so
        // they override the visibility set there.
        if (in.tripleMixture) {
          // The frame takes over the unimodal frame's current left edge. Its visibility is not set
          // in either branch.
          p.left = in.lognormalLeft;
          out.steps.push_back(p);
          out.steps.push_back({.name = "frmlognormal", .visible = false});
        } else {
          // Parked by position instead of being hidden: 12900 lies to the right of both widths
          // that ToolsWidth returns.
          p.left = 12900;
          out.steps.push_back(p);
          // With no colour given, as in the report, the unimodal frame keeps its back colour.
          out.steps.push_back({.name = "frmlognormal", .visible = true, .backColor = in.tripleShownColour});
        }
        break;
      case Rule::ZetaBimodal: {
        // The row's own placement is dropped in favour of the steps from ZetaBimodalLayout. This
        // rule sits in the last row, so its step showing frmbimodal follows that frame's own row,
        // which hides it in the setup table for type 4.
        const FormLayout zeta = ZetaBimodalLayout(in.zetaBimodal);
        out.steps.insert(out.steps.end(), zeta.steps.begin(), zeta.steps.end());
        out.windowHeight = zeta.windowHeight;
        break;
      }
    }
  }
  // Type 4 keeps the height its ZetaBimodal rule has just set, 5500 or 4450; the other types get
  // the full height.
  if (in.type != 4) out.windowHeight = 11800;
}

}  // namespace

bool IsPorosityRecord(const QVariant& v21) {
  if (!v21.isValid() || v21.isNull()) return false;
  bool ok = false;
  const float v = v21.toFloat(&ok);
  // 0.66 held as a double differs from 0.66f, so the value is narrowed to float before the
  // comparison. A text that does not convert leaves ok false and counts as no match.
  return ok && (v == 1.0f || v == 0.66f);
}

// Ticking moves the general information and the window height by the same 1050 (2850 to 3900, 4450
// to 5500), which makes room for the bimodal frame at 2790. The unticked case has no step for
// frmbimodal, so hiding it is left to the caller's other steps.
FormLayout ZetaBimodalLayout(bool ticked) {
  FormLayout out;
  if (ticked) {
    out.windowHeight = 5500;
    out.steps.push_back({.name = "frmbimodal", .visible = true, .top = 2790});
    out.steps.push_back({.name = "frmGeneralInfo", .top = 3900});
  } else {
    out.windowHeight = 4450;
    out.steps.push_back({.name = "frmGeneralInfo", .top = 2850});
  }
  return out;
}

// The first four steps put back defaults for every type, and the table may then override them:
// grpPSD is hidden here and shown again for types 1 and 2.
FormLayout SetupFormLayout(const LayoutInputs& in) {
  FormLayout out;
  out.steps.push_back({.name = "grpPSD", .visible = false});
  out.steps.push_back({.name = "Label9", .index = 2, .visible = false});
  out.steps.push_back({.name = "lblExtraDispersedPhase", .index = 1, .visible = false});
  out.steps.push_back({.name = "Label9", .index = 0, .caption = QStringLiteral("Total wfr")});
  // An unsupported type gets the defaults alone, with no window height and no menu changes. The
  // test must come before Column, whose result indexes the arrays.
  if (in.type < 1 || in.type > 6 || in.type == 5) return out;
  const int col = Column(in.type);
  AppendColumn(kRows, in, out);
  if (in.type == 4)
    out.steps.push_back({.name = "Label9", .index = 0,
                         .caption = IsPorosityRecord(in.v21) ? QStringLiteral("porosity") : QStringLiteral("Total wfr")});
  for (const MenuRow& m : MenuRows()) {
    // A copy, so that filling in the name does not alter the shared static table.
    MenuState s = m.byType[size_t(col)];
    s.name = m.name;
    out.menus.push_back(s);
  }
  return out;
}

FormLayout ReportLayout(const LayoutInputs& in) {
  FormLayout out;
  out.steps.push_back({.name = "grpPSD", .visible = false});
  if (in.type < 1 || in.type > 6 || in.type == 5) return out;
  // The inputs are copied because the colour has to be cleared for the report while the caller's
  // struct stays untouched.
  LayoutInputs report = in;
  // The report shows the unimodal frame in the colour its contents gave it.
  report.tripleShownColour.reset();
  AppendColumn(kReportRows, report, out);
  return out;
}

QString DebyeLengthReportText(const QString& kapa) { return rt::StrSng(rt::CSng(rt::Val(kapa)) * 1000.0f); }

std::vector<QString> ElectricReportTexts(const ElectricSources& in) {
  // The position in this list is the label index in the panel, so the order must stay as it is.
  // Only the Debye length is converted; the other five texts pass through unchanged.
  return {in.conductivity, DebyeLengthReportText(in.kapa), in.surfaceCharge, in.mobility, in.du, in.maxwellWagner};
}

// The list is built on the first call and then shared, so the returned reference stays valid.
// Boxes that belong to a control array appear once per index, the others with -1.
const std::vector<std::pair<QString, int>>& ExclusiveBoxes() {
  static const std::vector<std::pair<QString, int>> boxes = {
      {"chkZetaBimodal", -1}, {"chkTripleMixture", -1}, {"chkNewtonianTest", -1}, {"chkRheologyUnits", -1},
      {"chkPrediction", -1},  {"chkVFRsearch", 0},      {"chkVFRsearch", 1},      {"chkVFRsearch", 2},
      {"chkScatterAdjust", 0}, {"chkScatterAdjust", 1}, {"chkThExpLog", -1},      {"chkThExp", -1},
      {"chkVirial", 0},       {"chkVirial", 1},         {"chkVirial", 2}};
  return boxes;
}

// A width set in twips reads back in whole pixels of 15 twips (12700 reads 12705), so
// "exactly 12700" is the width that rounds to 12700's pixels.
int ToolsWidth(int width) { return std::lround(width / 15.0) == std::lround(12700 / 15.0) ? 10900 : 12700; }

// A toggle: 9705 gives 13170 and 13170 gives 9705. The threshold lies well away from both, so
// pixel rounding of the width cannot upset it.
int SetupParametersWidth(int width) { return width < 13000 ? 13170 : 9705; }

bool IsBareFileName(const QString& name) {
  const QString t = name.trimmed();
  // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
  if (t.isEmpty() || t == "." || t.contains("..")) return false;
  for (QChar c : t)
    if (c == '/' || c == '\\' || c == ':' || c.unicode() < 32) return false;
  return true;
}

}  // namespace analysis
