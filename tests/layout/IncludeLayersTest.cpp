// The build's layers, read from the sources: an include never runs up the layers, the
// subsystem folders use each other without a cycle, the shared records touch no window, and
// every library's reset of what it owns is called by both the program's reset and the
// subsystem test fixture's.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "FramesStillReachedAcross.h"

namespace {

const QString kSrc = QStringLiteral(OSTREL_TEST_SOURCE_FOLDER "/src");

// Lowest first. The data access (`db`) stands beside the core: both rest on the platform alone.
// The `state` folder holds the shared records, a subfolder an owner (state/run), and is its own
// floor between the core and the subsystems; every other folder belongs to its top-level folder
// (run/control to run), and a top-level folder not named here is a subsystem.
enum Layer { kPlatform, kCore, kState, kSubsystem, kMain, kApp };

QString TopFolder(const QString& folder) { return folder.section('/', 0, 0); }

Layer LayerOf(const QString& folder) {
  const QString top = TopFolder(folder);
  if (top == "platform" || top == "sim") return kPlatform;
  if (top == "core" || top == "db") return kCore;
  if (top == "state") return kState;
  if (top == "main") return kMain;
  if (top == "app") return kApp;
  return kSubsystem;
}

QString LayerName(Layer layer) {
  static const QStringList names = {"platform", "core", "state", "subsystem", "main", "app"};
  return names.value(layer);
}

struct Include {
  QString file;    // relative to src/
  int line = 0;
  QString from;    // folder of the including file
  QString to;      // folder of the included header
};

QString FolderOf(const QString& path) {
  const int slash = path.lastIndexOf('/');
  return slash < 0 ? QString() : path.left(slash);
}

// Every quoted include under src/ that names a folder of src/.
std::vector<Include> ReadIncludes(const QString& root) {
  static const QRegularExpression kInclude(QStringLiteral(R"(^\s*#\s*include\s*"([^"]+)\")"));
  std::vector<Include> all;
  QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(root).relativeFilePath(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
      ADD_FAILURE() << "cannot read " << rel.toStdString();
      continue;
    }
    int line = 0;
    while (!f.atEnd()) {
      ++line;
      const auto match = kInclude.match(QString::fromUtf8(f.readLine()));
      if (!match.hasMatch()) continue;
      const QString target = match.captured(1);
      if (!QFile::exists(root + "/" + target)) continue;  // not one of ours
      all.push_back({rel, line, FolderOf(rel), FolderOf(target)});
    }
  }
  return all;
}

QString Where(const Include& i) { return QStringLiteral("src/%1:%2").arg(i.file).arg(i.line); }

// Each rule reads the includes and gives one line, led by the file and line, a fault.

// An include runs up the layers (the shared records including a subsystem among them).
std::vector<QString> UpwardIncludes(const std::vector<Include>& includes) {
  std::vector<QString> found;
  for (const Include& i : includes) {
    const Layer from = LayerOf(i.from), to = LayerOf(i.to);
    // The simulator implements the platform's interfaces; the platform never knows it.
    const bool platformOnSim = TopFolder(i.from) == "platform" && TopFolder(i.to) == "sim";
    const bool besideCore = from == kCore && to == kCore && TopFolder(i.from) != TopFolder(i.to);
    if (to > from || platformOnSim || besideCore)
      found.push_back(Where(i) + ": " + i.from + " (" + LayerName(from) + ") includes " + i.to + " (" +
                      LayerName(to) + ")");
  }
  return found;
}

// One include of each edge of the first cycle found between top-level subsystem folders, or
// none. Each top-level folder is one library, so a cycle here would not link either.
std::vector<QString> SubsystemCycle(const std::vector<Include>& includes) {
  QMap<QString, QMap<QString, Include>> edges;  // from -> to -> the first include that makes it
  for (const Include& i : includes) {
    if (LayerOf(i.from) != kSubsystem || LayerOf(i.to) != kSubsystem) continue;
    const QString from = TopFolder(i.from), to = TopFolder(i.to);
    if (from != to && !edges[from].contains(to)) edges[from].insert(to, i);
  }

  QMap<QString, int> state;  // 1 on the path, 2 done
  QStringList path;
  std::vector<QString> cycle;
  std::function<bool(const QString&)> visit = [&](const QString& folder) {
    state[folder] = 1;
    path << folder;
    for (auto it = edges[folder].cbegin(); it != edges[folder].cend(); ++it) {
      if (state.value(it.key()) == 1) {
        for (int k = path.indexOf(it.key()); k < path.size(); ++k) {
          const QString next = k + 1 < path.size() ? path[k + 1] : it.key();
          cycle.push_back(Where(edges[path[k]][next]) + ": " + path[k] + " includes " + next);
        }
        return true;
      }
      if (state.value(it.key()) == 0 && visit(it.key())) return true;
    }
    path.removeLast();
    state[folder] = 2;
    return false;
  };
  for (const QString& folder : edges.keys())
    if (state.value(folder) == 0 && visit(folder)) break;
  return cycle;
}

// A line of a source file, for the rules that read code rather than includes.
struct SourceLine {
  QString file;  // relative to src/
  int line = 0;
  QString text;
};

std::vector<SourceLine> ReadLines(const QString& root) {
  std::vector<SourceLine> all;
  QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    const QString rel = QDir(root).relativeFilePath(path);
    int line = 0;
    while (!f.atEnd()) all.push_back({rel, ++line, QString::fromUtf8(f.readLine())});
  }
  return all;
}

// Below the main window its controls are reached through the typed face (core/MainFace.h),
// never found by name: a misspelt name would silently find nothing.
std::vector<QString> MainLookupsByName(const std::vector<SourceLine>& lines) {
  static const QRegularExpression kByName(QStringLiteral(
      R"(loadedNamed\((QStringLiteral\()?"frmExpProt"|\bMainControl<|\bMainWindow\(\)|\bMainCtlNamed\(|\bMainMenuNamed\()"));
  std::vector<QString> found;
  for (const SourceLine& l : lines) {
    const QString top = TopFolder(FolderOf(l.file));
    if (top == "main" || top == "app" || l.file.startsWith("core/MainFace.")) continue;
    if (l.text.trimmed().startsWith("//")) continue;
    if (kByName.match(l.text).hasMatch())
      found.push_back(QStringLiteral("src/%1:%2: %3").arg(l.file).arg(l.line).arg(l.text.trimmed()));
  }
  return found;
}

// Every include of each file under src/: a header of ours by its path under src/, any other
// in angle brackets as written (<QLabel>); a quoted name that is not ours is left out.
using IncludeMap = QMap<QString, std::vector<std::pair<int, QString>>>;  // file -> (line, header)

IncludeMap ReadEveryInclude(const QString& root) {
  static const QRegularExpression kInclude(QStringLiteral(R"(^\s*#\s*include\s*(["<])([^">]+)[">])"));
  IncludeMap all;
  QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    auto& includes = all[QDir(root).relativeFilePath(path)];
    int line = 0;
    while (!f.atEnd()) {
      ++line;
      const auto match = kInclude.match(QString::fromUtf8(f.readLine()));
      if (!match.hasMatch()) continue;
      if (match.captured(1) == "<") includes.push_back({line, "<" + match.captured(2) + ">"});
      else if (QFile::exists(root + "/" + match.captured(2))) includes.push_back({line, match.captured(2)});
    }
  }
  return all;
}

