#include "records/ProcedureFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPalette>
#include <utility>

#include "analysis/AnalysisState.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "db/DataAccess.h"
#include "db/Database.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "protocol/AprioriSize.h"
#include "protocol/ExperimentDesign.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/SetupFiles.h"
#include "state/run/ProtocolStrings.h"
#include "sample/ContentBoxes.h"
#include "sample/DispersionChecks.h"
#include "sample/SampleControls.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleValues.h"
#include "titration/protocol/FrmTitProt.h"
#include "state/run/RunConsoleView.h"

QString LastFileName;

namespace records {

namespace {

using sample::List;
using sample::SetText;
using sample::Text;

const QString kLoad = QStringLiteral(".load");
const QString kSetupFile = QStringLiteral("Sample.txt");

ZpCalibrationWizard*& InstalledZpWizard() {
  static ZpCalibrationWizard* wizard = nullptr;
  return wizard;
}

ZpCalibrationWizard& ZpWizard() {
  static NullZpCalibrationWizard none;
  return InstalledZpWizard() ? *InstalledZpWizard() : none;
}

bool step(const QString& procedure, const std::function<void()>& statement) {
  return Step(sample::kMainWindow, procedure, statement);
}

// The measured-property boxes in the order the files keep them.
constexpr design::Property kFileProperties[] = {design::Property::Attenuation, design::Property::Conductivity,
                                                design::Property::Cvi, design::Property::Impedance};

// The run console lies above the records: its run-time analysis box is asked of its view.
int16_t RunTimeAnalysisState() { return console::RunTimeAnalysisState(); }
void SetRunTimeAnalysisState(int16_t state) { console::SetRunTimeAnalysisState(state); }

void ShowProtocol(int slot, const QString& text) {
  ProtocolStrings(slot) = text;
  design::ShowDimensionProtocol(slot, text);
}

// The sample and measurement boxes both files keep.
template <class Setup>
void ReadSharedBoxes(Setup& s) {
  const sample::PhaseTexts phases = sample::CurrentPhases();
  s.medium = phases.medium;
  s.phase2State = phases.phase2State;
  s.phase2 = phases.phase2;
  s.phase3State = phases.phase3State;
  s.phase3 = phases.phase3;
  s.weightP2 = sample::DispersedWeightText();
  s.weightP3 = sample::ExtraWeightText();
  s.aprioriMean = AprioriMeanSizeText();
  s.aprioriExtra = AprioriExtraSizeText();
  s.aprioriStDev = AprioriStDevText();
  s.aprioriSize = AprioriSizeTickState();
  s.attenuation = design::PropertyState(design::Property::Attenuation);
  s.conductivity = design::PropertyState(design::Property::Conductivity);
  s.cvi = design::PropertyState(design::Property::Cvi);
  s.impedance = design::PropertyState(design::Property::Impedance);
  s.runTA = RunTimeAnalysisState();
  s.titrationProtocol = ProtocolStrings(4);
}

SopSetup CurrentSopSetup() {
  SopSetup s;
  ReadSharedBoxes(s);
  s.chemicalName = sample::NameText(sample::SampleName::ChemicalName);
  s.manufacturer = sample::NameText(sample::SampleName::Manufacturer);
  s.tradeName = sample::NameText(sample::SampleName::TradeName);
  s.temperatureProtocol = ProtocolStrings(5);
  s.repeatCount = m.RepeatCount;
  s.nomParamStatus = m.NomParamStatus;
  for (int i = 1; i <= m.Snum; ++i) s.grids.push_back(GridDef(i));
  s.optionsStartup = gOptionsStartup;
  s.optionsUser = gOptionsUser;
  s.optionsSecurity = gOptionsSecurity;
  s.optionsShutDown = gOptionsShutDown;
  s.optionsTest = gOptionsTest;
  s.analysisString = MyAnalysisString;
  return s;
}

SetupValues CurrentSetupValues() {
  SetupValues s;
  ReadSharedBoxes(s);
  s.sampleMode = gSampleMode;
  return s;
}

// Why a procedure file cannot be restored into the grid table, or nothing. Read before
// anything is restored, since every position after the summary depends on the grid count.
QString GridLimitRefusal(const QString& path, const std::function<QString(int)>& item) {
  const QString name = QFileInfo(path).fileName();
  const QString nothing = QStringLiteral("\n\nNothing was loaded from the file.");
  int16_t g = -1;
  try {
    g = ItemInt(item(sop::kGridCount));
  } catch (const rt::RuntimeError&) {
  }
  if (g < 0 || g > sop::kMaxGrids)
    return QStringLiteral("The procedure file %1 gives \"%2\" as its number of grids; it must be 0 to %3.")
               .arg(name, item(sop::kGridCount))
               .arg(sop::kMaxGrids) +
           nothing;
  for (int i = 1; i <= g; ++i) {
    const int p = sop::GridLabel(g, i);
    for (const auto& [offset, what] : {std::pair{3, "frequencies"}, std::pair{8, "gaps"}}) {
      int16_t count = 0;
      try {
        count = ItemInt(item(p + offset));
      } catch (const rt::RuntimeError&) {
        continue;  // reported with the field when it is restored
      }
      if (count > sop::kMaxGridPoints)
        return QStringLiteral("Grid %1 of the procedure file %2 has %3 %4; a grid has at most %5.")
                   .arg(i)
                   .arg(name)
                   .arg(count)
                   .arg(QString::fromUtf8(what))
                   .arg(sop::kMaxGridPoints) +
               nothing;
    }
  }
  return {};
}

// The refusal for the first named material the lists would not offer, or nothing.
// Read before anything is restored: a sample of another material must not be measured.
QString MissingMaterial(const std::function<QString(int)>& item, int at) {
  QString missing;
  try {
    db::Connection c(gDatabasePath, db::Connection::ReadOnly);
    const double t = sample::TemperatureNumber();
    const auto offered = [&](const QString& state, bool porous, bool noneOffered, const QString& name) {
      if (name.isEmpty() || (noneOffered && name == QLatin1String(" none"))) return true;
      QStringList names;
      if (state == QLatin1String("Liquid"))
        names = dbaccess::MaterialNamesByState(c, t, dbaccess::MaterialState::Liquid, false);
      else if (state == QLatin1String("Solid"))
        names = dbaccess::MaterialNamesByState(c, t, dbaccess::MaterialState::Solid, porous);
      else if (state == QLatin1String("Gas"))
        names = dbaccess::MaterialNamesByState(c, t, dbaccess::MaterialState::Gas, false);
      else
        return dbaccess::MaterialByName(c, name).has_value();
      return names.contains(name, Qt::CaseSensitive);
    };
    if (!offered(QStringLiteral("Liquid"), false, false, item(at)))
      missing = "Unable to find media " + item(at);
    else if (!offered(sample::PhaseStateFound(2, item(at + 1)), gSampleMode == SampleMode::Porous, true,
                      item(at + 2)))
      missing = "Unable to find disperse phase " + item(at + 2);
    else if (!offered(sample::PhaseStateFound(3, item(at + 3)), false, true, item(at + 4)))
      missing = "Unable to find extra disperse phase " + item(at + 4);
    c.close();
  } catch (const rt::RuntimeError&) {
    return {};  // the lists' own refill reports a database that cannot be read
  }
  return missing;
}

bool HasFolderPart(const QString& name) {
  return name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
         name == QLatin1String(".") || name == QLatin1String("..");
}

}  // namespace

QString ProcedureFolder() { return QDir(gDataFolder).filePath(QStringLiteral("Standard Operating Procedures")) + "/"; }

void SaveSOP() {
  const QString p = QStringLiteral(".SaveSOP");
  if (m.Snum < 0 || m.Snum > sop::kMaxGrids) {
    step(p, [] {
      prompts::MsgBox(QStringLiteral("The measurement protocol has %1 grids; a procedure file holds at most %2.\n\n"
                                     "Nothing was saved.")
                          .arg(m.Snum)
                          .arg(sop::kMaxGrids),
                      prompts::Exclamation | prompts::OKOnly, "Save Standard Operating Procedure SOP");
    });
    return;
  }
  step(p, [] { gSubtask = LastFileName; });
  QString path;
  if (!step(p, [&] {
        paths::EnsureFolder(ProcedureFolder());
        path = prompts::SaveFileDialog("Save Standard Operating Procedure SOP", ProcedureFolder(),
                                       "SOP files (*.SOP)|*.SOP");
        LastFileName = path;
      }))
    return;
  if (path.isEmpty()) {
    step(p, [] { prompts::MsgBox("You did not select a filename", prompts::OKOnly | prompts::Information); });
    return;
  }
  // The dialog's default extension.
  if (QFileInfo(path).suffix().isEmpty()) {
    path += QStringLiteral(".SOP");
    LastFileName = path;
  }
  step(p, [&] { WriteSopFile(path, CurrentSopSetup()); });
}

int16_t LoadSOP(const QString& path) {
  const auto run = [](const std::function<void()>& statement) { step(kLoad, statement); };
  QStringList items;
  bool more = false;
  run([&] { gSubtask = path; });
  if (!step(kLoad, [&] { items = ReadItems(path, sop::kMaxItems, &more); })) return 0;
  const auto item = [&items](int k) { return k >= 1 && k <= items.size() ? items[k - 1] : QString(); };

  // Every item is checked before the first is restored: a damaged file changes nothing.
  QString refusal = GridLimitRefusal(path, item);
  if (refusal.isEmpty()) {
    const QString problem = SopItemsProblem(items, more);
    if (!problem.isEmpty())
      refusal = QStringLiteral("The procedure file %1 cannot be loaded: %2.\n\nNothing was loaded from the file.")
                    .arg(QFileInfo(path).fileName(), problem);
  }
  if (refusal.isEmpty())
    if (const auto problem = InstalledProtocolProblem(item(29)))
      refusal = QStringLiteral("The procedure file %1 cannot be loaded: its titration protocol cannot be run. Nothing "
                               "was loaded from the file.\n\n%2")
                    .arg(QFileInfo(path).fileName(), *problem);
  if (refusal.isEmpty())
    if (const auto problem = TemperatureProtocolProblem(item(31)))
      refusal = QStringLiteral("The procedure file %1 cannot be loaded: its temperature protocol cannot be run. "
                               "Nothing was loaded from the file.\n\n%2")
                    .arg(QFileInfo(path).fileName(), *problem);
  if (refusal.isEmpty()) {
    refusal = MissingMaterial(item, 2);
    if (!refusal.isEmpty()) refusal += QStringLiteral("\n\nNothing was loaded from the file.");
  }
  if (!refusal.isEmpty()) {
    run([&] { prompts::MsgBox(refusal, prompts::Exclamation | prompts::OKOnly, "Load Standard Operating Procedure"); });
    return 0;
  }
  const int g = ItemInt(item(sop::kGridCount));

  sample::RestorePhases(run, item, 2);
  run([] { sample::Weight_P_2_GotFocus(); });
  run([&] { sample::MarkDispersedWeightUnsure(item(7).isEmpty() || item(7).startsWith(QLatin1Char('?'))); });
  run([&] { sample::SetDispersedWeightText(item(7)); });
  run([] { sample::Validate_WFR_BOX(); });
  const std::pair<sample::SampleName, int> names[] = {{sample::SampleName::ChemicalName, 9},
                                                      {sample::SampleName::Manufacturer, 10},
                                                      {sample::SampleName::TradeName, 11}};
  for (const auto& [name, k] : names) {
    run([&] { sample::MarkNameUnsure(name, item(k).startsWith(QLatin1Char('?'))); });
    run([&] { sample::SetNameText(name, item(k)); });
  }
  run([&] { sample::SetExtraWeightText(item(8)); });

  run([] { ShowAprioriFrame(); });
  run([&] { SetAprioriMeanSize(item(18)); });
  run([] { txtAprioriMeanSize_LostFocus(); });
  run([&] { SetAprioriExtraSize(item(19)); });
  run([] { txtAprioriExtraSize_LostFocus(); });
  run([&] { SetAprioriStDev(item(20)); });
  run([&] { SetAprioriSizeTickState(ItemInt(item(21))); });

  // Their handlers may rebuild m; the grid items below are written after them and prevail.
  for (int k = 0; k < 4; ++k) run([&] { design::SetPropertyState(kFileProperties[k], ItemInt(item(23 + k))); });
  run([&] { SetRunTimeAnalysisState(ItemInt(item(27))); });

  run([&] { ShowProtocol(4, item(29)); });
  run([&] { ShowProtocol(5, item(31)); });

  run([&] { m.Snum = ItemInt(item(sop::kGridCount)); });
  run([&] { m.RepeatCount = ItemInt(item(34)); });
  run([&] { m.NomParamStatus = ItemLng(item(35)); });
  for (int i = 1; i <= g; ++i) {
    run([&] { GridDef(i).param = ItemLng(item(sop::GridParamItem(i))); });
    run([&] { GridDef(i).ParamStatus = ItemLng(item(sop::GridStatusItem(i))); });
  }
  for (int i = 1; i <= g; ++i) {
    const int p = sop::GridLabel(g, i);
    for (const GridField& field : GridFields()) run([&] { SetGridField(GridDef(i), field, item(p + field.offset)); });
  }

  // The CVI background calibration is always enabled by a procedure; the other masks stay.
  const int o = sop::OptionsLabel(g);
  run([&] { gOptionsUser = ItemLng(item(o + 2)) | OptionBits::User::EnableCviBackgroundCalibration; });
  run([&] { MyAnalysisString = item(o + 7); });
  return 0;
}

void SaveSetup() {
  paths::EnsureFolder(paths::ProgramFolder());
  LastFileName = kSetupFile;
  gSubtask = kSetupFile;
  WriteSetupFile(paths::ProgramFile(kSetupFile), CurrentSetupValues());
}

int16_t LoadProtocol(const QString& fileName) {
  QStringList items;
  QString problem;
  const bool read = step(kLoad, [&] {
    gSubtask = fileName;
    if (HasFolderPart(fileName))
      rt::Raise(rt::ErrBadFileNameOrNumber,
                QStringLiteral("\"%1\" is not a file name of the program folder").arg(fileName));
    bool more = false;
    items = ReadItems(paths::ProgramFile(fileName), setup::kMaxItems, &more);
    problem = SetupItemsProblem(items, more);
  });
  std::optional<QString> protocolProblem;
  if (read && problem.isEmpty()) protocolProblem = InstalledProtocolProblem(items.value(15));
  if (protocolProblem) {
    step(kLoad, [&] {
      prompts::MsgBox(QStringLiteral("The sample file %1 cannot be loaded: its titration protocol cannot be run. "
                                     "Nothing was loaded from the file.\n\n%2")
                          .arg(fileName, *protocolProblem),
                      prompts::Exclamation | prompts::OKOnly);
    });
  }
  const auto cancelZp = [&] {
    if (gSubtask.contains(QLatin1String("zp"), Qt::CaseInsensitive)) ZpWizard().pressCancel();
  };
  if (!read) {
    cancelZp();
    return 0;
  }
  if (protocolProblem) {
    cancelZp();
    return 0;
  }
  // A file with an item its field cannot take is refused before anything is restored.
  if (!problem.isEmpty()) {
    step(kLoad, [&] { prompts::MsgBox(SetupFileRefusal(fileName, problem), prompts::Exclamation | prompts::OKOnly); });
    cancelZp();
    return 0;
  }
  const QString missing = MissingMaterial([&items](int k) { return items.value(k - 1); }, 1);
  if (!missing.isEmpty()) {
    step(kLoad, [&] {
      prompts::MsgBox(missing + QStringLiteral("\n\nNothing was loaded from the file."),
                      prompts::Exclamation | prompts::OKOnly);
    });
    cancelZp();
    return 0;
  }
  const bool loaded = step(kLoad, [&] {
    const auto item = [&items](int k) { return items.value(k - 1); };
    // The first failure ends the load.
    sample::RestorePhases([](const std::function<void()>& statement) { statement(); }, item, 1);
    sample::SetDispersedWeightText(item(6));
    sample::SetExtraWeightText(item(7));
    ShowAprioriFrame();
    SetAprioriMeanSize(item(8));
    txtAprioriMeanSize_LostFocus();
    SetAprioriExtraSize(item(9));
    txtAprioriExtraSize_LostFocus();
    SetAprioriStDev(item(10));
    SetAprioriSizeTickState(ItemInt(item(11)));
    for (int k = 0; k < 4; ++k) design::SetPropertyState(kFileProperties[k], ItemInt(item(12 + k)));
    ProtocolStrings(4) = item(16);
    SetRunTimeAnalysisState(ItemInt(item(17)));
    gSampleMode = ItemInt(item(18));
  });
  if (!loaded) cancelZp();
  return 0;
}

QString SetupMaterialProblem(const QStringList& items) {
  return MissingMaterial([&items](int k) { return items.value(k - 1); }, 1);
}

QString SetupFileRefusal(const QString& fileName, const QString& problem) {
  return QStringLiteral("The sample file %1 cannot be loaded: %2.\n\nNothing was loaded from the file.")
      .arg(fileName, problem);
}

ZpCalibrationWizard* InstallZpCalibrationWizard(ZpCalibrationWizard* wizard) {
  return std::exchange(InstalledZpWizard(), wizard);
}

void filListSOP_Click() {
  const QListWidgetItem* chosen = sample::Ctl<QListWidget>(MainCtl::filListSOP)->currentItem();
  if (!chosen || HasFolderPart(chosen->text())) return;
  LoadSOP(ProcedureFolder() + chosen->text());
}

void mnuTLoadSOP_Click() {
  const QString mine = paths::ProgramFile(QStringLiteral("mysop.sop"));
  if (QFileInfo::exists(mine)) {
    LoadSOP(mine);
    return;
  }
  // Without the operator's own file the menu offers the procedure folder to choose from.
  QString path;
  if (!step(kLoad, [&] {
        paths::EnsureFolder(ProcedureFolder());
        path = prompts::OpenFileDialog("Load Standard Operating Procedure SOP", ProcedureFolder(),
                                       "SOP files (*.SOP)|*.SOP");
      }))
    return;
  if (path.isEmpty()) return;
  LastFileName = path;
  LoadSOP(path);
}

void PrepareProcedureFiles(ui::Form& w) {
  ui::onClick(w.ctl<QListWidget>(NameOf(MainCtl::filListSOP)), [] { filListSOP_Click(); });
}

std::vector<std::pair<QString, std::function<void()>>> ProcedureMenuHandlers(std::function<void()> configureForm) {
  return {{"mnuTLoadSOP", [] { mnuTLoadSOP_Click(); }},
          {"mnuTSaveSOP", [configureForm] {
             SaveSOP();
             if (configureForm) configureForm();
           }}};
}

void ResetProcedureFilesState() {
  LastFileName.clear();
  InstalledZpWizard() = nullptr;
}

}  // namespace records
