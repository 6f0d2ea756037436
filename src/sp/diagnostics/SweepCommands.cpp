// The sweeps with a report: the AGC response and relay test over the attenuator numbers, the
// SAW filter over the Lo2 list, the frequency response over a range of Lo1 and the time
// response; and the wiring of the sweeps' menu items.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSet>

#include "core/ErrorReport.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "sp/Attenuators.h"
#include "sp/SpPointChart.h"
#include "sp/SpState.h"
#include "sp/diagnostics/AgcResponse.h"
#include "sp/diagnostics/FrequencyResponse.h"
#include "sp/diagnostics/SawResponse.h"
#include "sp/diagnostics/SweepCommands.h"
#include "sp/diagnostics/SweepFiles.h"
#include "sp/diagnostics/TestCommand.h"
#include "sp/diagnostics/TimeResponse.h"
#include "sp/frmSignalProcessor.h"

namespace sp {

namespace {

// Waited in AgcPass after each attenuator choice and before its collection, so every step of a
// pass takes at least half a second.
constexpr qint64 kAttenuatorSettleMs = 500;

// A failed collection is reported by the step and the sweep goes on; the reading that follows then
// takes whatever the labels still show.
void Collect(const TestRun& run) {
  run.step([](frmSignalProcessor& w) { w.CmdCollectNoPulses_Click(); });
}

// When the window is gone or a label cannot be read, the reading comes back with its default
// contents. The caller still adds it, so the rows keep one entry per step and their position still
// tells which step they belong to.
PanelReading Read(const TestRun& run, const QDateTime& start) {
  PanelReading r;
  run.step([&](frmSignalProcessor& w) { r = ReadPanelNow(w, start); });
  return r;
}

// Adds the steps behind the points already on the chart, so repeated passes build up there, while
// x starts again at 1 in each pass. With 3 points on the chart, the first new step goes to index 3
// with x = 1 and the count becomes 4.
void AppendRelaySteps(frmSignalProcessor& w, const std::vector<float>& steps) {
  SpPointChart* chart = w.pointChart("GraRelay");
  for (size_t i = 0; i < steps.size(); ++i) {
    const int n = chart->numPoints();
    chart->setPoint(n, double(i + 1), double(steps[i]));
    chart->setNumPoints(n + 1);
  }
}

// One pass of "*AGC Response"; true when the passes go on.
bool AgcPass(const TestRun& run) {
  // Taken once per pass, so the seconds in the readings start again in each pass of a continuous
  // run.
  const QDateTime start = clk::Now();
  std::vector<PanelReading> rows;
  // k counts attenuator numbers from 1, while the list entries count from 0: step 1 chooses entry
  // 0. selectEntry lets the combo's Click run, which a plain text change would not.
  for (int k = 1; k <= kAgcSteps; ++k) {
    run.step([k](frmSignalProcessor& w) { w.selectEntry(w.cmbData(PanelField::AttNo), k - 1); });
    run.step([] { SleepMs(kAttenuatorSettleMs); });
    Collect(run);
    rows.push_back(Read(run, start));
  }
  // Stays -1 if the window is gone, the same value Qt gives for a combo with nothing chosen.
  int schedule = -1;
  run.step([&](frmSignalProcessor& w) { schedule = w.ctl<QComboBox>("cmbAttSchedule")->currentIndex(); });
  AgcReport report;
  // The control words are looked up while the report is built. An index outside AttenControl makes
  // at() throw; the step reports it and the report stays empty.
  run.step([&] {
    report = AgcResponseReport(rows, schedule, [](int k) { return uint16_t(AttenControl.at(size_t(k)).ControlWord); });
  });
  if (report.relayTest) run.step([&](frmSignalProcessor& w) { AppendRelaySteps(w, report.relaySteps); });
  bool continuous = false, extra = false;
  // Both marks are read in one step, and its result is kept: when the window is gone or a mark
  // cannot be read, the passes end below instead of going round again.
  const bool read = run.step([&](frmSignalProcessor& w) {
    continuous = w.ticked("mnuTContinuous");
    extra = w.ticked("mnuTPolarDisplay");
  });
  if (AgcShowsBox(report, continuous, extra))
    run.step([&] {
      const QDateTime now = clk::Now();
      const QString title = report.relayTest ? RelayTestTitle(rt::FormatDate(now, "Short Date"),
                                                              rt::FormatDate(now, "Long Time"))
                                             : QStringLiteral("Test AGC Response");
      prompts::MsgBox(report.text, prompts::Information, title);
    });
  // The mark decides at the end of the pass; the operator may have unticked it meanwhile.
  bool again = false;
  if (read) run.step([&](frmSignalProcessor& w) { again = w.ticked("mnuTContinuous"); });
  return again && run.alive();
}

}  // namespace

// Takes the texts exactly as shown, without converting them; the reports turn them into numbers
// later. The label numbers must agree with the table in DisplayRF, where 6 is the sensor level and
// 10 the AGC signal, for example.
PanelReading ReadPanelNow(frmSignalProcessor& w, const QDateTime& start) {
  PanelReading r;
  r.seconds = rt::DateDiff("s", start, clk::Now());
  r.level = w.lblOutputData(6)->text();
  r.magnitude = w.lblOutputData(2)->text();
  r.phase = w.lblOutputData(5)->text();
  r.snr = w.lblOutputData(7)->text();
  r.agc = w.lblOutputData(10)->text();
  r.attErr = w.lblOutputData(4)->text();
  r.phaseNoise = w.lblOutputData(11)->text();
  r.lo1 = w.panelText(PanelField::Lo1);
  r.lo2 = w.panelText(PanelField::Lo2);
  r.attNo = w.panelText(PanelField::AttNo);
  r.cgDelay = w.panelText(PanelField::CGDelay);
  return r;
}

// The loop body is empty because AgcPass does the work and its result decides on the next pass. At
// least one pass runs, and one TestRun serves them all.
void mnuDAGCResponse_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".mnuDAGCResponse_Click"));
  while (AgcPass(run)) {
  }
}

