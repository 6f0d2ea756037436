/*
 * Runs the numbered entries of the signal processor's diagnostic menu. A click builds a
 * DiagnosticRun, disables the entries, lets runEntry choose the operation by number, and enables
 * the entries again. Operations run as guarded steps on a TestRun, so one that fails does not keep
 * the later ones, or the closing frame, from running. The run carries the pass count, the last
 * result and the first bus-wait code from step to step. Entry 28 leaves this path, because it
 * replaces the window that the click came from.
 */
#include "sp/diagnostics/Diagnostics.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SpBus.h"
#include "platform/SpLoader.h"
#include "platform/SpProtocol.h"
#include "sp/Attenuators.h"
#include "sp/Firmware.h"
#include "sp/IsaInit.h"
#include "sp/SpBringUp.h"
#include "sp/SpPointMeasurement.h"
#include "sp/SpHostPort.h"
#include "sp/SpMemoryTests.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/diagnostics/AttnSensorTest.h"
#include "sp/diagnostics/TestCommand.h"
#include "sp/frmSignalProcessor.h"

namespace {

using K = DiagnosticKind;

// Diagnostic looks entries up by position, so entry n must stand at place n - 1. The same number
// names the menu item and selects the case in runEntry; changing the kind here does not change
// what runEntry does.
const std::array<DiagnosticEntry, kDiagnosticEntries> kEntries = {{
    {1, "*1 Load FPGA firmware", K::Looped, " Starting test - FPGA Load", "test SP FPGA test",
     " SP FPGA load tested ", "   FPGA Load Test now complete!"},
    {2, "*2 initialize SP", K::Special, " Starting test - FPGA Initialize", "test SP FPGA initialize",
     " SP FPGA initialized ", "  SP FPGA initialize Test now complete!"},
    {3, "*3 Load DSP firmware", K::Special, " Starting test - DSP Load firmware", "test SP DSP load firmware",
     " SP DSP firmware Loaded ", "   SP DSP load firmware Test now complete!"},
    {4, "*4 DSP Built-in-test", K::Looped, " Starting test - DSP built-in-test", "test SP DSP built-in-test",
     " SP DSP_BIT tested ", "   DSP built-in-test now complete!"},
    {5, "*5 Load SRAM with Atten data", K::Looped, " Starting test - SRAM Atten load", "test SP Atten SRAM load",
     " SRAM Atten Load ", "   SRAM Atten load Test now complete!"},
    {6, "*6 Walking Ones test", K::Looped, " Starting test - SRAM Walking 1", "test SP Walking 1",
     " SRAM Walking 1 tested ", "   SRAM Walking 1 Test now complete!"},
    {7, "*7 Walking Zeros test", K::Looped, " Starting test - SP SRAM Walking 0", "test SP Walking 0",
     " SRAM Walking 0 tested ", "   SP SRAM Walking 0 Test now complete!"},
    {8, "*8 Collect data with Average command", K::Looped, " Starting test - SP Average", "test SP Average",
     " Average  ", "   SP Average Test now complete!"},
    {9, "9 Synthesizer Setup ", K::Once},
    {10, "10 Synthesizer test", K::Once},
    {11, "11 SP Attenuator Test", K::Once},
    {12, "*12 Interface Mux Test", K::Special, "", "", "", "   Interface MUx Test now complete!"},
    {13, "13 Set Sensor Attenuator", K::Hidden},
    {14, "14 Reset Xilinx IO", K::Once},
    {15, "15 Hinten_Off() ", K::Once},
    {16, "16 Hinten_On()", K::Once},
    {17, "17 DSP Off Bus", K::Once},
    {18, "18 DSP On Bus", K::Once},
    {19, "19 Send DSP command", K::FrameOnly},
    {20, "20 Receive DSP command", K::Once},
    {21, "21 DSP_Reset_Off()  ", K::Once},
    {22, "22 DSP_Reset_On() ", K::Once},
    {23, "23 Send data", K::Once},
    {24, "24 Receive data", K::Once},
    {25, "25 WriteDSP(write_data(), DSPOffset, DSPTr", K::FrameOnly},
    {26, "26 ReadDSP(read_data(), DSPOffset, DSPTr", K::FrameOnly},
    {27, "27 Recover 1", K::Special, "", "Test SP Recover", "", "   Recovery now complete!"},
    {28, "28 Recover 2", K::Special},
    {29, "29 Flash LED's", K::Special},
}};

const QString kProcedure = QStringLiteral(".mnuTDiagnostic_Click");
constexpr int kLedFlashes = 10;
constexpr uint32_t kLedPattern = 0x3C;
constexpr qint64 kLedPauseMs = 200;
constexpr int32_t kLedRegion = PciRegion::Control;
// The bus call takes an offset within the region, so the region's first register is subtracted
// from the LED register's address.
constexpr int32_t kLedOffset = SpRegister::PciLed - SpRegister::PciRegion2First;

QString EntryItem(int index) { return QStringLiteral("mnuTDiagnostic(%1)").arg(index); }

// The looped tests turn the event loop between passes; disabled entries keep a second click from
// starting a test inside the running one.
void EnableEntries(frmSignalProcessor& w, bool on) {
  for (int i = 1; i <= kDiagnosticEntries; ++i) w.menu(EntryItem(i))->setEnabled(on);
}

// Clears first, so anything meant to stand beside this text has to be printed after it.
void ShowStatus(const QString& text) {
  ClearSpStatusLine();
  PrintSpStatusLine(text);
}

// Raises before the addition, since overflowing a signed integer is undefined. The caller's
// counter then stays at its maximum.
int32_t NextPass(int32_t passes) {
  if (passes == INT32_MAX) rt::Raise(rt::ErrOverflow);
  return passes + 1;
}

// One numbered entry from its click to its end.
class DiagnosticRun {
 public:
  // An index out of range raises here, before the menu entries have been disabled. entry_ refers
  // into the constant table, so it stays valid for the whole run.
  DiagnosticRun(frmSignalProcessor& w, int16_t index) : run_(w, kProcedure), entry_(Diagnostic(index)) {}

