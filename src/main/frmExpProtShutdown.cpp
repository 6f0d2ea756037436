// The main window's closing: the set-up is kept first, whatever follows; the burettes, the
// cleaning and the boards are seen to in order; then the program ends, whatever windows are
// still open. The sequence runs once; it never returns to the operator.
#include "main/frmExpProtShutdown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QSessionManager>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "devices/daq/frmDAQ.h"
#include "devices/motion/frmMotor.h"
#include "main/SingleInstance.h"
#include "main/Startup.h"
#include "main/frmExpProt.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "records/ProcedureFiles.h"
#include "state/run/RunState.h"
#include "sp/frmSignalProcessor.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

bool gShutdownRunning = false;
bool gSessionEnding = false;
// A close that waits for the run it stopped to end.
bool gCloseAfterRun = false;
QPointer<clk::Timer> gCloseWatch;

bool StartAgainMode() { return (gOptionsTest & OptionBits::Test::ExitOnStartup) != 0; }
int16_t Status(int component) { return gComponentStatus[size_t(component)]; }

QString RunCaption(const frmExpProt& w) {
  return w.has("cmdRun") ? w.ctl<QPushButton>("cmdRun")->text() : QString();
}
bool RunGoing(const frmExpProt& w) {
  const QString caption = RunCaption(w);
  return caption == QLatin1String("Stop") || caption == QLatin1String("Stopping");
}

// The run is over and none of its handlers is on the stack: the close may go on.
bool RunEnded(const frmExpProt& w) {
  return RunCaption(w) == QLatin1String("Run") && run::TickDepth() == 0 && !run::PointActive() &&
         !run::LoopRunning(run::Loop::Experiment) && !run::LoopRunning(run::Loop::Grid);
}

}  // namespace

void TerminateProgram(const ui::Form* closing) {
  // Each part on its own: a window that fails to go must not keep the lock or the process.
  const QString p = QStringLiteral("Form_Unload");
  Step("frmExpProt", p, [closing] { ui::Forms::discardAll(closing); });
  Step("frmExpProt", p, [] { ReleaseInstanceLock(); });
  EndProgram();
}

void PrepareShutdown(frmExpProt& w) {
  gShutdownRunning = false;
  gCloseAfterRun = false;
  gSessionEnding = false;
  gCloseWatch = new clk::Timer(&w);
  gCloseWatch->setInterval(250);
  ui::onTimer(gCloseWatch, [&w] {
    if (!gCloseAfterRun || !RunEnded(w)) return;
    gCloseWatch->setEnabled(false);
    gCloseAfterRun = false;
    w.close();
  });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QObject::connect(app, &QGuiApplication::commitDataRequest, &w, [](QSessionManager&) { SessionEnding(); });
}

void SessionEnding() { gSessionEnding = true; }
bool ShutdownRunning() { return gShutdownRunning; }

void ResetShutdownState() {
  gShutdownRunning = false;
  gSessionEnding = false;
  gCloseAfterRun = false;
}

void frmExpProt::mnu_File_Exit_Click() {
  const QString p = QStringLiteral("frmExpProt.mnu_File_Exit_Click");
  Step(objectName(), p, [] { records::SaveSetup(); });
  bool leave = true;
  Step(objectName(), p, [&] {
    if (StartAgainMode()) return;
    leave = prompts::MsgBox("Are you sure you want to exit?\n", prompts::YesNo | prompts::DefaultButton1,
                            " Exit Ostrel Measurement") == prompts::Yes;
  });
  if (leave) Step(objectName(), p, [this] { close(); });
}

// Records a run is writing must not be cut off: a close while it goes stops it first (or
// stays in the program), and the sequence runs only once the run has ended, outside its
// handlers.
void frmExpProt::closeEvent(QCloseEvent* event) {
  const bool outer = closing_;
  closing_ = true;
  Form::closeEvent(event);
  closing_ = outer;
}

void frmExpProt::Form_QueryUnload(bool& cancel) {
  if (gShutdownRunning) {
    cancel = true;
    return;
  }
  if (!closing_) return;
  bool going = false;
  Step(objectName(), "Form_QueryUnload", [&] { going = RunGoing(*this); });
  if (!going) return;
  cancel = true;
  if (gCloseAfterRun) return;
  bool stop = StartAgainMode() || gSessionEnding;
  if (!stop)
    Step(objectName(), "Form_QueryUnload", [&] {
      stop = prompts::MsgBox("A measurement is running." + QStringLiteral("\n\n") +
                                 "Stop the measurement and exit the program?",
                             prompts::YesNo | prompts::Question | prompts::DefaultButton2,
                             " Exit Ostrel Measurement") == prompts::Yes;
    });
  if (!stop) return;
  gCloseAfterRun = true;
  Step(objectName(), "Form_QueryUnload", [this] {
    if (RunCaption(*this) == QLatin1String("Stop")) run::PressStop();
  });
  if (gCloseWatch) gCloseWatch->setEnabled(true);
}

