/*
 * Keeps a second copy of the program from running beside the first, by means of two files in the
 * program folder. The lock file tells whether a copy runs; the activate file carries the request
 * to come to the front, since a write to it wakes the running copy's file watcher. A copy first
 * asks AnotherInstanceRunning and then either signals and ends, or starts to watch.
 */
#include "main/SingleInstance.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <memory>

#include "platform/Paths.h"
#include "platform/Prompts.h"

namespace {
std::unique_ptr<QLockFile>& lock() {
  static std::unique_ptr<QLockFile> l;
  return l;
}
std::unique_ptr<QFileSystemWatcher>& watcher() {
  static std::unique_ptr<QFileSystemWatcher> w;
  return w;
}
QString LockPath() { return paths::ProgramFolder() + "ostrel-meas.lock"; }
QString ActivatePath() { return paths::ProgramFolder() + "ostrel-meas.activate"; }
}  // namespace

bool AnotherInstanceRunning() {
  // A copy that holds the lock must not try for it again: the second attempt would fail and report
  // the copy itself as another.
  if (lock() && lock()->isLocked()) return false;
  paths::EnsureFolder(paths::ProgramFolder());
  auto l = std::make_unique<QLockFile>(LockPath());
  l->setStaleLockTime(0);  // a lock is stale only when its process is gone
  if (!l->tryLock(0)) return true;
  lock() = std::move(l);
  return false;
}

void ActivateOtherInstance() {
  QFile f(ActivatePath());
  if (f.open(QIODevice::Append)) f.write("1");
}

void TellAnotherInstanceRuns() {
  prompts::MsgBox(QStringLiteral(
                      "The measurement program is already running on this computer, so this start ends here.\n\n"
                      "Use the window of the running program; it has been asked to come to the front. If no "
                      "window of it can be seen, the earlier program is still ending: wait a moment and start "
                      "the program again."),
                  prompts::OKOnly | prompts::Information, QStringLiteral("Start-up Tests, Program already running"));
}

void WatchForOtherInstances(std::function<void()> raise) {
  QFile f(ActivatePath());
  // The file has to exist before the watcher is made, as QFileSystemWatcher does not take a
  // missing path.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
  watcher() = std::make_unique<QFileSystemWatcher>(QStringList{ActivatePath()});
  QObject::connect(watcher().get(), &QFileSystemWatcher::fileChanged, [raise](const QString&) {
    if (raise) raise();
  });
}

void ReleaseInstanceLock() {
  watcher().reset();
  lock().reset();
}