  void runEntry() {
    switch (entry_.index) {
      case 1: looped([] { return xilinxLoad(int16_t(SPBaseAddress)); }); break;
      case 2: initialize(); break;
      case 3: loadDsp(); break;
      case 4: looped([] { return DSP_BIT(); }); break;
      case 5: looped([] { return Atten_SRAM_Load(AttenControl); }); break;
      case 6: looped([] { return WalkingOnes(); }); break;
      case 7: looped([] { return WalkingZeroes(); }); break;
      case 8: average(); break;
      case 9: once([] { SetUpSynth(); return int16_t(0); }); break;
      case 10: synthTest(); break;
      case 11: once([] { AttnSPTest(); return int16_t(0); }); break;
      case 12: interfaceMux(); break;
      case 14: once([] { return ResetXilinxIO(); }); break;
      case 15: once([] { return Hinten_Off(); }); break;
      case 16: once([] { return Hinten_On(); }); break;
      case 17: busEntry(" DSP Off Bus", [] { return DSP_Off_Bus(); }); break;
      case 18: busEntry(" DSP On Bus", [] { return DSP_On_Bus(); }); break;
      case 20: once([] { int32_t reply = 0; return ReceiveDSP(reply); }); break;
      case 21: once([] { return DSP_Reset_Off(); }); break;
      case 22: once([] { return DSP_Reset_On(); }); break;
      case 23: once([] { return send_data(0, 0); }); break;
      case 24: once([] { int32_t data = 0; return receive_data(data); }); break;
      case 27: recover1(); break;
      case 29: flashLeds(); break;
      default: break;  // 13, 19, 25, 26: the frame alone; 28 runs after the handler
    }
  }

  const TestRun& run() const { return run_; }

 private:
  // A window that has gone counts as not continuous, which ends the loops that ask here.
  bool continuous() const {
    frmSignalProcessor* w = run_.window();
    return w && w->ticked("mnuTContinuous");
  }

