#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace shell {

namespace {
std::shared_ptr<Shell>& slot() {
  static std::shared_ptr<Shell> s = std::make_shared<DesktopShell>();
  return s;
}
}  // namespace

int DesktopShell::open(const QString& path) {
  const QFileInfo info(path);
  if (!info.dir().exists()) return 3;
  if (!info.exists()) return 2;
  if (info.isFile() && info.isExecutable()) {
    return QProcess::startDetached(info.absoluteFilePath(), {}) ? 42 : 2;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 42 : 31;
}

bool DesktopShell::start(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

QString DesktopShell::findProgram(const QString& program) { return QStandardPaths::findExecutable(program); }

int RecordingShell::open(const QString& path) {
  opened << path;
  return openResult;
}

bool RecordingShell::start(const QString& program, const QStringList& arguments) {
  QStringList call{program};
  call << arguments;
  started << call;
  return startResult;
}

Shell& Current() { return *slot(); }
void Install(std::shared_ptr<Shell> s) { slot() = s ? std::move(s) : std::make_shared<DesktopShell>(); }

}  // namespace shell
