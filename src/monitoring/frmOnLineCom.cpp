/*
 * Runs the window of the serial link and connects the link to the port, the main window's buttons
 * and the sample file. A timer and a poll hook both call look(), which posts a receive event when
 * characters wait; that event hands over to RemoteLink, which calls back into this form to show
 * lines and press buttons. SetupCommunication opens the port and starts both watchers, and
 * closePort ends all three.
 */
#include "monitoring/frmOnLineCom.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/SeqFile.h"
#include "records/ProcedureFiles.h"
#include "records/SetupFiles.h"
#include "run/RunConsole.h"
#include "sample/DispersionChecks.h"
#include "titration/protocol/FrmTitProt.h"

namespace {

using ui::Kind;

const QString kSetupFile = QStringLiteral("Sample.txt");
// The idle event loop's look at the port; every turn of the loop looks as well.
constexpr int kLookIntervalMs = 55;

std::vector<ui::ControlSpec> Controls() {
  return {
      {Kind::Label, "Label1", "Last Received message", 120, 120, 3000, 255},
      {Kind::MultiLineTextBox, "txtReceive", "", 120, 375, 6135, 735},
      {Kind::Label, "Label2", "Last Transmitted message", 120, 1230, 3000, 255},
      {Kind::MultiLineTextBox, "txtTransmit", "", 120, 1485, 6135, 735},
      {Kind::ComboBox, "cmbSendMsg", "", 120, 2415, 4815, 315},
      {Kind::CommandButton, "cmdSend", "Send", 5055, 2370, 1200, 405},
      {Kind::Timer, "tmrPort"},
  };
}

// The third text names the parent menu. The numbered names are rebuilt from an index in the
// constructor and in mnuOComPort_Click, so their spelling must match there.
std::vector<ui::MenuSpec> Menus() {
  return {
      {"mnuFile(1)", "File"},
      {"mnuFSaveReceivedMsgs", "Save Received messages  in file RS232Rc.csv", "mnuFile(1)"},
      {"mnuFSaveSendMsgs", "Save Transmit messages in file RS232Tx.csv", "mnuFile(1)"},
      {"mnuView", "View"},
      {"mnuVFile(1)", "Received message file", "mnuView"},
      {"mnuVFile(2)", "Transmitted message file", "mnuView"},
      {"mnuOptions(2)", "Options"},
      {"mnuOComPort(1)", "Com 1", "mnuOptions(2)"},
      {"mnuOComPort(2)", "Com 2", "mnuOptions(2)"},
  };
}

const QStringList kSendChoices = {"Command, Start", "Command, Stop",   "Command, Pause",
                                  "Command, Resume", "Command, Query", "Command, SendExp"};

remote::ButtonState StateOf(const run::ConsoleButton& b) { return {b.caption, b.enabled, b.visible}; }

class ProgramSetup : public remote::SampleSetup {
 public:
  QStringList fetch() override {
    // Saving first makes the lines read back describe the current set-up, not whatever the file
    // last held.
    records::SaveSetup();
    rt::SeqReader in(paths::ProgramFile(kSetupFile));
    QStringList lines;
    while (!in.eof()) lines << in.lineInput();
    return lines;
  }

  // Parses the payload in memory, with the line end a file would give it, so Sample.txt is not
  // touched. The first problem found is returned, and a read error becomes a reason through its
  // description.
  QString refusal(const QString& payload) override {
    QStringList items;
    bool more = false;
    try {
      rt::SeqReader in = rt::SeqReader::fromText(payload + QStringLiteral("\r\n"));
      while (!in.eof() && items.size() < records::setup::kMaxItems) items << in.readText();
      // Reading stops at kMaxItems; this flag tells the check that items were left over, so a
      // longer payload does not pass as a complete one.
      more = !in.eof();
    } catch (const rt::RuntimeError& e) {
      return e.description();
    }
    if (QString problem = records::SetupItemsProblem(items, more); !problem.isEmpty()) return problem;
    if (QString problem = records::SetupMaterialProblem(items); !problem.isEmpty()) return problem;
    // value() gives an empty text when the list has no item 15, where indexing would go out of
    // range.
    if (const auto problem = InstalledProtocolProblem(items.value(15))) return *problem;
    return {};
  }

