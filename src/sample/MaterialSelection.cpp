// The medium and phase selection: the material lists by state at the sample temperature,
// the choice of a material with its properties, and the extra-phase rows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <cmath>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/DataAccess.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "sample/MaterialFormulas.h"
#include "sample/SampleControls.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleFrameLayout.h"
#include "sample/SampleNumbers.h"
#include "sample/SampleState.h"
#include "sample/FramesBeside.h"

namespace sample {

namespace {

// The leading space is part of the entry: the handlers compare the whole text, so "none" without
// it would be looked up as a material.
const QString kNone = QStringLiteral(" none");

void step(const char* procedure, const std::function<void()>& f) { Step(kMainWindow, QString::fromUtf8(procedure), f); }

// A test whose evaluation fails counts as passed: the failure is reported and the steps
// inside the test run.
bool test(const char* procedure, const std::function<bool()>& condition) {
  bool result = true;
  if (!Step(kMainWindow, QString::fromUtf8(procedure), [&] { result = condition(); })) return true;
  return result;
}

// One step per control, so a control that fails does not keep the rest of the list from being
// hidden.
void hide(const char* procedure, std::initializer_list<MainCtl> names) {
  for (MainCtl n : names) step(procedure, [&] { SetVisible(n, false); });
}
void show(const char* procedure, std::initializer_list<MainCtl> names) {
  for (MainCtl n : names) step(procedure, [&] { SetVisible(n, true); });
}

// Points Data1 at the materials of the state list's state; an empty state runs the
// previous query again.
void setStateQuery(MainCtl stateList, bool porousVariant) {
  // Runs unguarded: a failure in here leaves the function at once, and the step each caller wraps
  // around it reports it.
  const QString state = Text(stateList);
  const double t = Number(MainCtl::Temperature);
  dbaccess::MaterialQuery q;
  if (state == QLatin1String("Liquid")) {
    q = dbaccess::MaterialsInStateQuery(t, dbaccess::MaterialState::Liquid, false);
  } else if (state == QLatin1String("Solid")) {
    // The porous variant reaches the query for solids only; the other two states pass false
    // whatever the caller asked for.
    q = dbaccess::MaterialsInStateQuery(t, dbaccess::MaterialState::Solid, porousVariant);
  } else if (state == QLatin1String("Gas")) {
    q = dbaccess::MaterialsInStateQuery(t, dbaccess::MaterialState::Gas, false);
  } else {
    // The data control's design record source until a state has been chosen.
    if (Data1.sql().isEmpty()) Data1.setQuery("SELECT * FROM \"Materials\" ORDER BY rowid");
    // All the lists and lookUp share Data1, so the query run again is whichever was set last, not
    // necessarily one for this list.
    Data1.refresh(gDatabasePath);
    return;
  }
  Data1.setQuery(q.sql, q.params);
  Data1.refresh(gDatabasePath);
}

// Adds the names of Data1's rows, prototypes and Null names left out.
void addRows(const char* procedure, MainCtl list, bool nameInSubtask) {
  // The whole loop is one step: a row that fails ends the filling, and the names added before it
  // stay in the list.
  step(procedure, [&] {
    QComboBox* box = List(list);
    if (Data1.recordCount() == 0) return;
    for (Data1.moveFirst(); !Data1.eof(); Data1.moveNext()) {
      const QVariant name = Data1.field("Name");
      if (name.isNull()) continue;
      const QString text = name.toString();
      if (!text.startsWith('~')) AddSorted(box, text);
      // Set for prototypes too, although they are not listed, so after a failure gSubtask names
      // the last row that was read through.
      if (nameInSubtask) gSubtask = text;
    }
  });
}

void refill(const char* procedure, MainCtl list, MainCtl stateList, bool porousVariant, bool nameInSubtask) {
  step(procedure, [&] {
    // The index has to be saved before clear(), which resets it to -1. restoreIndex reads it back
    // from the tag when the list is left without a choice.
    SetTag(list, QString::number(List(list)->currentIndex()));
    List(list)->clear();
  });
  // A failed query leaves Data1 empty, so no names of an earlier query are listed.
  step(procedure, [&] { setStateQuery(stateList, porousVariant); });
  addRows(procedure, list, nameInSubtask);
}

// Leaves Data1 on the named material. The click handlers then read density, sound speed and the
// other fields from that row, so no other query may be run on Data1 until they have finished.
void lookUp(const QString& name) {
  const dbaccess::MaterialQuery q = dbaccess::MaterialByNameQuery(name);
  Data1.setQuery(q.sql, q.params);
  Data1.refresh(gDatabasePath);
}

float fieldSng(const char* field) { return FieldSng(Data1.field(field)); }

// The skeleton weight fraction of a sediment of porous particles filled with the medium;
// 0 when its inputs are out of range.
float SedimentSkeletonFraction(const char* procedure) {
  // The zeros matter: if reading the porosity or the void percentage fails, p or phi stays 0 and
  // the range test below returns 0. Example with p = 0.5, rs = 2, rm = 1 and 50 % voids: phi =
  // 0.5, rp = 1.5, wp = 0.75 / 1.25 = 0.6 and ws = 0.6 / 1.5 = 0.4.
  float p = 0, rs = 0, rm = 0, phi = 0, rp = 0, wp = 0, ws = 0;
  // This column is used as the pore fraction of a particle: p of its volume is medium and 1 - p is
  // skeleton.
  step(procedure, [&] { p = fieldSng("Anion Z"); });
  step(procedure, [&] { rs = fieldSng("Density  Co"); });
  step(procedure, [&] { rm = Sng(Number(MainCtl::Density_M)); });
  step(procedure, [&] { phi = Sng(1 - Beside().voidPercent() / 100); });
  // Written as a negated conjunction so that a NaN is turned away too. For phi it admits void
  // percentages from 0 to just under 99.5.
  if (!(phi > 0.005f && phi <= 1.0f && p > 0.01f && p < 0.99f)) return 0;
  step(procedure, [&] { rp = Sng(double(rm) + (1.0 - p) * (double(rs) - rm)); });
  // First the weight share of the filled particles in the sediment, then, in the next step, the
  // skeleton's share of a particle multiplied into it.
  step(procedure, [&] { wp = Sng(Div(double(phi) * rp, double(phi) * rp + (1.0 - phi) * rm)); });
  step(procedure, [&] { ws = Sng(Div(double(wp) * rs * (1.0 - p), double(p) * rm + (1.0 - p) * rs)); });
  return ws;
}

// Sets a phase list to " none", which runs its click handler; true when it now shows it.
bool fallBackToNone(const char* procedure, MainCtl list) {
  step(procedure, [&] { SetText(list, kNone); });
  // The text is read back rather than assumed, because the step may have failed; callers start
  // over only on true and so cannot loop for ever on a list that refuses the entry.
  return Text(list) == kNone;
}

// Leaving a phase list without a chosen entry brings back the entry it held before its
// last refill; an index the refilled list no longer reaches chooses " none".
void restoreIndex(MainCtl list) {
  QComboBox* box = List(list);
  if (!box->currentText().isEmpty()) return;
  const int index = int(rt::RoundHalfEven(rt::Val(Tag(list))));
  // -1 means that nothing was selected when the list was last refilled, so there is nothing to
  // bring back.
  if (index < 0) return;
  // The index is a position in the refilled list, not a name: a saved 5 selects the sixth entry if
  // there is one, and in a list of three it gives " none".
  if (index < box->count())
    box->setCurrentIndex(index);
  else
    SetText(list, kNone);
}

void setExtraPhaseRows(bool shown) {
  QWidget* w = Frame();
  const QRect g = ui::twipsGeometry(w);
  // Only the height changes; the window keeps its position and width.
  ui::setTwipsGeometry(w, g.left(), g.top(), g.width(), shown ? layout::kExtraPhaseWindowHeight : layout::kWindowHeight);
  ui::setTwipsHeight(Ctl<QWidget>(MainCtl::fraSampleComposition),
                    shown ? layout::kExtraPhaseFrameHeight : layout::kFrameHeight);
  ui::setTwipsHeight(Ctl<QWidget>(MainCtl::fraContent),
                    shown ? layout::kExtraPhaseContentHeight : layout::kSideFrameHeight);
  SetVisible(MainCtl::txtWeightFractionTotal, shown);
  // Emptied on showing as well as on hiding, so that no total from an earlier composition appears
  // with the rows.
  SetText(MainCtl::txtWeightFractionTotal, QString());
  // Kept last because it raises when no frames are installed; by then the sample window's own
  // sizes are already set.
  Beside().fitExtraPhaseRows(shown);
}

}  // namespace

// Fills the list as refill does, but with gSubtask updated between the stages. Unlike the phase
// lists it gets no " none" entry.
void medium_dropdown() {
  const char* p = "medium_dropdown";
  step(p, [] { gSubtask = " data refresh based on state"; });
  step(p, [] {
    SetTag(MainCtl::Medium, QString::number(List(MainCtl::Medium)->currentIndex()));
    List(MainCtl::Medium)->clear();
  });
  step(p, [] { setStateQuery(MainCtl::PH_M_C, false); });
  step(p, [] { gSubtask = " add items to cmbMedium"; });
  addRows(p, MainCtl::Medium, true);
}

void phase_2_DropDown() {
  const char* p = ".phase_2_dropdown";
  step(p, [] { gSubtask = "refreshing data1"; });
  refill(p, MainCtl::phase_2, MainCtl::PH_2_C, gSampleMode == SampleMode::Porous, true);
  // A step of its own after the refill, so the list offers " none" even when the query failed or
  // found no rows.
  step(p, [] { AddSorted(List(MainCtl::phase_2), kNone); });
}

// Never asks for the porous variant, whatever the sample mode, unlike the list of phase 2.
void phase_3_DropDown() {
  const char* p = ".phase_3_dropdown";
  step(p, [] { gSubtask = "Connecting query"; });
  step(p, [] {
    SetTag(MainCtl::phase_3, QString::number(List(MainCtl::phase_3)->currentIndex()));
    List(MainCtl::phase_3)->clear();
  });
  step(p, [] { setStateQuery(MainCtl::PH_3_C, false); });
  step(p, [] { gSubtask = "Appending materials"; });
  addRows(p, MainCtl::phase_3, false);
  step(p, [] { AddSorted(List(MainCtl::phase_3), kNone); });
  step(p, [] { gSubtask = "Done"; });
}

void medium_click() {
  const char* p = "frmExpProt.medium_click";
  step(p, [] { lookUp(Text(MainCtl::Medium)); });
  step(p, [] {
    density_definition(Data1, Text(MainCtl::Temperature));
    formula();
  });
  // The density must reach its box before the sound speed is loaded, since both results pass
  // through PropertyFormula.Value.
  step(p, [] { SetText(MainCtl::Density_M, rt::Format(PropertyFormula.Value, "####.###")); });
  step(p, [] {
    sound_definition(Data1, Text(MainCtl::Temperature));
    formula();
  });
  step(p, [] { SetText(MainCtl::Sound_M, rt::Format(PropertyFormula.Value, "####.")); });
  step(p, [] { SetText(MainCtl::lblDielectricC, rt::Format(FieldDbl(Data1.field("Diel_Per  Co")), "#00.0")); });
  // A Null or a 1 in the column counts as defined and any other number as undefined; if the field
  // cannot be read, the attenuation is taken as undefined.
  if (!Step(kMainWindow, p, [] {
        const QVariant defined = Data1.field("Attenuation Err");
        MediumAttenuationUndefined = !defined.isNull() && FieldDbl(defined) != 1;
      }))
    MediumAttenuationUndefined = true;
  // Stays false when the name cannot be read, so such a row is handled as an ordinary material.
  bool prototype = false;
  step(p, [&] { prototype = Data1.field("Name").toString().startsWith('~'); });
  if (!prototype) {
    // Weight_P_3 being hidden is the sign of a two-phase sample, and only there are the gram and
    // volume boxes shown.
    if (test(p, [] { return IsHidden(MainCtl::Weight_P_3); })) show(p, {MainCtl::WEIGHT_G_M, MainCtl::VOLUME_M_M});
    step(p, [] { SetEnabled(MainCtl::phase_2, true); });
    step(p, [] { cut(); });
    return;
  }
  step(p, [] {
    prompts::MsgBox(
        "You cannot use prototype as a material for the measurement. You should create a new material using Tools, "
        "New Material",
        prompts::OKOnly);
  });
  hide(p, {MainCtl::WEIGHT_G_M, MainCtl::Weight_P_M, MainCtl::VOLUME_M_M, MainCtl::Volume_P_M, MainCtl::Total_Weight,
           MainCtl::Total_Volume, MainCtl::WEIGHT_G_2, MainCtl::Weight_P_2, MainCtl::VOLUME_M_2, MainCtl::Volume_P_2});
  // A prototype medium blocks the choice of a phase until an ordinary medium is clicked, which
  // enables the list again. The percentage boxes stay hidden even then, until phase_2_Click shows
  // them.
  step(p, [] { SetEnabled(MainCtl::phase_2, false); });
  hide(p,
       {MainCtl::Density_2, MainCtl::txtDensityDispersion, MainCtl::lblWoodSpeed, MainCtl::Sound_2, MainCtl::Label24});
  // Setting the text runs phase_2_Click, whose " none" branch calls cut(); that is why this path
  // does not call it directly.
  step(p, [] { SetText(MainCtl::phase_2, kNone); });
}

void phase_2_Click() {
  const char* p = ".phase2_click";
  step(p, [] { gSubtask.clear(); });
  step(p, [] { Beside().clearAprioriTick(); });
  for (AprioriBox box : {AprioriBox::MeanSize, AprioriBox::ExtraSize, AprioriBox::StDev})
    step(p, [&] { Beside().setAprioriText(box, QString()); });
  step(p, [] { Beside().showAprioriFrame(false); });
  step(p, [] { MenuItem(MainMenu::mnuVAprioriSize)->setChecked(false); });
  step(p, [] { MenuItem(MainMenu::mnuVAprioriSize)->setEnabled(true); });
  // Runs once as a rule. A second pass comes only when a zero density has put the list back to "
  // none", and it then takes the first branch and returns.
  for (;;) {
    if (test(p, [] { return Text(MainCtl::phase_2) == kNone; })) {
      step(p, [] { MenuItem(MainMenu::mnuVAprioriSize)->setEnabled(false); });
      hide(p, {MainCtl::Weight_P_M, MainCtl::Volume_P_M, MainCtl::Total_Weight, MainCtl::Total_Volume,
               MainCtl::WEIGHT_G_2, MainCtl::Weight_P_2, MainCtl::VOLUME_M_2, MainCtl::Volume_P_2, MainCtl::Density_2,
               MainCtl::txtDensityDispersion, MainCtl::lblWoodSpeed, MainCtl::Sound_2, MainCtl::Label24,
               MainCtl::Weight_P_3, MainCtl::Volume_P_3});
      step(p, [] { SetEnabled(MainCtl::phase_3, false); });
      step(p, [] { SetText(MainCtl::Sound_2, QString()); });
      // The content's clean-up puts the material density back: the dropped phase has none.
      step(p, [] { SampleContent.MaterialDensity_2 = 0; });
      step(p, [] { cut(); });
      step(p, [] { SetText(MainCtl::Density_2, QString()); });
      return;
    }
    step(p, [] { SetEnabled(MainCtl::phase_3, true); });
    step(p, [] { lookUp(Text(MainCtl::phase_2)); });
    step(p, [] {
      density_definition(Data1, Text(MainCtl::Temperature));
      formula();
    });
    step(p, [] { SetText(MainCtl::Density_2, rt::Format(PropertyFormula.Value, "####.###")); });
    // Read back from the box, so it holds the displayed three decimals: 1.0567 is kept as 1.057.
    // txtDensityDispersion_Validate restores this number when the density box is out of range.
    step(p, [] { SampleContent.MaterialDensity_2 = Sng(Number(MainCtl::Density_2)); });
    // Only an exact 0 falls back: a negative density is shown and accepted.
    if (test(p, [] { return Number(MainCtl::Density_2) == 0; }) && fallBackToNone(p, MainCtl::phase_2)) continue;
    // Stays 0 unless the sample mode is porous and the row's Rank is 7. It is worked out here and
    // written to the boxes only after cut() has run.
    float ws = 0;
    if (test(p, [] { return gSampleMode == SampleMode::Porous && fieldSng("Rank") == 7; }))
      ws = SedimentSkeletonFraction(p);
    step(p, [] {
      sound_definition(Data1, Text(MainCtl::Temperature));
      formula();
    });
    step(p, [] { SetText(MainCtl::Sound_2, rt::Format(PropertyFormula.Value, "####.")); });
    show(p, {MainCtl::Weight_P_M, MainCtl::Volume_P_M, MainCtl::Weight_P_2, MainCtl::Volume_P_2, MainCtl::Density_2,
             MainCtl::txtDensityDispersion, MainCtl::lblWoodSpeed, MainCtl::Sound_2, MainCtl::Label24});
    // With a third phase on show the totals and the amounts in grams and volume stay hidden, and
    // the sample is described by percentages alone.
    if (test(p, [] { return IsHidden(MainCtl::Weight_P_3); }))
      show(p, {MainCtl::Total_Weight, MainCtl::Total_Volume, MainCtl::WEIGHT_G_2, MainCtl::VOLUME_M_2});
    step(p, [] { cut(); });
    // Depends on Rank alone, not on the sample mode: outside porous mode ws is still 0 and the
    // boxes read 0.00 and 100.00. With ws = 0.4 they read 40.00 and 60.00.
    if (test(p, [] { return fieldSng("Rank") == 7; })) {
      const char* coefficients[] = {"Attenuation  Ao", "Attenuation  A1", "Attenuation  A2"};
      for (int i = 0; i < 3; ++i)
        step(p, [&] { Beside().showPorousCoefficient(i, rt::StrSng(fieldSng(coefficients[i]))); });
      step(p, [&] { SetText(MainCtl::Weight_P_2, rt::Format(Sng(100.0 * ws), "0.00")); });
      step(p, [&] { SetText(MainCtl::Weight_P_M, rt::Format(Sng(100.0 * (1.0 - ws)), "0.00")); });
    }
    return;
  }
}

void phase_3_Click() {
  const char* p = "phase_3_click";
  step(p, [] { Beside().clearAprioriTick(); });
  // Clears only the extra size; the mean size and the deviation belong to phase 2 and are cleared
  // by phase_2_Click.
  step(p, [] { Beside().setAprioriText(AprioriBox::ExtraSize, QString()); });
  if (test(p, [] { return Beside().aprioriFrameShown(); }))
    step(p, [] { MenuItem(MainMenu::mnuVAprioriSize)->setEnabled(false); });
  for (;;) {
    if (test(p, [] { return Text(MainCtl::phase_3) == kNone; })) {
      step(p, [] { MenuItem(MainMenu::mnuVExtraDispersedPhase)->setEnabled(true); });
      step(p, [] { MenuItem(MainMenu::mnuVExtraDispersedPhase)->setChecked(false); });
      step(p, [] { HideExtraDispersePhase(); });
      show(p, {MainCtl::Total_Weight, MainCtl::Total_Volume, MainCtl::WEIGHT_G_2, MainCtl::WEIGHT_G_M,
               MainCtl::VOLUME_M_2, MainCtl::VOLUME_M_M});
      // Hiding Weight_P_3 switches the other procedures back to two phases: medium_click,
      // phase_2_Click and Validate_WFR_BOX all test its visibility.
      hide(p, {MainCtl::WEIGHT_G_3, MainCtl::Weight_P_3, MainCtl::VOLUME_M_3, MainCtl::Volume_P_3});
      step(p, [] { SetText(MainCtl::Density_3, QString()); });
      step(p, [] { cut(); });
      return;
    }
    step(p, [] { Beside().showAprioriExtraSize(true); });
    // While a third phase is chosen the menu item is disabled, so its rows cannot be folded away;
    // choosing " none" enables it again.
    step(p, [] { MenuItem(MainMenu::mnuVExtraDispersedPhase)->setEnabled(false); });
    step(p, [] { lookUp(Text(MainCtl::phase_3)); });
    step(p, [] {
      density_definition(Data1, Text(MainCtl::Temperature));
      formula();
    });
    step(p, [] { SetText(MainCtl::Density_3, rt::Format(PropertyFormula.Value, "####.###")); });
    if (test(p, [] { return Number(MainCtl::Density_3) == 0; })) {
      step(p, [] { prompts::MsgBox("Material Density must be positive", prompts::OKOnly); });
      // If the list now shows " none", the next pass does the clearing; otherwise the handler goes
      // on with the zero density.
      if (fallBackToNone(p, MainCtl::phase_3)) continue;
    }
    step(p, [] {
      sound_definition(Data1, Text(MainCtl::Temperature));
      formula();
    });
    step(p, [] { SetText(MainCtl::Sound_3, rt::Format(PropertyFormula.Value, "####.")); });
    show(p, {MainCtl::Weight_P_3, MainCtl::Volume_P_3});
    // The reverse of the " none" branch: a three-phase sample is entered by percentages, so the
    // gram, volume and total boxes go.
    hide(p, {MainCtl::Total_Weight, MainCtl::Total_Volume, MainCtl::WEIGHT_G_2, MainCtl::WEIGHT_G_M,
             MainCtl::VOLUME_M_2, MainCtl::VOLUME_M_M});
    step(p, [] { cut(); });
    return;
  }
}

void phase_2_LostFocus() { restoreIndex(MainCtl::phase_2); }

void phase_3_LostFocus() {
  restoreIndex(MainCtl::phase_3);
  // Tested after restoreIndex, which may itself have just set " none"; the rows then fold up as
  // the list is left.
  if (Text(MainCtl::phase_3) == kNone) HideExtraDispersePhase();
}

void ShowExtraDispersePhase() { setExtraPhaseRows(true); }
void HideExtraDispersePhase() { setExtraPhaseRows(false); }

void mnuVExtraDispersedPhase_Click() {
  const char* p = "mnuVExtraDispersedPhase_Click";
  step(p, [] { gSubtask.clear(); });
  // If the tick cannot be read this stays false, and the click shows the rows.
  bool checked = false;
  step(p, [&] { checked = MenuItem(MainMenu::mnuVExtraDispersedPhase)->isChecked(); });
  if (checked) {
    step(p, [] { MenuItem(MainMenu::mnuVExtraDispersedPhase)->setChecked(false); });
    step(p, [] { HideExtraDispersePhase(); });
  } else {
    step(p, [] { MenuItem(MainMenu::mnuVExtraDispersedPhase)->setChecked(true); });
    step(p, [] { ShowExtraDispersePhase(); });
  }
}

void mnuVExtraSampleDef_Click() {
  // Runs without steps, so a failure here passes to the caller.
  QAction* item = MenuItem(MainMenu::mnuVExtraSampleDef);
  item->setChecked(!item->isChecked());
  SetVisible(MainCtl::Manufacturer, item->isChecked());
  SetVisible(MainCtl::Trade_Name, item->isChecked());
}

// Makes the file-local calculation available to other files; the argument is the procedure name
// its failures are reported under.
float SkeletonWeightFraction(const char* procedure) { return SedimentSkeletonFraction(procedure); }

}  // namespace sample
