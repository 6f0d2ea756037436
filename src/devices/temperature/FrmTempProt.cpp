/*
 * Builds the editor for the temperature protocol held in slot 5 of the protocol strings and writes
 * the edited result back there. Loading fills the boxes from the stored fields, with the type
 * handled first because it decides which rows show and what they start with. Edits to range,
 * points, sweeps or direction lead to CalcTargetPoints, which refills the two point lists, and
 * choosing a point redraws the plot of the whole schedule. OK gathers the boxes into fields,
 * checks them, stores them, and for a continuous protocol starts the temperature controller. A
 * protocol can also be handed in from outside, which stores it and then shows the editor on it.
 */
#include "devices/temperature/FrmTempProt.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>

#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/temperature/FrmTempContr.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "state/run/ProtocolStrings.h"
#include "devices/temperature/TemperatureDimension.h"
#include "state/run/RunConsoleView.h"

namespace {

using ui::Kind;

// Index into ProtocolStrings; loading, OK and the hand-over all use this same slot.
constexpr int kTempSlot = 5;
// Values are the positions of the entries in cmbType, so they must keep the order in which
// Form_Load adds "None", "Fixed", "Ramp" and "Continuous".
enum TypeIndex { TypeNone = 0, TypeFixed = 1, TypeRamp = 2, TypeContinuous = 3 };

// Label, box, caption, kind: one row each, top to bottom.
struct Row {
  const char* label;
  // Also the key by which the handlers look the box up and compare it, so spelling and letter case
  // must match exactly: "cmbMin" but "CmbMax".
  const char* box;
  const char* caption;
  Kind kind;
};
// Array order sets the layout, and cmbType_Click walks the same table to hide every row except
// Type. A row added here is therefore hidden on each type change until that handler offers it.
const Row kRows[] = {
    {"lblType", "cmbType", "Type", Kind::DropDownList},
    {"lblMin", "cmbMin", "Min", Kind::ComboBox},
    {"lblMax", "CmbMax", "Max", Kind::ComboBox},
    {"LblPoints", "CmbPoints", "Points", Kind::ComboBox},
    {"lblSweeps", "CmbSweeps", "Sweeps", Kind::ComboBox},
    {"lblScale", "cmbScale", "Scale", Kind::DropDownList},
    {"lblIniDir", "cmbIniDir", "Ini Dir", Kind::DropDownList},
    {"lblIniPoint", "cmbIniPoint", "Ini point", Kind::DropDownList},
    {"lblFinPoint", "cmbFinPoint", "Fin point", Kind::DropDownList},
    {"lblTolerance", "cmbTolerance", "Tolerance", Kind::ComboBox},
    {"lblDrift", "cmbDrift", "Drift", Kind::ComboBox},
};

// Rows are 360 units apart from 120 down, so the first box sits at 120 and the eleventh at 120 +
// 10 * 360 = 3720. Labels sit 30 lower than their boxes.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c;
  int top = 120;
  for (const Row& r : kRows) {
    c.push_back({Kind::Label, r.label, r.caption, 120, top + 30, 900, 255});
    c.push_back({r.kind, r.box, "", 1080, top, 1100, 315});
    top += 360;
  }
  c.push_back({Kind::PictureBox, "Graph1", "", 2400, 120, 4500, 3600});
  c.push_back({Kind::CommandButton, "CmdOK", "OK", 5685, 3870, 1215, 375});
  return c;
}

const QString kNote = QStringLiteral(
    "Note that the sample temperature is controlled using only a small heating element. "
    "The temperature can be increased above the initial temperature of the loaded sample by heating, or allowed to "
    "cool slowly towards the room ambient temperature. "
    "It is unlikely to be able to increase the temperature to more than 15 degrees above room ambient (e.g. 22 + 15 = "
    "37C)  , or for it to decrease to less than 2 degrees above room ambient (e.g. 22 + 2 = 24C).");

// Gives 25 to 35 in whole degrees and then 40. Min and Max are both filled from this list, so an
// index means the same temperature in either box; cmbType_Click relies on that.
QStringList TemperatureEntries() {
  QStringList t;
  for (int v = 25; v <= 35; ++v) t << QString::number(v);
  return t << "40";
}

void Inform(const QString& text) { prompts::MsgBox(text, prompts::OKOnly | prompts::Information); }

bool DemoMode() { return (gOptionsStartup & OptionBits::Startup::DemoMode) != 0; }