  void replace(const QString& payload) override {
    // The folder must exist before the file is written, and the file must be written before
    // LoadProtocol reads the set-up back from it. Validation comes last because it works on what
    // was loaded.
    paths::EnsureFolder(paths::ProgramFolder());
    records::WriteBeside(paths::ProgramFile(kSetupFile), [&](rt::SeqWriter& out) { out.print(payload); });
    records::LoadProtocol(kSetupFile);
    sample::Validate_WFR_BOX();
  }
};

}  // namespace

std::unique_ptr<remote::SampleSetup> ProgramSampleSetup() { return std::make_unique<ProgramSetup>(); }

// Menus and controls are built before anything looks them up by name. The link keeps references to
// the port, the set-up and this form, so all of them must outlive its use.
frmOnLineCom::frmOnLineCom() : Form("frmOnLineCom"), setup_(ProgramSampleSetup()) {
  setCaption("ZQ OnLine Communication");
  buildMenus(Menus());
  build(Controls());
  setTwipsGeometry(0, 0, 6495, 3720);
  link_ = std::make_unique<remote::RemoteLink>(port_, static_cast<remote::MainButtons&>(*this), *setup_,
                                               static_cast<remote::LinkWindow&>(*this));
  auto* timer = ctl<clk::Timer>("tmrPort");
  // Only the interval is set here; SetupCommunication enables the timer once the port is open.
  timer->setInterval(kLookIntervalMs);
  connect(timer, &clk::Timer::timeout, this, [this] { look(); });

  ui::onClick(cmdSend(), [this] { cmdSend_Click(); });
  // The toolkit flips a checkable item before its handler runs; the handler does the flip.
  const auto toggle = [this](const QString& name, std::function<void()> handler) {
    QAction* a = menu(name);
    a->setCheckable(true);
    // For a clicked unticked item the toolkit ticks it, this line's wrapper unticks it, and the
    // handler ticks it again, so one click makes one change.
    ui::onClick(a, [a, handler] {
      a->setChecked(!a->isChecked());
      handler();
    });
  };
  toggle("mnuFSaveReceivedMsgs", [this] { mnuFSaveReceivedMsgs_Click(); });
  toggle("mnuFSaveSendMsgs", [this] { mnuFSaveSendMsgs_Click(); });
  for (int i = 1; i <= 2; ++i) {
    ui::onClick(menu(QStringLiteral("mnuVFile(%1)").arg(i)), [this, i] { mnuVFile_Click(i); });
    toggle(QStringLiteral("mnuOComPort(%1)").arg(i), [this, i] { mnuOComPort_Click(i); });
  }
}

// Repeats the clean-up of Form_Unload for a form destroyed without it; the poll hook captures this
// form and must not outlast it.
frmOnLineCom::~frmOnLineCom() { closePort(); }

QComboBox* frmOnLineCom::cmbSendMsg() const { return ctl<QComboBox>("cmbSendMsg"); }
QPushButton* frmOnLineCom::cmdSend() const { return ctl<QPushButton>("cmdSend"); }
QPlainTextEdit* frmOnLineCom::txtReceive() const { return ctl<QPlainTextEdit>("txtReceive"); }
QPlainTextEdit* frmOnLineCom::txtTransmit() const { return ctl<QPlainTextEdit>("txtTransmit"); }

void frmOnLineCom::Form_Load() {
  const QString procedure = QStringLiteral(".Form_Load");
  const auto step = [&](const std::function<void()>& s) { Step(objectName(), procedure, s); };
  // Send starts disabled and is enabled only by a successful SetupCommunication.
  step([&] { cmdSend()->setEnabled(false); });
  step([&] {
    ui::InitGuard quiet(*this);
    cmbSendMsg()->addItems(kSendChoices);
    cmbSendMsg()->setCurrentIndex(0);
  });
  step([&] { SetupCommunication(); });
}

void frmOnLineCom::Form_Unload(bool& cancel) {
  (void)cancel;
  Step(objectName(), QStringLiteral(".Form_Unload"), [] { SetMainMenuChecked(MainMenu::mnuTRS232, false); });
  closePort();
}

void frmOnLineCom::SetupCommunication() {
  try {
    const double wanted = rt::Val(gRS232ComPort);
    if (port_.isOpen()) {
      // Already open on the wanted port: the session goes on, keeping any half-received line.
      if (double(port_.port()) == wanted) return;
      closePort();
    }
    port_.setPort(rt::CInt(wanted));
    port_.open();
    // Drops a partial line and queued commands of the earlier session, so they do not mix with the
    // new port's input. The hook and timer follow open(), so a port that fails to open is not
    // watched.
    link_->reset();
    hook_ = clk::AddPollHook([this] { look(); });
    ctl<clk::Timer>("tmrPort")->setEnabled(true);
    cmdSend()->setEnabled(true);
  } catch (const rt::RuntimeError& e) {
    cmdSend()->setEnabled(false);
    prompts::MsgBox(QString::number(e.number()) + QStringLiteral("  ") + e.description(),
                    prompts::Critical | prompts::OKOnly);
  }
}

