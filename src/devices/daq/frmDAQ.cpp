/*
 * Brings up the data-acquisition board, then reads it on a two-second timer and writes the results
 * into the main window's boxes. Form_Load sets the channel count, prepares whichever board family
 * is present and starts the timer. A tick collects the scan begun earlier, averages it into
 * ChannelVolts, checks for the probe alert, smooths and converts into ChannelValue, shows both,
 * and then starts the next scan. ChannelVolts counts from 1 and ChannelValue from 0, so channel j
 * is ChannelVolts[j] and ChannelValue[j - 1]. The Tag property carries state too: live or manual
 * on the main window's boxes, and the chosen output on the scroll bar.
 */
#include "devices/daq/frmDAQ.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "devices/daq/DaqBoard.h"
#include "devices/daq/DaqReadings.h"
#include "devices/daq/DaqState.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/Random.h"

namespace {

const QString kName = QStringLiteral("frmDAQ");
const char* const kTag = "Tag";
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

constexpr int kNormalWidth = 2865, kNormalHeight = 1740;
constexpr int kRawWidth = 5985, kRawHeight = 10620;
// The small window shows the first four inputs whole; the other rows wait below the frame's
// edge for the large one.
constexpr int kNormalInputsHeight = 1380, kRawInputsHeight = 2985;

bool DemoMode() { return (gOptionsStartup & OptionBits::Startup::DemoMode) != 0; }
int Status(int component) { return gComponentStatus[size_t(component)]; }
void SetDaqStatus(int code) { gComponentStatus[size_t(ComponentIndex::DAQ)] = int16_t(code); }
void Record(int32_t status) { DaqLibraryStatus = int16_t(status); }

// The text colour of a box or label.
QPalette::ColorRole TextRole(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText;
}
QColor ForeColor(const QWidget* w) { return w->palette().color(TextRole(w)); }
void SetForeColor(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(TextRole(w), colour);
  w->setPalette(p);
}

QString TagOf(const QObject* o) { return o ? o->property(kTag).toString() : QString(); }
// A null box yields an empty tag, which is not "0", so callers may use the box after this test
// without a null check of their own.
bool ShowsProbe(const QObject* box) { return TagOf(box) == QLatin1String("0"); }

// The classic check item: the handler sees the mark as it was and sets it itself, so a
// menu choice and a call of the handler from code do the same.
void KeepMarkForHandler(QAction* item) {
  QObject::connect(item, &QAction::triggered, item, [item](bool checked) { item->setChecked(!checked); });
}

QString AlertText() {
  return QStringLiteral(
      "A functioning pH probe, or shorting plug, must be connected to obtain correct temperature readings.\n\n"
      "Install pH probe and press OK, \n\nor press Cancel to enter pH and Temperature manually.");
}

}  // namespace

frmDAQ::frmDAQ() : Form(kName) {
  setCaption("Data Acquistion Control ");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  buildControls();
  // Needs buildControls to have run, as do the handlers wired next. The starting red is also one
  // of the two colours toggleTempRecord switches between.
  SetForeColor(lblTempRecord(), kRed);
  wireHandlers();
}

void frmDAQ::wireHandlers() {
  ui::onClick(cmdStart(), [this] { cmdStart_Click(); });
  ui::onClick(ctl<QPushButton>("cmdClose"), [this] { cmdClose_Click(); });
  ui::onTimer(ctl<clk::Timer>("Timer1"), [this] { Timer1_Timer(); });
  ui::onClick(cmbNumChans(), [this] { cmbNumChans_Click(); });
  ui::onChange(cmbNumChans(), [this] { cmbNumChans_Change(); });
  ui::onClick(this, "chkDout", [this](int k) { chkDout_Click(k); });
  ui::onClick(this, "optAOLabel", [this](int k) { optAOLabel_Click(k); });
  ui::onDblClick(this, "optAOLabel", [this](int k) { optAOLabel_DblClick(k); });
  ui::onChange(VScroll1(), [this] { VScroll1_Change(); });
  // Connected ahead of the click handlers below: Qt calls slots in the order of connection, so the
  // mark is put back before the handler flips it.
  for (const char* item : {"mnuVAnalogInputVoltage", "mnuVRawAnalogInputValues"}) KeepMarkForHandler(menu(item));
  ui::onClick(menu("mnuFSave"), [] {});
  ui::onClick(menu("mnuVAnalogInputVoltage"), [this] { mnuVAnalogInputVoltage_Click(); });
  ui::onClick(menu("mnuVRawAnalogInputValues"), [this] { mnuVRawAnalogInputValues_Click(); });
  ui::onClick(menu("mnuTAD"), [this] { mnuTAD_Click(); });
  ui::onClick(menu("mnuTInformation"), [this] { mnuTInformation_Click(); });
  ui::onClick(menu("mnuTPassiveChk"), [this] { mnuTPassiveChk_Click(); });
}

