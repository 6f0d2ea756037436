// The Test menu of the signal-processor window: its commands wired through one helper, and
// the diagnostics that show the attenuator table and the board's memory.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include "core/ErrorReport.h"
#include "platform/Events.h"
#include "platform/Prompts.h"
#include "platform/SpProtocol.h"
#include "sp/Attenuators.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/diagnostics/ContinuousTests.h"
#include "sp/diagnostics/DiagnosticTexts.h"
#include "sp/diagnostics/Diagnostics.h"
#include "sp/diagnostics/SweepCommands.h"
#include "sp/diagnostics/TestCommand.h"
#include "sp/frmSignalProcessor.h"

namespace {
constexpr int16_t kSramDrive = GateControlBit::SramDrive;
// The message box title in ReadRAM names 24 in words of its own, so it has to be changed along
// with this number.
constexpr int kRamWordsShown = 24;
}  // namespace

// Ties menu names to handlers. The items must exist already, so buildMenuBar has to run before it.
void frmSignalProcessor::wireTestMenu() {
  using Handler = void (frmSignalProcessor::*)();
  // Every handler here takes no argument, which lets one table and one loop serve them all; the
  // numbered items need their index and are wired separately below.
  const std::pair<const char*, Handler> items[] = {
      {"mnuTRefChanQuick", &frmSignalProcessor::mnuTRefChanQuick_Click},
      {"mnuTSPQuick", &frmSignalProcessor::mnuTSPQuick_Click},
      {"mnuTPolarDisplay", &frmSignalProcessor::mnuTPolarDisplay_Click},
      {"mnuTDSetupCVITrans", &frmSignalProcessor::mnuTDSetupCVITrans_Click},
      {"mnuTDSetupRefChan", &frmSignalProcessor::mnuTDSetupRefChan_Click},
      {"mnuTDSetupTransmTrans", &frmSignalProcessor::mnuTDSetupTransmTrans_Click},
      {"mnuTDstandardconditions", &frmSignalProcessor::mnuTDstandardconditions_Click},
      {"mnuTDSetOnlyRcMux", &frmSignalProcessor::mnuTDSetOnlyRcMux_Click},
      {"mnuTDSetOnlyTxMux", &frmSignalProcessor::mnuTDSetOnlyTxMux_Click},
      {"mnuTDRunRFTest", &frmSignalProcessor::mnuTDRunRFTest_Click},
      {"mnuTDRepeatCollectNoPulses", &frmSignalProcessor::mnuTDRepeatCollectNoPulses_Click},
      {"mnuTDRepeatCollectPoint", &frmSignalProcessor::mnuTDRepeatCollectPoint_Click},
      {"mnuTDShowAttenControl", &frmSignalProcessor::mnuTDShowAttenControl_Click},
      {"mnuTMB", &frmSignalProcessor::mnuTMB_Click},
      {"mnuTContinuous", &frmSignalProcessor::mnuTContinuous_Click},
      {"mnuTDDisablePhaseDemod", &frmSignalProcessor::mnuTDDisablePhaseDemod_Click},
      {"mnuTDWithAGCControl", &frmSignalProcessor::mnuTDWithAGCControl_Click},
      {"mnuTDCalculateTransEff", &frmSignalProcessor::mnuTDCalculateTransEff_Click},
      {"mnuTDetails", &frmSignalProcessor::mnuTDetails_Click},
  };
  // The handler pointer is copied into the lambda, because the lambda outlives the loop. It is
  // called on the window passed in, not on a captured this.
  for (const auto& [name, handler] : items)
    WireTestCommand(*this, name, [handler = handler](frmSignalProcessor& w) { (w.*handler)(); });
  // These two go through WireDiagnostic instead of WireTestCommand, which is why they have a table
  // of their own.
  const std::pair<const char*, Handler> diagnostics[] = {
      {"mnuDReadRAM", &frmSignalProcessor::mnuDReadRAM_Click},
      {"mnuTSignalProcessorStandaloneTest", &frmSignalProcessor::mnuTSignalProcessorStandaloneTest_Click},
  };
  for (const auto& [name, handler] : diagnostics)
    WireDiagnostic(*this, name, [handler = handler](frmSignalProcessor& w) { (w.*handler)(); });
  // The index is captured by value; a reference would dangle once the loop has ended.
  for (int i = 0; i < kSynthResolutionItems; ++i)
    WireTestCommand(*this, QStringLiteral("mnuTSynRes(%1)").arg(i), [i](frmSignalProcessor& w) { w.mnuTSynRes_Click(i); });
  for (int i = 0; i < kSynthGainItems; ++i)
    WireTestCommand(*this, QStringLiteral("mnuTSynGain(%1)").arg(i), [i](frmSignalProcessor& w) { w.mnuTSynGain_Click(i); });
  sp::WireSweepCommands(*this);
  WireNumberedDiagnostics(*this);
  WireContinuousTests(*this);
}