// May be called repeatedly: a zero hook_ means none is registered, and the timer is touched only
// if it exists.
void frmOnLineCom::closePort() {
  if (hook_) clk::RemovePollHook(hook_);
  hook_ = 0;
  if (has("tmrPort")) ctl<clk::Timer>("tmrPort")->setEnabled(false);
  port_.close();
}

void frmOnLineCom::look() {
  // At most one receive event is pending, however often the timer and the hook look.
  if (posted_ || !port_.isOpen()) return;
  bool waiting = false;
  try {
    waiting = port_.inBufferCount() > 0;
  } catch (const rt::RuntimeError&) {
    return;  // a line gone is reported by the next read or send
  }
  if (!waiting) return;
  posted_ = true;
  // The receive event comes from the event loop, never from inside the clock's look at the
  // devices, so the commands it runs find every device (and the peer) looked at in turn.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the handler runs, not after: a command may turn the event loop for long,
        // and look() must be able to post again so that a Stop or Query is heard meanwhile.
        posted_ = false;
        // The form may have been unloaded between posting and delivery.
        if (isLoaded()) MSComm1_OnComm();
      },
      Qt::QueuedConnection);
}

void frmOnLineCom::MSComm1_OnComm() { link_->onComm(); }

void frmOnLineCom::ProcessCommand(const QString& line) { link_->processCommand(line); }
void frmOnLineCom::BuildSendMessage(const QString& text) { link_->buildSendMessage(text); }
void frmOnLineCom::SendMessage(const QString& text) { link_->sendMessage(text); }

void frmOnLineCom::cmdSend_Click() {
  // The chosen text goes out framed like any reply, for example "2,1,<date>,Command, Query".
  Step(objectName(), QStringLiteral(".cmdSend_Click"), [&] { BuildSendMessage(cmbSendMsg()->currentText()); });
}

void frmOnLineCom::mnuFSaveReceivedMsgs_Click() {
  QAction* a = menu("mnuFSaveReceivedMsgs");
  a->setChecked(!a->isChecked());
}

// The tick itself is the stored setting; logReplies reads it for each reply.
void frmOnLineCom::mnuFSaveSendMsgs_Click() {
  QAction* a = menu("mnuFSaveSendMsgs");
  a->setChecked(!a->isChecked());
}

void frmOnLineCom::mnuVFile_Click(int index) {
  const int answer = prompts::MsgBox(
      "You should not open this file while measurements are in progress. Do you want to continue?", prompts::YesNo);
  if (answer == prompts::No) return;
  ui::Hourglass pointer;
  const long code = OpenDocument(index == 1 ? remote::ReceivedLogPath() : remote::TransmittedLogPath());
  // By the Windows shell's convention, results up to 32 are errors and larger ones mean the
  // document was opened.
  if (code <= 32) prompts::MsgBox(ShellResultText(code), prompts::OKOnly);
}

// The port stays the one the setting names.
void frmOnLineCom::mnuOComPort_Click(int index) {
  for (int i = 1; i <= 2; ++i) menu(QStringLiteral("mnuOComPort(%1)").arg(i))->setChecked(i == index);
  SetupCommunication();
}

// Replaces the text, so the box holds just the latest line; earlier ones are found in the log.
void frmOnLineCom::showReceived(const QString& line) { txtReceive()->setPlainText(line); }
void frmOnLineCom::showTransmitted(const QString& text) { txtTransmit()->setPlainText(text); }
bool frmOnLineCom::logReplies() const { return menu("mnuFSaveSendMsgs")->isChecked(); }

// Reads the button afresh at each call, so the link decides on its current caption and state.
remote::ButtonState frmOnLineCom::runButton() const { return StateOf(run::RunButton()); }
remote::ButtonState frmOnLineCom::pauseButton() const { return StateOf(run::PauseButton()); }
void frmOnLineCom::pressRun() { run::PressRunButton(); }
void frmOnLineCom::pressPause() { run::PressPauseButton(); }