QComboBox* frmDAQ::cmbNumChans() const { return ctl<QComboBox>("cmbNumChans"); }
QLabel* frmDAQ::lblAIValue(int k) const { return ctl<QLabel>("lblAIValue", k); }
QLabel* frmDAQ::lblTempRecord() const { return ctl<QLabel>("lblTempRecord"); }
QCheckBox* frmDAQ::chkDin(int k) const { return ctl<QCheckBox>("chkDin", k); }
QCheckBox* frmDAQ::chkDout(int k) const { return ctl<QCheckBox>("chkDout", k); }
QCheckBox* frmDAQ::chkSuspendDAQ() const { return ctl<QCheckBox>("chkSuspendDAQ"); }
QLabel* frmDAQ::lblAOValue(int k) const { return ctl<QLabel>("lblAOValue", k); }
QScrollBar* frmDAQ::VScroll1() const { return ctl<QScrollBar>("VScroll1"); }
QPushButton* frmDAQ::cmdStart() const { return ctl<QPushButton>("cmdStart"); }
daq::DaqTools& frmDAQ::CWDAQTools1() const { return daq::Tools(); }

// ---- Bring-up ----

void frmDAQ::Form_Load() {
  const QString proc = QStringLiteral("Form_Load");
  const auto step = [&](const std::function<void()>& statement) { Step(kName, proc, statement); };
  gSubtask = "load";
  step([&] {
    setTwipsGeometry(6410, 2670, kNormalWidth, kNormalHeight);
    ui::setTwipsHeight(ctl<QWidget>("fraAnalogInputs"), kNormalInputsHeight);
    ui::keepOnScreen(this);
  });
  step([&] { setCaption("Data Acquistion Control "); });
  step([&] { ctl<clk::Timer>("Timer1")->setEnabled(false); });
  step([&] { TickSampleCount = kTickSampleCount; });
  // Both analogue outputs show 0 and "Flow" stays chosen.
  step([&] { ctl<QRadioButton>("optAOLabel", 0)->setChecked(true); });
  step([&] { VScroll1()->setValue(0); });
  step([&] { ctl<QRadioButton>("optAOLabel", 1)->setChecked(true); });
  // A QScrollBar signals only a real change of value, and the bar may already stand at 0. Going
  // through 1 makes the next call a change, so VScroll1_Change writes 0 into the label of the
  // output chosen last.
  step([&] { VScroll1()->setValue(1); });
  step([&] { VScroll1()->setValue(0); });
  step([&] {
    menu("mnuVRawAnalogInputValues")->setChecked(false);
    ctl<QWidget>("List1")->hide();
  });
  // Must come before the timer starts, because it sets ChannelCount and ScanSampleCount, which
  // size the scan and its averages.
  step([&] { fillChannelCounts(); });

  const bool demo = DemoMode();
  if (!demo && Status(ComponentIndex::DAQ) > 0) {
    if (DaqIsMeasurementComputing()) {
      daq::UniversalLibrary& ul = daq::Ul();
      step([&] {
        float revision = 5.81f;
        Record(ul.cbDeclareRevision(revision));
      });
      step([&] { Record(ul.cbErrHandling(0, 0)); });
      step([&] {
        // Bit 6 is the one input. Bit 1 has to be an output before startTempContPulse drives it at
        // the end of the load.
        for (int bit = 0; bit <= 7; ++bit)
          Record(ul.cbDConfigBit(0, daq::ul::AuxPort, bit, bit == 6 ? daq::ul::DigitalIn : daq::ul::DigitalOut));
      });
      // Room for a whole scan at the largest channel count offered. The start-up loads the
      // window and runs the load again: a scan Start began still fills the first buffer.
      step([&] {
        if (SampleBufferHandle == 0) SampleBufferHandle = ul.cbWinBufAlloc(kSamplesPerChannel * kMaxChannelCount);
      });
    } else if (DaqBoardKind() == QLatin1String("N")) {
      bringUpNationalInstruments();
    }
  }

  // The timer runs in demo mode and without a board as well, since the tick also writes the demo
  // values and presses cmdNewInfo. The counters and the pulse below need a working board.
  step([&] {
    auto* timer = ctl<clk::Timer>("Timer1");
    timer->setInterval(2000);
    timer->setEnabled(true);
  });
  if (demo || Status(ComponentIndex::DAQ) < 1) return;
  setUpCounters();
  startTempContPulse();
}