// Takes a copy of the input frame's settings for restorePanelSetUp. Values are stored by position,
// not by name, so both methods must walk the children with the same searches and the same filter.
frmSignalProcessor::PanelSetUp frmSignalProcessor::panelSetUp() const {
  PanelSetUp s;
  const QWidget* frame = ctl<QWidget>("Frame2");
  for (const QComboBox* c : frame->findChildren<QComboBox*>()) {
    QStringList entries;
    for (int i = 0; i < c->count(); ++i) entries << c->itemText(i);
    s.lists.emplace_back(entries, c->currentText());
  }
  for (const QCheckBox* c : frame->findChildren<QCheckBox*>()) s.checks.push_back(c->isChecked());
  // An editable combo holds a line edit of its own; its text is already stored with the combo, so
  // only free-standing boxes are taken.
  for (const QLineEdit* e : frame->findChildren<QLineEdit*>())
    if (!qobject_cast<QComboBox*>(e->parentWidget())) s.boxes.push_back(e->text());
  s.scroll = hscData()->value();
  s.resolution.assign(mnuTSynResChecked.begin(), mnuTSynResChecked.end());
  s.gain.assign(mnuTSynGainChecked.begin(), mnuTSynGainChecked.end());
  return s;
}

// Puts a copy from panelSetUp back in stages: lists, boxes and scroll bar under the guard, then
// check boxes and synthesizer choices, and the hardware last, when the panel is complete.
void frmSignalProcessor::restorePanelSetUp(const PanelSetUp& s) {
  const QString procedure = QStringLiteral(".restorePanelSetUp");
  const auto step = [&](const std::function<void()>& f) { Step(kSpObjectName, procedure, f); };
  QWidget* frame = ctl<QWidget>("Frame2");
  const QList<QComboBox*> lists = frame->findChildren<QComboBox*>();
  const QList<QCheckBox*> checks = frame->findChildren<QCheckBox*>();
  {
    // Lives only to the end of this block, so the check boxes and synthesizer items below are set
    // without it.
    const ui::InitGuard quiet(*this);
    for (qsizetype i = 0; i < lists.size() && size_t(i) < s.lists.size(); ++i) {
      QComboBox* c = lists[i];
      const auto& [entries, text] = s.lists[size_t(i)];
      QStringList now;
      for (int k = 0; k < c->count(); ++k) now << c->itemText(k);
      // The list is rebuilt only if its entries differ; the text is then looked up in the restored
      // list.
      if (now != entries) c->clear(), c->addItems(entries);
      // A typed value need not be in the list: "88" is not among the powers of two, so findText
      // gives -1 and an editable combo takes it as text. A combo that is not editable keeps its
      // present entry.
      const int at = c->findText(text);
      if (at >= 0) c->setCurrentIndex(at);
      else if (c->isEditable()) c->setEditText(text);
    }
    // Counts only the boxes that pass the filter, as panelSetUp stored them; the line edits inside
    // combos must not advance it.
    qsizetype b = 0;
    for (QLineEdit* e : frame->findChildren<QLineEdit*>())
      if (!qobject_cast<QComboBox*>(e->parentWidget()) && size_t(b) < s.boxes.size()) e->setText(s.boxes[size_t(b++)]);
    hscData()->setValue(s.scroll);
  }
  // Only boxes that differ are set, each in its own step.
  for (qsizetype i = 0; i < checks.size() && size_t(i) < s.checks.size(); ++i)
    if (checks[i]->isChecked() != s.checks[size_t(i)]) step([&] { checks[i]->setChecked(s.checks[size_t(i)]); });
  // Acts only on an item that was chosen then and is not now. If none was chosen in the copy, the
  // present choice stays.
  for (size_t i = 0; i < s.resolution.size() && i < mnuTSynResChecked.size(); ++i)
    if (s.resolution[i] && !mnuTSynResChecked[i]) step([&] { SelectSynthResolution(int(i)); });
  for (size_t i = 0; i < s.gain.size() && i < mnuTSynGainChecked.size(); ++i)
    if (s.gain[i] && !mnuTSynGainChecked[i]) step([&] { SelectSynthGain(int(i)); });
  syncSwitches();
  // Every field written anew: the board may hold what the diagnostic left there.
  for (int k = 0; k <= 13; ++k) setPanelTag(k, kTagNotApplied);
  step([&] { cmdSetHardware_Click(); });
}

