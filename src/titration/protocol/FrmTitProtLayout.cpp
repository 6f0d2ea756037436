// The editor's layout by titration type: which path, reagent, criteria and constraint
// boxes each type shows, the minimum and maximum lists, and every box's default. Each
// selection and text set here runs that box's own handler before the next one.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <cmath>

#include "core/ErrorReport.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "titration/protocol/FrmTitProt.h"
#include "titration/protocol/ProtocolEditing.h"

using namespace titration;

namespace {

// A box's state in the layout: shown and enabled ("on"), hidden and disabled ("off"), or
// hidden but enabled (the "time" criteria); then an entry chosen, a text, or cleared.
enum class Shown { On, Off, HiddenEnabled, EnabledOnly };
// An entry takes precedence over a text, and a null text with no entry means cleared. Entries are
// list positions, so they depend on the lists filled for the type.
struct BoxState {
  Shown shown;
  int entry = -1;          // >= 0: this entry chosen
  const char* text = nullptr;  // else this text; neither: cleared
};

// Gives 25 entries from pH 1 to 13 in steps of 0.5. Entry n is 1 + 0.5 n, so the defaults 6, 12
// and 18 are pH 4, 7 and 10.
QStringList PHList() {
  QStringList l;
  for (int i = 0; i <= 24; ++i) l << rt::Format(1 + 0.5 * i, "##.#");
  return l;
}
// Gives 0 and then 0.1 ml doubled ten times, up to 102.4 ml. Because of the leading zero, entry 4
// is 0.1 x 2^3 = 0.8 ml.
QStringList MlList() {
  QStringList l{"0.0"};
  for (int i = 0; i <= 10; ++i) l << rt::Format(rt::CSng(0.1 * std::pow(2.0, i)), "##0.0");
  return l;
}
// Gives 19 entries, the powers of two from 1 to 262144 seconds; entry 4 is 16.
QStringList TimePowers() {
  QStringList l;
  for (int i = 0; i <= 18; ++i) l << rt::Format(rt::CSng(std::pow(2.0, i)), "##0");
  return l;
}

}  // namespace