  void once(const std::function<int16_t()>& operation) {
    run_.step([&](frmSignalProcessor&) { last_ = operation(); });
  }

  // The pass frame: start line, then log, count, operation and pass line, and a turn of
  // the event loop, while the switch stays ticked.
  void looped(const std::function<int16_t()>& operation) {
    run_.step([&](frmSignalProcessor&) {
      passes_ = 0;
      ShowStatus(QString::fromLatin1(entry_.startLine));
    });
    // The body runs at least once, whatever the switch says. Each line is a separate step: if the
    // operation raises, the pass is already counted, and the pass line shows last_ as the earlier
    // pass left it.
    do {
      run_.step([&](frmSignalProcessor&) { WriteProcLog(QString::fromLatin1(entry_.logText)); });
      run_.step([&](frmSignalProcessor&) { passes_ = NextPass(passes_); });
      run_.step([&](frmSignalProcessor&) { last_ = operation(); });
      run_.step([&](frmSignalProcessor&) { ShowStatus(DiagnosticPassLine(entry_, passes_, last_)); });
      // Gives a click that unticks the switch, or closes the window, a chance to be handled before
      // the loop condition is tested.
      run_.step([](frmSignalProcessor&) { clk::DoEvents(); });
    } while (continuous());
    run_.step([&](frmSignalProcessor&) { ShowStatus(QString::fromLatin1(entry_.endLine)); });
  }

  // The codes of the bus and reset steps go to the window's status word; a bus wait that
  // ran out is kept to be shown.
  void boardStep(const std::function<int16_t()>& operation, bool busWait = false) {
    run_.step([&](frmSignalProcessor& w) {
      const int16_t code = operation();
      w.SPErrorCode = code;
      // Keeps the first failure only. If leaving the bus gives 5 and returning to it gives 7,
      // busCode_ stays 5, while SPErrorCode is overwritten by every board step.
      if (busWait && code != 0 && busCode_ == 0) busCode_ = code;
    });
  }

  void showBusCode() {
    if (busCode_ == 0) return;
    // Appends with a line feed instead of going through ShowStatus, which would wipe the end line;
    // callers therefore run this last.
    run_.step([&](frmSignalProcessor&) { PrintSpStatusLine("\n" + BusWaitLine(QStringLiteral(" DSP bus"), busCode_)); });
  }

  void initialize() {
    // Only the board with a non-zero IsaBoard is initialized in the pass loop. The other branch
    // starts a separate program once, so the entry's pass and end lines are not shown there.
    if (IsaBoard != 0) {
      looped([] { return ZR8KINIT(); });
      return;
    }
    // The card's own test program, started and left to itself.
    run_.step([&](frmSignalProcessor&) {
      const QString program = SpPciTestProgram();
      // Checked apart from the start so that a wrong path and a program that will not start give
      // different messages. Both raise inside the step.
      if (!QFileInfo(program).isFile())
        rt::Raise(rt::ErrFileNotFound, "The signal processor's PCI test program " + program +
                                           " was not found. Set 'SP PCI Test Program' to its path.");
      // The program's own folder becomes its working directory.
      if (!sploader::Current().start(program, {}, QFileInfo(program).absolutePath()))
        rt::Raise(rt::ErrFileNotFound, "The signal processor's PCI test program " + program + " did not start.");
    });
  }

  // The DSP is put in reset and taken off the bus before the load, and put back on the bus before
  // the reset is released. Only Load_DSP repeats in continuous mode. Codes are recorded but do not
  // stop the sequence, so a failed load is still followed by the steps that bring the DSP back.
  void loadDsp() {
    boardStep([] { return DSP_Reset_On(); });
    boardStep([] { return ResetXilinxIO(); });
    boardStep([] { return DSP_Off_Bus(); }, true);
    looped([] { return Load_DSP(); });
    boardStep([] { return DSP_On_Bus(); }, true);
    boardStep([] { return DSP_Reset_Off(); });
    boardStep([] { return Hinten_Off(); });
    showBusCode();
  }

