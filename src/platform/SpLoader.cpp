#include "platform/SpLoader.h"

#include <QFileInfo>
#include <QProcess>

namespace sploader {

namespace {
std::shared_ptr<Loader>& slot() {
  static std::shared_ptr<Loader> s = std::make_shared<ProcessLoader>();
  return s;
}
}  // namespace

bool ProcessLoader::start(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  const QFileInfo info(program);
  if (!info.isFile() || !info.isExecutable()) return false;
  return QProcess::startDetached(info.absoluteFilePath(), arguments, workingFolder);
}

Loader& Current() { return *slot(); }
void Install(std::shared_ptr<Loader> loader) {
  slot() = loader ? std::move(loader) : std::make_shared<ProcessLoader>();
}

}  // namespace sploader
