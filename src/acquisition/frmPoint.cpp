/*
 * Builds the point window in code, fills its boxes from the current point and runs one measurement
 * from start to finish. Compute recalculates the timing and then refreshes the boxes, while Enter
 * in a box stores that one entry. Start chains the timing, the hardware setup and the collection,
 * working the last two by pressing buttons of the signal-processor window. The handlers share the
 * point's global values, so the boxes are only a view that ShowParameters rewrites.
 */
#include "acquisition/frmPoint.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "acquisition/PointRecord.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/SeqFile.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

namespace {

constexpr int kBoxes = 15;
constexpr int kRowTop = 120;
constexpr int kRowStep = 330;

const char* const kLabelCaptions[kBoxes] = {"Freq, MHz",    "Gap, mm",      "Mux",          "AttNo",
                                            "Sound Vel,m/s", "Count",       "Sample Delay", "Transd Delay",
                                            "SP Delay",     "Adjust Delay", "TG Period",    "TG Width",
                                            "RG Delay",     "RG Width",     "CG Delay"};

// Label and box of a row share index i, which also selects the caption and the parameter text, so
// the three orders must agree. Positions are in twips: row 14 starts at 120 + 14 * 330 = 4740, and
// the buttons at 5130.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c;
  for (int i = 0; i < kBoxes; ++i) {
    const int top = kRowTop + i * kRowStep;
    c.push_back({ui::Kind::Label, "LblPC", "", 120, top + 30, 1455, 255, i});
    c.push_back({ui::Kind::TextBox, "txtPC", "", 1620, top, 1215, 285, i});
  }
  const int buttons = kRowTop + kBoxes * kRowStep + 60;
  c.push_back({ui::Kind::CommandButton, "cmdStart", "Start", 120, buttons, 1275, 375});
  c.push_back({ui::Kind::CommandButton, "cmdCompute", "Compute", 1560, buttons, 1275, 375});
  return c;
}

// Opened and closed for each line, so no file stays open between computations; append mode keeps
// earlier lines.
void AppendSoundSpeedLine(const QString& line) {
  rt::SeqWriter file(paths::ProgramFile("soundspeed.csv"), rt::FileMode::Append);
  file.print(line);
  file.close();
}

}  // namespace

frmPoint::frmPoint() : Form("frmPoint") {
  build(Controls());
  buildMenus({{"mnuRun", "&Run"},
              {"mnuRStart", "Start", "mnuRun"},
              {"mnuRComputeParam", "Compute Parameters", "mnuRun"},
              {"mnuRSetHardware", "Set Hardware", "mnuRun"},
              {"mnuRAccumPulses", "Accumulate Pulses", "mnuRun"}});
  ui::onClick(ctl<QPushButton>("cmdStart"), [this] { cmdStart_Click(); });
  ui::onClick(menu("mnuRStart"), [this] { mnuRStart_Click(); });
  ui::onClick(menu("mnuRSetHardware"), [this] { mnuRSetHardware_Click(); });
  ui::onClick(menu("mnuRAccumPulses"), [this] { mnuRAccumPulses_Click(); });
  ui::onClick(ctl<QPushButton>("cmdCompute"), [this] { cmdCompute_Click(); });
  ui::onClick(menu("mnuRComputeParam"), [this] { mnuRComputeParam_Click(); });
  ui::forEachElement<QLineEdit>(this, "txtPC", [this](QLineEdit* box, int index) {
    ui::onKeyPress(box, [this, index](int& key) { txtPC_KeyPress(index, key); });
  });
  setTwipsGeometry(0, 0, 3105, kRowTop + kBoxes * kRowStep + 1300);
}

void frmPoint::Form_Load() {
  setCaption("Point");
  for (int i = 0; i < kBoxes; ++i) ctl<QLabel>("LblPC", i)->setText(kLabelCaptions[i]);
  // Loaded from the View menu before any grid has run, the current point may not exist yet.
  Step(objectName(), ".Form_Load", [this] { ComputeParameters(); });
  // ComputeParameters reaches its own refresh only after the timing succeeds, so this separate
  // step does not depend on it.
  Step(objectName(), ".Form_Load", [this] { ShowParameters(); });
}

void frmPoint::ComputeParameters() {
  const PointTimingSwitches switches = CurrentPointTimingSwitches();
  PointTimingDetail detail;
  // Stays empty when the switch is off, which hands ComputePointTiming no callback to write with.
  std::function<void(const QString&)> soundSpeedLine;
  if (switches.writeSoundSpeedFile) soundSpeedLine = AppendSoundSpeedLine;
  ComputePointTiming(switches.autoPeriod, soundSpeedLine, detail);
  ShowParameters();
  if (SpMessageBoxes) prompts::MsgBox(PointDebugText(detail), prompts::OKOnly | prompts::Information, kPointDebugTitle);
}

void frmPoint::ShowParameters() {
  const auto texts = PointParameterTexts();
  for (int i = 0; i < kBoxes; ++i) ctl<QLineEdit>("txtPC", i)->setText(texts[size_t(i)]);
}

void frmPoint::cmdCompute_Click() {
  Step(objectName(), ".cmdCompute_Click", [this] { ComputeParameters(); });
}

void frmPoint::mnuRComputeParam_Click() {
  Step(objectName(), ".mnuRComputeParam_Click", [this] { ComputeParameters(); });
}

void frmPoint::txtPC_KeyPress(int index, int& KeyAscii) {
  // 13 is Enter; until then typed text stays in the box and the stored point is unchanged.
  if (KeyAscii != 13) return;
  Step(objectName(), ".txtPC_KeyPress", [&] {
    const bool stored = StorePointEntry(index, ctl<QLineEdit>("txtPC", index)->text());
    prompts::MsgBox(stored ? "Do you want to compute parameters" : "illegal value");
    // Rewrites every box from the stored values, so a refused entry does not stay on show.
    ShowParameters();
  });
}

// ---- the start sequence ----

namespace {
void SetStartCaption(QPushButton* start, const QString& caption, bool italic) {
  start->setText(caption);
  QFont f = start->font();
  f.setItalic(italic);
  start->setFont(f);
}
}  // namespace

// The point's values must be fetched into the panel before the panel is applied. The event turn
// and the wait follow both presses, before StartPoint goes on to collect.
void frmPoint::SetPointHardware() {
  frmSignalProcessor& sp = ui::Forms::get<frmSignalProcessor>();
  ui::press(sp.button("cmdGetPointSpec"));
  ui::press(sp.button("cmdSetHardware"));
  clk::DoEvents();
  WaitTicks(2);
}

void frmPoint::AccumulatePulses() { ui::press(ui::Forms::get<frmSignalProcessor>().button("cmdCollectPoint")); }

void frmPoint::StartPoint() {
  if (pointInProgress_) return;
  pointInProgress_ = true;
  // Owns no memory: its deleter only clears the flag, on normal return and on an exception alike,
  // so a failed point does not block the next Start.
  const std::unique_ptr<bool, void (*)(bool*)> done(&pointInProgress_, [](bool* flag) { *flag = false; });
  QPushButton* start = ctl<QPushButton>("cmdStart");
  SetStartCaption(start, "Wait!", true);
  ComputeParameters();
  // Stamps are seconds since midnight held as float; late in the day (above 65536) they resolve to
  // about 0.008 s.
  PointTimes(2) = float(clk::SecondsSinceMidnight());
  SetPointHardware();
  PointTimes(4) = float(clk::SecondsSinceMidnight());
  AccumulatePulses();
  PointTimes(5) = float(clk::SecondsSinceMidnight());
  SetStartCaption(start, "Start", false);
}