// The shared records touch no window: no file under state/ includes a header of the toolkit's
// widgets (`widgets` tells them by name), the main window's face, or a header of ours that
// leads to either.
std::vector<QString> StateWindowIncludes(const IncludeMap& includes, const std::function<bool(const QString&)>& widgets) {
  QMap<QString, bool> known;  // header -> leads to a window; false while it is being read
  std::function<bool(const QString&)> window = [&](const QString& header) {
    if (header.startsWith('<')) return widgets(header.mid(1, header.size() - 2));
    if (header == "core/MainFace.h") return true;
    if (known.contains(header)) return known[header];
    known[header] = false;
    for (const auto& [line, next] : includes.value(header))
      if (window(next)) return known[header] = true;
    return false;
  };
  std::vector<QString> found;
  for (auto it = includes.cbegin(); it != includes.cend(); ++it) {
    if (TopFolder(FolderOf(it.key())) != "state") continue;
    for (const auto& [line, header] : it.value())
      if (window(header)) found.push_back(QStringLiteral("src/%1:%2: includes %3").arg(it.key()).arg(line).arg(header));
  }
  return found;
}

// A header of the toolkit's widgets or charts, by the folders the toolkit installs.
bool IsWidgetsHeader(const QString& name) {
  const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
  return QFile::exists(headers + "/QtWidgets/" + name) || QFile::exists(headers + "/QtCharts/" + name);
}