void frmExpProt::Form_Unload(bool& cancel) {
  gShutdownRunning = true;
  const QString p = QStringLiteral("Form_Unload");
  auto step = [&](const std::function<void()>& statement) { Step(objectName(), p, statement); };
  if (!closing_) {
    step([] { records::SaveSetup(); });
    TerminateProgram(this);
    return;
  }
  auto status = [&](const char* text) { step([&] { setStatusText(QString::fromLatin1(text)); }); };
  namespace C = ComponentIndex;

  step([] { gSubtask = "Starting Unload"; });
  step([] { records::SaveSetup(); });
  if (StartAgainMode()) {
    status(" Preparing to shut down in Start Again mode");
    step([] { clk::SleepMs(1000); });
  } else {
    // Only a burette that is there is flushed.
    const auto flushable = [](int i) { return Status(i == 0 ? C::Burette1 : C::Burette2) > 0; };
    if (flushable(0) || flushable(1)) {
      bool flush = false;
      step([&] {
        const QString LF = "\n";
        flush = prompts::MsgBox(
                    "If you are not going to use the system again for a few days, we suggest that you flush the "
                    "burettes with water." +
                        LF + "If you would like to do this, then: " + LF + LF +
                        "       Remove the tubing from the reagent bottles and place them in beaker of water"
                        "       Click on Yes when ready ",
                    prompts::YesNo | prompts::Question | prompts::DefaultButton2, " Flush burettes") == prompts::Yes;
      });
      if (flush)
        for (int i = 0; i < 2; ++i)
          step([&] {
            if (flushable(i)) PressBuretteFlush(i);
          });
    }
    // Cancel (or Esc) keeps the program running: the operator is not ready to shut down.
    int ready = prompts::OK;
    step([&] {
      const QString LF = "\n", TAB = "\t";
      ready = prompts::MsgBox("Before shutting down:" + LF + LF + TAB +
                          "Clean system with appropriate cleaning agents and rinse" + LF + TAB +
                          "Fill system with 0.01 M KCl" + LF + TAB +
                          "Insert pH probe in holder filled with storing solution" + LF + TAB + "Click OK when ready" +
                          LF,
                      prompts::OKCancel | prompts::Information, "Shut-down procedures");
    });
    if (ready == prompts::Cancel) {
      step([] { gSubtask.clear(); });
      gShutdownRunning = false;
      cancel = true;
      return;
    }
    status(" Preparing to shut down Sensor, please wait a moment");
    step([] { clk::SleepMs(3000); });
  }
  // The program ends: the pointer is never given back.
  step([] { QApplication::setOverrideCursor(Qt::WaitCursor); });

  // No board window is loaded just to close it, so demo mode touches no board.
  step([] { gSubtask = "Shutting down motor control"; });
  if (Status(C::MotorControl) < 0) {
    status(" Motor control not loaded, no need to shut down");
  } else {
    step([this] {
      QPushButton* stir = ctl<QPushButton>("cmdStir");
      stir->setProperty("BackColor", 0xFFFFFF);
      QPalette palette = stir->palette();
      palette.setColor(QPalette::Button, Qt::white);
      stir->setPalette(palette);
      stir->setProperty("Tag", "Off");
    });
    status(" Turning off digital stirrer");
    step([] {
      if (frmMotor* motor = ui::Forms::loaded<frmMotor>()) {
        float speed = 0;
        motor->Stir("Off", speed);
      }
    });
    status(" Shutting down motor control");
    step([] {
      if (frmMotor* motor = ui::Forms::loaded<frmMotor>()) ui::press(motor->ctl<QPushButton>("cmdClose"));
    });
  }
  step([] { clk::SleepMs(3000); });

  step([] { gSubtask = "Shutting down DAQ"; });
  if (gOptionsStartup & OptionBits::Startup::DemoMode) {
    status(" A/D not loaded, no need to shut down");
  } else if (Status(C::DAQ) >= 0) {
    step([] { clk::SleepMs(2000); });
    status(" Shutting down A/D");
    step([] {
      if (frmDAQ* daqWindow = ui::Forms::loaded<frmDAQ>()) ui::press(daqWindow->ctl<QPushButton>("cmdClose"));
    });
  }

  step([] { gSubtask = "Shutting down Signal Processor"; });
  if (Status(C::SignalProcessor) < 0) {
    status(" Signal Processor was not started, no need to shut down");
  } else {
    status(" Shutting down Signal Processor");
    step([] { ui::Forms::unload<frmSignalProcessor>(); });
  }
  step([] { clk::SleepMs(2000); });

  step([] { gSubtask = "Shutting down main program"; });
  for (const char* name : {"Data1", "Data2", "Data3", "DataMeas"})
    step([&] {
      DataControl& data = dataControl(name);
      data.connect.clear();
      data.databaseName.clear();
    });
  TerminateProgram(this);
}