// A number box's text as a protocol field: a number stays as typed; any other text becomes
// the number it begins with, so no comma reaches the protocol text.
QString NumberField(const QString& text) {
  // Empty text stays empty, so an unset field remains unset. "28.5" passes unchanged, while "28,5"
  // is cut at the comma and becomes "28".
  if (text.isEmpty() || (!text.contains(QLatin1Char(',')) && rt::IsNumeric(text))) return text;
  return rt::CStr(rt::Val(text));
}

}  // namespace

// Runs both on OK and when the form unloads, so closing the window without OK also gives the
// design back. The enableFrame hook may be unset and is then skipped; in demo mode the run is left
// as it is.
void GiveBackExperimentDesign() {
  if (const auto& enable = tempdesign::Installed().enableFrame) enable();
  if (!DemoMode()) console::SetRunEnabled(true, false);
}

// Controls must be built before any lookup by name, and the size is fixed only after the geometry
// has been set.
FrmTempProt::FrmTempProt() : Form("FrmTempProt") {
  setCaption("Temperature Protocol");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  build(Controls());
  setTwipsGeometry(0, 0, 7140, 4740);
  setFixedSize(size());
  ctl<QLabel>("lblMin")->setToolTip("Select minimum temperature");
  ctl<QLabel>("lblMax")->setToolTip("Select maximum temperature");
  box("CmbPoints")->setToolTip("Select number of points for one temperature sweep");
  ctl<QLabel>("lblSweeps")->setToolTip("Select number of sweeps");

  auto* frame = ctl<QWidget>("Graph1");
  // The chart view is a child of the Graph1 frame, so hiding or showing the frame, as
  // cmbType_Click does through parentWidget, takes the chart with it.
  chart_ = new QChartView(new QChart(), frame);
  chart_->setObjectName("Graph1Chart");
  chart_->chart()->legend()->hide();
  chart_->setGeometry(frame->rect());

  ui::onClick(box("cmbType"), [this] { cmbType_Click(); });
  for (const char* name : {"cmbMin", "CmbMax", "CmbPoints", "CmbSweeps"}) {
    // A change only sets the flag; the lists are recalculated when an entry is picked or, for
    // typed text, when the box loses focus and its limits have been applied.
    ui::onChange(box(name), [this] { ValuesChanged = true; });
    ui::onClick(box(name), [this] { CalcTargetPoints(); });
    ui::onLostFocus(box(name), [this, name] { LostFocusCheck(name); });
  }
  ui::onClick(box("cmbIniDir"), [this] { CalcTargetPoints(); });
  for (const char* name : {"cmbTolerance", "cmbDrift"})
    ui::onLostFocus(box(name), [this, name] { box(name)->setEditText(NumberField(box(name)->currentText())); });
  ui::onClick(box("cmbIniPoint"), [this] { PointClicked(); });
  ui::onClick(box("cmbFinPoint"), [this] { PointClicked(); });
  ui::onClick(ctl<QPushButton>("CmdOK"), [this] { cmdOK_Click(); });
}

QComboBox* FrmTempProt::box(const QString& name) const { return ctl<QComboBox>(name); }

