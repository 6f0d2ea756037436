// The control and menu tables of the data-acquisition window.
#include <QListWidget>

#include "devices/daq/frmDAQ.h"

namespace {

using ui::Kind;

// Labels and unit labels of the analogue inputs, channel k at row k.
const char* const kChannelLabels[8] = {"Temperature", "pH", " spare", "spare", "spare", "Analog out 1", "spare",
                                       "Analog out 0"};
// Only row 0 carries a real unit; the other rows show a dash.
const char* const kChannelUnits[8] = {"C", "-", "-", "-", "-", "-", "-", "-"};

// The four numbers of an entry are left, top, width and height in twips. After them come the index
// within a control array, -1 for a single control, and the name of the frame that holds it.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::Frame, "fraAnalogInputs", "Analog Inputs", 60, 0, 2715, 2985},
      {Kind::Label, "lblTempRecord", ":", 2340, 240, 120, 255, -1, "fraAnalogInputs"},
      {Kind::Label, "lblNumChans", "# channels ", 60, 2610, 1000, 255, -1, "fraAnalogInputs"},
      {Kind::ComboBox, "cmbNumChans", "", 1140, 2580, 700, 315, -1, "fraAnalogInputs"},
      {Kind::Frame, "fraDigitalInputs", "Digital Inputs", 60, 3060, 3075, 1200},
      {Kind::Frame, "fraDigitalOutputs", "Digital Outputs", 60, 4320, 3075, 900},
      {Kind::Frame, "fraAnalogOutputs", "AnalogOutputs", 60, 5280, 2715, 1500},
      {Kind::VScrollBar, "VScroll1", "", 2400, 240, 255, 1140, -1, "fraAnalogOutputs"},
      {Kind::CommandButton, "cmdStart", "Start", 60, 960, 1000, 375, -1, "fraAnalogOutputs"},
      {Kind::CommandButton, "cmdClose", "Close", 1140, 960, 1000, 375, -1, "fraAnalogOutputs"},
      {Kind::CheckBox, "chkSuspendDAQ", "SuspendDAQ", 60, 6840, 1500, 255},
      {Kind::ListBox, "List1", "", 3195, 60, 2655, 9720},
      {Kind::Timer, "Timer1"},
  };
  // Rows are 290 apart: row 7 starts at 240 + 2030 = 2270 and ends at 2525, just above the channel
  // box at 2580.
  for (int k = 0; k < 8; ++k) {
    const int top = 240 + 290 * k;
    c.push_back({Kind::Label, "lblAIText", kChannelLabels[k], 60, top, 1080, 255, k, "fraAnalogInputs"});
    c.push_back({Kind::Label, "lblAIValue", "0", 1200, top, 780, 255, k, "fraAnalogInputs"});
    c.push_back({Kind::Label, "lblUnits", kChannelUnits[k], 2010, top, 300, 255, k, "fraAnalogInputs"});
  }
  // Input 0 is the loop-back's input and output 7 its output; the other lines are unnamed.
  c.push_back({Kind::CheckBox, "chkDin", "Test bit", 60, 240, 1200, 255, 0, "fraDigitalInputs"});
  // Inputs 1 to 7 fill columns 0 to 6 of the upper row, inputs 8 to 15 columns 0 to 7 of the
  // lower. Input 15 starts at 60 + 375 * 7 = 2685 and ends at 3060, inside the frame's width of
  // 3075.
  for (int k = 1; k < 16; ++k) {
    const int column = k < 8 ? k - 1 : k - 8;
    c.push_back({Kind::CheckBox, "chkDin", k < 8 ? " " : "-", 60 + 375 * column, k < 8 ? 540 : 840, 375, 255, k,
                 "fraDigitalInputs"});
  }
  for (int k = 0; k < 7; ++k)
    c.push_back({Kind::CheckBox, "chkDout", " ", 60 + 375 * k, 540, 375, 255, k, "fraDigitalOutputs"});
  c.push_back({Kind::CheckBox, "chkDout", "Test bit", 60, 240, 1200, 255, 7, "fraDigitalOutputs"});
  const char* const outputs[2] = {"Peltier", "Flow"};
  // The two rows start at 240 and 570, so the second ends at 825, clear of the buttons at 960.
  for (int k = 0; k < 2; ++k) {
    const int top = 240 + 330 * k;
    c.push_back({Kind::OptionButton, "optAOLabel", outputs[k], 60, top, 1000, 255, k, "fraAnalogOutputs"});
    c.push_back({Kind::Label, "lblAOValue", "100", 1140, top, 600, 255, k, "fraAnalogOutputs"});
    c.push_back({Kind::Label, "lblAOUnits", "%FS", 1800, top, 500, 255, k, "fraAnalogOutputs"});
  }
  return c;
}

// The third text of an entry names its parent; an empty one makes a top-level menu. Each parent
// stands before its items.
std::vector<ui::MenuSpec> Menus() {
  return {
      {"mnuFile", "&File", ""},
      {"mnuFSave", "Save?", "mnuFile"},
      {"mnuView", "&View", ""},
      {"mnuVAnalogInputVoltage", "Analog Input Voltage", "mnuView"},
      {"mnuVRawAnalogInputValues", "&Raw Analog Input Values", "mnuView"},
      {"mnuTest", "&Test", ""},
      {"mnuTInformation", "&Information", "mnuTest"},
      {"mnuTPassiveChk", "&Passive chk", "mnuTest"},
      {"mnuTAD", "Stop A/D", "mnuTest"},
  };
}

}  // namespace

// The tables come first, because the lines after them look the controls and menu items up by name.
void frmDAQ::buildControls() {
  buildMenus(Menus());
  build(Controls());
  // Qt disables the children of a disabled widget, so the operator cannot tick the input boxes
  // while code can still set them.
  ctl<QWidget>("fraDigitalInputs")->setEnabled(false);
  ctl<QWidget>("cmdClose")->hide();
  auto* list = ctl<QListWidget>("List1");
  // Items added later are placed in text order, not at the end.
  list->setSortingEnabled(true);
  list->hide();
  // A copy of the list's own font, so that only its size changes.
  QFont small = list->font();
  small.setPixelSize(ui::designPixels(6.75));
  list->setFont(small);
  for (const char* item : {"mnuVAnalogInputVoltage", "mnuVRawAnalogInputValues"}) menu(item)->setCheckable(true);
}