void frmSignalProcessor::mnuTDShowAttenControl_Click() {
  const TestRun run(*this, QStringLiteral(".mnuTDShowAttenControl_Click"));
  // The table is read through a callback, and AttenControlText is given the run's step to wrap its
  // own work in.
  const QString text = AttenControlText([](int n) { return AttenControl.at(size_t(n)); },
                                        [&](const std::function<void()>& f) { return run.step(f); });
  run.step([&] { prompts::MsgBox(text, prompts::Information, QStringLiteral("Attenuator Control")); });
}

int16_t frmSignalProcessor::ReadRAM() {
  const TestRun run(*this, QStringLiteral(".ReadRAM"));
  // The status word is the window's; the board's steps run whatever becomes of it.
  auto keep = [&](int16_t code) {
    if (frmSignalProcessor* w = run.window()) w->SPErrorCode = code;
  };
  // Clears only the SramDrive bit: the value is 0 and the mask names that bit. The last write sets
  // it again with the same mask.
  run.step([&] { keep(writeIo(SPPortMap.GateControlReg, 0, kSramDrive, 0)); });
  // Sets the start address to 1 with a mask of all bits. It is written once; the loop then reads
  // the data register 24 times without touching the address.
  run.step([&] { keep(writeIo(SPPortMap.SRAMAddrReg, 1, -1, 1)); });
  // Words start at 0, so a read that stores nothing shows as 0 in the box.
  std::vector<int16_t> words(kRamWordsShown, 0);
  for (int16_t& word : words) run.step([&] { keep(readIO(SPPortMap.SRAMDataReg, word)); });
  QString text;
  run.step([&] { text = ReadRamText(words); });
  // The host holds the memory while the box is up.
  run.step([&] { prompts::MsgBox(text, prompts::Information, QStringLiteral("Read 24 elements SP RAM")); });
  run.step([&] { keep(writeIo(SPPortMap.GateControlReg, kSramDrive, kSramDrive, 0)); });
  // The result is 1 whatever codes the board's steps returned.
  return 1;
}

void frmSignalProcessor::mnuDReadRAM_Click() {
  const TestRun run(*this, QStringLiteral(".mnuDReadRAM_Click"));
  run.step([] { gSubtask.clear(); });
  // Stays 0 unless ReadRAM returns.
  int16_t result = 0;
  run.step([&] { result = ReadRAM(); });
  run.step([&](frmSignalProcessor& w) { w.SPErrorCode = result; });
}

void frmSignalProcessor::mnuTDRunRFTest_Click() {
  const TestRun run(*this, QStringLiteral(".mnuTDRunRFTest_Click"));
  run.step([](frmSignalProcessor& w) {
    // Choosing the item only ever sets the tick; this handler has no path that clears it.
    if (!w.ticked("mnuTDRunRFTest")) w.setTicked("mnuTDRunRFTest", true);
  });
}
