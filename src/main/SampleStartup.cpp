#include "main/SampleStartup.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "main/ConstantsStartup.h"
#include "main/Startup.h"
#include "main/frmExpProt.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "records/ProcedureFiles.h"
#include "records/SetupFiles.h"
#include "state/run/ProtocolStrings.h"
#include "sample/DispersionChecks.h"
#include "sample/SampleDefinition.h"

namespace {

const QString kNone = QStringLiteral(" none");

// A preset sample file with an item its field cannot take is kept aside whole, as a damaged
// constants file is, and the start-up goes on with its own sample. False when that happened.
bool PresetFileUsable() {
  const QString path = paths::ProgramFile(QStringLiteral("Sample.txt"));
  QString problem;
  QuietStep([&] {
    if (!QFileInfo::exists(path)) return;  // the load reports a missing file as it always has
    bool more = false;
    const QStringList items = records::ReadItems(path, records::setup::kMaxItems, &more);
    problem = records::SetupItemsProblem(items, more);
  });
  if (problem.isEmpty()) return true;
  const QString keptAs = KeepDamagedFile(path, QStringLiteral("Sample_Bad_"));
  QString text = "The sample file Sample.txt cannot be used: " + problem + ".\r\n\r\n";
  text += keptAs.isEmpty() ? QStringLiteral("It could not be moved aside and was left as it is.\r\n")
                           : "It has been kept unchanged as " + QFileInfo(keptAs).fileName() +
                                 " in the program folder " + QFileInfo(keptAs).absolutePath() + ".\r\n";
  text += QStringLiteral("The start-up sample (water) is used instead.");
  LoadStep([&] { prompts::MsgBox(text, prompts::OKOnly | prompts::Exclamation); });
  return false;
}

void PresetSample(frmExpProt& w) {
  LoadStep([] { gSubtask = "Loading preset sample"; });
  LoadStep([&] { w.setStatusText("Setting same sample and selecting same measurements as last time"); });
  LoadStep([] { gSubtask = "Preset startup to shutdown conditons"; });
  LoadStep([&] { w.mnuTContent_Click(); });
  SetSilentLoad(true);
  LoadStep([] { records::LoadProtocol("Sample.txt"); });
}

// Steps from no selection towards "water" (exact, with case); without it the list ends on
// its last entry. A failing loop test goes on into the loop; a failing comparison ends it.
void SearchForWater(QComboBox* medium) {
  for (;;) {
    bool more = true;
    LoadStep([&] { more = medium->currentIndex() < medium->count() - 1; });
    if (!more) return;
    bool found = false;
    if (!LoadStep([&] { found = medium->currentText() == QLatin1String("water"); })) return;
    if (found) return;
    if (!LoadStep([&] { medium->setCurrentIndex(medium->currentIndex() + 1); })) return;
  }
}

void DefaultSample(frmExpProt& w) {
  auto list = [&w](const char* name) { return w.ctl<QComboBox>(name); };
  LoadStep([] { gSubtask = "Loading default sample"; });
  LoadStep([&] { list("PH_M_C")->setCurrentIndex(0); });
  LoadStep([] { gSubtask = "Loading default media"; });
  LoadStep([] { sample::medium_dropdown(); });
  LoadStep([&] { list("Medium")->setCurrentIndex(-1); });
  QComboBox* medium = nullptr;
  if (LoadStep([&] { medium = list("Medium"); })) SearchForWater(medium);
  LoadStep([&] { list("PH_2_C")->setCurrentIndex(1); });
  LoadStep([] { gSubtask = "Loading default disperse phase"; });
  LoadStep([] { sample::phase_2_DropDown(); });
  LoadStep([&] { list("phase_2")->setCurrentIndex(0); });
  LoadStep([&] { list("phase_2")->setEnabled(true); });
  LoadStep([] { gSubtask = "Loading default extra disperse phase"; });
  LoadStep([&] { list("PH_3_C")->setCurrentIndex(1); });
  LoadStep([] { sample::phase_3_DropDown(); });
  LoadStep([&] { list("phase_3")->setCurrentIndex(0); });
  LoadStep([] { sample::medium_click(); });
  LoadStep([] { clk::DoEvents(); });
  LoadStep([&] { w.ctl<QLineEdit>("txtGivenSoundSpeed")->setText(w.ctl<QLabel>("Sound_M")->text()); });
  // Shown now; it acts once its window is part of the program.
  LoadStep([&] {
    w.menu("mnuVOnline")->setVisible(true);
    w.menu("mnuVOnline")->setEnabled(w.hasAction("mnuVOnline"));
  });
}

void CommonContinuation(frmExpProt& w) {
  LoadStep([] { sample::Validate_WFR_BOX(); });
  LoadStep([] { gSubtask = "Writing default protocol"; });
  LoadStep([&] {
    QComboBox* names = w.ctl<QComboBox>("CmbProtoName", 4);
    names->clear();
    names->addItem(ProtocolStrings(4));
    names->setCurrentIndex(0);
  });
  // A failing read of the extra phase leads to hiding it.
  bool hide = true;
  LoadStep([&] {
    const QString extra = w.ctl<QComboBox>("phase_3")->currentText();
    hide = extra.isEmpty() || extra == kNone;
  });
  if (hide)
    LoadStep([] { sample::HideExtraDispersePhase(); });
  else
    LoadStep([] { sample::ShowExtraDispersePhase(); });
  LoadStep([&] { w.configureForm(); });
}

}  // namespace

void SetStartupSample(frmExpProt& w) {
  if ((gOptionsStartup & OptionBits::Startup::PresetSample) && PresetFileUsable())
    PresetSample(w);
  else
    DefaultSample(w);
  CommonContinuation(w);
}