std::string Lines(const std::vector<QString>& lines) {
  QString all;
  for (const QString& l : lines) all += l + "\n";
  return all.toStdString();
}

TEST(IncludeLayers, NoIncludeRunsUpTheLayers) {
  const auto includes = ReadIncludes(kSrc);
  ASSERT_GT(includes.size(), 100u) << "the sources were not found under " << kSrc.toStdString();
  const auto upward = UpwardIncludes(includes);
  EXPECT_TRUE(upward.empty()) << Lines(upward);
}

TEST(IncludeLayers, SubsystemFoldersHaveNoCycle) {
  const auto cycle = SubsystemCycle(ReadIncludes(kSrc));
  EXPECT_TRUE(cycle.empty()) << "a cycle between subsystem folders:\n" << Lines(cycle);
}

TEST(IncludeLayers, NoMainWindowControlIsFoundByNameBelowIt) {
  const auto lines = ReadLines(kSrc);
  ASSERT_GT(lines.size(), 1000u) << "the sources were not found under " << kSrc.toStdString();
  const auto found = MainLookupsByName(lines);
  EXPECT_TRUE(found.empty()) << Lines(found);
}

TEST(IncludeLayers, TheSharedRecordsTouchNoWindow) {
  ASSERT_TRUE(IsWidgetsHeader("QWidget") && IsWidgetsHeader("QChartView") && !IsWidgetsHeader("QString"))
      << "the toolkit's headers were not found under " << QLibraryInfo::path(QLibraryInfo::HeadersPath).toStdString();
  const auto found = StateWindowIncludes(ReadEveryInclude(kSrc), IsWidgetsHeader);
  EXPECT_TRUE(found.empty()) << Lines(found);
}

// The rules themselves, each on a made-up tree, so a broken reader cannot pass the real one.
// A tree lists its includes; `faults` are the places (file:line) its rule must name, in order.
struct MadeUpTree {
  const char* what;
  std::vector<Include> includes;
  std::vector<QString> faults;
};

void ExpectFaults(const MadeUpTree& tree, const std::vector<QString>& found) {
  ASSERT_EQ(found.size(), tree.faults.size()) << tree.what << ":\n" << Lines(found);
  for (size_t k = 0; k < found.size(); ++k)
    EXPECT_TRUE(found[k].startsWith("src/" + tree.faults[k] + ":")) << tree.what << ": " << found[k].toStdString();
}

TEST(IncludeLayers, TheUpwardRuleFindsWhatItLooksFor) {
  const std::vector<MadeUpTree> trees = {
      {"core on main", {{"core/A.cpp", 3, "core", "main"}}, {"core/A.cpp:3"}},
      {"platform on its simulator", {{"platform/B.cpp", 4, "platform", "sim"}}, {"platform/B.cpp:4"}},
      {"the simulator on the platform", {{"sim/C.cpp", 5, "sim", "platform"}}, {}},
      {"state on a subsystem", {{"state/run/D.h", 6, "state/run", "reduction"}}, {"state/run/D.h:6"}},
      {"state on its owner's folder", {{"state/protocol/E.cpp", 7, "state/protocol", "protocol"}},
       {"state/protocol/E.cpp:7"}},
      {"state on core and other state",
       {{"state/protocol/F.h", 8, "state/protocol", "state/reduction"}, {"state/run/G.cpp", 9, "state/run", "core"}},
       {}},
      {"core on state", {{"core/H.cpp", 10, "core", "state/run"}}, {"core/H.cpp:10"}},
      {"subsystems on state, main on a subfolder",
       {{"analysis/size/I.cpp", 11, "analysis/size", "state/reduction"}, {"main/J.cpp", 12, "main", "run/control"}},
       {}},
      {"a subfolder on main", {{"run/control/K.cpp", 13, "run/control", "main"}}, {"run/control/K.cpp:13"}},
      {"the data access and the core on each other",
       {{"db/L.cpp", 14, "db", "core"}, {"core/M.h", 15, "core", "db"}, {"db/N.h", 16, "db", "platform"}},
       {"db/L.cpp:14", "core/M.h:15"}},
      {"the data access on a subsystem, a subsystem on it",
       {{"db/O.cpp", 17, "db", "database/dataview"}, {"plots/P.cpp", 18, "plots", "db"}},
       {"db/O.cpp:17"}},
  };
  for (const MadeUpTree& tree : trees) ExpectFaults(tree, UpwardIncludes(tree.includes));
}

