// The collection buttons and the two repeat items of the signal-processor window: the
// buttons run the handlers the point measurement installs; the items keep the test log's
// header.
#include <QAction>
#include <QPushButton>

#include "core/ErrorReport.h"
#include "platform/Events.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "sp/SpCollectionHandlers.h"
#include "sp/SpPointChart.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

namespace {

SpCollectionHandlers& Handlers() {
  static SpCollectionHandlers handlers;
  return handlers;
}

void Run(const std::function<void(frmSignalProcessor&)>& handler, frmSignalProcessor& window) {
  if (handler) handler(window);
}

// Three empty lines and the header, appended to the test log.
void AppendTestLogHeader() {
  paths::EnsureFolder(paths::ProgramFolder());
  rt::SeqWriter log(paths::ProgramFile(QStringLiteral("SpTest.csv")), rt::FileMode::Append);
  for (int i = 0; i < 3; ++i) log.print(QString());
  log.print(QString::fromLatin1(kSpTestHeader));
  log.close();
}

}  // namespace

void SetSpCollectionHandlers(SpCollectionHandlers handlers) { Handlers() = std::move(handlers); }
const SpCollectionHandlers& CurrentSpCollectionHandlers() { return Handlers(); }

void frmSignalProcessor::wireCollection() {
  ui::onClick(button("cmdCollectPoint"), [this] { cmdCollectPoint_Click(); });
  ui::onClick(button("CmdCollectNoPulses"), [this] { CmdCollectNoPulses_Click(); });
  ui::onClick(button("cmdCalGate"), [this] { cmdCalGate_Click(); });
  ui::onClick(button("cmdNull"), [this] { cmdNull_Click(); });
  ui::onClick(button("cmdNullCVI"), [this] { cmdNullCVI_Click(); });
  for (const char* name : {"mnuTDRepeatCollectPoint", "mnuTDRepeatCollectNoPulses"}) {
    QAction* item = menu(name);
    item->setEnabled(true);
    // The handler sees the mark as it was before the choice and sets it itself.
    QObject::connect(item, &QAction::triggered, item, [item](bool checked) { item->setChecked(!checked); });
  }
  // The extra display's charts stand in the part of the window its item widens.
  struct ChartSpec {
    const char* name;
    const char* title;
    int left, top, width, height;
  };
  const ChartSpec charts[] = {
      {"Graph1", "", 6700, 60, 3900, 3900},
      {"Graph3", "Magnitude of received signal vs time", 10700, 60, 3900, 1950},
      {"Graph4", "Phase of received signal vs time", 10700, 2070, 3900, 1950},
      {"GraRelay", "", 6700, 4020, 3900, 1950},
  };
  for (const ChartSpec& c : charts) {
    auto* chart = new SpPointChart(c.name, c.title, client());
    ui::setTwipsGeometry(chart, c.left, c.top, c.width, c.height);
  }
  findChild<SpPointChart*>("GraRelay")->hide();
  menu("mnuTPolarDisplay")->setEnabled(true);
  QObject::connect(menu("mnuTPolarDisplay"), &QAction::triggered, menu("mnuTPolarDisplay"),
                   [item = menu("mnuTPolarDisplay")](bool checked) { item->setChecked(!checked); });
  ui::onClick(menu("mnuTPolarDisplay"), [this] { mnuTPolarDisplay_Click(); });
  ui::onClick(menu("mnuTDRepeatCollectPoint"), [this] { mnuTDRepeatCollectPoint_Click(); });
  ui::onClick(menu("mnuTDRepeatCollectNoPulses"), [this] { mnuTDRepeatCollectNoPulses_Click(); });
}

void frmSignalProcessor::cmdCollectPoint_Click() { Run(Handlers().collectPoint, *this); }
void frmSignalProcessor::CmdCollectNoPulses_Click() { Run(Handlers().collectNoPulses, *this); }
void frmSignalProcessor::cmdCalGate_Click() { Run(Handlers().calGate, *this); }
void frmSignalProcessor::cmdNull_Click() { Run(Handlers().nullAD, *this); }
void frmSignalProcessor::cmdNullCVI_Click() { Run(Handlers().nullCVI, *this); }

void frmSignalProcessor::mnuTDRepeatCollectPoint_Click() {
  if (ticked("mnuTDRepeatCollectPoint")) {
    setTicked("mnuTDRepeatCollectPoint", false);
    return;
  }
  setTicked("mnuTDRepeatCollectPoint", true);
  Step(kSpObjectName, QStringLiteral(".mnuTDRepeatCollectPoint_Click"), [] { AppendTestLogHeader(); });
}

void frmSignalProcessor::mnuTDRepeatCollectNoPulses_Click() {
  if (ticked("mnuTDRepeatCollectNoPulses")) {
    setTicked("mnuTDRepeatCollectNoPulses", false);
    return;
  }
  setTicked("mnuTDRepeatCollectNoPulses", true);
  Step(kSpObjectName, QStringLiteral(".mnuTDRepeatCollectNoPulses"), [] { AppendTestLogHeader(); });
}

void frmSignalProcessor::mnuTPolarDisplay_Click() {
  const QRect g = ui::twipsGeometry(this);
  if (ticked("mnuTPolarDisplay")) {
    setTicked("mnuTPolarDisplay", false);
    setTwipsGeometry(g.left(), g.top(), 6650, g.height());
    return;
  }
  setTicked("mnuTPolarDisplay", true);
  setTwipsGeometry(g.left(), g.top(), 14700, g.height());
  for (const char* name : {"Graph1", "Graph3", "Graph4", "GraRelay"})
    if (auto* chart = findChild<SpPointChart*>(name)) chart->clearToOnePoint();
  ExtraDisplayStartTime = clk::Now();
}
