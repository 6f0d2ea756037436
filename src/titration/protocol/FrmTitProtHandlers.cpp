// The editor's event handlers: the path boxes and their limits, the set-point list and the
// path chart, the user schedule, the Details view, and the reagent check.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Chart.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/FrmTitProt.h"
#include "titration/protocol/ProtocolEditing.h"

using namespace titration;

namespace {

// Handed to Step with the method's name, so a failing step is reported under this window and that
// method.
const QString kWindow = QStringLiteral("FrmTitProt");

// Reads the text shown, not the chosen entry, so a number typed by hand counts like one picked
// from the list.
double ValueOf(const QComboBox* box) { return rt::Val(box->currentText()); }

void Clear(QComboBox* box) {
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

}  // namespace

void FrmTitProt::wire() {
  ui::onClick(ctl<QPushButton>("cmdOK"), [this] { cmdOK_Click(); });
  ui::onClick(box("cmbType"), [this] { cmbType_Click(); });
  ui::onChange(box("cmbMin"), [this] { cmbMin_Change(); });
  ui::onChange(box("CmbMax"), [this] { CmbMax_Change(); });
  ui::onChange(box("CmbPoints"), [this] { CmbPoints_Change(); });
  ui::onChange(box("CmbSweeps"), [this] { CmbSweeps_Change(); });
  ui::onClick(box("cmbMin"), [this] { cmbMin_Click(); });
  ui::onClick(box("CmbMax"), [this] { CmbMax_Click(); });
  ui::onClick(box("CmbPoints"), [this] { CmbPoints_Click(); });
  ui::onClick(box("CmbSweeps"), [this] { CmbSweeps_Click(); });
  ui::onClick(box("cmbScale"), [this] { cmbScale_Click(); });
  ui::onClick(box("cmbIniDir"), [this] { cmbIniDir_Click(); });
  ui::onClick(box("cmbIniPoint"), [this] { cmbIniPoint_Click(); });
  ui::onClick(box("cmbFinPoint"), [this] { cmbFinPoint_Click(); });
  ui::onLostFocus(box("cmbMin"), [this] { cmbMin_LostFocus(); });
  ui::onLostFocus(box("CmbMax"), [this] { CmbMax_LostFocus(); });
  ui::onLostFocus(box("CmbPoints"), [this] { CmbPoints_LostFocus(); });
  ui::onLostFocus(box("CmbSweeps"), [this] { CmbSweeps_LostFocus(); });
  ui::onLostFocus(box("cmbScale"), [this] { cmbScale_LostFocus(); });
  ui::onClick(ctl<QCheckBox>("chkUserDefinedSched"), [this] { chkUserDefinedSched_Click(); });
  ui::onClick(this, "chkReagent", [this](int i) { chkReagent_Click(i); });
  ui::onDblClick(Graph1(), [this] { Graph1_DblClick(); });
  QAction* details = menu("mnuVDetails");
  details->setCheckable(true);
  ui::onClick(details, [this, details] {
    // Qt flips a checkable action before it reports the click. Flipping it back gives
    // mnuVDetails_Click the mark as it stood before: an unticked item arrives there unticked, and
    // the handler ticks it and opens the view.
    details->setChecked(!details->isChecked());  // the handler keeps the mark itself
    mnuVDetails_Click();
  });
}

// ---- Path boxes ----

void FrmTitProt::cmbMin_Change() { PathChanged = true; }
// For "ml" the reagent limit follows the end of the path, at each keystroke here and at each pick
// in CmbMax_Click.
void FrmTitProt::CmbMax_Change() {
  if (box("cmbType")->currentText() == QLatin1String("ml")) setText("cmbMaxReagent", box("CmbMax")->currentText());
  PathChanged = true;
}
// Typing only marks the path. The rebuild waits until the box is left, so a half-typed number does
// not bring up the limit messages.
void FrmTitProt::CmbPoints_Change() { PathChanged = true; }
void FrmTitProt::CmbSweeps_Change() { PathChanged = true; }
// A picked value is complete, so the lists are rebuilt at once instead of on leaving.
void FrmTitProt::cmbMin_Click() { CalcTargetPoints(); }
void FrmTitProt::CmbMax_Click() {
  if (box("cmbType")->currentText() == QLatin1String("ml")) setText("cmbMaxReagent", box("CmbMax")->currentText());
  CalcTargetPoints();
}
void FrmTitProt::CmbPoints_Click() {
  CalcTargetPoints();
  // With fewer than two points CalcTargetPoints has just emptied the lists and drawn nothing, so
  // the chart would still show the previous path; it is hidden instead.
  Graph1()->setVisible(ValueOf(box("CmbPoints")) >= 2);
}
void FrmTitProt::CmbSweeps_Click() { CalcTargetPoints(); }
void FrmTitProt::cmbScale_Click() {
  // No change handler is wired for the scale box, so the click sets the mark itself;
  // cmbScale_LostFocus relies on it.
  PathChanged = true;
  CalcTargetPoints();
}
void FrmTitProt::cmbScale_LostFocus() {
  if (PathChanged) CalcTargetPoints();
}
void FrmTitProt::cmbIniDir_Click() {
  if (typeIndex() == kMl) {
    // A rising path shows the upper meq limit and a falling one the lower, never both. Only
    // visibility changes here; whether the boxes are enabled is left to the type's layout.
    const bool incr = box("cmbIniDir")->currentText() == QLatin1String("Incr");
    box("cmbMinMeq")->setVisible(!incr);
    box("cmbMaxMeq")->setVisible(incr);
  }
  CalcTargetPoints();
}
// Draws only when the path is complete: two points or more, a sweep, and both end entries chosen.
// CalcTargetPoints does not call MakeGraph; its selections in the two lists lead here, and that is
// how a rebuilt path reaches the chart.
void FrmTitProt::cmbIniPoint_Click() {
  if (ValueOf(box("CmbPoints")) > 1 && ValueOf(box("CmbSweeps")) > 0 && box("cmbIniPoint")->currentIndex() >= 0 &&
      box("cmbFinPoint")->currentIndex() >= 0)
    MakeGraph();
}
void FrmTitProt::cmbFinPoint_Click() { cmbIniPoint_Click(); }

void FrmTitProt::cmbMin_LostFocus() {
  // No result means the text may stay. A result always replaces the text, but the user is told
  // only when it carries a message.
  if (auto limited = MinOnLeave(typeIndex(), box("cmbMin")->currentText())) {
    setText("cmbMin", limited->text);
    if (!limited->message.isEmpty()) prompts::MsgBox(limited->message);
  }
  // Tested after the correction above, because writing a new minimum sets the mark through
  // cmbMin_Change. Of the leave handlers this one alone clears the mark; after the others it stays
  // on, and the next box left rebuilds the lists again.
  if (PathChanged) {
    CalcTargetPoints();
    PathChanged = false;
  }
}

void FrmTitProt::CmbMax_LostFocus() {
  const QString proc = QStringLiteral("CmbMax_LostFocus");
  const auto step = [&](const std::function<void()>& s) { Step(kWindow, proc, s); };
  step([] { gSubtask.clear(); });
  MaxCheck c;
  // The check takes both texts, since the maximum is judged together with the minimum, and it may
  // correct either or both. Its result is applied in separate steps, the minimum first.
  step([&] { c = MaxOnLeave(typeIndex(), box("cmbMin")->currentText(), box("CmbMax")->currentText()); });
  if (c.min) {
    step([&] { setText("cmbMin", c.min->text); });
    if (!c.min->message.isEmpty()) step([&] { prompts::MsgBox(c.min->message); });
  }
  if (c.max) {
    step([&] { setText("CmbMax", c.max->text); });
    if (!c.max->message.isEmpty()) step([&] { prompts::MsgBox(c.max->message); });
  }
  if (c.askOverflow)
    step([&] {
      // Yes keeps the maximum as entered; No replaces it with kOverflowNo. For "ml" the
      // replacement also reaches cmbMaxReagent through CmbMax_Change.
      if (prompts::MsgBox(kOverflowQuestion, prompts::YesNo) == prompts::No) setText("CmbMax", kOverflowNo);
    });
  // Must stay last, so that the lists are built from the corrected limits and the answer to the
  // question.
  if (PathChanged) step([&] { CalcTargetPoints(); });
}

void FrmTitProt::CmbPoints_LostFocus() {
  const QString proc = QStringLiteral("cmbPoints_LostFocus");
  const auto step = [&](const std::function<void()>& s) { Step(kWindow, proc, s); };
  step([] { gSubtask.clear(); });
  step([&] {
    if (auto limited = PointsOnLeave(box("cmbType")->currentText(), box("CmbPoints")->currentText())) {
      setText("CmbPoints", limited->text);
      if (!limited->message.isEmpty()) prompts::MsgBox(limited->message);
    }
  });
  if (PathChanged) step([&] { CalcTargetPoints(); });
}

void FrmTitProt::CmbSweeps_LostFocus() {
  // Unlike the other checks this one returns a text in every case, so the box is written each
  // time, with or without a message.
  const LimitedText limited = SweepsOnLeave(box("CmbSweeps")->currentText());
  setText("CmbSweeps", limited.text);
  if (!limited.message.isEmpty()) prompts::MsgBox(limited.message);
  if (PathChanged) CalcTargetPoints();
}

// ---- Set-point list and path chart ----

void FrmTitProt::CalcTargetPoints() {
  // Rebuilds the start and end lists from the path boxes and then chooses an entry in each; those
  // choices draw the chart through cmbIniPoint_Click. It runs on picks, on leaving a box, from the
  // layout and from MakeGraph.
  const QString proc = QStringLiteral("CalcTargetPoints");
  const auto step = [&](const std::function<void()>& s) { return Step(kWindow, proc, s); };
  QComboBox* ini = box("cmbIniPoint");
  QComboBox* fin = box("cmbFinPoint");
  step([] { gSubtask.clear(); });
  // Both lists are emptied before any check, so an incomplete path leaves no entry chosen and no
  // old set point behind.
  step([&] { ini->clear(); });
  step([&] { fin->clear(); });
  const int type = typeIndex();
  if (type == kPHStat) {
    step([&] {
      // A pH-stat has a single set point: the minimum is copied to the hidden maximum and becomes
      // the only start entry. A minimum of 0 or less leaves the list empty.
      if (ValueOf(box("cmbMin")) <= 0) return;
      const QString min = box("cmbMin")->currentText();
      setText("CmbMax", min);
      ini->addItem(min);
      ini->setCurrentIndex(0);
    });
    return;
  }
  // The remaining types have no set-point path; their lists stay empty.
  if (type != kPHRamp && type != kMl && type != kTime) return;
  if (!(ValueOf(box("CmbPoints")) > 1) || box("cmbMin")->currentText().isEmpty() ||
      box("CmbMax")->currentText().isEmpty() || box("CmbSweeps")->currentText().isEmpty())
    return;
  step([&] {
    // The maximum is raised to the minimum after the message: 8 and 5 become 8 and 8. Equal limits
    // pass without a message.
    if (ValueOf(box("cmbMin")) > ValueOf(box("CmbMax"))) {
      prompts::MsgBox("Max value must be > min value!");
      setText("CmbMax", box("cmbMin")->currentText());
    }
  });
  if (type == kPHRamp)
    step([&] {
      const double sweeps = ValueOf(box("CmbSweeps"));
      // One sweep shows neither box, two sweeps show the start entry, and three or more show the
      // end entry as well.
      const bool iniShown = sweeps > 1, finShown = sweeps > 2;
      label("lblIniPoint")->setVisible(iniShown), ini->setVisible(iniShown), ini->setEnabled(iniShown);
      label("lblFinPoint")->setVisible(finShown), fin->setVisible(finShown), fin->setEnabled(finShown);
    });
  step([&] {
    QStringList entries;
    if (type == kPHRamp) {
      entries = RampEntries(box("cmbMin")->currentText(), ValueOf(box("CmbMax")), ValueOf(box("CmbPoints")),
                            WholeOfText(box("CmbPoints")->currentText()));
    } else {
      // The replaced minimum goes into the box first, because the entries below are computed from
      // the box's text and not from the value tested here.
      if (auto guarded = LogGuardedMin(type, box("cmbScale")->currentText(), ValueOf(box("cmbMin"))))
        setText("cmbMin", *guarded);
      entries = SpacedEntries(rt::CSng(ValueOf(box("cmbMin"))), rt::CSng(ValueOf(box("CmbMax"))),
                              WholeOfText(box("CmbPoints")->currentText()), box("cmbScale")->currentIndex());
    }
    // Both lists get the same entries in the same order, so an index means the same set point in
    // either. MakeGraph depends on this when it looks up the whole path in the start list.
    ini->addItems(entries);
    fin->addItems(entries);
  });
  // Any text other than "Incr", an empty box included, counts as falling.
  const bool incr = box("cmbIniDir")->currentText() == QLatin1String("Incr");
  step([&] {
    const int p = WholeOfText(box("CmbPoints")->currentText());
    ini->setCurrentIndex(InitialEntry(incr, p));
  });
  step([&] {
    const int p = WholeOfText(box("CmbPoints")->currentText());
    // Chosen after the start entry, so that both ends are in place when this selection's handler
    // decides whether to draw.
    fin->setCurrentIndex(FinalEntry(incr, WholeOfText(box("CmbSweeps")->currentText()), p));
  });
}

// Turns the path into chart points: WalkPath gives the order in which the list entries are
// visited, and each entry's text supplies the plotted value. A ticked user schedule of up to 20
// points is kept instead.
void FrmTitProt::MakeGraph() {
  const QString proc = QStringLiteral("MakeGraph");
  const auto step = [&](const std::function<void()>& s) { return Step(kWindow, proc, s); };
  ui::Chart* g = Graph1();
  step([] { gSubtask.clear(); });
  step([&] { g->setNumSets(1); });
  step([&] {
    // A first size of sweeps times points, for example 2 x 10 = 20. It stands when the user's
    // schedule is kept; otherwise the length of the walked path replaces it.
    const int n = WholeOfText(box("CmbSweeps")->currentText()) * WholeOfText(box("CmbPoints")->currentText());
    if (n > 1) g->setNumPoints(n);
  });
  step([&] { g->setThisSet(1), g->setThisPoint(1); });
  step([&] { g->setThisSet(1); });
  if (ctl<QCheckBox>("chkUserDefinedSched")->isChecked()) {
    // A return inside the step leaves only the lambda, so the flag carries the decision to leave
    // the method.
    bool keep = false;
    step([&] {
      if (WholeOfText(box("CmbPoints")->currentText()) <= 20) {
        keep = true;
        return;
      }
      // A longer path is cut to 20 points and its lists rebuilt. The method then goes on and draws
      // the computed path, which gives the user starting values to edit.
      setText("CmbPoints", "20");
      CalcTargetPoints();
    });
    if (keep) return;
  }
  std::vector<int> path;
  step([&] {
    path = WalkPath(box("cmbIniPoint")->currentIndex(), box("cmbFinPoint")->currentIndex(),
                    WholeOfText(box("CmbPoints")->currentText()), WholeOfText(box("CmbSweeps")->currentText()),
                    box("cmbIniDir")->currentText() == QLatin1String("Incr"));
  });
  // The chart keeps only the path: its points are written from the first one on.
  step([&] {
    QComboBox* ini = box("cmbIniPoint");
    g->setNumPoints(int(path.size()));
    g->setThisPoint(1);
    for (size_t k = 0; k < path.size(); ++k) {
      // A list of 10 entries accepts 0 to 9; -1 or 10 raises a subscript error and ends the loop,
      // with the points before it already written.
      if (path[k] < 0 || path[k] >= ini->count())
        rt::Raise(rt::ErrSubscript, QStringLiteral("The path reaches entry %1 of %2").arg(path[k]).arg(ini->count()));
      // Chart points count from 1, path positions from 0.
      g->setThisPoint(int(k) + 1);
      g->setGraphData(rt::Val(ini->itemText(path[k])));
    }
  });
  // Uses the chart's own point count, so it has to follow the resizing above.
  step([&] { g->setLabelInterval(PathLabelInterval(g->NumPoints())); });
  step([&] { g->setDrawMode(2); });
}

void FrmTitProt::chkUserDefinedSched_Click() {
  const bool ticked = ctl<QCheckBox>("chkUserDefinedSched")->isChecked();
  // Runs before the boxes are locked. When ticked it may cut the points to 20; when unticked it
  // draws the computed path over the user's values.
  MakeGraph();
  // While the user's schedule is in force these boxes are locked, since a change would recompute
  // the path it replaces. Unticking frees them again.
  for (const char* name : {"cmbMin", "CmbMax", "CmbPoints", "cmbScale"}) box(name)->setEnabled(!ticked);
  if (!ticked) return;
  prompts::MsgBox("To define a reaqent addition schedule: \n\tClick OK below\n\tOn 'User Defined Schedule', Click on "
                  "Data Values\n\tEdit reagent addition schedule\n\tClick OK to complete edits, click OK again\n\nNote, "
                  "each value must be larger than the preceeding one!\n\nNote, to re-edit your reagent schedule, "
                  "double click on Graph",
                  prompts::Information, "User Defined Schedule");
  ui::Chart* g = Graph1();
  g->setDataEditorCaption("User Defined Schedule");
  g->openDataEditor();
  // A points text that is not a number never matches; the box says what to do.
  while (!(g->NumSets() == 1 && rt::IsNumeric(box("CmbPoints")->currentText()) &&
           g->NumPoints() == rt::CDblText(box("CmbPoints")->currentText()))) {
    // Puts the chart back to the size the Path boxes ask for before the editor opens again: with
    // 10 points defined and 12 entered, it is set to 10 points in one set. A negative number gives
    // 0.
    g->setNumPoints(std::max(0, int(rt::Val(box("CmbPoints")->currentText()))));
    g->setNumSets(1);
    prompts::MsgBox("Number of Points must be same as Points you defined earlier in Path.\nNumber of Sets must be "
                    "1\n\n If you want to change Points, Min, or Max, then uncheck 'User Defined Schedule, change any "
                    "of these items, and recheck 'User Defined Schedule'.",
                    prompts::Information, "Incorrect Data Entry");
    g->setDataEditorCaption("User Defined Schedule");
    g->openDataEditor();
  }
  g->setDrawMode(2);
}

void FrmTitProt::Graph1_DblClick() {
  // Editing again means running the whole tick handler once more; MakeGraph leaves a schedule of
  // up to 20 points as it is, so the earlier values are there to edit.
  if (ctl<QCheckBox>("chkUserDefinedSched")->isChecked()) chkUserDefinedSched_Click();
}

void FrmTitProt::mnuVDetails_Click() {
  QAction* details = menu("mnuVDetails");
  // The mark still shows the state before the click, so unticked means the view is to be opened.
  if (!details->isChecked()) {
    details->setChecked(true);
    ui::setTwipsHeight(this, 7000);
    ctl<QWidget>("fraConstraints")->show();
    // The "time" layout shows these boxes only if Details is already on, so opening the view later
    // has to show them here.
    if (typeIndex() == kTime)
      for (const char* name : {"lblMin", "cmbMin", "lblMax", "CmbMax", "lblScale", "cmbScale"})
        ctl<QWidget>(name)->show();
  } else {
    details->setChecked(false);
    ui::setTwipsHeight(this, 4900);
    ctl<QWidget>("fraConstraints")->hide();
  }
}

// ---- Type and reagents ----

// The common steps of every type; the layout of each type is applied between them.
void FrmTitProt::cmbType_Click() {
  const QString proc = QStringLiteral("cmbType_Click");
  const auto step = [&](const std::function<void()>& s) { Step(kWindow, proc, s); };
  step([] { gSubtask.clear(); });
  step([&] { ctl<QGroupBox>("FraReagent")->setTitle("Reagents"); });
  step([&] {
    // The labels are filled from the burettes first, because checkReagents at the end reads the
    // reagents from these labels.
    FrmBurettes& b = ui::Forms::get<FrmBurettes>();
    label("lblReagentType", 0)->setText(b.CmbType(0)->currentText());
    label("lblReagentType", 1)->setText(b.CmbType(1)->currentText());
    label("lblReagentName", 0)->setText(b.CmbReagent(0)->currentText());
    label("lblReagentName", 1)->setText(b.CmbReagent(1)->currentText());
  });
  // Unticked before the layout runs; otherwise MakeGraph would keep the user's schedule instead of
  // drawing the new type's path.
  step([&] { ctl<QCheckBox>("chkUserDefinedSched")->setChecked(false); });
  step([&] {
    // The layout shows these labels again for the types that have constraints; where it returns
    // early they stay hidden.
    for (int i = 6; i <= 9; ++i) label("lblDetail", i)->hide();
  });
  applyTypeLayout();
  step([&] { checkReagents(); });
}

// Collects labels, ticks and burette state into one input, lets CheckReagents judge it, and writes
// the verdict back to both windows. The caller gets the verdict's result code.
int FrmTitProt::checkReagents() {
  ReagentCheckInput in;
  in.typeText = box("cmbType")->currentText();
  FrmBurettes& b = ui::Forms::get<FrmBurettes>();
  for (size_t k = 0; k < 2; ++k) {
    in.reagentType[k] = label("lblReagentType", int(k))->text();
    in.reagentName[k] = label("lblReagentName", int(k))->text();
    in.ticked[k] = chkReagent(int(k))->isChecked();
    in.buretteReagent[k] = b.CmbReagent(int(k))->currentText();
  }
  in.buretteStatus = {gComponentStatus[ComponentIndex::Burette1], gComponentStatus[ComponentIndex::Burette2]};
  in.sweeps = ValueOf(box("CmbSweeps"));
  in.iniDir = box("cmbIniDir")->currentText();
  const ReagentCheckResult r = CheckReagents(in);
  if (!r.conflictText.isEmpty()) prompts::MsgBox(r.conflictText, prompts::Critical, "Protocol Conflict");
  // If the check did not get as far as the burettes, their marks and the "not found" labels keep
  // their earlier state.
  if (r.burettesChecked) {
    for (int i = 0; i < 2; ++i) {
      // Both burettes start as unused and both reagents as not found; the loops below then write
      // only what the check established.
      b.ctl<QWidget>("Frame", i)->setProperty("Tag", QStringLiteral("0"));
      label("lblBuretWith", i)->setText("not found");
    }
    for (int k = 0; k < 2; ++k) label("lblBuretWith", k)->setText(r.buretWith[size_t(k)]);
    for (int k = 0; k < 2; ++k) {
      // A reagent that stays marks the frame of the burette holding it, which need not have the
      // same number: reagent 0 in burette 1 tags frame 1. buretteOf is read only in this case.
      if (r.untick[size_t(k)]) chkReagent(k)->setChecked(false);
      else b.ctl<QWidget>("Frame", r.buretteOf[size_t(k)])->setProperty("Tag", QStringLiteral("1"));
    }
  }
  return r.result;
}

void FrmTitProt::chkReagent_Click(int index) {
  if (box("cmbType")->currentText() != QLatin1String("ml")) return;
  // An "ml" titration adds one reagent, so ticking one unticks the other. Unticking leaves the
  // other alone, so both can be off. The pH types may use both and return above.
  if (chkReagent(index)->isChecked()) chkReagent(index == 0 ? 1 : 0)->setChecked(false);
}