void FrmTempProt::Form_Load() {
  box("cmbType")->addItems({"None", "Fixed", "Ramp", "Continuous"});
  box("cmbMin")->addItems(TemperatureEntries());
  box("CmbMax")->addItems(TemperatureEntries());
  box("CmbPoints")->addItems({"1", "2", "3", "5", "6", "11", "21", "41", "51"});
  box("CmbSweeps")->addItems({"1", "2", "3", "5", "10", "20", "50"});
  box("cmbScale")->addItems({"Lin", "Log"});
  box("cmbIniDir")->addItems({"Incr", "Decr"});
  box("cmbTolerance")->addItems({"1.0", "0.5", "0.25", "0.1", "0.05", "0.025"});
  box("cmbDrift")->addItems({"0.1", "0.05", "0.02", "0.01", "0.005", "0.002", "0.001"});
  box("cmbScale")->hide();
  ctl<QLabel>("lblScale")->hide();

  const QStringList f = TemperatureProtocolFields(ProtocolStrings(kTempSlot));
  // The match is exact and case-sensitive. The type is set before the other fields because
  // cmbType_Click clears them and puts in defaults, which would overwrite stored values set
  // earlier.
  const int type = box("cmbType")->findText(f[tempfield::Type], Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (type >= 0) box("cmbType")->setCurrentIndex(type);
  box("cmbMin")->setEditText(f[tempfield::Min]);
  box("CmbMax")->setEditText(f[tempfield::Max]);
  box("CmbPoints")->setEditText(f[tempfield::Points]);
  box("CmbSweeps")->setEditText(f[tempfield::Sweeps]);
  // The point lists have to exist before a stored point can be selected in them, so they are built
  // once the type, range, points and sweeps are in place.
  CalcTargetPoints();
  box("cmbScale")->setCurrentIndex(f[tempfield::Scale] == QLatin1String("Log") ? 1 : 0);
  // Direction comes before the stored points: CalcTargetPoints, which is wired to this box,
  // refills both lists and selects default points.
  box("cmbIniDir")->setCurrentIndex(f[tempfield::IniDir] == QLatin1String("Decr") ? 1 : 0);
  // A stored point outside the lists its own fields give selects nothing.
  auto selectPoint = [this](const char* name, const QString& field) {
    if (field.isEmpty()) return;
    // Stored positions count from 1 and list entries from 0, so "3" selects entry 2; "0" gives -1
    // and is skipped.
    const int entry = int(rt::Int(rt::Val(field))) - 1;
    if (entry >= 0 && entry < box(name)->count()) box(name)->setCurrentIndex(entry);
  };
  selectPoint("cmbIniPoint", f[tempfield::IniPoint]);
  selectPoint("cmbFinPoint", f[tempfield::FinPoint]);
  box("cmbTolerance")->setEditText(f[tempfield::Tolerance]);
  box("cmbDrift")->setEditText(f[tempfield::Drift]);
  chart_->update();
  // Only OK with a continuous protocol starts the controller again.
  if (box("cmbType")->currentText() == QLatin1String("Continuous")) ui::Forms::unload<FrmTempContr>();
}

// The cancel argument is left alone, so this handler never holds the window open.
void FrmTempProt::Form_Unload(bool&) { GiveBackExperimentDesign(); }

// Starts from a blank form: every row but Type is hidden and disabled, the values are cleared, and
// then only the rows the chosen type needs are offered with defaults. "None" matches neither
// branch and leaves just the Type row.
void FrmTempProt::cmbType_Click() {
  for (const Row& r : kRows) {
    if (QLatin1String(r.box) == QLatin1String("cmbType")) continue;
    ctl<QLabel>(r.label)->hide();
    box(r.box)->hide();
    box(r.box)->setEnabled(false);
  }
  for (const char* name :
       {"cmbMin", "CmbMax", "cmbScale", "cmbIniDir", "cmbIniPoint", "cmbFinPoint", "cmbTolerance", "cmbDrift"}) {
    box(name)->setCurrentIndex(-1);
    if (box(name)->isEditable()) box(name)->setEditText(QString());
  }
  // Entry 0 is "1". Only a ramp picks another count, so a fixed or continuous protocol is stored
  // with one point.
  box("CmbPoints")->setCurrentIndex(0);
  box("CmbSweeps")->setEditText(QString());
  chart_->parentWidget()->hide();

  auto offer = [this](const char* label, const char* name) {
    ctl<QLabel>(label)->show();
    box(name)->show();
    box(name)->setEnabled(true);
  };
  auto select = [this](const char* name, const QString& entry) {
    // An entry missing from the list gives -1, which leaves the box with nothing selected, so the
    // defaults below must be spelled as Form_Load adds them.
    box(name)->setCurrentIndex(box(name)->findText(entry, Qt::MatchExactly));
  };
  const int type = box("cmbType")->currentIndex();
  if (type == TypeFixed || type == TypeContinuous) {
    ctl<QLabel>("lblMin")->setText("Temp, C");
    offer("lblMin", "cmbMin");
    select("cmbMin", "28");
    // Max stays hidden for these types but still goes into the protocol, so it follows Min; the
    // index can be copied because both lists are the same.
    box("CmbMax")->setCurrentIndex(box("cmbMin")->currentIndex());
    select("cmbScale", "Lin");
    offer("lblTolerance", "cmbTolerance");
    select("cmbTolerance", "0.5");
    offer("lblDrift", "cmbDrift");
    select("cmbDrift", "0.05");
  } else if (type == TypeRamp) {
    ctl<QLabel>("lblMin")->setText("Min");
    offer("lblMin", "cmbMin");
    select("cmbMin", "28");
    offer("lblMax", "CmbMax");
    select("CmbMax", "32");
    offer("LblPoints", "CmbPoints");
    select("CmbPoints", "5");
    ctl<QLabel>("lblSweeps")->show();
    box("CmbSweeps")->show();
    select("CmbSweeps", "1");
    box("CmbSweeps")->setEnabled(true);
    select("cmbScale", "Lin");
    offer("lblIniDir", "cmbIniDir");
    select("cmbIniDir", "Incr");
    offer("lblIniPoint", "cmbIniPoint");
    offer("lblFinPoint", "cmbFinPoint");
    offer("lblTolerance", "cmbTolerance");
    select("cmbTolerance", "0.25");
    offer("lblDrift", "cmbDrift");
    select("cmbDrift", "0.02");
    chart_->parentWidget()->show();
  }
}

// Rebuilds the initial and final point lists from the current boxes. Both are emptied first, so
// every early return leaves no point selected, and OK then stores those positions as empty text.
void FrmTempProt::CalcTargetPoints() {
  QComboBox* ini = box("cmbIniPoint");
  QComboBox* fin = box("cmbFinPoint");
  ini->clear();
  fin->clear();
  const int type = box("cmbType")->currentIndex();
  const QString minText = box("cmbMin")->currentText();
  const double min = rt::Val(minText);
  if (type == TypeFixed || type == TypeContinuous) {
    if (!(min > 0)) return;
    box("CmbMax")->setEditText(minText);
    box("CmbSweeps")->setEditText("0");
    // A fixed temperature is a list of one entry: 28 appears as "28.0" and is stored as position
    // 1. The final point list stays empty.
    ini->addItem(rt::Format(min, "00.0"));
    ini->setCurrentIndex(0);
    return;
  }
  if (type != TypeRamp) return;
  // A ramp needs more than one point and some text in Min, Max and Sweeps; until then both lists
  // stay empty.
  const double points = rt::Val(box("CmbPoints")->currentText());
  if (!(points > 1) || minText.isEmpty() || box("CmbMax")->currentText().isEmpty() ||
      box("CmbSweeps")->currentText().isEmpty())
    return;
  if (min > rt::Val(box("CmbMax")->currentText())) {
    prompts::MsgBox("Max value must be > min value!");
    // Max is raised to Min, and is read again below so that the ramp uses the corrected value.
    // Equal values pass without a message.
    box("CmbMax")->setEditText(minText);
  }
  const double max = rt::Val(box("CmbMax")->currentText());
  const double sweeps = rt::Val(box("CmbSweeps")->currentText());
  auto showPoint = [this](const char* label, const char* name, bool on) {
    ctl<QLabel>(label)->setVisible(on);
    box(name)->setVisible(on);
    box(name)->setEnabled(on);
  };
  // One sweep offers neither point, two sweeps offer the initial point, and three or more offer
  // both. Hidden boxes still receive a selection below, and OK stores it.
  showPoint("lblIniPoint", "cmbIniPoint", sweeps > 1);
  showPoint("lblFinPoint", "cmbFinPoint", sweeps > 2);

  const QStringList texts = RampPointTexts(minText, min, max, points);
  ini->addItems(texts);
  fin->addItems(texts);
  const int n = texts.size();
  const bool incr = box("cmbIniDir")->currentText() == QLatin1String("Incr");
  ini->setCurrentIndex(incr ? 0 : n - 1);
  // With 5 points going up, one sweep starts at entry 0 and ends at entry 4, while two sweeps come
  // back to entry 0. Going down, one sweep runs from entry 4 to entry 0 and two end at entry 4
  // again.
  const bool odd = int(rt::RoundHalfEven(sweeps)) % 2 != 0;
  // By default the schedule ends where its last sweep arrives.
  fin->setCurrentIndex((incr == odd) ? n - 1 : 0);
}

// Draws only when there is a real ramp and both lists have a selection, which MakeGraph needs for
// the schedule's start and end.
void FrmTempProt::PointClicked() {
  const double points = rt::Val(box("CmbPoints")->currentText());
  const double sweeps = rt::Val(box("CmbSweeps")->currentText());
  if (points > 1 && sweeps > 0 && box("cmbIniPoint")->currentIndex() >= 0 && box("cmbFinPoint")->currentIndex() >= 0)
    MakeGraph();
}

void FrmTempProt::MakeGraph() {
  QComboBox* ini = box("cmbIniPoint");
  // Limited to the entries really in the list, since the Points box may hold a newer number than
  // the one the list was built from.
  const int n = std::min(int(rt::RoundHalfEven(rt::Val(box("CmbPoints")->currentText()))), ini->count());
  const int sweeps = int(rt::RoundHalfEven(rt::Val(box("CmbSweeps")->currentText())));
  const int direction = box("cmbIniDir")->currentText() == QLatin1String("Incr") ? 1 : -1;
  graphValues_.clear();
  // The schedule yields entry numbers in the order they are visited; each is turned into a
  // temperature through the text of the initial point list.
  for (int d : TemperatureSchedule(n, ini->currentIndex(), direction, sweeps, box("cmbFinPoint")->currentIndex()))
    graphValues_ << rt::Val(ini->itemText(d));
  const int visits = int(graphValues_.size());
  // Keeps the visit axis readable: 20 visits label every one, 21 label every second, and 120 label
  // every tenth, at 1, 11, 21 and so on, because the ticks are anchored at 1.
  labelInterval_ = visits > 500 ? 50 : visits > 200 ? 20 : visits > 100 ? 10 : visits > 50 ? 5 : visits > 20 ? 2 : 1;

  QChart* chart = chart_->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) chart->removeAxis(axis);
  auto* series = new QLineSeries();
  series->setPointsVisible(true);
  for (int i = 0; i < visits; ++i) series->append(i + 1, graphValues_[i]);
  chart->addSeries(series);
  auto* points = new QValueAxis();
  // At least 2 as the upper end, so that a single visit does not give an axis of zero length.
  points->setRange(1, std::max(visits, 2));
  points->setTickType(QValueAxis::TicksDynamic);
  points->setTickAnchor(1);
  points->setTickInterval(labelInterval_);
  points->setLabelFormat("%d");
  auto* temps = new QValueAxis();
  temps->setTitleText("deg C");
  // The axes have to belong to the chart before the series can be attached to them.
  chart->addAxis(points, Qt::AlignBottom);
  chart->addAxis(temps, Qt::AlignLeft);
  series->attachAxis(points);
  series->attachAxis(temps);
  // An empty schedule has no smallest or largest element to read. The margin of one degree turns
  // 28 to 32 into 27 to 33 and gives a flat schedule some height.
  if (visits > 0) {
    const auto [lo, hi] = std::minmax_element(graphValues_.cbegin(), graphValues_.cend());
    temps->setRange(*lo - 1, *hi + 1);
  }
  chart_->update();
}