void frmDAQ::bringUpNationalInstruments() {
  const QString proc = QStringLiteral("Form_Load");
  daq::NiDaq& ni = daq::Ni();
  NiSearchResult search;
  Step(kName, proc, [&] {
    search = SearchNiDevice(ni);
    // The device number kept here goes into the later port, scan and digital calls; 0 means that
    // no device was found, and niDeviceInUse tests for that.
    DAQDeviceNumber = search.deviceNumber;
    DAQDeviceType = search.deviceType;
    DAQDeviceSerialNumber = search.serial;
  });
  Step(kName, proc, [&] {
    SetDaqStatus(DAQDeviceNumber > 0 ? ComponentStatusCode::Installed : ComponentStatusCode::NotFunctioning);
  });
  Step(kName, proc, [&] { PressInstrumentStatusUpdate(); });
  Step(kName, proc, [&] { WaitTicks(18); });
  // Built with an empty loop-back result, so that a report of the search exists even if the method
  // ends at the next line. It is replaced once the test has run.
  BringUpText = BringUpReport(search, {});
  if (Status(ComponentIndex::DAQ) < 1) return;
  LoopBackResult loopBack;
  // The directions have to be set before the test, which writes a line of port 0 and reads one of
  // port 1.
  Step(kName, proc, [&] { ConfigureNiPorts(ni, DAQDeviceNumber); });
  Step(kName, proc, [&] { loopBack = RunLoopBack(ni, DAQDeviceNumber); });
  BringUpText = BringUpReport(search, loopBack);
  Step(kName, proc, [&] {
    // A failed test leaves the Installed status set above in place and shows the report; it does
    // not put the board down as not functioning.
    if (loopBack.passed) {
      SetDaqStatus(ComponentStatusCode::Functioning);
    } else {
      prompts::MsgBox(BringUpFailureText(BringUpText), prompts::OKOnly | prompts::Information, "DAQ Test");
    }
  });
  Step(kName, proc, [&] { PressInstrumentStatusUpdate(); });
}

void frmDAQ::setUpCounters() {
  const auto step = [&](const std::function<void()>& statement) { Step(kName, QStringLiteral("Form_Load"), statement); };
  if (DaqIsMeasurementComputing()) {
    step([] { Record(daq::Ul().cbC8254Config(0, 1, daq::ul::Mode3SquareWave)); });
    // The count is loaded after the mode has been set, because an 8254 counter expects its control
    // word before its count.
    step([] { Record(daq::Ul().cbCLoad(0, 1, 1000)); });
    step([] { Record(daq::Ul().cbC8254Config(0, 2, daq::ul::Mode1OneShot)); });
  } else {
    step([&] { CWDAQTools1().Invoke(daq::DaqTools::kConfigureCounter, 1, 0, 3, 20000); });
    step([&] { CWDAQTools1().Invoke(daq::DaqTools::kConfigureCounter, 1, 2, 1, 1); });
  }
}

void frmDAQ::startTempContPulse() {
  const QString proc = QStringLiteral("start startTempContPulse");
  const auto step = [&](const std::function<void()>& statement) { Step(kName, proc, statement); };
  gSubtask = "begin startTempContPulse";
  // Form_Load has made the same test already; repeating it lets the method be called from
  // elsewhere without touching absent hardware.
  if (DemoMode() || Status(ComponentIndex::DAQ) < 1) return;
  if (DaqIsMeasurementComputing()) {
    step([] { Record(daq::Ul().cbDBitOut(0, daq::ul::AuxPort, 1, 0)); });
    step([] { SleepMs(1); });
    step([] { Record(daq::Ul().cbDBitOut(0, daq::ul::AuxPort, 1, 1)); });
  } else {
    step([&] { daq::Ni().DIG_Out_Line(DAQDeviceNumber, 0, 1, 0); });
    step([] { SleepMs(1); });
    step([&] { daq::Ni().DIG_Out_Line(DAQDeviceNumber, 0, 1, 1); });
  }
}

// ---- Scan start, Start and Close ----