  void average() {
    // Stays 0 if the panel text is refused: the step reports the error and the loop below still
    // runs, with 0.
    int16_t hundreds = 0;
    run_.step([&](frmSignalProcessor& w) {
      const std::optional<int16_t> h = AverageHundreds(w.panelText(4));
      if (!h) rt::Raise(rt::ErrTypeMismatch);
      hundreds = *h;
    });
    // The averaged data are this click's own and dropped; only the code counts.
    RFRecord rf;
    // rf is captured by reference, which holds because looped returns only after its last pass.
    looped([&] { return PointMeasurementAbove().average(hundreds, rf); });
  }

  void synthTest() {
    // The whole synthesizer test is one step, so an error raised in it ends the test. The
    // callbacks ask for the window at each call rather than keep a pointer, because it may close
    // while the test runs; stop reports exactly that.
    once([this] {
      SynthTestControls controls;
      controls.lo1Text = [this] {
        frmSignalProcessor* w = run_.window();
        return w ? w->panelText(0) : QString();
      };
      controls.continuous = [this] { return continuous(); };
      controls.stop = [this] { return !run_.alive(); };
      SynthTest(controls);
      return int16_t(0);
    });
  }

  void interfaceMux() {
    do {
      // AttnSensorTest prints its own completion message on each pass; the entry's end line
      // replaces it after the last one.
      run_.step([](frmSignalProcessor&) { AttnSensorTest(); });
    } while (continuous());
    run_.step([&](frmSignalProcessor&) { ShowStatus(QString::fromLatin1(entry_.endLine)); });
  }

  void busEntry(const QString& what, const std::function<int16_t()>& operation) {
    // Operation and display share one step, so an operation that raises leaves the status line as
    // it was.
    run_.step([&](frmSignalProcessor&) {
      last_ = operation();
      ShowStatus(BusWaitLine(what, last_));
    });
  }

  // Chains the FPGA load of entry 1 and the DSP sequence of entry 3, each once and without pass
  // lines. The end line has to come before showBusCode, because ShowStatus clears whatever is
  // there.
  void recover1() {
    run_.step([&](frmSignalProcessor&) { WriteProcLog(QString::fromLatin1(entry_.logText)); });
    run_.step([&](frmSignalProcessor&) { last_ = xilinxLoad(int16_t(SPBaseAddress)); });
    boardStep([] { return DSP_Reset_On(); });
    boardStep([] { return ResetXilinxIO(); });
    boardStep([] { return DSP_Off_Bus(); }, true);
    run_.step([&](frmSignalProcessor&) { last_ = Load_DSP(); });
    boardStep([] { return DSP_On_Bus(); }, true);
    boardStep([] { return DSP_Reset_Off(); });
    boardStep([] { return Hinten_Off(); });
    run_.step([&](frmSignalProcessor&) { ShowStatus(QString::fromLatin1(entry_.endLine)); });
    showBusCode();
  }

  // The older board has no LED register: a write there would land in another register.
  void flashLeds() {
    if (IsaBoard != 0) {
      run_.step([](frmSignalProcessor&) { ShowStatus(QString::fromLatin1(kLedFlashNeedsPci)); });
      return;
    }
    for (int i = 0; i < kLedFlashes; ++i) {
      // One flash is the pattern and then zero, each held for 200 ms, so ten flashes take about 4
      // seconds and finish with zero written.
      for (const uint32_t value : {kLedPattern, uint32_t(0)}) {
        run_.step([&](frmSignalProcessor& w) {
          w.SPErrorCode = rt::CInt(spbus::Current().OutPciSpAccess(kLedRegion, kLedOffset, value));
        });
        run_.step([] { SpPauseMs(kLedPauseMs); });
      }
    }
  }