// Works from the lists down to the chart. The order matters because each default runs its box's
// handler, which may recompute the path or show other boxes; later steps settle what those
// handlers changed.
void FrmTitProt::applyTypeLayout() {
  // The steps report under the caller's name, since this is the middle part of cmbType_Click.
  const QString proc = QStringLiteral("cmbType_Click");
  const auto step = [&](const std::function<void()>& s) { Step(objectName(), proc, s); };
  const int type = typeIndex();
  if (type == kMeq || type < 0 || type > kTime) return;  // "meq" keeps the layout shown before
  const auto apply = [&](const char* name, const BoxState& s) {
    step([&] {
      QComboBox* b = box(name);
      switch (s.shown) {
        case Shown::On: b->setEnabled(true), b->show(); break;
        case Shown::Off: b->setEnabled(false), b->hide(); break;
        case Shown::HiddenEnabled: b->setEnabled(true), b->hide(); break;
        // Leaves visibility alone: for "time" it has already been set from the Details mark.
        case Shown::EnabledOnly: b->setEnabled(true); break;
      }
      if (s.entry >= 0) {
        b->setCurrentIndex(s.entry);
      } else if (s.text) {
        b->setEditText(s.text);
      } else {
        // Both calls are needed: when no entry is chosen already, setting the index to -1 changes
        // nothing and a typed text would remain.
        b->setCurrentIndex(-1);
        b->setEditText(QString());
      }
    });
  };
  const auto caption = [&](const char* name, bool shown, const char* text = nullptr) {
    step([&] {
      label(name)->setVisible(shown);
      if (text) label(name)->setText(text);
    });
  };
  const Shown off = Shown::Off, on = Shown::On;

  // 1. The minimum and maximum lists.
  // A failing addition leaves that one item out.
  if (type != kNone) {
    // Only "time" has different lists. Its minimum starts with an extra "0", so the same position
    // is one power lower there than in the maximum list: entry 4 is 8 seconds against 16.
    const QStringList min = type == kMl ? MlList() : type == kTime ? QStringList{"0"} + TimePowers() : PHList();
    const QStringList max = type == kMl ? MlList() : type == kTime ? TimePowers() : PHList();
    // The lists are refilled before the defaults are applied, as those are positions in the new
    // lists.
    step([&] { box("cmbMin")->clear(); });
    step([&] { box("CmbMax")->clear(); });
    for (const QString& item : min) step([&] { box("cmbMin")->addItem(item); });
    for (const QString& item : max) step([&] { box("CmbMax")->addItem(item); });
  }

  // 2. The Path frame, top to bottom.
  if (type == kTime) {
    const bool details = menu("mnuVDetails")->isChecked();
    for (const char* name : {"lblMin", "cmbMin", "lblMax", "CmbMax", "lblScale", "cmbScale"})
      step([&] { ctl<QWidget>(name)->setVisible(details); });
  }
  const Shown timeBox = Shown::EnabledOnly;
  switch (type) {
    case kNone:
      caption("lblMin", false), apply("cmbMin", {off, -1, ""});
      caption("lblMax", false), apply("CmbMax", {off, -1, ""});
      caption("lblPoints", false), apply("CmbPoints", {off, -1, "1"});
      caption("lblSweeps", false), apply("CmbSweeps", {off, -1, "1"});
      caption("lblScale", false), apply("cmbScale", {off});
      caption("lblIniDir", false), apply("cmbIniDir", {off});
      break;
    case kPHStat:
      caption("lblMin", true, "pH val"), apply("cmbMin", {on, 12});
      // Choosing the minimum just above ran CalcTargetPoints, which copied it into this box;
      // clearing the box removes the copy. That is why the pH-stat computes its set point once
      // more at the end.
      caption("lblMax", false), apply("CmbMax", {off, -1, ""});
      caption("lblPoints", true), apply("CmbPoints", {on, -1, "100"});
      caption("lblSweeps", false), apply("CmbSweeps", {off, 0});
      caption("lblScale", false), apply("cmbScale", {off});
      caption("lblIniDir", false), apply("cmbIniDir", {off, 0});
      break;
    case kPHRamp:
      caption("lblMin", true, "Min, pH"), apply("cmbMin", {on, 6});
      // Together with the entry above, the default ramp runs from pH 4 to pH 10.
      caption("lblMax", true, "Max, pH"), apply("CmbMax", {on, 18});
      caption("lblPoints", true), apply("CmbPoints", {on, 3});
      caption("lblSweeps", true), apply("CmbSweeps", {on, 0});
      caption("lblScale", false), apply("cmbScale", {off, 0});
      caption("lblIniDir", true), apply("cmbIniDir", {on, 0});
      break;
    case kMl:
      caption("lblMin", true, "Min, ml"), apply("cmbMin", {on, 0});
      // The default path ends at 0.8 ml. CmbMax's handlers copy that to cmbMaxReagent, and the
      // constraints step later replaces it with the list's first entry.
      caption("lblMax", true, "Max, ml"), apply("CmbMax", {on, 4});
      caption("lblPoints", true), apply("CmbPoints", {on, 3});
      caption("lblSweeps", false), apply("CmbSweeps", {off, 0});
      caption("lblScale", true), apply("cmbScale", {on, 0});
      caption("lblIniDir", false), apply("cmbIniDir", {off, 0});
      break;
    case kTime:
      step([&] { label("lblMin")->setText("Min, sec"); });
      apply("cmbMin", {timeBox, 0});
      step([&] { label("lblMax")->setText("Max, sec"); });
      apply("CmbMax", {timeBox, 4});
      caption("lblPoints", true), apply("CmbPoints", {on, 1});
      caption("lblSweeps", false), apply("CmbSweeps", {off, 0});
      apply("cmbScale", {timeBox, 0});
      caption("lblIniDir", false), apply("cmbIniDir", {off, 0});
      break;
    default: break;
  }
  if (type != kPHRamp) caption("lblIniPoint", false), caption("lblFinPoint", false);
  for (const char* name : {"cmbIniPoint", "cmbFinPoint"})
    step([&] {
      // Hidden for every type at first; for a pH ramp CalcTargetPoints shows them once there is
      // more than one sweep. The path types keep their chosen entries, which the drawn chart rests
      // on.
      box(name)->setEnabled(false), box(name)->hide();
      if (type == kNone || type == kPHStat) box(name)->setCurrentIndex(-1), box(name)->setEditText(QString());
    });
  step([&] {
    QCheckBox* sched = ctl<QCheckBox>("chkUserDefinedSched");
    sched->setVisible(type == kMl);
    sched->setChecked(false);
  });

  // 3. The reagents.
  step([&] { ctl<QWidget>("FraReagent")->setVisible(type != kNone && type != kTime); });
  if (type != kNone) {
    const bool pH = type == kPHStat || type == kPHRamp;
    // The pH types start with both reagents ticked and "ml" with the first only, in line with
    // chkReagent_Click, which allows it one. With no titration type the ticks stay as they were.
    step([&] { chkReagent(0)->setChecked(type != kTime); });
    step([&] { chkReagent(1)->setChecked(pH); });
  }
  if (type != kTime)
    for (const char* name : {"lblReagentType", "lblReagentName"})
      for (int i = 0; i < 2; ++i) step([&] { label(name, i)->setVisible(type != kNone); });

  // 4. The equilibrium criteria.
  struct Criteria {
    // Positions in the five criteria lists; -1 clears the box.
    int tolerance, drift, curvature, minEq, maxEq;
  };
  const Criteria defaults[] = {{-1, -1, -1, -1, -1}, {4, 5, 5, 3, 8}, {2, 6, 5, 3, 7}, {2, 5, 5, 3, 7}, {}, {2, 5, 5, 0, 3}};
  // The type indexes the row, and the early return keeps it within the table. The empty row holds
  // the place of "meq", which never gets here.
  const Criteria& d = defaults[type];
  const Shown criterion = type == kNone ? off : type == kTime ? Shown::HiddenEnabled : on;
  apply("cmbTolerance", {criterion, d.tolerance});
  apply("cmbDrift", {criterion, d.drift});
  apply("cmbCurvature", {criterion, d.curvature});
  // The one criterion that stays visible for "time"; the others are hidden there but still carry
  // their defaults.
  apply("cmbMinEqTime", {type == kNone ? off : on, d.minEq});
  apply("cmbMaxEqTime", {criterion, d.maxEq});

  // 5. The constraints.
  if (type != kNone)
    for (int i = 6; i <= 9; ++i) step([&] { label("lblDetail", i)->show(); });
  const bool pH = type == kPHStat || type == kPHRamp;
  const int meq = type == kNone ? -1 : 5;
  // For "ml" this also hides the meq box that cmbIniDir_Click showed when the direction's default
  // was applied above.
  apply("cmbMinMeq", {pH ? on : off, meq});
  apply("cmbMaxMeq", {pH ? on : off, meq});
  apply("cmbMaxReagentA", {pH ? on : off});
  apply("cmbMaxReagentB", {pH ? on : off});
  // An "ml" titration left without a limit would stop at its first point: it takes the
  // list's first, a syringe of 5 ml, well above its path's default end.
  apply("cmbMaxReagent", {pH || type == kMl ? on : off, pH ? 3 : type == kMl ? 0 : -1});
  apply("cmbMaxConductivity", {off});
  apply("cmbMinZP", {off});
  apply("cmbSpeedFactor", {off, type == kNone ? -1 : 2});
  apply("cmbMaxAddRate", {pH || type == kMl ? on : off, 9});
  apply("cmbMaxZP", {off});

  // 6. and 7.
  if (type == kPHStat) step([&] { CalcTargetPoints(); });
  // Set last, so it overrides what CmbPoints_Click decided while the defaults went in. A pH-stat
  // has one set point and therefore no path to show.
  step([&] { Graph1()->setVisible(type == kPHRamp || type == kMl || type == kTime); });
}