void frmDAQ::StartADConversions() {
  const QString proc = QStringLiteral("StartADConversions");
  gSubtask = "Start StartADConversions";
  Step(kName, proc, [&] {
    // Italic on the Start button marks a scan that has been requested; the tick turns it bold
    // again once a reading has been averaged.
    QFont f = cmdStart()->font();
    f.setItalic(true);
    f.setBold(false);
    cmdStart()->setFont(f);
  });
  if (DaqIsMeasurementComputing()) {
    // No scan goes into a missing buffer.
    if (SampleBufferHandle == 0) return;
    Step(kName, proc, [&] {
      // The scan runs in the background over channels 0 to 1, so the call returns before the
      // samples are there and readMeasurementComputing asks for the status later. With two
      // channels ScanSampleCount is 200, that is 100 samples for each.
      Record(daq::Ul().cbAInScan(0, 0, 1, ScanSampleCount, ScanRate, daq::ul::Bip5Volts, SampleBufferHandle,
                                 daq::ul::Background));
    });
    return;
  }
  Step(kName, proc, [&] { NiSampleBuffer.assign(size_t(std::max(ScanSampleCount, 0)), 0); });
  Step(kName, proc, [&] { daq::Ni().DAQ_Clear(DAQDeviceNumber); });
  Step(kName, proc, [&] {
    // The driver goes on filling the buffer after this call returns, which is why the buffer is a
    // member and not a local variable.
    const int16_t status = daq::Ni().Lab_ISCAN_Start(DAQDeviceNumber, ChannelCount, 1, NiSampleBuffer.data(),
                                                     ScanSampleCount, 3, 60, 0);
    if (status != 0)
      prompts::MsgBox("DAQ Status error  " + rt::StrInt(status) + "  occurred during Lab_ISCAN_Start command!",
                      prompts::OKOnly | prompts::Exclamation, "NI-DAQ Function Error");
  });
}

void frmDAQ::cmdStart_Click() {
  if (!DaqIsMeasurementComputing()) daq::Ni().DAQ_Clear(1);
  WaitTicks(3);
  ctl<QWidget>("fraAnalogInputs")->setEnabled(true);
  StartADConversions();
  // The item's text doubles as the state that mnuTAD_Click reads, so it has to change together
  // with the frame.
  menu("mnuTAD")->setText("Stop A/D");
}

void frmDAQ::cmdClose_Click() {
  SkipAcquisition = true;
  WaitTicks(36);
  if (DaqBoardKind() == QLatin1String("N")) daq::Ni().DAQ_Clear(1);
  unload();
}

// ---- The tick ----

void frmDAQ::Timer1_Timer() {
  if (TickRunning) return;
  // A message box inside the tick can let the timer fire again, and the test above turns that
  // nested call away. The flag is cleared at the very end, so a return added in between would stop
  // all later ticks.
  TickRunning = true;
  const QString proc = QStringLiteral("timer1");
  const auto step = [&](const char* subtask, const std::function<void()>& statement) {
    if (subtask) gSubtask = QString::fromLatin1(subtask);
    Step(kName, proc, statement);
  };
  gSubtask = "start Timer1";
  const bool demo = DemoMode();
  if (demo) step(nullptr, [&] { showDemoReadings(); });
  step(nullptr, [&] {
    // Worked out anew at each tick, so clearing the suspend box resumes the readings at the next
    // one.
    SkipAcquisition = chkSuspendDAQ()->isChecked() || demo || Status(ComponentIndex::DAQ) < 1;
  });
  if (!SkipAcquisition) {
    // A scan not yet finished, a failed library call or a missing buffer gives no reading:
    // the last readings stand, and neither the smoothing nor the alert sees a false value.
    const bool read = DaqIsMeasurementComputing() ? readMeasurementComputing() : readNationalInstruments();
    if (read) {
      step("1", [&] { toggleTempRecord(); });
      step(nullptr, [&] {
        QFont f = cmdStart()->font();
        f.setItalic(false);
        f.setBold(true);
        cmdStart()->setFont(f);
      });
      // The order matters from here on. The alert looks at the channel 2 voltage, smoothing
      // replaces the channel 1 voltage, the conversion uses the smoothed value and the box colour
      // that smoothing set, and the display comes last.
      step("8", [&] { probeAlert(demo); });
      step("9", [&] { smoothTemperature(); });
      gSubtask = "10";
      convertChannels();
      step("11", [&] { showChannels(); });
    }
  }
  // Pressed at each completed tick, whether or not a new reading came in.
  step("12", [&] {
    if (auto* newInfo = MainWidget<QPushButton>(MainCtl::cmdNewInfo)) ui::press(newInfo);
  });
  step("13", [&] {
    // A scan still running is read at the next tick; a new one would collide with it.
    const bool stillScanning = DaqIsMeasurementComputing() && ScanStatus == daq::ul::Running;
    // Without a press of Start, the first scan begins here too. ScanStatus belongs to the
    // Measurement Computing path; on the other path the scan is cleared and restarted at each tick
    // that gets this far. The conditions are tested again because the status or SkipAcquisition
    // may have changed while a box was open.
    if (!demo && Status(ComponentIndex::DAQ) >= 1 && !SkipAcquisition && !stillScanning) StartADConversions();
  });
  TickRunning = false;
}