void FrmTempProt::LostFocusCheck(const QString& name) {
  QComboBox* b = box(name);
  const double v = rt::Val(b->currentText());
  // The text is reduced to its number before any limit is checked, so an empty box counts as 0.
  b->setEditText(rt::CStr(v));
  const auto limitText = [](const char* which, int limit, const char* risk) {
    return QStringLiteral("%1 temperature has been set to %2 deg C. %3 may damage acoustic transducers. ")
               .arg(QLatin1String(which))
               .arg(limit)
               .arg(QLatin1String(risk)) +
           "\r\r" + kNote;
  };
  if (name == QLatin1String("CmbMax") || name == QLatin1String("cmbMin")) {
    const char* which = name == QLatin1String("CmbMax") ? "Maximum" : "Minimum";
    if (v < templimit::LowestC) {
      b->setEditText(QString::number(templimit::LowestC));
      Inform(limitText(which, templimit::LowestC, "Lower temperatures"));
    } else if (v < 25 || (v > 30 && v <= templimit::HighestC)) {
      // Within the limits the value is kept and only the note is shown: 31 brings it up, while 25
      // to 30 passes silently. The upper limit itself is still accepted.
      Inform(kNote);
    } else if (v > templimit::HighestC) {
      b->setEditText(QString::number(templimit::HighestC));
      Inform(limitText(which, templimit::HighestC, "Higher temperature"));
    }
  } else if (name == QLatin1String("CmbPoints")) {
    if (rt::Val(b->currentText()) < templimit::FewestPoints) {
      b->setEditText(QString::number(templimit::FewestPoints));
      Inform("Sorry, I can't accept less than one point");
    }
    // Reads the box again because the check above may have replaced its text.
    if (rt::Val(b->currentText()) > templimit::MostPoints) {
      b->setEditText(QString::number(templimit::MostPoints));
      Inform(QStringLiteral("Sorry, I can not accept more than %1 points!").arg(templimit::MostPoints));
    }
  } else if (name == QLatin1String("CmbSweeps")) {
    if (rt::Val(b->currentText()) < templimit::FewestSweeps) {
      b->setEditText(QString::number(templimit::FewestSweeps));
      Inform(QStringLiteral("Sorry, I can not accept less than %1 sweep!").arg(templimit::FewestSweeps));
    }
    if (rt::Val(b->currentText()) > templimit::MostSweeps) {
      b->setEditText(QString::number(templimit::MostSweeps));
      Inform(QStringLiteral("Sorry, I can not acccept more than %1 sweeps!").arg(templimit::MostSweeps));
    }
  }
  // Comes after the limits, so the lists are built from the corrected text and not from what was
  // typed.
  if (ValuesChanged) CalcTargetPoints();
}

