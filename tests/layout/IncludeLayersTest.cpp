// The build's layers, read from the sources: an include never runs up the layers, and the
// subsystem folders use each other without a cycle.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kSrc = QStringLiteral(OSTREL_TEST_SOURCE_FOLDER "/src");

// Lowest first; every folder not named is a subsystem.
int LayerOf(const QString& folder) {
  if (folder == "platform" || folder == "sim") return 0;
  if (folder == "core") return 1;
  if (folder == "main") return 3;
  if (folder == "app") return 4;
  return 2;
}

QString LayerName(int layer) {
  static const QStringList names = {"platform", "core", "subsystem", "main", "app"};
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

// The layer rule alone, so the test below reads plainly.
std::vector<QString> UpwardIncludes(const std::vector<Include>& includes) {
  std::vector<QString> found;
  for (const Include& i : includes) {
    const int from = LayerOf(i.from), to = LayerOf(i.to);
    // The simulator implements the platform's interfaces; the platform never knows it.
    const bool platformOnSim = i.from == "platform" && i.to == "sim";
    if (to > from || platformOnSim)
      found.push_back(Where(i) + ": " + i.from + " (" + LayerName(from) + ") includes " + i.to + " (" +
                      LayerName(to) + ")");
  }
  return found;
}

// One include of each edge of the first cycle found between subsystem folders, or none.
std::vector<QString> SubsystemCycle(const std::vector<Include>& includes) {
  QMap<QString, QMap<QString, Include>> edges;  // from -> to -> the first include that makes it
  for (const Include& i : includes)
    if (i.from != i.to && LayerOf(i.from) == 2 && LayerOf(i.to) == 2 && !edges[i.from].contains(i.to))
      edges[i.from].insert(i.to, i);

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

// The checks themselves, on a made-up tree, so a broken reader cannot pass the real one.
TEST(IncludeLayers, TheChecksFindWhatTheyLookFor) {
  const std::vector<Include> tree = {
      {"core/A.cpp", 3, "core", "main"},             // up
      {"platform/B.cpp", 4, "platform", "sim"},      // platform on its simulator
      {"sim/C.cpp", 5, "sim", "platform"},           // fine
      {"sp/D.cpp", 6, "sp", "acquisition"},          // cycle sp -> acquisition -> sp
      {"acquisition/E.cpp", 7, "acquisition", "sp"},
      {"protocol/F.cpp", 8, "protocol", "reduction"},  // fine
  };
  const auto upward = UpwardIncludes(tree);
  ASSERT_EQ(upward.size(), 2u) << Lines(upward);
  EXPECT_TRUE(upward[0].startsWith("src/core/A.cpp:3"));
  EXPECT_TRUE(upward[1].startsWith("src/platform/B.cpp:4"));
  const auto cycle = SubsystemCycle(tree);
  ASSERT_EQ(cycle.size(), 2u) << Lines(cycle);
  EXPECT_NE(Lines(cycle).find("src/sp/D.cpp:6"), std::string::npos);
  EXPECT_NE(Lines(cycle).find("src/acquisition/E.cpp:7"), std::string::npos);
}

}  // namespace