void frmDAQ::showDemoReadings() {
  // The program's one generator, so a demo session repeats from start-up.
  if (auto* t = MainWidget<QLineEdit>(MainCtl::txtTemperature))
    t->setText(DemoText(25 + 0.03 * double(rnd::Next())));
  // Temperature draws first and pH second; another order or an extra draw would change the values
  // that a repeated demo session shows.
  if (auto* ph = MainWidget<QLineEdit>(MainCtl::txtChem2))
    ph->setText(DemoText(7 + 0.03 * double(rnd::Next())));
  toggleTempRecord();
}

void frmDAQ::toggleTempRecord() {
  // Any colour other than red turns red, so the label blinks between red and white from one
  // reading to the next.
  SetForeColor(lblTempRecord(), ForeColor(lblTempRecord()) == kRed ? kWhite : kRed);
}

bool frmDAQ::readMeasurementComputing() {
  const QString proc = QStringLiteral("timer1");
  daq::UniversalLibrary& ul = daq::Ul();
  TickSamples samples{};
  // A return inside the closure leaves that step and not the method, so success is carried out in
  // this flag. It stays false on each early exit.
  bool copied = false;
  gSubtask = "2";
  Step(kName, proc, [&] {
    if (SampleBufferHandle == 0) return;
    // The library writes into a local copy, and ScanStatus takes it over after a call without
    // error. A failed call therefore leaves the earlier scan status standing.
    int16_t status = ScanStatus;
    int32_t count = 0, index = 0;
    int32_t rc = ul.cbGetIOStatus(0, status, count, index, daq::ul::AiFunction);
    Record(rc);
    if (rc != daq::ul::NoErrors) return;
    ScanStatus = status;
    // Leaving here with a running scan keeps that status in ScanStatus, which stops the tick from
    // starting another scan on top of it.
    if (ScanStatus != daq::ul::Idle) return;
    rc = ul.cbGetIOStatus(0, status, count, index, daq::ul::AiFunction);
    Record(rc);
    if (rc != daq::ul::NoErrors) return;
    ScanStatus = status;
    // The clamp keeps the copy within the 201 elements of the array, whatever TickSampleCount
    // holds; Form_Load sets it to 40.
    const int32_t copy = ul.cbWinBufToArray(SampleBufferHandle, samples.data(), 0,
                                            std::clamp(TickSampleCount, 0, int32_t(samples.size())));
    Record(copy);
    const int32_t stop = ul.cbStopIOBackground(0, daq::ul::AiFunction);
    Record(stop);
    // Both calls have to succeed. DaqLibraryStatus shows the stop call's status at this point,
    // since that was recorded last, so a failed copy is noticed through this test.
    copied = copy == daq::ul::NoErrors && stop == daq::ul::NoErrors;
  });
  if (!copied) return false;
  bool averaged = false;
  gSubtask = "3";
  Step(kName, proc, [&] {
    // One sample that cannot be converted ends the whole average, and ChannelVolts then keeps the
    // values of the last good reading.
    const auto volts = AverageMccSamples(samples, ChannelCount, [&](int16_t count) -> std::optional<float> {
      float v = 0;
      const int32_t rc = ul.cbToEngUnits(0, daq::ul::Bip5Volts, count, v);
      Record(rc);
      if (rc != daq::ul::NoErrors) return std::nullopt;
      return v;
    });
    if (!volts) return;
    // The first average goes to element 1, as element 0 is not used for a channel. The second
    // bound stops at the end of ChannelVolts.
    for (size_t j = 0; j < volts->size() && j + 1 < ChannelVolts.size(); ++j) ChannelVolts[j + 1] = (*volts)[j];
    averaged = true;
  });
  return averaged;
}