TEST(IncludeLayers, TheCycleRuleFindsWhatItLooksFor) {
  const std::vector<MadeUpTree> trees = {
      {"two folders", {{"sp/D.cpp", 6, "sp", "acquisition"}, {"acquisition/E.cpp", 7, "acquisition", "sp"}},
       {"acquisition/E.cpp:7", "sp/D.cpp:6"}},
      {"through subfolders of both",
       {{"run/control/A.cpp", 3, "run/control", "records"}, {"records/B.cpp", 4, "records", "run"}},
       {"records/B.cpp:4", "run/control/A.cpp:3"}},
      {"three folders",
       {{"protocol/A.cpp", 1, "protocol", "titration/burettes"},
        {"titration/protocol/B.h", 2, "titration/protocol", "devices/temperature"},
        {"devices/motion/C.cpp", 3, "devices/motion", "protocol"}},
       {"devices/motion/C.cpp:3", "protocol/A.cpp:1", "titration/protocol/B.h:2"}},
      {"a folder and its own subfolder", {{"run/A.cpp", 1, "run", "run/control"}, {"run/control/B.cpp", 2, "run/control", "run"}}, {}},
      {"both ways through state",
       {{"run/A.cpp", 1, "run", "state/reduction"}, {"reduction/B.cpp", 2, "reduction", "state/run"}},
       {}},
      {"one way", {{"protocol/F.cpp", 8, "protocol", "reduction"}}, {}},
      {"a folder below the Data View on it",
       {{"database/dataview/C.cpp", 3, "database/dataview", "analysis"},
        {"analysis/D.cpp", 4, "analysis", "database/dataview"}},
       {"analysis/D.cpp:4", "database/dataview/C.cpp:3"}},
  };
  for (const MadeUpTree& tree : trees) ExpectFaults(tree, SubsystemCycle(tree.includes));
}

TEST(IncludeLayers, TheLookupRuleFindsWhatItLooksFor) {
  const struct {
    const char* what;
    std::vector<SourceLine> lines;
    std::vector<QString> faults;
  } trees[] = {
      {"a control by name",
       {{"run/A.cpp", 3, R"(  auto* b = MainControl<QPushButton>(QStringLiteral("cmdRun"));)"},
        {"titration/controller/B.cpp", 4, R"(  if (ui::Form* w = MainWindow()) w->hide();)"},
        {"sample/C.cpp", 5, R"(  ui::Forms::loadedNamed(QStringLiteral("frmExpProt"))->menu("mnuVGrid");)"},
        {"records/D.cpp", 6, R"(  sample::Text(*MainCtlNamed(box));)"}},
       {"run/A.cpp:3", "titration/controller/B.cpp:4", "sample/C.cpp:5", "records/D.cpp:6"}},
      {"the typed face and the window's own folders",
       {{"run/E.cpp", 7, R"(  auto* b = MainWidget<QPushButton>(MainCtl::cmdRun);)"},
        {"main/F.cpp", 8, R"(  MainControl<QWidget>("fraExperiment");)"},
        {"app/G.cpp", 9, R"(  ui::Forms::loadedNamed("frmExpProt");)"},
        {"core/MainFace.cpp", 10, R"(std::optional<MainCtl> MainCtlNamed(const QString& name) {)"},
        {"protocol/H.cpp", 11, R"(  // MainWindow() was the old way)"},
        {"gridview/I.cpp", 12, R"(  w_.ctl<QListWidget>("ListFreq");)"}},
       {}},
  };
  for (const auto& tree : trees) {
    const auto found = MainLookupsByName(tree.lines);
    ASSERT_EQ(found.size(), tree.faults.size()) << tree.what << ":\n" << Lines(found);
    for (size_t k = 0; k < found.size(); ++k)
      EXPECT_TRUE(found[k].startsWith("src/" + tree.faults[k] + ":")) << tree.what << ": " << found[k].toStdString();
  }
}