  TestRun run_;
  const DiagnosticEntry& entry_;
  int32_t passes_ = 0;
  int16_t last_ = 0;
  int16_t busCode_ = 0;
};

// Entry 28 after its click has returned: the window unloaded, a fresh one loaded hidden, and
// the frame's last two steps on that one.
void Recover2() {
  // Uses the free Step function, since a TestRun is tied to a window and the old one is being
  // unloaded here.
  Step(kSpObjectName, kProcedure, [] { ui::Forms::unload<frmSignalProcessor>(); });
  frmSignalProcessor* fresh = nullptr;
  Step(kSpObjectName, kProcedure, [&] { fresh = &ui::Forms::get<frmSignalProcessor>(); });
  // If the new window could not be loaded there is nothing to enable, and the main status text
  // keeps its "Doing" line.
  if (!fresh) return;
  Step(kSpObjectName, kProcedure, [&] { EnableEntries(*fresh, true); });
  Step(kSpObjectName, kProcedure, [] { SetMainStatusText(QStringLiteral("Finished SP Diagnostic Test")); });
}

}  // namespace

const std::array<DiagnosticEntry, kDiagnosticEntries>& DiagnosticEntries() { return kEntries; }

const DiagnosticEntry& Diagnostic(int index) {
  // The check comes before the subtraction and cast, which would turn index 0 into a huge
  // subscript.
  if (index < 1 || index > kDiagnosticEntries) rt::Raise(rt::ErrSubscript);
  return kEntries[size_t(index - 1)];
}

QString DiagnosticPassLine(const DiagnosticEntry& entry, int32_t passes, int16_t lastResult) {
  return QString::fromLatin1(entry.passLabel) + rt::StrInt(passes) + QStringLiteral(" times") +
         QStringLiteral(" ;  LastError  = ") + rt::StrInt(lastResult);
}

QString BusWaitLine(const QString& what, int16_t code) {
  return what + QStringLiteral(" ;  LastError  = ") + rt::StrInt(code);
}

// Gives the pulse count in hundreds, with halves going to the even number: "250" becomes 2 and
// "350" becomes 4. Text that is not numeric gives no value.
std::optional<int16_t> AverageHundreds(const QString& pulsesText) {
  if (!rt::IsNumeric(pulsesText)) return std::nullopt;
  const double hundreds = rt::RoundHalfEven(rt::CDblText(pulsesText) / 100.0);
  // Tested while still a double, because casting an out-of-range value is undefined. "3276700"
  // gives 32767 and passes; "3276800" gives 32768 and is refused.
  if (hundreds < INT16_MIN || hundreds > INT16_MAX) return std::nullopt;
  return int16_t(hundreds);
}

QString SpPciTestProgram() {
  const QString configured = GetConfig(kSpPciTestProgramKey, QString()).trimmed();
  if (configured.isEmpty()) return paths::ProgramFile(kSpPciTestProgramDefault);
  // A relative setting is resolved against the program folder, while an absolute path is kept as
  // it is. A setting of blanks alone was trimmed to empty above and takes the default.
  return QDir(paths::ProgramFolder()).absoluteFilePath(configured);
}

void mnuTDiagnostic_Click(frmSignalProcessor& window, int16_t index) {
  DiagnosticRun entry(window, index);
  const TestRun& run = entry.run();
  run.step([](frmSignalProcessor& w) { EnableEntries(w, false); });
  run.step([] { SetMainStatusText(QStringLiteral("Doing SP Diagnostic Test")); });
  if (index == 28) {
    // A window is not deleted inside its own menu handler.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { Recover2(); }, Qt::QueuedConnection);
    // Leaves with the entries disabled and the main status on "Doing"; Recover2 finishes both on
    // the new window once the event loop reaches the queued call.
    return;
  }
  entry.runEntry();
  // The frame's end runs also when the entry failed; a window gone meanwhile has nothing
  // to enable.
  run.step([](frmSignalProcessor& w) { EnableEntries(w, true); });
  run.step([] { SetMainStatusText(QStringLiteral("Finished SP Diagnostic Test")); });
}

void WireNumberedDiagnostics(frmSignalProcessor& window) {
  // The index is captured by value, so each menu item keeps its own number after the loop has
  // moved on.
  for (int i = 1; i <= kDiagnosticEntries; ++i)
    WireDiagnostic(window, EntryItem(i), [i](frmSignalProcessor& w) { mnuTDiagnostic_Click(w, int16_t(i)); });
}