bool frmDAQ::readNationalInstruments() {
  const QString proc = QStringLiteral("timer1");
  daq::NiDaq& ni = daq::Ni();
  gSubtask = "4";
  Step(kName, proc, [&] {
    int16_t pattern = 0;
    ni.DIG_In_Port(DAQDeviceNumber, 1, pattern);
    // Bit k belongs to box k: a pattern of 5 marks boxes 0 and 2 and clears the other six. The
    // digital inputs are refreshed even when there is no scan to average.
    for (int k = 0; k <= 7; ++k) chkDin(k)->setChecked((pattern >> k) & 1);
  });
  gSubtask = "5";
  Step(kName, proc, [&] {
    int16_t pattern = 0;
    ni.DIG_In_Port(DAQDeviceNumber, 2, pattern);
    // The second port continues the numbering, so its bit 0 is box 8 and its bit 7 is box 15.
    for (int k = 8; k <= 15; ++k) chkDin(k)->setChecked((pattern >> (k - 8)) & 1);
  });
  // No scan was ever started: nothing to read.
  if (NiSampleBuffer.empty() || ChannelCount < 1) return false;
  bool averaged = false;
  gSubtask = "6";
  Step(kName, proc, [&] {
    const std::vector<double> volts = AverageNiScan(NiSampleBuffer, ChannelCount, ScanSampleCount);
    for (size_t j = 0; j < volts.size() && j + 1 < ChannelVolts.size(); ++j) ChannelVolts[j + 1] = volts[j];
    averaged = true;
  });
  gSubtask = "7";
  return averaged;
}

void frmDAQ::probeAlert(bool demo) {
  // Either probe is enough to raise the alert, because the temperature reading also depends on a
  // connected pH probe or shorting plug, as the alert text says.
  const bool condition = !demo && std::abs(ChannelVolts[2]) > kProbeAlertVolts &&
                         (Status(ComponentIndex::TemperatureProbe) > 0 || Status(ComponentIndex::pHProbe) > 0);
  // The counter is set before the box shows, so a tick while it is open shows no second one.
  if (!ProbeAlertDue(condition, ProbeAlertCount)) return;
  if (prompts::MsgBox(AlertText(), prompts::OKCancel, "Alert Message") == prompts::Cancel) {
    // Holds the alert back for as long as the condition lasts. The first tick without it sets the
    // counter to 1, and if the condition returns, fifteen more ticks pass before the box shows
    // again.
    ProbeAlertCount = -1;
    switchLiveBoxesToManual();
  }
}

void frmDAQ::switchLiveBoxesToManual() {
  const std::pair<MainCtl, const char*> boxes[] = {{MainCtl::txtTemperature, "22"}, {MainCtl::txtChem2, "7"}};
  const MainCtl labels[] = {MainCtl::lblTemperature, MainCtl::lblChem2};
  for (int i = 0; i < 2; ++i) {
    auto* box = MainWidget<QLineEdit>(boxes[i].first);
    auto* label = MainWidget<QLabel>(labels[i]);
    if (!box || !label) continue;
    // With the tag at "1", ShowsProbe is false and later ticks leave the box alone, so the
    // operator's own entry is not overwritten. The texts 22 and 7 are starting values.
    box->setProperty(kTag, QStringLiteral("1"));
    SetForeColor(box, kRed);
    box->setText(QString::fromLatin1(boxes[i].second));
    SetForeColor(label, kRed);
  }
}

void frmDAQ::smoothTemperature() {
  // TemperatureValid still comes from the previous reading here, because convertChannels sets it
  // later in the tick.
  const SmoothedTemperature s = SmoothTemperature(ChannelVolts[1], LastChannel1Volts, TemperatureValid);
  ChannelVolts[1] = s.volts;
  auto* box = MainWidget<QLineEdit>(MainCtl::txtTemperature);
  // The colour is more than decoration: convertChannels reads it back to choose between two and
  // three decimals.
  if (ShowsProbe(box)) SetForeColor(box, s.settled ? kBlue : kBlack);
  LastChannel1Volts = ChannelVolts[1];
}