TEST(IncludeLayers, TheWindowRuleFindsWhatItLooksFor) {
  const IncludeMap tree = {
      {"state/run/A.cpp", {{3, "<QPushButton>"}, {4, "<QString>"}}},
      {"state/run/B.h", {{5, "core/MainFace.h"}}},
      {"state/gridview/C.cpp", {{6, "state/gridview/C.h"}, {7, "platform/Form.h"}}},
      {"state/gridview/C.h", {{2, "platform/Array.h"}}},
      {"platform/Form.h", {{8, "platform/Events.h"}}},
      {"platform/Events.h", {{9, "<QWidget>"}, {10, "platform/Form.h"}}},  // round, and still found
      {"platform/Array.h", {{11, "<vector>"}}},
      {"state/protocol/D.h", {{12, "state/reduction/E.h"}, {13, "platform/Array.h"}}},
      {"state/reduction/E.h", {{14, "core/ErrorReport.h"}}},
      {"run/F.cpp", {{15, "<QLabel>"}, {16, "core/MainFace.h"}}},
  };
  const auto widgets = [](const QString& name) { return name == "QPushButton" || name == "QWidget" || name == "QLabel"; };
  const std::vector<QString> found = StateWindowIncludes(tree, widgets);
  EXPECT_EQ(found, std::vector<QString>({"src/state/gridview/C.cpp:7: includes platform/Form.h",
                                         "src/state/run/A.cpp:3: includes <QPushButton>",
                                         "src/state/run/B.h:5: includes core/MainFace.h"}));
}

QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

// The main window's frames and their owners: core/MainFace.h lists each owner's controls as
// `#define OSTREL_<OWNER>_CONTROLS(X)` followed by its X(name)s; the owner is the folder.
QMap<QString, QString> FrameOwners(const QString& face) {
  static const QRegularExpression kList(QStringLiteral(R"(#define OSTREL_(\w+)_CONTROLS\(X\)((?:[^\n]*\\\n)*[^\n]*))"));
  static const QRegularExpression kName(QStringLiteral(R"(\bX\((\w+)\))"));
  QMap<QString, QString> owners;
  for (auto lists = kList.globalMatch(face); lists.hasNext();) {
    const auto list = lists.next();
    const QString owner = list.captured(1).toLower();
    if (owner == "main") continue;  // the whole window, made of the owners' lists
    for (auto names = kName.globalMatch(list.captured(2)); names.hasNext();) owners.insert(names.next().captured(1), owner);
  }
  return owners;
}

// A folder names only the controls of the frames it owns; the main window, the composition
// root and the face itself name them all. `pending` holds, by file, the controls a folder still
// reaches across (each one to be asked of its owner instead); a name no list owns is a fault too.
std::vector<QString> ControlsNamedByOthers(const std::vector<SourceLine>& lines, const QMap<QString, QString>& owners,
                                           const QMap<QString, QStringList>& pending = {}) {
  static const QRegularExpression kNamed(QStringLiteral(R"(\bMainCtl::(\w+))"));
  std::vector<QString> found;
  for (const SourceLine& l : lines) {
    const QString top = TopFolder(FolderOf(l.file));
    if (top == "main" || top == "app" || top == "core") continue;
    if (l.text.trimmed().startsWith("//")) continue;
    for (auto it = kNamed.globalMatch(l.text); it.hasNext();) {
      const QString control = it.next().captured(1);
      const QString owner = owners.value(control);
      if (owner == top || pending.value(l.file).contains(control)) continue;
      found.push_back(QStringLiteral("src/%1:%2: %3 names %4 of %5's frames")
                          .arg(l.file)
                          .arg(l.line)
                          .arg(top, control, owner.isEmpty() ? QStringLiteral("no owner") : owner));
    }
  }
  return found;
}

