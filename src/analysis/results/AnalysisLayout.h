#pragma once
// The Analysis window's arrangements as data: what setup_form does for each analysis type,
// what the "zeta bimodal" box does to the window, the fifteen exclusive option boxes and the
// width toggles. The window applies them; a value left out stays as it was.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace analysis {

// One control's new state; an empty optional leaves that property alone. The colour is the
// back colour (&HBBGGRR).
struct Placement {
  QString name;
  int index = -1;
  std::optional<bool> visible;
  std::optional<int> left, top, width, height;
  std::optional<QString> caption;
  std::optional<uint32_t> backColor;
};

struct MenuState {
  QString name;
  std::optional<bool> visible, enabled;
};

struct FormLayout {
  std::vector<Placement> steps;  // applied in order
  std::optional<int> windowHeight;
  std::vector<MenuState> menus;
};

// What setup_form reads besides the type.
struct LayoutInputs {
  int type = 0;                 // AnalysisType 1..6
  bool conductivity = false;    // txtConductivity > 0
  bool tripleMixture = false;   // chkTripleMixture ticked
  bool zetaBimodal = false;     // chkZetaBimodal ticked
  QVariant v21;                 // the record's "V21", invalid for Null
  int lognormalLeft = 15;       // frmlognormal's left as it stands
  // The colour a parked triple mixture gives the unimodal frame it shows again; none: kept.
  std::optional<uint32_t> tripleShownColour = 0x80FFFF;
};

inline constexpr uint32_t kUnimodalColour = 0x80FFFF;
inline constexpr uint32_t kBimodalColour = 0xFFC0FF;

FormLayout SetupFormLayout(const LayoutInputs& in);
// The report's arrangement (setup_Report after its texts): the size graph hidden, then the
// frames by type; type 5 stops after hiding the graph. The menus are left alone.
FormLayout ReportLayout(const LayoutInputs& in);

// The six values of the report's "Electric properties" panel, lblElectricReport(0..5).
struct ElectricSources {
  QString conductivity;   // txtConductivity
  QString kapa;           // lblKAPA, the Debye length in micron
  QString surfaceCharge;  // lblSurfaceCharge(0)
  QString mobility;       // lblRDMobility
  QString du;             // lblDu
  QString maxwellWagner;  // lblFreqMVliq
};
std::vector<QString> ElectricReportTexts(const ElectricSources& in);
// The Debye length in nm: lblKAPA's value times 1000 in single precision, in the plain form
// (" 12.5" for "0.0125").
QString DebyeLengthReportText(const QString& kapa);
// The window after a change of "zeta bimodal" (also type 4's size).
FormLayout ZetaBimodalLayout(bool ticked);
// Type 4 labels the weight fraction "porosity" for "V21" 1 or 0.66, compared in single precision.
bool IsPorosityRecord(const QVariant& v21);

// The fifteen boxes of the exclusive group, in the order block and unblock treat them.
const std::vector<std::pair<QString, int>>& ExclusiveBoxes();

// "Tools": 12700 shows the right column, 10900 hides it.
int ToolsWidth(int width);
// Double-click on "Setup parameters".
int SetupParametersWidth(int width);

// A name for "Save to Excel as...": true when it is a bare file name (no folder, no "..").
bool IsBareFileName(const QString& name);

}  // namespace analysis