void frmDAQ::convertChannels() {
  const QString proc = QStringLiteral("timer1");
  // Filled by channel 1 and used by channel 2, so the loop has to run upwards.
  double temperatureForPh = 0;
  for (int j = 1; j <= ChannelCount && j <= 8; ++j) {
    Step(kName, proc, [&] {
      const double v = ChannelVolts[size_t(j)];
      if (j == 1) {
        const TemperatureReading t =
            ConvertTemperature(v, IC(icx::TemperatureProbeResponse), IC(icx::TemperatureProbeOffset),
                               Status(ComponentIndex::TemperatureProbe));
        ChannelValue[0] = t.value;
        TemperatureValid = t.valid;
        auto* box = MainWidget<QLineEdit>(MainCtl::txtTemperature);
        if (ShowsProbe(box)) box->setText(TemperatureText(t.value, ForeColor(box) != kBlack));
        // The pH takes its temperature from the box and not from the probe: if the operator has
        // entered 30 by hand, pH is computed for 30 degrees. In a live box this is the displayed,
        // rounded value, which may be a sentinel such as 22.22.
        temperatureForPh = box ? rt::Val(box->text()) : double(t.value);
      } else if (j == 2) {
        // Channel 2 serves one instrument, and the pH probe goes before the conductivity meter. If
        // neither branch applies, ChannelValue[1] keeps its earlier value.
        if (Status(ComponentIndex::pHProbe) >= 1) {
          ChannelValue[1] = NominalPhReadings()
                                ? ConvertPh(v, temperatureForPh, 1, 0, 0, 0)
                                : ConvertPh(v, temperatureForPh, IC(icx::PhProbeResponse), IC(icx::PhProbeOffset),
                                            IC(icx::PhProbeSecondDeriv), IC(icx::PhProbeThirdDeriv));
          auto* box = MainWidget<QLineEdit>(MainCtl::txtChem2);
          if (ShowsProbe(box)) box->setText(PhText(ChannelValue[1]));
        } else if (Status(ComponentIndex::NonAqConductivity) >= 1 &&
                   gNonAqConductivityRevision.left(3) != QLatin1String("ZQI")) {
          ChannelValue[1] =
              ConvertConductivity(v, IC(icx::ConductivityMeterResponse), IC(icx::ConductivityMeterFullScale));
          auto* box = MainWidget<QLineEdit>(MainCtl::txtConductivity);
          if (ShowsProbe(box)) box->setText(ConductivityText(ChannelValue[1]));
        }
      } else {
        ChannelValue[size_t(j - 1)] = float(v);
      }
    });
  }
}

void frmDAQ::showChannels() {
  // The menu mark selects volts or converted values for all eight labels. Channels above
  // ChannelCount show what their elements last held, since the tick does not write them.
  const bool volts = menu("mnuVAnalogInputVoltage")->isChecked();
  for (int k = 0; k <= 7; ++k)
    lblAIValue(k)->setText(ChannelText(volts ? ChannelVolts[size_t(k + 1)] : double(ChannelValue[size_t(k)])));
}

// ---- Tools ----

void frmDAQ::setChannelCount(int count) {
  // The two values must change together: the scan is sized by one, and the averages divide it by
  // the other. Two channels give 200 samples.
  ChannelCount = int16_t(count);
  ScanSampleCount = kSamplesPerChannel * ChannelCount;
}

void frmDAQ::fillChannelCounts() {
  QComboBox* box = cmbNumChans();
  {
    // The guard covers just the refilling, during which an empty QComboBox selects its first new
    // item by itself. It ends before the choice of 2 below, which has to reach the handler.
    ui::InitGuard quiet(this);
    box->clear();
    for (int n : OfferedChannelCounts(DaqIsMeasurementComputing())) box->addItem(QString::number(n));
  }
  // On a Measurement Computing board "2" is the sole item and already current, so setting the
  // index would signal nothing and the handler is called directly. On the other path "1" is
  // current and moving to "2" raises the event.
  const int two = box->findText(QStringLiteral("2"));
  if (box->currentIndex() == two) cmbNumChans_Click();
  else box->setCurrentIndex(two);
}

void frmDAQ::cmbNumChans_Click() {
  const QString text = cmbNumChans()->currentText();
  const double value = rt::Val(text);
  const std::vector<int> offered = OfferedChannelCounts(DaqIsMeasurementComputing());
  // The bound keeps the value within 16 bits before it is converted, and anything larger becomes
  // 0, which is not offered. Halves go to the even number, so 2.5 is taken as 2.
  const int count = std::abs(value) < 32768 ? int(rt::RoundHalfEven(value)) : 0;
  if (std::find(offered.begin(), offered.end(), count) == offered.end()) {
    QStringList counts;
    for (int n : offered) counts << QString::number(n);
    prompts::MsgBox("The board can average " + counts.join(", ") + " channels. \"" + text +
                        "\" is not one of them; the channel count stays " + QString::number(ChannelCount) + ".",
                    prompts::OKOnly | prompts::Exclamation, "# channels");
    // Putting the old count back is a change of text as well; the guard keeps it from raising the
    // change handler and its message.
    ui::InitGuard quiet(this);
    cmbNumChans()->setEditText(QString::number(ChannelCount));
    return;
  }
  setChannelCount(count);
}

void frmDAQ::cmbNumChans_Change() {
  prompts::MsgBox("NumChan_change event");
  cmbNumChans_Click();
}