TEST(IncludeLayers, AFolderNamesOnlyTheControlsOfItsOwnFrames) {
  const QMap<QString, QString> owners = FrameOwners(ReadAll(kSrc + "/core/MainFace.h"));
  ASSERT_GT(owners.size(), 50) << "the frames' owners were not found in core/MainFace.h";
  const auto lines = ReadLines(kSrc);
  const auto found = ControlsNamedByOthers(lines, owners, StillReachedAcross());
  EXPECT_TRUE(found.empty()) << Lines(found);
  // A file that no longer reaches across leaves the list, so the list cannot hide a new reach.
  QSet<QString> reached;
  for (const QString& f : ControlsNamedByOthers(lines, owners)) {
    const QString file = f.section(QLatin1Char(':'), 0, 0).mid(4), control = f.section(QStringLiteral(" names "), 1).section(QStringLiteral(" of "), 0, 0);
    reached.insert(file + " " + control);
  }
  const auto still = StillReachedAcross();
  for (auto it = still.cbegin(); it != still.cend(); ++it)
    for (const QString& control : it.value())
      EXPECT_TRUE(reached.contains(it.key() + " " + control)) << it.key().toStdString() << " no longer names "
                                                              << control.toStdString() << ": leave it off the list";
}

TEST(IncludeLayers, TheFrameRuleFindsWhatItLooksFor) {
  const QString face = QStringLiteral(
      "#define OSTREL_RUN_CONTROLS(X) \\\n  X(cmdRun) X(txtTemperature) \\\n  X(lblStir)\n"
      "#define OSTREL_SAMPLE_CONTROLS(X) \\\n  X(Medium)\n"
      "#define OSTREL_MAIN_CONTROLS(X) \\\n  OSTREL_RUN_CONTROLS(X) OSTREL_SAMPLE_CONTROLS(X)\n");
  const QMap<QString, QString> owners = FrameOwners(face);
  EXPECT_EQ(owners, (QMap<QString, QString>{
                        {"cmdRun", "run"}, {"txtTemperature", "run"}, {"lblStir", "run"}, {"Medium", "sample"}}));
  const std::vector<SourceLine> lines = {
      {"run/control/A.cpp", 3, "  SetMainText(MainCtl::txtTemperature, t);  MainText(MainCtl::lblStir);"},
      {"sample/B.cpp", 4, "  MainText(MainCtl::Medium);"},
      {"calibration/wizards/C.cpp", 5, "  if (MainText(MainCtl::cmdRun) == \"Stop\") {}"},
      {"records/D.cpp", 6, "  x = MainText(MainCtl::Medium) + MainText(MainCtl::txtTemperature);"},
      {"devices/E.cpp", 7, "  // MainText(MainCtl::txtTemperature) was read here"},
      {"main/F.cpp", 8, "  MainText(MainCtl::Medium);"},
      {"app/G.cpp", 9, "  MainText(MainCtl::cmdRun);"},
      {"protocol/H.cpp", 10, "  MainText(MainCtl::txtGone);"},
  };
  const auto found = ControlsNamedByOthers(lines, owners);
  const std::vector<QString> expected = {
      "src/calibration/wizards/C.cpp:5: calibration names cmdRun of run's frames",
      "src/records/D.cpp:6: records names Medium of sample's frames",
      "src/records/D.cpp:6: records names txtTemperature of run's frames",
      "src/protocol/H.cpp:10: protocol names txtGone of no owner's frames",
  };
  EXPECT_EQ(found, expected) << Lines(found);
  // What a file still reaches across passes for that file alone, and for those controls alone.
  const auto pending = ControlsNamedByOthers(lines, owners, {{"records/D.cpp", {"Medium"}}, {"sample/B.cpp", {"cmdRun"}}});
  EXPECT_EQ(pending, (std::vector<QString>{expected[0], expected[2], expected[3]})) << Lines(pending);
}