// The order matters: the fields are checked before the slot is written, and the slot is written
// before the controller is told to load, since it loads from that slot.
void FrmTempProt::cmdOK_Click() {
  QStringList f(kTemperatureProtocolFields + 1);
  f[tempfield::Type] = box("cmbType")->currentText();
  f[tempfield::Min] = NumberField(box("cmbMin")->currentText());
  f[tempfield::Max] = NumberField(box("CmbMax")->currentText());
  f[tempfield::Points] = NumberField(box("CmbPoints")->currentText());
  f[tempfield::Sweeps] = NumberField(box("CmbSweeps")->currentText());
  f[tempfield::Scale] = box("cmbScale")->currentText();
  f[tempfield::IniDir] = box("cmbIniDir")->currentText();
  auto position = [this](const char* name) {
    const int i = box(name)->currentIndex();
    // Positions are stored counting from 1, the counterpart of selectPoint in Form_Load; no
    // selection is stored as empty text.
    return i < 0 ? QString() : QString::number(i + 1);
  };
  f[tempfield::IniPoint] = position("cmbIniPoint");
  f[tempfield::FinPoint] = position("cmbFinPoint");
  f[tempfield::Tolerance] = NumberField(box("cmbTolerance")->currentText());
  f[tempfield::Drift] = NumberField(box("cmbDrift")->currentText());
  // A protocol the controller would refuse is not stored: the editor stays open on it.
  if (const auto problem = TemperatureProtocolProblem(JoinTemperatureProtocol(f))) {
    prompts::MsgBox(*problem, prompts::OKOnly | prompts::Exclamation);
    // Returning here leaves the slot with its former protocol and the boxes as the user filled
    // them.
    return;
  }
  ProtocolStrings(kTempSlot) = JoinTemperatureProtocol(f);

  // The hooks are optional, here and at the release below; an unset one is passed over.
  if (const auto& show = tempdesign::Installed().showProtocol) show(kTempSlot, ProtocolStrings(kTempSlot));
  GiveBackExperimentDesign();
  const QString type = f[tempfield::Type];
  if (type == QLatin1String("Continuous")) {
    prompts::MsgBox("Continuous control required, starting temp control", prompts::OKOnly | prompts::Exclamation);
    FrmTempContr& controller = ui::Forms::get<FrmTempContr>();
    controller.show();
    // Load goes before reset, so the reset finds the new protocol already in the controller.
    ui::press(controller.CmdLoadProtocol());
    ui::press(controller.CmdReset());
  } else if (type != QLatin1String("None")) {
    prompts::MsgBox(" Make sure to install immersion heating element in sample cap so that it can control "
                    "temperature.\r\rMake sure stirrer is on and sample is being stirred properly.",
                    prompts::OKOnly | prompts::Exclamation);
  }
  if (const auto& release = tempdesign::Installed().release) release(kTempSlot);
  unload();
}

// A refused protocol leaves the slot unchanged and returns false. The slot is written before the
// editor is fetched because Form_Load fills its boxes from there. True means the text was accepted
// and stored, not that the user confirmed it with OK.
bool HandOverTemperatureProtocol(const QString& protocol) {
  if (const auto problem = TemperatureProtocolProblem(protocol)) {
    prompts::MsgBox(*problem, prompts::OKOnly | prompts::Exclamation);
    return false;
  }
  ProtocolStrings(kTempSlot) = protocol;
  ui::Forms::get<FrmTempProt>().show();
  return true;
}