bool frmDAQ::niDeviceInUse() const { return !DaqIsMeasurementComputing() && DAQDeviceNumber > 0; }

void frmDAQ::chkDout_Click(int index) {
  // The digital outputs are those of the National Instruments board.
  if (!niDeviceInUse()) return;
  daq::Ni().DIG_Out_Line(DAQDeviceNumber, 0, int16_t(index), chkDout(index)->isChecked() ? 1 : 0);
}

void frmDAQ::optAOLabel_Click(int index) {
  QScrollBar* bar = VScroll1();
  // The output's value is taken before the new range can clip the bar onto its label.
  const int value = int(rt::RoundHalfEven(rt::Val(lblAOValue(index)->text())));
  // The tag has to move first, because setRange can clip the bar and so trigger VScroll1_Change.
  // Leaving output 0 at -40 for output 1 clips the bar to 0; with the old tag that 0 would land in
  // output 0's label.
  bar->setProperty(kTag, QString::number(index));
  bar->setRange(index == 0 ? -100 : 0, 100);
  bar->setPageStep(10);
  bar->setSingleStep(1);
  bar->setValue(value);
}

void frmDAQ::optAOLabel_DblClick(int index) {
  // The double click's first click has made this output the bar's already.
  VScroll1()->setProperty(kTag, QString::number(index));
  // The label is written directly because a bar already at 0 signals no change, and because
  // optAOLabel_Click takes the output's value from this label.
  lblAOValue(index)->setText("0");
  VScroll1()->setValue(0);
  optAOLabel_Click(index);
}

void frmDAQ::VScroll1_Change() {
  const int index = int(rt::Val(TagOf(VScroll1())));
  if (has("lblAOValue", index)) lblAOValue(index)->setText(QString::number(VScroll1()->value()));
}

void frmDAQ::mnuVAnalogInputVoltage_Click() {
  QAction* item = menu("mnuVAnalogInputVoltage");
  // Nothing is redrawn here; showChannels picks up the mark at the next reading.
  item->setChecked(!item->isChecked());
}

void frmDAQ::mnuVRawAnalogInputValues_Click() {
  QAction* item = menu("mnuVRawAnalogInputValues");
  item->setChecked(!item->isChecked());
  // The present position is kept, so a window the user has moved changes size where it stands.
  const QRect g = ui::twipsGeometry(this);
  if (item->isChecked()) {
    ctl<QWidget>("List1")->show();
    setTwipsGeometry(g.left(), g.top(), kRawWidth, kRawHeight);
    ui::setTwipsHeight(ctl<QWidget>("fraAnalogInputs"), kRawInputsHeight);
  } else {
    ctl<QWidget>("List1")->hide();
    setTwipsGeometry(g.left(), g.top(), kNormalWidth, kNormalHeight);
    ui::setTwipsHeight(ctl<QWidget>("fraAnalogInputs"), kNormalInputsHeight);
  }
  // The larger window grows from a place chosen for the small one.
  ui::keepOnScreen(this);
}

void frmDAQ::mnuTAD_Click() {
  QAction* item = menu("mnuTAD");
  // The text as it was before the click decides the direction, so it must match the string written
  // here and in cmdStart_Click exactly.
  const bool start = item->text() == QLatin1String("Start A/D");
  ctl<QWidget>("fraAnalogInputs")->setEnabled(start);
  item->setText(start ? "Stop A/D" : "Start A/D");
}

void frmDAQ::mnuTInformation_Click() {
  if (!niDeviceInUse()) {
    prompts::MsgBox("No National Instruments board is in use; the information comes from its driver.",
                    prompts::OKOnly | prompts::Information, "DAQ Information from DLL");
    return;
  }
  prompts::MsgBox(InformationText(ReadNiDeviceInfo(daq::Ni(), DAQDeviceNumber)), prompts::OKOnly | prompts::Information,
                  "DAQ Information from DLL");
}

void frmDAQ::mnuTPassiveChk_Click() {
  if (!niDeviceInUse()) {
    prompts::MsgBox("No National Instruments board is in use; the loop-back test needs one.",
                    prompts::OKOnly | prompts::Information, "DAQ Test");
    return;
  }
  // The test drives a real output line. Its result is shown and nothing more: neither the board's
  // status nor BringUpText changes.
  prompts::MsgBox(PassiveCheckText(RunLoopBack(daq::Ni(), DAQDeviceNumber)), prompts::OKOnly | prompts::Information,
                  "DAQ Test");
}