// Collects once for each of the first kSawSteps entries of the Lo2 list, then chooses the home
// entry before the report appears, so the panel does not wait on the last sweep frequency while
// the message box is open.
void MnuTDSawResponse_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".MnuTDSawResponse_Click"));
  const QDateTime start = clk::Now();
  std::vector<PanelReading> rows;
  for (int i = 1; i <= kSawSteps; ++i) {
    run.step([i](frmSignalProcessor& w) { w.selectEntry(w.cmbData(PanelField::Lo2), i - 1); });
    Collect(run);
    rows.push_back(Read(run, start));
  }
  run.step([](frmSignalProcessor& w) { w.selectEntry(w.cmbData(PanelField::Lo2), kSawHomeEntry); });
  SawReport report;
  run.step([&] { report = SawFilterReport(rows); });
  run.step([&] { prompts::MsgBox(report.text, prompts::Information, QStringLiteral("Saw Filter Response")); });
}

// Asks for a range, refills the Lo1 list with its frequencies, and collects one row for each. The
// rows then feed two message boxes and TestData.csv, each in a step of its own, so one failing
// does not hold back the others.
void MnuTDFreqResponse_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".MnuTDFreqResponse_Click"));
  QString answer;
  run.step([&] { answer = prompts::InputBox(FrequencyRangePrompt(), kFrequencyRangeTitle, QStringLiteral("1")); });
  // The answer is judged before anything changes: a wrong one leaves the list and the file.
  const std::optional<int> item = FrequencyRangeChoice(answer);
  // An empty answer, as a cancelled box gives, ends the command silently; other text that is no
  // valid range gets the message first.
  if (!item) {
    if (!answer.isEmpty())
      run.step([] {
        prompts::MsgBox(QStringLiteral("Choose a range from 1 to 12"), prompts::Exclamation, kFrequencyRangeTitle);
      });
    return;
  }
  QStringList entries;
  run.step([&] { entries = Lo1Entries(FrequencyList(*item)); });
  run.step([&](frmSignalProcessor& w) {
    // Refilling the list from code runs no Click.
    ui::InitGuard quiet(w);
    w.cmbData(PanelField::Lo1)->clear();
    w.cmbData(PanelField::Lo1)->addItems(entries);
  });
  const QDateTime start = clk::Now();
  std::vector<FrequencyRow> rows;
  for (int k = 1; k <= int(entries.size()); ++k) {
    run.step([k](frmSignalProcessor& w) { w.selectEntry(w.cmbData(PanelField::Lo1), k - 1); });
    bool agc = false;
    // Read again for each frequency, so a change of the mark during the sweep takes effect from
    // the next one.
    run.step([&](frmSignalProcessor& w) { agc = w.ticked("mnuTDWithAGCControl"); });
    if (agc) {
      // The tick has to stand before the point is collected, as the click handler runs at once. It
      // is set anew at each frequency and taken off after the loop.
      run.step([](frmSignalProcessor& w) { w.check("ChkResetBasis")->setChecked(true); });
      run.step([](frmSignalProcessor& w) { w.cmdCollectPoint_Click(); });
    } else {
      Collect(run);
    }
    FrequencyRow row;
    run.step([&](frmSignalProcessor& w) {
      row = FrequencyResponseRow(ReadPanelNow(w, start), w.ticked("mnuTDCalculateTransEff"));
    });
    rows.push_back(row);
  }
  run.step([](frmSignalProcessor& w) { w.check("ChkResetBasis")->setChecked(false); });
  run.step([&] {
    prompts::MsgBox(FrequencyResponseTable(rows), prompts::OKOnly, QStringLiteral("Test Frequency Response"));
  });
  run.step([&] {
    prompts::MsgBox(FrequencyResponseSummary(rows), prompts::OKOnly, QStringLiteral("Frequency Response Summary"));
  });
  run.step([&] {
    // The folder is made first because WriteLinesWhole raises path not found for a missing one.
    paths::EnsureFolder(paths::ProgramFolder());
    WriteLinesWhole(paths::ProgramFile(QStringLiteral("TestData.csv")), TestDataLines(rows));
  });
}