// Each library declares `void Reset<Library>Owners();`. The program's reset (ResetSharedState)
// calls every one, and the subsystem fixture every one but main's, both in the order the
// headers' libraries link: a library left out of either keeps one test's state for the next.
std::vector<QString> OwnerResetDeclarations(const std::vector<SourceLine>& lines) {
  static const QRegularExpression kDeclared(QStringLiteral(R"(^void (Reset\w+Owners)\(\);)"));
  std::vector<QString> found;
  for (const SourceLine& l : lines)
    if (l.file.endsWith(".h"))
      if (const auto m = kDeclared.match(l.text); m.hasMatch()) found.push_back(m.captured(1));
  return found;
}

// The owner resets called in `function`'s body, in order.
QStringList OwnerResetCalls(const QString& source, const QString& function) {
  const qsizetype start = source.indexOf(QRegularExpression("\\bvoid " + function + "\\(\\) \\{"));
  if (start < 0) return {};
  const qsizetype end = source.indexOf(QStringLiteral("\n}"), start);
  static const QRegularExpression kCall(QStringLiteral(R"(\b(Reset\w+Owners)\(\);)"));
  QStringList calls;
  for (auto it = kCall.globalMatch(source.mid(start, end - start)); it.hasNext();) calls << it.next().captured(1);
  return calls;
}

// What is missing from, or out of order in, the two resets; the fixture follows the program's
// order.
std::vector<QString> OwnerResetFaults(const std::vector<QString>& declared, const QStringList& program,
                                      const QStringList& subsystem) {
  std::vector<QString> faults;
  for (const QString& d : declared) {
    if (!program.contains(d)) faults.push_back("ResetSharedState does not call " + d);
    if (d != "ResetMainOwners" && !subsystem.contains(d)) faults.push_back("the subsystem fixture does not call " + d);
  }
  QStringList inProgramOrder;
  for (const QString& call : program)
    if (subsystem.contains(call)) inProgramOrder << call;
  QStringList fixtureCalls;
  for (const QString& call : subsystem)
    if (program.contains(call)) fixtureCalls << call;
  if (inProgramOrder != fixtureCalls)
    faults.push_back("the subsystem fixture resets in another order: " + fixtureCalls.join(", "));
  return faults;
}

TEST(IncludeLayers, EveryLibrarysOwnersAreResetByBothResets) {
  const auto declared = OwnerResetDeclarations(ReadLines(kSrc));
  ASSERT_GT(declared.size(), 10u) << "the owner resets were not found under " << kSrc.toStdString();
  const QStringList program = OwnerResetCalls(ReadAll(kSrc + "/main/SharedState.cpp"), "ResetSharedState");
  const QStringList subsystem = OwnerResetCalls(
      ReadAll(QStringLiteral(OSTREL_TEST_SOURCE_FOLDER "/tests/support/SubsystemState.cpp")), "ResetTestedState");
  ASSERT_FALSE(program.isEmpty());
  ASSERT_FALSE(subsystem.isEmpty());
  const auto faults = OwnerResetFaults(declared, program, subsystem);
  EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST(IncludeLayers, TheOwnerResetRuleFindsWhatItLooksFor) {
  const std::vector<QString> declared = {"ResetCoreOwners", "ResetSpOwners", "ResetRunOwners", "ResetMainOwners"};
  const QString source = QStringLiteral(
      "void ResetSharedState() {\n  ResetCoreOwners();\n  ResetSpOwners();\n  ResetMainOwners();\n}\n"
      "void Other() {\n  ResetRunOwners();\n}\n");
  const QStringList program = OwnerResetCalls(source, "ResetSharedState");
  EXPECT_EQ(program, QStringList({"ResetCoreOwners", "ResetSpOwners", "ResetMainOwners"}));
  const auto faults = OwnerResetFaults(declared, program, {"ResetSpOwners", "ResetCoreOwners"});
  EXPECT_EQ(faults, std::vector<QString>({"ResetSharedState does not call ResetRunOwners",
                                          "the subsystem fixture does not call ResetRunOwners",
                                          "the subsystem fixture resets in another order: ResetSpOwners, ResetCoreOwners"}));
  EXPECT_TRUE(OwnerResetFaults(declared, {"ResetCoreOwners", "ResetSpOwners", "ResetRunOwners", "ResetMainOwners"},
                               {"ResetCoreOwners", "ResetSpOwners", "ResetRunOwners"})
                  .empty());
}

}  // namespace