// Nothing on the panel is changed between the collections, so differences between the rows show
// drift and noise over time.
void MnuTDTimeResponse_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".MnuTDTimeResponse_Click"));
  const QDateTime start = clk::Now();
  std::vector<PanelReading> rows;
  for (int i = 1; i <= kTimeResponseRows; ++i) {
    Collect(run);
    rows.push_back(Read(run, start));
  }
  run.step([&] { prompts::MsgBox(TimeResponseText(rows), prompts::OKOnly); });
}

void WireSweepCommands(frmSignalProcessor& w) {
  using Command = void (*)(frmSignalProcessor&);
  const std::pair<const char*, Command> items[] = {
      {"mnuTOTrigger", &mnuTOTrigger_Click},
      {"mnuTOTriggerMode", &mnuTOTriggerMode_Click},
      {"mnuTOStop", &mnuTOStop_Click},
      {"mnuTOSetup", &mnuTOSetup_Click},
      {"mnuTRefChanTimePlot", &mnuTRefChanTimePlot_Click},
      {"mnuTSPTimePlot", &mnuTSPTimePlot_Click},
      {"mnuDAGCResponse", &mnuDAGCResponse_Click},
      {"MnuTDFreqResponse", &MnuTDFreqResponse_Click},
      {"MnuTDSawResponse", &MnuTDSawResponse_Click},
      {"MnuTDTimeResponse", &MnuTDTimeResponse_Click},
  };
  // The scope's own commands set it up; the sweeps leave the panel as they found it.
  const QSet<QString> scope = {"mnuTOTrigger", "mnuTOTriggerMode", "mnuTOStop", "mnuTOSetup"};
  // The scope commands are wired plainly, so the settings they make stay. The others go through
  // WireDiagnostic, which puts the panel back when they end.
  for (const auto& [name, command] : items) {
    w.menu(name)->setEnabled(true);
    if (scope.contains(QString::fromLatin1(name)))
      WireTestCommand(w, name, command);
    else
      WireDiagnostic(w, name, command);
  }
  QAction* file = w.menu("mnuWriteSignalTimeFile");
  file->setEnabled(true);
  // Wired directly, without the Service check of WireTestCommand, because this item is open to
  // every user. The guard covers a window that was destroyed before the click arrives.
  ui::onClick(file, [guard = QPointer<frmSignalProcessor>(&w)] {
    if (guard) mnuWriteSignalTimeFile_Click(*guard);
  });
}

}  // namespace sp
